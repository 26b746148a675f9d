<?xml version="1.0" encoding="UTF-8"?>
<XDocument Version="1" WriterVersion="" ExtractionClass="Invoice" OriginalClassBeforeReclassification="" OriginalClassBeforeRedirection="" Folder="" ErrorDescription="" DefaultRepresentation="0" TimeOCR="0" TimeExtraction="0" IndexInFolder="-1" AsyncErrMsg="" Valid="0" Verified="0" NextValidationInstance="0" Reclassified="0" SaveCompressed="0" ValidateAllPerformed="0" DocRevForceValid="0" DocRevForceValidReason="" IsUnconfidentClass="0" RepresentationCount="1" FieldCount="0" LocatorCount="0">
  <SourceDocument SourceFileCount="1" PageCount="1">
    <SourceFile FileName="scan-5.tif" FileType="TIFF" Text="" RelativeFilePath="" FileIndex="0" PageCount="1"/>
    <SourcePage XRes="300" YRes="300" SourceFileIndex="0" IndexOfSourceFile="0" Width="2480" Height="3508" LongTag="0" Rotation="4" DBReferencePath="" PageClassificationResult="" PageClassificationConfidence="0" SplitDocument="0" SuppressOCR="0" ExecuteOCR="0"/>
  </SourceDocument>
  <Representation Name="OCR" TextUnavailable="" PageCount="1" WordCount="41" TextLineCount="23" ImageCount="0">
    <Page SourceFileName="scan-5.tif" SourceFileIndex="0" XResolution="300" YResolution="300" Width="2480" Height="3508" LongTag="0" Rotation="4" WordsModified="0"/>
    <Word Page="0" Line="0" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="1500" Top="150" Width="80" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Blue"/>
    <Word Page="0" Line="0" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="1600" Top="150" Width="100" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="River"/>
    <Word Page="0" Line="0" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="1720" Top="150" Width="220" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Electronics"/>
    <Word Page="0" Line="1" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="1500" Top="210" Width="240" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Industrieweg"/>
    <Word Page="0" Line="1" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="1760" Top="210" Width="40" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="7,"/>
    <Word Page="0" Line="1" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="1820" Top="210" Width="80" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="3542"/>
    <Word Page="0" Line="1" IndexInLine="3" Block="-1" IndexInBlock="-1" Left="1920" Top="210" Width="140" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Utrecht"/>
    <Word Page="0" Line="2" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="500" Width="140" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Invoice"/>
    <Word Page="0" Line="2" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="310" Top="500" Width="120" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Number"/>
    <Word Page="0" Line="3" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="800" Top="500" Width="140" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Invoice"/>
    <Word Page="0" Line="3" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="960" Top="500" Width="80" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Date"/>
    <Word Page="0" Line="4" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="1400" Top="500" Width="100" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Order"/>
    <Word Page="0" Line="5" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="560" Width="260" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="INV-2026-1488"/>
    <Word Page="0" Line="6" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="800" Top="560" Width="200" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="26.09.2026"/>
    <Word Page="0" Line="7" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="1400" Top="560" Width="160" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="PO-88423"/>
    <Word Page="0" Line="8" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="760" Width="80" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Copy"/>
    <Word Page="0" Line="8" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="250" Top="760" Width="100" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="paper"/>
    <Word Page="0" Line="8" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="370" Top="760" Width="40" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="A4"/>
    <Word Page="0" Line="8" IndexInLine="3" Block="-1" IndexInBlock="-1" Left="430" Top="760" Width="60" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="80g"/>
    <Word Page="0" Line="9" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="1900" Top="760" Width="120" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="477.52"/>
    <Word Page="0" Line="10" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="820" Width="200" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Whiteboard"/>
    <Word Page="0" Line="10" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="370" Top="820" Width="140" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="markers"/>
    <Word Page="0" Line="11" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="1900" Top="820" Width="160" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="2,420.46"/>
    <Word Page="0" Line="12" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="880" Width="200" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Whiteboard"/>
    <Word Page="0" Line="12" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="370" Top="880" Width="140" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="markers"/>
    <Word Page="0" Line="13" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="1900" Top="880" Width="160" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="2,163.84"/>
    <Word Page="0" Line="14" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="940" Width="80" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Desk"/>
    <Word Page="0" Line="14" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="250" Top="940" Width="80" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="lamp"/>
    <Word Page="0" Line="14" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="350" Top="940" Width="60" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="LED"/>
    <Word Page="0" Line="15" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="1900" Top="940" Width="160" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="1,914.06"/>
    <Word Page="0" Line="16" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="1400" Top="1100" Width="160" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Subtotal"/>
    <Word Page="0" Line="17" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="1900" Top="1100" Width="160" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="6,975.88"/>
    <Word Page="0" Line="18" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="1400" Top="1160" Width="60" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="VAT"/>
    <Word Page="0" Line="19" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="1900" Top="1160" Width="160" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="1,325.41"/>
    <Word Page="0" Line="20" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="1400" Top="1220" Width="120" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Amount"/>
    <Word Page="0" Line="20" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="1540" Top="1220" Width="60" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="due"/>
    <Word Page="0" Line="21" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="1900" Top="1220" Width="160" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="8,301.29"/>
    <Word Page="0" Line="21" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="2080" Top="1220" Width="60" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="EUR"/>
    <Word Page="0" Line="22" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="1420" Width="60" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Due"/>
    <Word Page="0" Line="22" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="230" Top="1420" Width="80" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="date"/>
    <Word Page="0" Line="22" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="330" Top="1420" Width="200" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="28.10.2026"/>
    <TextLine Page="0" Left="1500" Top="150" Width="440" Height="36" LongTag="0" StringTag="" Words="0 1 2"/>
    <TextLine Page="0" Left="1500" Top="210" Width="560" Height="36" LongTag="0" StringTag="" Words="3 4 5 6"/>
    <TextLine Page="0" Left="150" Top="500" Width="280" Height="36" LongTag="0" StringTag="" Words="7 8"/>
    <TextLine Page="0" Left="800" Top="500" Width="240" Height="36" LongTag="0" StringTag="" Words="9 10"/>
    <TextLine Page="0" Left="1400" Top="500" Width="100" Height="36" LongTag="0" StringTag="" Words="11"/>
    <TextLine Page="0" Left="150" Top="560" Width="260" Height="36" LongTag="0" StringTag="" Words="12"/>
    <TextLine Page="0" Left="800" Top="560" Width="200" Height="36" LongTag="0" StringTag="" Words="13"/>
    <TextLine Page="0" Left="1400" Top="560" Width="160" Height="36" LongTag="0" StringTag="" Words="14"/>
    <TextLine Page="0" Left="150" Top="760" Width="340" Height="36" LongTag="0" StringTag="" Words="15 16 17 18"/>
    <TextLine Page="0" Left="1900" Top="760" Width="120" Height="36" LongTag="0" StringTag="" Words="19"/>
    <TextLine Page="0" Left="150" Top="820" Width="360" Height="36" LongTag="0" StringTag="" Words="20 21"/>
    <TextLine Page="0" Left="1900" Top="820" Width="160" Height="36" LongTag="0" StringTag="" Words="22"/>
    <TextLine Page="0" Left="150" Top="880" Width="360" Height="36" LongTag="0" StringTag="" Words="23 24"/>
    <TextLine Page="0" Left="1900" Top="880" Width="160" Height="36" LongTag="0" StringTag="" Words="25"/>
    <TextLine Page="0" Left="150" Top="940" Width="260" Height="36" LongTag="0" StringTag="" Words="26 27 28"/>
    <TextLine Page="0" Left="1900" Top="940" Width="160" Height="36" LongTag="0" StringTag="" Words="29"/>
    <TextLine Page="0" Left="1400" Top="1100" Width="160" Height="36" LongTag="0" StringTag="" Words="30"/>
    <TextLine Page="0" Left="1900" Top="1100" Width="160" Height="36" LongTag="0" StringTag="" Words="31"/>
    <TextLine Page="0" Left="1400" Top="1160" Width="60" Height="36" LongTag="0" StringTag="" Words="32"/>
    <TextLine Page="0" Left="1900" Top="1160" Width="160" Height="36" LongTag="0" StringTag="" Words="33"/>
    <TextLine Page="0" Left="1400" Top="1220" Width="200" Height="36" LongTag="0" StringTag="" Words="34 35"/>
    <TextLine Page="0" Left="1900" Top="1220" Width="240" Height="36" LongTag="0" StringTag="" Words="36 37"/>
    <TextLine Page="0" Left="150" Top="1420" Width="380" Height="36" LongTag="0" StringTag="" Words="38 39 40"/>
  </Representation>
</XDocument>
