<?xml version="1.0" encoding="UTF-8"?>
<XDocument Version="1" WriterVersion="" ExtractionClass="Invoice" OriginalClassBeforeReclassification="" OriginalClassBeforeRedirection="" Folder="" ErrorDescription="" DefaultRepresentation="0" TimeOCR="0" TimeExtraction="0" IndexInFolder="-1" AsyncErrMsg="" Valid="0" Verified="0" NextValidationInstance="0" Reclassified="0" SaveCompressed="0" ValidateAllPerformed="0" DocRevForceValid="0" DocRevForceValidReason="" IsUnconfidentClass="0" RepresentationCount="1" FieldCount="0" LocatorCount="0">
  <SourceDocument SourceFileCount="1" PageCount="1">
    <SourceFile FileName="scan-4.tif" FileType="TIFF" Text="" RelativeFilePath="" FileIndex="0" PageCount="1"/>
    <SourcePage XRes="300" YRes="300" SourceFileIndex="0" IndexOfSourceFile="0" Width="2480" Height="3508" LongTag="0" Rotation="4" DBReferencePath="" PageClassificationResult="" PageClassificationConfidence="0" SplitDocument="0" SuppressOCR="0" ExecuteOCR="0"/>
  </SourceDocument>
  <Representation Name="OCR" TextUnavailable="" PageCount="1" WordCount="59" TextLineCount="21" ImageCount="0">
    <Page SourceFileName="scan-4.tif" SourceFileIndex="0" XResolution="300" YResolution="300" Width="2480" Height="3508" LongTag="0" Rotation="4" WordsModified="0"/>
    <Word Page="0" Line="0" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="150" Width="100" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Atlas"/>
    <Word Page="0" Line="0" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="270" Top="150" Width="100" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Print"/>
    <Word Page="0" Line="0" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="390" Top="150" Width="20" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="&amp;"/>
    <Word Page="0" Line="0" IndexInLine="3" Block="-1" IndexInBlock="-1" Left="430" Top="150" Width="80" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Copy"/>
    <Word Page="0" Line="1" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="210" Width="40" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="12"/>
    <Word Page="0" Line="1" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="210" Top="210" Width="140" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Harbour"/>
    <Word Page="0" Line="1" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="370" Top="210" Width="140" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Street,"/>
    <Word Page="0" Line="1" IndexInLine="3" Block="-1" IndexInBlock="-1" Left="530" Top="210" Width="100" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="20457"/>
    <Word Page="0" Line="1" IndexInLine="4" Block="-1" IndexInBlock="-1" Left="650" Top="210" Width="140" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Hamburg"/>
    <Word Page="0" Line="2" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="370" Width="140" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="INVOICE"/>
    <Word Page="0" Line="3" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="490" Width="140" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Invoice"/>
    <Word Page="0" Line="3" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="310" Top="490" Width="60" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="No:"/>
    <Word Page="0" Line="3" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="390" Top="490" Width="260" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="INV-2026-9307"/>
    <Word Page="0" Line="4" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="550" Width="140" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Invoice"/>
    <Word Page="0" Line="4" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="310" Top="550" Width="100" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Date:"/>
    <Word Page="0" Line="4" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="430" Top="550" Width="40" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="26"/>
    <Word Page="0" Line="4" IndexInLine="3" Block="-1" IndexInBlock="-1" Left="490" Top="550" Width="60" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="May"/>
    <Word Page="0" Line="4" IndexInLine="4" Block="-1" IndexInBlock="-1" Left="570" Top="550" Width="80" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="2026"/>
    <Word Page="0" Line="5" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="610" Width="120" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Order:"/>
    <Word Page="0" Line="5" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="290" Top="610" Width="160" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="PO-40479"/>
    <Word Page="0" Line="6" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="670" Width="60" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Due"/>
    <Word Page="0" Line="6" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="230" Top="670" Width="100" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="date:"/>
    <Word Page="0" Line="6" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="350" Top="670" Width="200" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="28.06.2026"/>
    <Word Page="0" Line="7" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="810" Width="60" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Pos"/>
    <Word Page="0" Line="7" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="230" Top="810" Width="220" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Description"/>
    <Word Page="0" Line="7" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="470" Top="810" Width="120" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Amount"/>
    <Word Page="0" Line="8" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="870" Width="20" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="1"/>
    <Word Page="0" Line="8" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="190" Top="870" Width="80" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Ring"/>
    <Word Page="0" Line="8" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="290" Top="870" Width="140" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="binders"/>
    <Word Page="0" Line="8" IndexInLine="3" Block="-1" IndexInBlock="-1" Left="450" Top="870" Width="80" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="(10)"/>
    <Word Page="0" Line="9" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="1900" Top="870" Width="160" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="2,320.95"/>
    <Word Page="0" Line="10" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="930" Width="20" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="2"/>
    <Word Page="0" Line="10" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="190" Top="930" Width="80" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Ring"/>
    <Word Page="0" Line="10" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="290" Top="930" Width="140" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="binders"/>
    <Word Page="0" Line="10" IndexInLine="3" Block="-1" IndexInBlock="-1" Left="450" Top="930" Width="80" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="(10)"/>
    <Word Page="0" Line="11" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="1900" Top="930" Width="100" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="63.96"/>
    <Word Page="0" Line="12" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="990" Width="20" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="3"/>
    <Word Page="0" Line="12" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="190" Top="990" Width="80" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Desk"/>
    <Word Page="0" Line="12" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="290" Top="990" Width="80" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="lamp"/>
    <Word Page="0" Line="12" IndexInLine="3" Block="-1" IndexInBlock="-1" Left="390" Top="990" Width="60" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="LED"/>
    <Word Page="0" Line="13" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="1900" Top="990" Width="160" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="1,720.70"/>
    <Word Page="0" Line="14" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="1400" Top="1110" Width="160" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Subtotal"/>
    <Word Page="0" Line="15" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="1900" Top="1110" Width="160" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="4,105.61"/>
    <Word Page="0" Line="16" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="1400" Top="1170" Width="60" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="VAT"/>
    <Word Page="0" Line="16" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="1480" Top="1170" Width="60" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="19%"/>
    <Word Page="0" Line="17" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="1900" Top="1170" Width="120" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="780.06"/>
    <Word Page="0" Line="18" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="1400" Top="1230" Width="100" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Total"/>
    <Word Page="0" Line="18" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="1520" Top="1230" Width="60" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="USD"/>
    <Word Page="0" Line="19" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="1900" Top="1230" Width="160" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="4,885.67"/>
    <Word Page="0" Line="20" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="1430" Width="120" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Please"/>
    <Word Page="0" Line="20" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="290" Top="1430" Width="60" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="pay"/>
    <Word Page="0" Line="20" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="370" Top="1430" Width="120" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="within"/>
    <Word Page="0" Line="20" IndexInLine="3" Block="-1" IndexInBlock="-1" Left="510" Top="1430" Width="40" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="14"/>
    <Word Page="0" Line="20" IndexInLine="4" Block="-1" IndexInBlock="-1" Left="570" Top="1430" Width="100" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="days."/>
    <Word Page="0" Line="20" IndexInLine="5" Block="-1" IndexInBlock="-1" Left="690" Top="1430" Width="100" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Thank"/>
    <Word Page="0" Line="20" IndexInLine="6" Block="-1" IndexInBlock="-1" Left="810" Top="1430" Width="60" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="you"/>
    <Word Page="0" Line="20" IndexInLine="7" Block="-1" IndexInBlock="-1" Left="890" Top="1430" Width="60" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="for"/>
    <Word Page="0" Line="20" IndexInLine="8" Block="-1" IndexInBlock="-1" Left="970" Top="1430" Width="80" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="your"/>
    <Word Page="0" Line="20" IndexInLine="9" Block="-1" IndexInBlock="-1" Left="1070" Top="1430" Width="180" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="business."/>
    <TextLine Page="0" Left="150" Top="150" Width="360" Height="36" LongTag="0" StringTag="" Words="0 1 2 3"/>
    <TextLine Page="0" Left="150" Top="210" Width="640" Height="36" LongTag="0" StringTag="" Words="4 5 6 7 8"/>
    <TextLine Page="0" Left="150" Top="370" Width="140" Height="36" LongTag="0" StringTag="" Words="9"/>
    <TextLine Page="0" Left="150" Top="490" Width="500" Height="36" LongTag="0" StringTag="" Words="10 11 12"/>
    <TextLine Page="0" Left="150" Top="550" Width="500" Height="36" LongTag="0" StringTag="" Words="13 14 15 16 17"/>
    <TextLine Page="0" Left="150" Top="610" Width="300" Height="36" LongTag="0" StringTag="" Words="18 19"/>
    <TextLine Page="0" Left="150" Top="670" Width="400" Height="36" LongTag="0" StringTag="" Words="20 21 22"/>
    <TextLine Page="0" Left="150" Top="810" Width="440" Height="36" LongTag="0" StringTag="" Words="23 24 25"/>
    <TextLine Page="0" Left="150" Top="870" Width="380" Height="36" LongTag="0" StringTag="" Words="26 27 28 29"/>
    <TextLine Page="0" Left="1900" Top="870" Width="160" Height="36" LongTag="0" StringTag="" Words="30"/>
    <TextLine Page="0" Left="150" Top="930" Width="380" Height="36" LongTag="0" StringTag="" Words="31 32 33 34"/>
    <TextLine Page="0" Left="1900" Top="930" Width="100" Height="36" LongTag="0" StringTag="" Words="35"/>
    <TextLine Page="0" Left="150" Top="990" Width="300" Height="36" LongTag="0" StringTag="" Words="36 37 38 39"/>
    <TextLine Page="0" Left="1900" Top="990" Width="160" Height="36" LongTag="0" StringTag="" Words="40"/>
    <TextLine Page="0" Left="1400" Top="1110" Width="160" Height="36" LongTag="0" StringTag="" Words="41"/>
    <TextLine Page="0" Left="1900" Top="1110" Width="160" Height="36" LongTag="0" StringTag="" Words="42"/>
    <TextLine Page="0" Left="1400" Top="1170" Width="140" Height="36" LongTag="0" StringTag="" Words="43 44"/>
    <TextLine Page="0" Left="1900" Top="1170" Width="120" Height="36" LongTag="0" StringTag="" Words="45"/>
    <TextLine Page="0" Left="1400" Top="1230" Width="180" Height="36" LongTag="0" StringTag="" Words="46 47"/>
    <TextLine Page="0" Left="1900" Top="1230" Width="160" Height="36" LongTag="0" StringTag="" Words="48"/>
    <TextLine Page="0" Left="150" Top="1430" Width="1100" Height="36" LongTag="0" StringTag="" Words="49 50 51 52 53 54 55 56 57 58"/>
  </Representation>
</XDocument>
