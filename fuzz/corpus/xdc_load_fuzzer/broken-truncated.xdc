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
  <Field Name="Total" Text="12.50" RepIndex="0" AlternativeIndex="-1" Confidence="0.93" DoubleValue="12.5" DateValue="-62135596800" Left="300" Top="0" Width="0" Height="0" PageNr="1" LongTag="0" StringTag="" OriginalText="" ValidatedText="" ErrorDescription="" LocatorType="" TabIndex="0" FieldType="3" KeywordState="0" Valid="0" Verified="0" OriginalValid="0" OriginalVerified="0" Modified="0" ExtractionConfident="0" DoubleFormatted="0" DateFormatted="0" FormattingFailed="0" Pres