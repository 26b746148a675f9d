<?xml version="1.0" encoding="UTF-8"?>
<XDocument Version="1" WriterVersion="" ExtractionClass="Invoice" OriginalClassBeforeReclassification="" OriginalClassBeforeRedirection="" Folder="" ErrorDescription="" DefaultRepresentation="0" TimeOCR="0" TimeExtraction="0" IndexInFolder="-1" AsyncErrMsg="" Valid="0" Verified="0" NextValidationInstance="0" Reclassified="0" SaveCompressed="0" ValidateAllPerformed="0" DocRevForceValid="0" DocRevForceValidReason="" IsUnconfidentClass="0" RepresentationCount="1" FieldCount="0" LocatorCount="0">
  <SourceDocument SourceFileCount="1" PageCount="1">
    <SourceFile FileName="scan-6.tif" FileType="TIFF" Text="" RelativeFilePath="" FileIndex="0" PageCount="1"/>
    <SourcePage XRes="300" YRes="300" SourceFileIndex="0" IndexOfSourceFile="0" Width="2480" Height="3508" LongTag="0" Rotation="4" DBReferencePath="" PageClassificationResult="" PageClassificationConfidence="0" SplitDocument="0" SuppressOCR="0" ExecuteOCR="0"/>
  </SourceDocument>
  <Representation Name="OCR" TextUnavailable="" PageCount="1" WordCount="48" TextLineCount="11" ImageCount="0">
    <Page SourceFileName="scan-6.tif" SourceFileIndex="0" XResolution="300" YResolution="300" Width="2480" Height="3508" LongTag="0" Rotation="4" WordsModified="0"/>
    <Word Page="0" Line="0" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="150" Width="160" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Nordwind"/>
    <Word Page="0" Line="0" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="330" Top="150" Width="120" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Office"/>
    <Word Page="0" Line="0" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="470" Top="150" Width="160" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Supplies"/>
    <Word Page="0" Line="0" IndexInLine="3" Block="-1" IndexInBlock="-1" Left="650" Top="150" Width="60" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Ltd"/>
    <Word Page="0" Line="1" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="400" Width="80" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Dear"/>
    <Word Page="0" Line="1" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="250" Top="400" Width="180" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="customer,"/>
    <Word Page="0" Line="1" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="450" Top="400" Width="40" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="we"/>
    <Word Page="0" Line="1" IndexInLine="3" Block="-1" IndexInBlock="-1" Left="510" Top="400" Width="140" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="invoice"/>
    <Word Page="0" Line="1" IndexInLine="4" Block="-1" IndexInBlock="-1" Left="670" Top="400" Width="60" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="our"/>
    <Word Page="0" Line="1" IndexInLine="5" Block="-1" IndexInBlock="-1" Left="750" Top="400" Width="200" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="deliveries"/>
    <Word Page="0" Line="1" IndexInLine="6" Block="-1" IndexInBlock="-1" Left="970" Top="400" Width="40" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="as"/>
    <Word Page="0" Line="1" IndexInLine="7" Block="-1" IndexInBlock="-1" Left="1030" Top="400" Width="160" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="follows."/>
    <Word Page="0" Line="2" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="500" Width="140" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Invoice"/>
    <Word Page="0" Line="2" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="310" Top="500" Width="60" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="No."/>
    <Word Page="0" Line="2" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="390" Top="500" Width="260" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="INV-2026-3415"/>
    <Word Page="0" Line="2" IndexInLine="3" Block="-1" IndexInBlock="-1" Left="670" Top="500" Width="40" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="of"/>
    <Word Page="0" Line="2" IndexInLine="4" Block="-1" IndexInBlock="-1" Left="730" Top="500" Width="40" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="28"/>
    <Word Page="0" Line="2" IndexInLine="5" Block="-1" IndexInBlock="-1" Left="790" Top="500" Width="80" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="July"/>
    <Word Page="0" Line="2" IndexInLine="6" Block="-1" IndexInBlock="-1" Left="890" Top="500" Width="80" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="2026"/>
    <Word Page="0" Line="3" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="560" Width="80" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Your"/>
    <Word Page="0" Line="3" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="250" Top="560" Width="100" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="order"/>
    <Word Page="0" Line="3" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="370" Top="560" Width="160" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="PO-50580"/>
    <Word Page="0" Line="4" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="700" Width="100" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Toner"/>
    <Word Page="0" Line="4" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="270" Top="700" Width="180" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="cartridge"/>
    <Word Page="0" Line="4" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="470" Top="700" Width="100" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="black"/>
    <Word Page="0" Line="4" IndexInLine="3" Block="-1" IndexInBlock="-1" Left="590" Top="700" Width="160" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="2,106.45"/>
    <Word Page="0" Line="5" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="760" Width="60" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="USB"/>
    <Word Page="0" Line="5" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="230" Top="760" Width="100" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="cable"/>
    <Word Page="0" Line="5" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="350" Top="760" Width="40" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="2m"/>
    <Word Page="0" Line="5" IndexInLine="3" Block="-1" IndexInBlock="-1" Left="410" Top="760" Width="160" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="1,032.74"/>
    <Word Page="0" Line="6" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="820" Width="200" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Whiteboard"/>
    <Word Page="0" Line="6" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="370" Top="820" Width="140" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="markers"/>
    <Word Page="0" Line="6" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="530" Top="820" Width="160" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="1,676.43"/>
    <Word Page="0" Line="7" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="880" Width="140" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Stapler"/>
    <Word Page="0" Line="7" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="310" Top="880" Width="100" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="heavy"/>
    <Word Page="0" Line="7" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="430" Top="880" Width="80" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="duty"/>
    <Word Page="0" Line="7" IndexInLine="3" Block="-1" IndexInBlock="-1" Left="530" Top="880" Width="160" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="1,872.79"/>
    <Word Page="0" Line="8" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="1000" Width="60" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Net"/>
    <Word Page="0" Line="8" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="230" Top="1000" Width="160" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="6,688.41"/>
    <Word Page="0" Line="8" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="410" Top="1000" Width="60" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="VAT"/>
    <Word Page="0" Line="8" IndexInLine="3" Block="-1" IndexInBlock="-1" Left="490" Top="1000" Width="160" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="1,270.79"/>
    <Word Page="0" Line="9" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="1060" Width="100" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Total"/>
    <Word Page="0" Line="9" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="270" Top="1060" Width="120" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="amount"/>
    <Word Page="0" Line="9" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="410" Top="1060" Width="60" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="EUR"/>
    <Word Page="0" Line="9" IndexInLine="3" Block="-1" IndexInBlock="-1" Left="490" Top="1060" Width="160" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="7,959.20"/>
    <Word Page="0" Line="10" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="1180" Width="140" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Payable"/>
    <Word Page="0" Line="10" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="310" Top="1180" Width="100" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="until"/>
    <Word Page="0" Line="10" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="430" Top="1180" Width="200" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="28.08.2026"/>
    <TextLine Page="0" Left="150" Top="150" Width="560" Height="36" LongTag="0" StringTag="" Words="0 1 2 3"/>
    <TextLine Page="0" Left="150" Top="400" Width="1040" Height="36" LongTag="0" StringTag="" Words="4 5 6 7 8 9 10 11"/>
    <TextLine Page="0" Left="150" Top="500" Width="820" Height="36" LongTag="0" StringTag="" Words="12 13 14 15 16 17 18"/>
    <TextLine Page="0" Left="150" Top="560" Width="380" Height="36" LongTag="0" StringTag="" Words="19 20 21"/>
    <TextLine Page="0" Left="150" Top="700" Width="600" Height="36" LongTag="0" StringTag="" Words="22 23 24 25"/>
    <TextLine Page="0" Left="150" Top="760" Width="420" Height="36" LongTag="0" StringTag="" Words="26 27 28 29"/>
    <TextLine Page="0" Left="150" Top="820" Width="540" Height="36" LongTag="0" StringTag="" Words="30 31 32"/>
    <TextLine Page="0" Left="150" Top="880" Width="540" Height="36" LongTag="0" StringTag="" Words="33 34 35 36"/>
    <TextLine Page="0" Left="150" Top="1000" Width="500" Height="36" LongTag="0" StringTag="" Words="37 38 39 40"/>
    <TextLine Page="0" Left="150" Top="1060" Width="500" Height="36" LongTag="0" StringTag="" Words="41 42 43 44"/>
    <TextLine Page="0" Left="150" Top="1180" Width="480" Height="36" LongTag="0" StringTag="" Words="45 46 47"/>
  </Representation>
</XDocument>
