<?xml version="1.0" encoding="UTF-8"?>
<XDocument Version="1" WriterVersion="" ExtractionClass="" OriginalClassBeforeReclassification="" OriginalClassBeforeRedirection="" Folder="C:\batch\001" ErrorDescription="" DefaultRepresentation="0" TimeOCR="1200" TimeExtraction="0" IndexInFolder="-1" AsyncErrMsg="" Valid="0" Verified="0" NextValidationInstance="0" Reclassified="0" SaveCompressed="0" ValidateAllPerformed="0" DocRevForceValid="0" DocRevForceValidReason="quote &quot; and &lt;tag&gt; &amp; tab&#9;here&#10;newline&#13;" IsUnconfidentClass="0" RepresentationCount="2" FieldCount="1" LocatorCount="1">
  <SourceDocument SourceFileCount="1" PageCount="2">
    <SourceFile FileName="scan.tif" FileType="TIFF" Text="first batch" RelativeFilePath="" FileIndex="0" PageCount="2"/>
    <SourcePage XRes="300" YRes="300" SourceFileIndex="0" IndexOfSourceFile="0" Width="2480" Height="3508" LongTag="0" Rotation="4" DBReferencePath="" PageClassificationResult="" PageClassificationConfidence="0" SplitDocument="0" SuppressOCR="1" ExecuteOCR="0"/>
    <SourcePage XRes="150" YRes="150" SourceFileIndex="0" IndexOfSourceFile="1" Width="1240" Height="1754" LongTag="0" Rotation="3" DBReferencePath="" PageClassificationResult="Invoice" PageClassificationConfidence="0.875" SplitDocument="0" SuppressOCR="0" ExecuteOCR="0"/>
  </SourceDocument>
  <Representation Name="OCR" TextUnavailable="page 3 blank" PageCount="2" WordCount="9" TextLineCount="3" ImageCount="0">
    <Page SourceFileName="scan.tif" SourceFileIndex="0" XResolution="300" YResolution="300" Width="2480" Height="3508" LongTag="1" Rotation="4" WordsModified="0"/>
    <Page SourceFileName="scan.tif" SourceFileIndex="0" XResolution="150" YResolution="150" Width="1240" Height="1754" LongTag="0" Rotation="1" WordsModified="0"/>
    <Word Page="0" Line="0" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="100" Top="200" Width="150" Height="30" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Invoice"/>
    <Word Page="0" Line="0" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="270" Top="200" Width="120" Height="30" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Number"/>
    <Word Page="0" Line="0" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="410" Top="200" Width="100" Height="30" Flags="5" Tag="0" LongTag="0" StringTag="digits" RightToLeft="0" Text="12345"/>
    <Word Page="0" Line="1" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="100" Top="150" Width="100" Height="30" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Date:"/>
    <Word Page="0" Line="1" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="220" Top="150" Width="200" Height="30" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="2024-01-31"/>
    <Word Page="1" Line="2" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="100" Top="900" Width="80" Height="40" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="1" Text="Total"/>
    <Word Page="1" Line="2" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="200" Top="900" Width="100" Height="40" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="12.50"/>
    <Word Page="1" Line="2" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="320" Top="900" Width="20" Height="40" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="€"/>
    <Word Page="-1" Line="-1" IndexInLine="-1" Block="-1" IndexInBlock="-1" Left="0" Top="0" Width="0" Height="0" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="stray"/>
    <TextLine Page="0" Left="100" Top="200" Width="410" Height="30" LongTag="0" StringTag="" Words="0 1 2"/>
    <TextLine Page="0" Left="100" Top="150" Width="320" Height="30" LongTag="0" StringTag="" Words="3 4"/>
    <TextLine Page="1" Left="100" Top="900" Width="240" Height="40" LongTag="7" StringTag="" Words="5 6 7"/>
  </Representation>
  <Representation Name="ZoneLoc" TextUnavailable="" PageCount="1" WordCount="1" TextLineCount="0" ImageCount="1">
    <Page SourceFileName="" SourceFileIndex="0" XResolution="0" YResolution="0" Width="10" Height="0" LongTag="0" Rotation="4" WordsModified="1"/>
    <Word Page="0" Line="-1" IndexInLine="-1" Block="-1" IndexInBlock="-1" Left="0" Top="0" Width="0" Height="0" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="zoned"/>
    <Image Name="Zone1" PageNr="-1" OLeft="1" OTop="0" OWidth="0" OHeight="0" RLeft="0" RTop="0" RWidth="0" RHeight="40" P1X="0" P1Y="0" P2X="0" P2Y="0" P3X="99" P3Y="0" P4X="0" P4Y="0"/>
  </Representation>
  <Field Name="Total" Text="12.50" RepIndex="0" AlternativeIndex="-1" Confidence="0.93" DoubleValue="12.5" DateValue="-62135596800" Left="300" Top="0" Width="0" Height="0" PageNr="1" LongTag="0" StringTag="" OriginalText="" ValidatedText="" ErrorDescription="" LocatorType="" TabIndex="0" FieldType="3" KeywordState="0" Valid="0" Verified="0" OriginalValid="0" OriginalVerified="0" Modified="0" ExtractionConfident="0" DoubleFormatted="0" DateFormatted="0" FormattingFailed="0" Preserve="0" ForcedValid="1" ForcedValidDescription="" ForceCapital="0" UseForStatistics="0" ShowInCorrection="1" ForcedInCorrection="0" NeedsTraining="0" SuppressTraining="0" AlternativeCount="0" SubFieldCount="0" KeywordCount="0" WordCount="1">
    <WordRef Rep="0" Index="4"/>
    <Table StartPage="-1" EndPage="-1" Tag="0" Valid="0" ErrorDescription="" DebugInfo="" ExtractionInfo="by header" RowCount="2">
      <Row TextLineIndexStart="-1" TextLineIndexEnd="-1" StartPage="-1" EndPage="-1" Valid="0" ErrorDescription="" Tag="3" CellCount="1">
        <Cell Left="0" Top="0" Width="0" Height="0" PageNr="-1" TextLineIndexStart="-1" TextLineIndexEnd="-1" Text="12.50" ErrorDescription="" LongTag="0" DoubleTag="0" DoubleValue="inf" DateValue="0" Valid="0" Modified="0" ExtractionConfident="0" DoubleFormatted="0" DateFormatted="0" FormattingFailed="0" ForcedValid="0" ForcedValidDescription="" GCID="0"/>
      </Row>
      <Row TextLineIndexStart="-1" TextLineIndexEnd="-1" StartPage="-1" EndPage="-1" Valid="0" ErrorDescription="" Tag="0" CellCount="0"/>
    </Table>
  </Field>
  <Locator Name="AmountLoc" Text="" RepIndex="0" AlternativeIndex="-1" Confidence="0" DoubleValue="0" DateValue="0" Left="0" Top="0" Width="0" Height="0" PageNr="-1" LongTag="0" StringTag="" OriginalText="" ValidatedText="" ErrorDescription="" LocatorType="" TabIndex="0" FieldType="2" KeywordState="0" Valid="0" Verified="0" OriginalValid="0" OriginalVerified="0" Modified="0" ExtractionConfident="0" DoubleFormatted="0" DateFormatted="0" FormattingFailed="0" Preserve="0" ForcedValid="0" ForcedValidDescription="" ForceCapital="0" UseForStatistics="1" ShowInCorrection="1" ForcedInCorrection="0" NeedsTraining="0" SuppressTraining="0" AlternativeCount="2" SubFieldCount="1" KeywordCount="1" WordCount="0">
    <Alternative RepIndex="0" Confidence="0.8" DoubleTag="nan" Left="0" Top="0" Width="0" Height="0" PageNr="0" LongTag="0" StringTag="" ErrorMessage="" Text="12.50" KeywordState="0" WinningKBName="kb" TrainingDocFilename="" KBDocIndex="-1" Source="1" ConfidenceIsSet="0" SubFieldCount="1" KeywordCount="1" WordCount="2">
      <WordRef Rep="0" Index="4"/>
      <WordRef Rep="1" Index="0"/>
      <SubField RepIndex="0" Confidence="0.5" Left="0" Top="0" Width="0" Height="0" PageNr="-1" LongTag="0" StringTag="" Name="Amount" Text="12.50" Index="0" TabIndex="0" KeywordState="0" ExtractionConfident="0" NeedsTraining="0" SuppressTraining="0" IsPlaceholder="0" KeywordCount="0" WordCount="1">
        <WordRef Rep="0" Index="4"/>
        <Chars CharCount="1">
          <Char Left="100" Top="900" Width="10" Height="40" Conf="0.25" Rejected="1" Text="1">
            <Char Left="0" Top="0" Width="0" Height="0" Conf="0" Rejected="0" Text="7"/>
          </Char>
        </Chars>
      </SubField>
      <Keyword WordID="3" Confidence="0.9" Text="Total" Left="0" Top="0" Width="0" Height="0" PageNr="-1" ID1="0" ID2="0"/>
      <Chars CharCount="1">
        <Char Left="100" Top="900" Width="10" Height="40" Conf="0.25" Rejected="1" Text="1">
          <Char Left="0" Top="0" Width="0" Height="0" Conf="0" Rejected="0" Text="7"/>
        </Char>
      </Chars>
    </Alternative>
    <Alternative RepIndex="0" Confidence="0.3333333333333333" DoubleTag="nan" Left="0" Top="0" Width="0" Height="0" PageNr="1" LongTag="0" StringTag="" ErrorMessage="" Text="12345" KeywordState="0" WinningKBName="kb" TrainingDocFilename="" KBDocIndex="-1" Source="1" ConfidenceIsSet="1" SubFieldCount="1" KeywordCount="1" WordCount="2">
      <WordRef Rep="0" Index="2"/>
      <WordRef Rep="1" Index="0"/>
      <SubField RepIndex="0" Confidence="0.5" Left="0" Top="0" Width="0" Height="0" PageNr="-1" LongTag="0" StringTag="" Name="Amount" Text="12345" Index="0" TabIndex="0" KeywordState="0" ExtractionConfident="0" NeedsTraining="0" SuppressTraining="0" IsPlaceholder="1" KeywordCount="0" WordCount="1">
        <WordRef Rep="0" Index="4"/>
        <Chars CharCount="1">
          <Char Left="100" Top="900" Width="10" Height="40" Conf="0.25" Rejected="1" Text="1">
            <Char Left="0" Top="0" Width="0" Height="0" Conf="0" Rejected="0" Text="7"/>
          </Char>
        </Chars>
      </SubField>
      <Keyword WordID="3" Confidence="0.9" Text="Total" Left="0" Top="0" Width="0" Height="0" PageNr="-1" ID1="1" ID2="0"/>
      <Chars CharCount="1">
        <Char Left="100" Top="900" Width="10" Height="40" Conf="0.25" Rejected="1" Text="1">
          <Char Left="0" Top="0" Width="0" Height="0" Conf="0" Rejected="0" Text="7"/>
        </Char>
      </Chars>
    </Alternative>
    <SubField RepIndex="0" Confidence="0" Left="0" Top="0" Width="0" Height="0" PageNr="-1" LongTag="0" StringTag="" Name="Currency" Text="💶" Index="0" TabIndex="0" KeywordState="0" ExtractionConfident="0" NeedsTraining="0" SuppressTraining="0" IsPlaceholder="0" KeywordCount="0" WordCount="0"/>
    <Keyword WordID="-1" Confidence="0" Text="Sum" Left="0" Top="0" Width="0" Height="0" PageNr="-1" ID1="0" ID2="0"/>
  </Locator>
</XDocument>
