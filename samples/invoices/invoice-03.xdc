<?xml version="1.0" encoding="UTF-8"?>
<XDocument Version="1" WriterVersion="" ExtractionClass="Invoice" OriginalClassBeforeReclassification="" OriginalClassBeforeRedirection="" Folder="" ErrorDescription="" DefaultRepresentation="0" TimeOCR="0" TimeExtraction="0" IndexInFolder="-1" AsyncErrMsg="" Valid="0" Verified="0" NextValidationInstance="0" Reclassified="0" SaveCompressed="0" ValidateAllPerformed="0" DocRevForceValid="0" DocRevForceValidReason="" IsUnconfidentClass="0" RepresentationCount="1" FieldCount="0" LocatorCount="0">
  <SourceDocument SourceFileCount="1" PageCount="1">
    <SourceFile FileName="scan-3.tif" FileType="TIFF" Text="" RelativeFilePath="" FileIndex="0" PageCount="1"/>
    <SourcePage XRes="300" YRes="300" SourceFileIndex="0" IndexOfSourceFile="0" Width="2480" Height="3508" LongTag="0" Rotation="4" DBReferencePath="" PageClassificationResult="" PageClassificationConfidence="0" SplitDocument="0" SuppressOCR="0" ExecuteOCR="0"/>
  </SourceDocument>
  <Representation Name="OCR" TextUnavailable="" PageCount="1" WordCount="50" TextLineCount="12" ImageCount="0">
    <Page SourceFileName="scan-3.tif" SourceFileIndex="0" XResolution="300" YResolution="300" Width="2480" Height="3508" LongTag="0" Rotation="4" WordsModified="0"/>
    <Word Page="0" Line="0" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="150" Width="180" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Pinecrest"/>
    <Word Page="0" Line="0" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="350" Top="150" Width="100" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Paper"/>
    <Word Page="0" Line="0" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="470" Top="150" Width="140" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Company"/>
    <Word Page="0" Line="1" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="400" Width="80" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Dear"/>
    <Word Page="0" Line="1" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="250" Top="400" Width="180" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="customer,"/>
    <Word Page="0" Line="1" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="450" Top="400" Width="40" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="we"/>
    <Word Page="0" Line="1" IndexInLine="3" Block="-1" IndexInBlock="-1" Left="510" Top="400" Width="140" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="invoice"/>
    <Word Page="0" Line="1" IndexInLine="4" Block="-1" IndexInBlock="-1" Left="670" Top="400" Width="60" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="our"/>
    <Word Page="0" Line="1" IndexInLine="5" Block="-1" IndexInBlock="-1" Left="750" Top="400" Width="200" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="de1iveries"/>
    <Word Page="0" Line="1" IndexInLine="6" Block="-1" IndexInBlock="-1" Left="970" Top="400" Width="40" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="as"/>
    <Word Page="0" Line="1" IndexInLine="7" Block="-1" IndexInBlock="-1" Left="1030" Top="400" Width="160" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="follow5."/>
    <Word Page="0" Line="2" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="500" Width="140" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Invoice"/>
    <Word Page="0" Line="2" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="310" Top="500" Width="60" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="No."/>
    <Word Page="0" Line="2" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="390" Top="500" Width="260" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="INV-2026-2842"/>
    <Word Page="0" Line="2" IndexInLine="3" Block="-1" IndexInBlock="-1" Left="670" Top="500" Width="40" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="of"/>
    <Word Page="0" Line="2" IndexInLine="4" Block="-1" IndexInBlock="-1" Left="730" Top="500" Width="200" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="02.03.2026"/>
    <Word Page="0" Line="3" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="560" Width="80" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Your"/>
    <Word Page="0" Line="3" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="250" Top="560" Width="100" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="order"/>
    <Word Page="0" Line="3" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="370" Top="560" Width="160" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="PO-62475"/>
    <Word Page="0" Line="4" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="700" Width="140" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Stapler"/>
    <Word Page="0" Line="4" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="310" Top="700" Width="100" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="heavy"/>
    <Word Page="0" Line="4" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="430" Top="700" Width="80" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="duty"/>
    <Word Page="0" Line="4" IndexInLine="3" Block="-1" IndexInBlock="-1" Left="530" Top="700" Width="160" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="1,850.50"/>
    <Word Page="0" Line="5" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="760" Width="80" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Desk"/>
    <Word Page="0" Line="5" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="250" Top="760" Width="80" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="lamp"/>
    <Word Page="0" Line="5" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="350" Top="760" Width="60" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="LED"/>
    <Word Page="0" Line="5" IndexInLine="3" Block="-1" IndexInBlock="-1" Left="430" Top="760" Width="160" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="2,297.48"/>
    <Word Page="0" Line="6" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="820" Width="80" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Copy"/>
    <Word Page="0" Line="6" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="250" Top="820" Width="100" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="paper"/>
    <Word Page="0" Line="6" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="370" Top="820" Width="40" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="A4"/>
    <Word Page="0" Line="6" IndexInLine="3" Block="-1" IndexInBlock="-1" Left="430" Top="820" Width="60" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="80g"/>
    <Word Page="0" Line="6" IndexInLine="4" Block="-1" IndexInBlock="-1" Left="510" Top="820" Width="160" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="2,274.45"/>
    <Word Page="0" Line="7" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="880" Width="200" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Whiteboard"/>
    <Word Page="0" Line="7" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="370" Top="880" Width="140" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="markers"/>
    <Word Page="0" Line="7" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="530" Top="880" Width="120" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="314.91"/>
    <Word Page="0" Line="8" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="940" Width="180" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Envelopes"/>
    <Word Page="0" Line="8" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="350" Top="940" Width="40" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="C5"/>
    <Word Page="0" Line="8" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="410" Top="940" Width="100" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="(500)"/>
    <Word Page="0" Line="8" IndexInLine="3" Block="-1" IndexInBlock="-1" Left="530" Top="940" Width="120" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="272.69"/>
    <Word Page="0" Line="9" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="1060" Width="60" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Net"/>
    <Word Page="0" Line="9" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="230" Top="1060" Width="160" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="7,010.03"/>
    <Word Page="0" Line="9" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="410" Top="1060" Width="60" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="VAT"/>
    <Word Page="0" Line="9" IndexInLine="3" Block="-1" IndexInBlock="-1" Left="490" Top="1060" Width="160" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="1,331.90"/>
    <Word Page="0" Line="10" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="1120" Width="100" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Total"/>
    <Word Page="0" Line="10" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="270" Top="1120" Width="120" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="amount"/>
    <Word Page="0" Line="10" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="410" Top="1120" Width="60" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="EUR"/>
    <Word Page="0" Line="10" IndexInLine="3" Block="-1" IndexInBlock="-1" Left="490" Top="1120" Width="160" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="8,341.93"/>
    <Word Page="0" Line="11" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="1240" Width="140" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Payable"/>
    <Word Page="0" Line="11" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="310" Top="1240" Width="100" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="until"/>
    <Word Page="0" Line="11" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="430" Top="1240" Width="200" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="16.04.2026"/>
    <TextLine Page="0" Left="150" Top="150" Width="460" Height="36" LongTag="0" StringTag="" Words="0 1 2"/>
    <TextLine Page="0" Left="150" Top="400" Width="1040" Height="36" LongTag="0" StringTag="" Words="3 4 5 6 7 8 9 10"/>
    <TextLine Page="0" Left="150" Top="500" Width="780" Height="36" LongTag="0" StringTag="" Words="11 12 13 14 15"/>
    <TextLine Page="0" Left="150" Top="560" Width="380" Height="36" LongTag="0" StringTag="" Words="16 17 18"/>
    <TextLine Page="0" Left="150" Top="700" Width="540" Height="36" LongTag="0" StringTag="" Words="19 20 21 22"/>
    <TextLine Page="0" Left="150" Top="760" Width="440" Height="36" LongTag="0" StringTag="" Words="23 24 25 26"/>
    <TextLine Page="0" Left="150" Top="820" Width="520" Height="36" LongTag="0" StringTag="" Words="27 28 29 30 31"/>
    <TextLine Page="0" Left="150" Top="880" Width="500" Height="36" LongTag="0" StringTag="" Words="32 33 34"/>
    <TextLine Page="0" Left="150" Top="940" Width="500" Height="36" LongTag="0" StringTag="" Words="35 36 37 38"/>
    <TextLine Page="0" Left="150" Top="1060" Width="500" Height="36" LongTag="0" StringTag="" Words="39 40 41 42"/>
    <TextLine Page="0" Left="150" Top="1120" Width="500" Height="36" LongTag="0" StringTag="" Words="43 44 45 46"/>
    <TextLine Page="0" Left="150" Top="1240" Width="480" Height="36" LongTag="0" StringTag="" Words="47 48 49"/>
  </Representation>
</XDocument>
