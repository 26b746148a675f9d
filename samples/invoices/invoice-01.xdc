<?xml version="1.0" encoding="UTF-8"?>
<XDocument Version="1" WriterVersion="" ExtractionClass="Invoice" OriginalClassBeforeReclassification="" OriginalClassBeforeRedirection="" Folder="" ErrorDescription="" DefaultRepresentation="0" TimeOCR="0" TimeExtraction="0" IndexInFolder="-1" AsyncErrMsg="" Valid="0" Verified="0" NextValidationInstance="0" Reclassified="0" SaveCompressed="0" ValidateAllPerformed="0" DocRevForceValid="0" DocRevForceValidReason="" IsUnconfidentClass="0" RepresentationCount="1" FieldCount="0" LocatorCount="0">
  <SourceDocument SourceFileCount="1" PageCount="1">
    <SourceFile FileName="scan-1.tif" FileType="TIFF" Text="" RelativeFilePath="" FileIndex="0" PageCount="1"/>
    <SourcePage XRes="300" YRes="300" SourceFileIndex="0" IndexOfSourceFile="0" Width="2480" Height="3508" LongTag="0" Rotation="4" DBReferencePath="" PageClassificationResult="" PageClassificationConfidence="0" SplitDocument="0" SuppressOCR="0" ExecuteOCR="0"/>
  </SourceDocument>
  <Representation Name="OCR" TextUnavailable="" PageCount="1" WordCount="57" TextLineCount="21" ImageCount="0">
    <Page SourceFileName="scan-1.tif" SourceFileIndex="0" XResolution="300" YResolution="300" Width="2480" Height="3508" LongTag="0" Rotation="4" WordsModified="0"/>
    <Word Page="0" Line="0" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="150" Width="160" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Nordwind"/>
    <Word Page="0" Line="0" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="330" Top="150" Width="120" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Office"/>
    <Word Page="0" Line="0" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="470" Top="150" Width="160" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Supplies"/>
    <Word Page="0" Line="0" IndexInLine="3" Block="-1" IndexInBlock="-1" Left="650" Top="150" Width="60" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Ltd"/>
    <Word Page="0" Line="1" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="210" Width="40" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="12"/>
    <Word Page="0" Line="1" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="210" Top="210" Width="140" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Harbour"/>
    <Word Page="0" Line="1" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="370" Top="210" Width="140" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Street,"/>
    <Word Page="0" Line="1" IndexInLine="3" Block="-1" IndexInBlock="-1" Left="530" Top="210" Width="100" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="20457"/>
    <Word Page="0" Line="1" IndexInLine="4" Block="-1" IndexInBlock="-1" Left="650" Top="210" Width="140" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Hamburg"/>
    <Word Page="0" Line="2" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="370" Width="140" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="INVOICE"/>
    <Word Page="0" Line="3" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="490" Width="140" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Invoice"/>
    <Word Page="0" Line="3" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="310" Top="490" Width="60" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="No:"/>
    <Word Page="0" Line="3" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="390" Top="490" Width="260" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="INV-2026-3495"/>
    <Word Page="0" Line="4" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="550" Width="140" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Invoice"/>
    <Word Page="0" Line="4" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="310" Top="550" Width="100" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Date:"/>
    <Word Page="0" Line="4" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="430" Top="550" Width="200" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="04.06.2026"/>
    <Word Page="0" Line="5" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="610" Width="120" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Order:"/>
    <Word Page="0" Line="5" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="290" Top="610" Width="160" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="PO-62834"/>
    <Word Page="0" Line="6" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="670" Width="60" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Due"/>
    <Word Page="0" Line="6" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="230" Top="670" Width="100" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="date:"/>
    <Word Page="0" Line="6" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="350" Top="670" Width="200" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="18.07.2026"/>
    <Word Page="0" Line="7" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="810" Width="60" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Pos"/>
    <Word Page="0" Line="7" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="230" Top="810" Width="220" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Description"/>
    <Word Page="0" Line="7" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="470" Top="810" Width="120" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Amount"/>
    <Word Page="0" Line="8" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="870" Width="20" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="1"/>
    <Word Page="0" Line="8" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="190" Top="870" Width="100" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Toncr"/>
    <Word Page="0" Line="8" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="310" Top="870" Width="180" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="cartridge"/>
    <Word Page="0" Line="8" IndexInLine="3" Block="-1" IndexInBlock="-1" Left="510" Top="870" Width="100" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="black"/>
    <Word Page="0" Line="9" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="1900" Top="870" Width="160" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="1,438.47"/>
    <Word Page="0" Line="10" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="930" Width="20" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="2"/>
    <Word Page="0" Line="10" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="190" Top="930" Width="80" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Copy"/>
    <Word Page="0" Line="10" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="290" Top="930" Width="100" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="paper"/>
    <Word Page="0" Line="10" IndexInLine="3" Block="-1" IndexInBlock="-1" Left="410" Top="930" Width="40" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="A4"/>
    <Word Page="0" Line="10" IndexInLine="4" Block="-1" IndexInBlock="-1" Left="470" Top="930" Width="60" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="80g"/>
    <Word Page="0" Line="11" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="1900" Top="930" Width="160" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="1,515.07"/>
    <Word Page="0" Line="12" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="990" Width="20" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="3"/>
    <Word Page="0" Line="12" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="190" Top="990" Width="200" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Whitcboard"/>
    <Word Page="0" Line="12" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="410" Top="990" Width="140" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="markers"/>
    <Word Page="0" Line="13" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="1900" Top="990" Width="120" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="877.28"/>
    <Word Page="0" Line="14" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="1400" Top="1110" Width="160" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Subtotal"/>
    <Word Page="0" Line="15" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="1900" Top="1110" Width="160" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="3,830.82"/>
    <Word Page="0" Line="16" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="1400" Top="1170" Width="60" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="VAT"/>
    <Word Page="0" Line="16" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="1480" Top="1170" Width="60" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="19%"/>
    <Word Page="0" Line="17" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="1900" Top="1170" Width="120" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="727.85"/>
    <Word Page="0" Line="18" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="1400" Top="1230" Width="100" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Total"/>
    <Word Page="0" Line="18" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="1520" Top="1230" Width="60" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="USD"/>
    <Word Page="0" Line="19" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="1900" Top="1230" Width="160" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="4,558.67"/>
    <Word Page="0" Line="20" IndexInLine="0" Block="-1" IndexInBlock="-1" Left="150" Top="1430" Width="120" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Please"/>
    <Word Page="0" Line="20" IndexInLine="1" Block="-1" IndexInBlock="-1" Left="290" Top="1430" Width="60" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="pay"/>
    <Word Page="0" Line="20" IndexInLine="2" Block="-1" IndexInBlock="-1" Left="370" Top="1430" Width="120" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="within"/>
    <Word Page="0" Line="20" IndexInLine="3" Block="-1" IndexInBlock="-1" Left="510" Top="1430" Width="40" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="14"/>
    <Word Page="0" Line="20" IndexInLine="4" Block="-1" IndexInBlock="-1" Left="570" Top="1430" Width="100" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="days."/>
    <Word Page="0" Line="20" IndexInLine="5" Block="-1" IndexInBlock="-1" Left="690" Top="1430" Width="100" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="Thank"/>
    <Word Page="0" Line="20" IndexInLine="6" Block="-1" IndexInBlock="-1" Left="810" Top="1430" Width="60" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="y0u"/>
    <Word Page="0" Line="20" IndexInLine="7" Block="-1" IndexInBlock="-1" Left="890" Top="1430" Width="60" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="for"/>
    <Word Page="0" Line="20" IndexInLine="8" Block="-1" IndexInBlock="-1" Left="970" Top="1430" Width="80" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="your"/>
    <Word Page="0" Line="20" IndexInLine="9" Block="-1" IndexInBlock="-1" Left="1070" Top="1430" Width="180" Height="36" Flags="0" Tag="0" LongTag="0" StringTag="" RightToLeft="0" Text="bu5ines5."/>
    <TextLine Page="0" Left="150" Top="150" Width="560" Height="36" LongTag="0" StringTag="" Words="0 1 2 3"/>
    <TextLine Page="0" Left="150" Top="210" Width="640" Height="36" LongTag="0" StringTag="" Words="4 5 6 7 8"/>
    <TextLine Page="0" Left="150" Top="370" Width="140" Height="36" LongTag="0" StringTag="" Words="9"/>
    <TextLine Page="0" Left="150" Top="490" Width="500" Height="36" LongTag="0" StringTag="" Words="10 11 12"/>
    <TextLine Page="0" Left="150" Top="550" Width="480" Height="36" LongTag="0" StringTag="" Words="13 14 15"/>
    <TextLine Page="0" Left="150" Top="610" Width="300" Height="36" LongTag="0" StringTag="" Words="16 17"/>
    <TextLine Page="0" Left="150" Top="670" Width="400" Height="36" LongTag="0" StringTag="" Words="18 19 20"/>
    <TextLine Page="0" Left="150" Top="810" Width="440" Height="36" LongTag="0" StringTag="" Words="21 22 23"/>
    <TextLine Page="0" Left="150" Top="870" Width="460" Height="36" LongTag="0" StringTag="" Words="24 25 26 27"/>
    <TextLine Page="0" Left="1900" Top="870" Width="160" Height="36" LongTag="0" StringTag="" Words="28"/>
    <TextLine Page="0" Left="150" Top="930" Width="380" Height="36" LongTag="0" StringTag="" Words="29 30 31 32 33"/>
    <TextLine Page="0" Left="1900" Top="930" Width="160" Height="36" LongTag="0" StringTag="" Words="34"/>
    <TextLine Page="0" Left="150" Top="990" Width="400" Height="36" LongTag="0" StringTag="" Words="35 36 37"/>
    <TextLine Page="0" Left="1900" Top="990" Width="120" Height="36" LongTag="0" StringTag="" Words="38"/>
    <TextLine Page="0" Left="1400" Top="1110" Width="160" Height="36" LongTag="0" StringTag="" Words="39"/>
    <TextLine Page="0" Left="1900" Top="1110" Width="160" Height="36" LongTag="0" StringTag="" Words="40"/>
    <TextLine Page="0" Left="1400" Top="1170" Width="140" Height="36" LongTag="0" StringTag="" Words="41 42"/>
    <TextLine Page="0" Left="1900" Top="1170" Width="120" Height="36" LongTag="0" StringTag="" Words="43"/>
    <TextLine Page="0" Left="1400" Top="1230" Width="180" Height="36" LongTag="0" StringTag="" Words="44 45"/>
    <TextLine Page="0" Left="1900" Top="1230" Width="160" Height="36" LongTag="0" StringTag="" Words="46"/>
    <TextLine Page="0" Left="150" Top="1430" Width="1100" Height="36" LongTag="0" StringTag="" Words="47 48 49 50 51 52 53 54 55 56"/>
  </Representation>
</XDocument>
