// The extraction document: `XDocument` with its representations
// (`XDocRepresentation`: one recognition result with its pages, words, text
// lines and images), the pages of a representation (`XDocPage`), the image
// entries (`XDocImage`), its fields and locator results (`XDocField`) and the
// link to its source document (`CDocument`). Every extraction method works on
// one. Out-of-line members live in VyxXDoc20_8 (platform/vyx/xdoc/
// xdocument.cc, xdc_reader.cc, xdc_writer.cc); the .xdc file is described in
// docs/xdc-format.md. Tested in tests/framework/xdocument_test.cc and
// tests/platform/vyx/xdoc.
//
// Ownership: documents, representations and image entries are reference
// counted; `Create` hands out one reference and the last `Release` destroys
// the object. A document holds one reference on each representation, field
// and locator result it lists and owns its source document; a
// representation owns its pages, words and text lines and holds one
// reference on each image entry. Every add operation takes a reference of
// its own, so the creator releases its reference once it no longer needs the
// object. Indexes outside a list throw OutOfBoundsException 8.
//
// The document-wide accessors (GetPage, GetWord, GetTextLine and their
// counts) address the default representation (`GetDefaultRepresentation`,
// 0 unless a loaded file says otherwise); with no such representation the
// counts are 0.
#ifndef FRAMEWORK_XDOCUMENT_H_
#define FRAMEWORK_XDOCUMENT_H_

#include <cstdint>
#include <string>
#include <vector>

#include "framework/cdocument.h"
#include "framework/xdoc_fields.h"
#include "framework/xdoc_rect.h"
#include "framework/xdoc_text_line.h"
#include "framework/xdoc_words.h"
#include "framework/xml.h"

namespace Vyx {

class Image;
class XDocInfo;
class XDocReclassifyCallback;
class XDocRepresentation;
class XFolder;

// One page of a representation: its source file, resolution, size and
// rotation, and the words and text lines on it (borrowed from the
// representation, in the order they were added).
//
// A copy takes every value and lists the same words and lines.
class XDocPage : public XmlSaxCallback {
 public:
  XDocPage(const XDocPage&) = default;
  XDocPage& operator=(const XDocPage&) = default;

  void OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                      const unsigned char** attributes) override;
  void OnEndElement(XmlSaxParser* parser, const unsigned char* name) override;

  const std::wstring& GetFilename() const { return m_SourceFileName; }
  void SetSourceFileName(const std::wstring& name) { m_SourceFileName = name; }
  uint32_t GetSourceFileIndex() const { return m_SourceFileIndex; }
  void SetSourceFileIndex(int32_t index) { m_SourceFileIndex = static_cast<uint32_t>(index); }
  int32_t GetXResolution() const { return m_XResolution; }
  void SetXResolution(int32_t value) { m_XResolution = value; }
  int32_t GetYResolution() const { return m_YResolution; }
  void SetYResolution(int32_t value) { m_YResolution = value; }
  int32_t GetHeight() const { return m_Height; }
  void SetHeight(int32_t value) { m_Height = value; }
  int32_t GetWidth() const { return m_Width; }
  void SetWidth(int32_t value) { m_Width = value; }
  int32_t GetIndexOnDocument() const { return m_IndexOnDocument; }
  void SetIndexOnDocument(int32_t value) { m_IndexOnDocument = value; }
  int32_t GetLongTag() const { return m_LongTag; }
  void SetLongTag(int32_t value) { m_LongTag = value; }
  XDocRotationType GetRotation() const { return m_Rotation; }
  void SetRotation(XDocRotationType value) { m_Rotation = value; }
  uint32_t GetLineCount() const { return static_cast<uint32_t>(m_Lines.size()); }
  uint32_t GetBoxCount() const { return static_cast<uint32_t>(m_Boxes.size()); }
  uint32_t GetBarcodeCount() const { return static_cast<uint32_t>(m_Barcodes.size()); }
  uint32_t GetAnchorZoneCount() const { return static_cast<uint32_t>(m_AnchorZones.size()); }
  // True once a word was added to the page since the last reset.
  bool GetWordsModified() const { return m_WordsModified; }
  void ResetWordsModified() { m_WordsModified = false; }

  // The words on the page, in the order they were added.
  uint32_t GetWordCount() const;
  XDocWord* GetWord(unsigned index) const;
  // The text lines on the page, in the order they were added.
  uint32_t GetTextLineCount() const;
  XDocTextLine* GetTextLine(unsigned index) const;

 protected:
  XDocPage() = default;
  virtual ~XDocPage();

 private:
  friend class XDocRepresentation;
  friend class XdcWriter;

  std::wstring m_SourceFileName;
  uint32_t m_SourceFileIndex = 0;
  int32_t m_XResolution = 0;
  int32_t m_YResolution = 0;
  int32_t m_Height = 0;
  int32_t m_Width = 0;
  int32_t m_IndexOnDocument = -1;
  int32_t m_LongTag = 0;
  XDocRotationType m_Rotation = XDocRotationTypeUndetermined;
  // The page's words and text lines (borrowed) and a list kept for the file
  // layout.
  std::vector<XDocWord*> m_Words;
  std::vector<XDocTextLine*> m_TextLines;
  std::vector<XDocRECT> m_Reserved1;
  // Graphic lines, boxes, bar codes and anchor zones as rectangles; the
  // recognition that fills them is not part of this library.
  std::vector<XDocRECT> m_Lines;
  std::vector<XDocRECT> m_Boxes;
  std::vector<XDocRECT> m_Barcodes;
  std::vector<XDocRECT> m_AnchorZones;
  int32_t m_Reserved2[9] = {};
  bool m_WordsModified = false;
  std::wstring m_Reserved3;
  std::vector<int32_t> m_Reserved4;
  int32_t m_Reserved5 = 0;
};

// An image that belongs to a representation (a zone cut-out, for instance):
// the image itself (one reference held), its name and page, its original and
// registered rectangles and its four corner points.
//
// A copy takes every value and shares the image with a reference of its own;
// it starts without holders.
class XDocImage {
 public:
  // A new entry without image, holding one reference for the caller.
  static XDocImage* Create();
  int32_t AddRefCount();
  int32_t Release();

  XDocImage(const XDocImage& other);
  XDocImage& operator=(const XDocImage& other);

  // Borrowed; null until SetImage.
  Image* GetImage() const { return m_Image; }
  // Takes a reference of its own on `image` (null drops it) and releases the
  // image it held.
  void SetImage(Image* image);

  const std::wstring& GetName() const { return m_Name; }
  void SetName(const std::wstring& name) { m_Name = name; }
  int32_t GetPageNr() const { return m_PageNr; }
  void SetPageNr(int32_t value) { m_PageNr = value; }
  int32_t GetOLeft() const { return m_OLeft; }
  void SetOLeft(int32_t value) { m_OLeft = value; }
  int32_t GetOTop() const { return m_OTop; }
  void SetOTop(int32_t value) { m_OTop = value; }
  int32_t GetOWidth() const { return m_OWidth; }
  void SetOWidth(int32_t value) { m_OWidth = value; }
  int32_t GetOHeight() const { return m_OHeight; }
  void SetOHeight(int32_t value) { m_OHeight = value; }
  int32_t GetRLeft() const { return m_RLeft; }
  void SetRLeft(int32_t value) { m_RLeft = value; }
  int32_t GetRTop() const { return m_RTop; }
  void SetRTop(int32_t value) { m_RTop = value; }
  int32_t GetRWidth() const { return m_RWidth; }
  void SetRWidth(int32_t value) { m_RWidth = value; }
  int32_t GetRHeight() const { return m_RHeight; }
  void SetRHeight(int32_t value) { m_RHeight = value; }
  int32_t GetP1X() const { return m_P1X; }
  void SetP1X(int32_t value) { m_P1X = value; }
  int32_t GetP1Y() const { return m_P1Y; }
  void SetP1Y(int32_t value) { m_P1Y = value; }
  int32_t GetP2X() const { return m_P2X; }
  void SetP2X(int32_t value) { m_P2X = value; }
  int32_t GetP2Y() const { return m_P2Y; }
  void SetP2Y(int32_t value) { m_P2Y = value; }
  int32_t GetP3X() const { return m_P3X; }
  void SetP3X(int32_t value) { m_P3X = value; }
  int32_t GetP3Y() const { return m_P3Y; }
  void SetP3Y(int32_t value) { m_P3Y = value; }
  int32_t GetP4X() const { return m_P4X; }
  void SetP4X(int32_t value) { m_P4X = value; }
  int32_t GetP4Y() const { return m_P4Y; }
  void SetP4Y(int32_t value) { m_P4Y = value; }

 protected:
  XDocImage() = default;
  // Releases the image.
  ~XDocImage();

 private:
  int32_t m_RefCount = 0;
  Image* m_Image = nullptr;
  std::wstring m_Name;
  int32_t m_PageNr = -1;
  int32_t m_OLeft = 0;
  int32_t m_OTop = 0;
  int32_t m_OWidth = 0;
  int32_t m_OHeight = 0;
  int32_t m_RLeft = 0;
  int32_t m_RTop = 0;
  int32_t m_RWidth = 0;
  int32_t m_RHeight = 0;
  int32_t m_P1X = 0;
  int32_t m_P1Y = 0;
  int32_t m_P2X = 0;
  int32_t m_P2Y = 0;
  int32_t m_P3X = 0;
  int32_t m_P3Y = 0;
  int32_t m_P4X = 0;
  int32_t m_P4Y = 0;
};

// One recognition result of the document: its pages, words (in reading
// order: a word's IndexOnDocument is its position here), text lines (a
// line's IndexOnDocument is its position) and images.
//
// The words and text lines lie in blocks the representation owns, each made
// in the next free bytes of the last block, so a line and the words added
// after it lie side by side and in order, and reading the lines and their
// words reads memory in sequence. A word or line keeps its address for the
// life of its representation, however many are added after it, and goes
// with the representation.
//
// Not copyable: it owns its pages, words and lines.
class XDocRepresentation : public XmlSaxCallback {
 public:
  // A new empty representation holding one reference for the caller.
  static XDocRepresentation* Create();
  int32_t AddRefCount();
  int32_t Release();

  XDocRepresentation(const XDocRepresentation&) = delete;
  XDocRepresentation& operator=(const XDocRepresentation&) = delete;

  void OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                      const unsigned char** attributes) override;
  void OnEndElement(XmlSaxParser* parser, const unsigned char* name) override;

  uint32_t GetWordCount() const { return static_cast<uint32_t>(m_Words.size()); }
  uint32_t GetImageCount() const { return static_cast<uint32_t>(m_Images.size()); }
  uint32_t GetZoneCount() const { return static_cast<uint32_t>(m_Zones.size()); }
  uint32_t GetLineCount() const { return static_cast<uint32_t>(m_Lines.size()); }
  uint32_t GetBoxCount() const { return static_cast<uint32_t>(m_Boxes.size()); }
  uint32_t GetPageCount() const { return static_cast<uint32_t>(m_Pages.size()); }
  uint32_t GetTextLineCount() const { return static_cast<uint32_t>(m_TextLines.size()); }
  uint32_t GetBarcodeCount() const { return static_cast<uint32_t>(m_Barcodes.size()); }
  const std::wstring& GetName() const { return m_Name; }
  void SetName(const std::wstring& name);
  std::wstring GetTextUnavailable() const { return m_TextUnavailable; }
  void SetTextUnavailable(std::wstring text) { m_TextUnavailable = std::move(text); }

  // Appends a new page (owned here); its IndexOnDocument is its position.
  XDocPage* AddPage();
  XDocPage* GetPage(unsigned index) const;
  // Appends a new word (owned here) on page `page_index` (-1: on no page):
  // its IndexOnDocument is its position, PageIndex and IndexOnPage its place
  // on that page. A page index that is neither -1 nor a page of this
  // representation throws OutOfBoundsException 8 and adds nothing.
  XDocWord* AddWord(int32_t page_index);
  XDocWord* GetWord(unsigned index) const;
  // Appends a new empty text line (owned here) on page `page_index`, with
  // the same rules as AddWord; add its words with XDocTextLine::AddWord.
  XDocTextLine* AddTextLine(int32_t page_index);
  XDocTextLine* GetTextLine(unsigned index) const;
  // Takes a reference of its own on the image entry.
  void AddImage(XDocImage* image);
  XDocImage* GetImage(unsigned index) const;
  // Releases the image entry at `index`; the later ones move up.
  void DeleteImage(unsigned index);

 protected:
  XDocRepresentation() = default;
  // Deletes text lines, words and pages and releases the image entries.
  virtual ~XDocRepresentation();

 private:
  friend class XDocument;
  friend class XdcWriter;

  // AddWord and AddTextLine without marking the page's words modified.
  XDocWord* NewWord(int32_t page_index);
  // The next `size` free bytes of the last block (a new block when they do
  // not fit), for a word or line made there; TakeBytes marks them used. A
  // failed allocation throws here, before anything has changed.
  void* FreeBytes(size_t size);
  void TakeBytes(size_t size) { m_BlockUsed += static_cast<int32_t>(size); }

  int32_t m_RefCount = 0;
  int32_t m_Reserved1 = 0;
  std::vector<XDocWord*> m_Words;
  std::vector<XDocImage*> m_Images;
  // Zones, graphic lines, boxes, bar codes as rectangles; the recognition
  // that fills them is not part of this library.
  std::vector<XDocRECT> m_Zones;
  std::vector<XDocRECT> m_Lines;
  std::vector<XDocRECT> m_Boxes;
  std::vector<XDocPage*> m_Pages;
  std::vector<XDocTextLine*> m_TextLines;
  // The blocks the words and lines are made in (raw storage, owned; the
  // objects in them are destroyed through m_Words and m_TextLines).
  std::vector<unsigned char*> m_Blocks;
  std::vector<XDocRECT> m_Barcodes;
  std::wstring m_Name;
  std::wstring m_TextUnavailable;
  // The bytes used in the last block.
  int32_t m_BlockUsed = 0;
  int32_t m_Reserved4 = 0;
  bool m_Reserved5 = false;
};

// The extraction document.
//
// Not copyable: it owns its representations, fields and source document,
// and its fields report to it by index.
class XDocument : public XmlSaxCallback, public XDocFieldCallback {
 public:
  // A new empty document (no representation, field or source document)
  // holding one reference for the caller.
  static XDocument* Create();
  int32_t AddRefCount();
  int32_t Release();

  XDocument(const XDocument&) = delete;
  XDocument& operator=(const XDocument&) = delete;

  // Reads the .xdc file at `path` (docs/xdc-format.md) and replaces the
  // whole content of this document with it; Filename becomes `path`. A file
  // that is missing, malformed or inconsistent throws XDocException and
  // leaves the document as it was.
  void Load(const std::wstring& path);
  // Writes the document to `path` as an .xdc file (uncompressed, whatever
  // SaveCompressed says); Filename becomes `path`. A failure throws
  // XDocException; an earlier file at `path` stays whole.
  void Save(const std::wstring& path);
  // The .xdc text of the document, as Save writes it.
  std::string SaveToString() const;
  // Reads an .xdc text, as Load does, from memory.
  void LoadFromString(const std::string& text);

  void OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                      const unsigned char** attributes) override;
  void OnEndElement(XmlSaxParser* parser, const unsigned char* name) override;

  uint32_t GetRepresentationCount() const {
    return static_cast<uint32_t>(m_Representations.size());
  }
  uint32_t GetFieldCount() const { return static_cast<uint32_t>(m_Fields.size()); }
  uint32_t GetLocatorCount() const { return static_cast<uint32_t>(m_Locators.size()); }
  uint32_t GetValidationRuleCount() const {
    return static_cast<uint32_t>(m_ValidationRules.size());
  }
  // Not owned.
  void SetReclassifyCallback(XDocReclassifyCallback* callback) { m_ReclassifyCallback = callback; }
  const std::wstring& GetExtractionClass() const { return m_ExtractionClass; }
  // The name of the project class the document was classified as.
  void SetExtractionClass(const std::wstring& name) { m_ExtractionClass = name; }
  const std::wstring& GetOriginalClassBeforeReclassification() const {
    return m_OriginalClassBeforeReclassification;
  }
  void SetOriginalClassBeforeReclassification(const std::wstring& name) {
    m_OriginalClassBeforeReclassification = name;
  }
  const std::wstring& GetOriginalClassBeforeRedirection() const {
    return m_OriginalClassBeforeRedirection;
  }
  void SetOriginalClassBeforeRedirection(const std::wstring& name) {
    m_OriginalClassBeforeRedirection = name;
  }
  const std::wstring& GetFilename() const { return m_Filename; }
  const std::wstring& GetFolder() const { return m_Folder; }
  void SetFolder(const std::wstring& folder) { m_Folder = folder; }
  const std::wstring& GetVersion() const { return m_Version; }
  const std::wstring& GetErrorDescription() const { return m_ErrorDescription; }
  void SetErrorDescription(const std::wstring& text) { m_ErrorDescription = text; }
  int32_t GetDefaultRepresentation() const { return m_DefaultRepresentation; }
  int32_t GetXDocVersion() const { return m_XDocVersion; }
  int32_t GetTimeOCR() const { return m_TimeOCR; }
  void SetTimeOCR(int32_t value) { m_TimeOCR = value; }
  int32_t GetTimeExtraction() const { return m_TimeExtraction; }
  void SetTimeExtraction(int32_t value) { m_TimeExtraction = value; }
  int32_t GetIndexInFolder() const { return m_IndexInFolder; }
  void SetIndexInFolder(int32_t value) { m_IndexInFolder = value; }
  bool GetValid() const { return m_Valid; }
  bool GetVerified() const { return m_Verified; }
  int32_t GetNextValidationInstance() const { return m_NextValidationInstance; }
  bool GetReclassified() const { return m_Reclassified; }
  bool GetSaveCompressed() const { return m_SaveCompressed; }
  void SetSaveCompressed(bool value) { m_SaveCompressed = value; }
  XFolder* GetOwnerFolder() const { return m_OwnerFolder; }
  XDocInfo* GetOwnerXDocInfo() const { return m_OwnerXDocInfo; }
  bool GetValidateAllPerformed() const { return m_ValidateAllPerformed; }
  void SetValidateAllPerformed(bool value) { m_ValidateAllPerformed = value; }
  bool GetDocRevForceValid() const { return m_DocRevForceValid; }
  void SetDocRevForceValid(bool value) { m_DocRevForceValid = value; }
  const std::wstring& GetDocRevForceValidReason() const { return m_DocRevForceValidReason; }
  void SetDocRevForceValidReason(const std::wstring& reason) { m_DocRevForceValidReason = reason; }
  bool GetIsUnconfidentClass() const { return m_IsUnconfidentClass; }

  // The source document, owned by this document; null until
  // CreateCDocument.
  CDocument* GetCDocument() const { return m_CDocument; }
  // Gives the document a new empty source document (the one it had goes).
  void CreateCDocument();

  // Representations (one reference each).
  void AddRepresentation(XDocRepresentation* representation);
  XDocRepresentation* GetRepresentation(unsigned index) const;
  bool RepresentationExists(const std::wstring& name) const;
  // The first representation of that name (borrowed), or null.
  XDocRepresentation* GetRepresentationByName(const std::wstring& name) const;
  void DeleteRepresentation(unsigned index);
  // Deletes the first representation of that name; false when there is none.
  bool DeleteRepresentation(const std::wstring& name);

  // Fields and locator results (one reference each). Adding one makes the
  // document its field callback and sets its Index to its position (a
  // locator result is also marked as locator); deleting one releases it and
  // renumbers the later ones. Names compare exactly.
  void AddField(XDocField* field);
  XDocField* GetField(unsigned index) const;
  XDocField* GetFieldByName(const std::wstring& name) const;
  void DeleteField(unsigned index);
  bool DeleteField(const std::wstring& name);
  void AddLocator(XDocField* locator);
  XDocField* GetLocator(unsigned index) const;
  // The locator result of that name (borrowed), or null: it is not created.
  XDocField* GetLocatorByName(const std::wstring& name) const;
  void DeleteLocator(unsigned index);
  bool DeleteLocator(const std::wstring& name);

  // Document-wide pages, words and text lines: those of the default
  // representation, by their index on the document, in constant time.
  uint32_t GetPageCount() const;
  XDocPage* GetPage(unsigned index) const;
  uint32_t GetWordCount() const;
  XDocWord* GetWord(unsigned index) const;
  uint32_t GetTextLineCount() const;
  XDocTextLine* GetTextLine(unsigned index) const;

  // Changes reported by the fields (the index is the field's Index among
  // the document's fields; an index that names no field throws
  // OutOfBoundsException 8). Text, cell and row changes mean the document
  // must be validated again (ValidateAllPerformed false); a state change
  // makes Valid true exactly when every field is valid or forced valid; a
  // verified change makes Verified true exactly when every field is
  // verified.
  void OnFieldTextChanged(unsigned field_index) override;
  void OnFieldStateChanged(unsigned field_index) override;
  void OnTableCellTextChanged(unsigned field_index, unsigned row, unsigned column) override;
  void OnTableCellStateChanged(unsigned field_index, unsigned row, unsigned column) override;
  void OnTableRowAdded(unsigned field_index, unsigned row) override;
  void OnTableRowDeleted(unsigned field_index, unsigned row) override;
  void OnTableRowMoved(unsigned field_index, unsigned from, unsigned to) override;
  void OnTableRowsSwapped(unsigned field_index, unsigned first, unsigned second) override;
  void OnTableRowsCleared(unsigned field_index) override;
  void OnFieldVerifiedChanged(unsigned field_index) override;

 protected:
  XDocument() = default;
  // Releases fields, locator results and representations and deletes the
  // source document.
  virtual ~XDocument();

  const std::wstring& GetAsyncErrMsg() const { return m_AsyncErrMsg; }
  void SetAsyncErrMsg(const std::wstring& text) { m_AsyncErrMsg = text; }

 private:
  friend class XdcWriter;
  friend class XdcDocumentReader;

  void LoadDocument(const std::wstring& path, const std::string* text);
  XDocRepresentation* DefaultRepresentation() const;
  XDocField* CheckedField(unsigned field_index) const;
  void ReleaseFields(std::vector<XDocField*>& fields);
  void Renumber();
  void SwapContent(XDocument& other);

  std::vector<XDocRepresentation*> m_Representations;
  std::vector<XDocField*> m_Fields;
  std::vector<XDocField*> m_Locators;
  // Names of the validation rules of the document's class; nothing here
  // fills it.
  std::vector<std::wstring> m_ValidationRules;
  std::vector<int32_t> m_Reserved1;
  std::vector<int32_t> m_Reserved2;
  std::vector<int32_t> m_Reserved3;
  XDocReclassifyCallback* m_ReclassifyCallback = nullptr;
  std::wstring m_ExtractionClass;
  std::wstring m_OriginalClassBeforeReclassification;
  std::wstring m_OriginalClassBeforeRedirection;
  std::wstring m_Filename;
  std::wstring m_Folder;
  std::wstring m_Version;
  std::wstring m_ErrorDescription;
  int32_t m_DefaultRepresentation = 0;
  int32_t m_XDocVersion = 1;
  int32_t m_TimeOCR = 0;
  int32_t m_TimeExtraction = 0;
  int32_t m_IndexInFolder = -1;
  int32_t m_RefCount = 0;
  // The member that holds the source document (owned), or null.
  CDocument* m_CDocument = nullptr;
  int32_t m_Reserved4 = 0;
  int32_t m_Reserved5 = 0;
  std::wstring m_AsyncErrMsg;
  int32_t m_Reserved6 = 0;
  bool m_Valid = false;
  bool m_Verified = false;
  int32_t m_NextValidationInstance = 0;
  bool m_Reclassified = false;
  bool m_SaveCompressed = false;
  XFolder* m_OwnerFolder = nullptr;
  XDocInfo* m_OwnerXDocInfo = nullptr;
  bool m_ValidateAllPerformed = false;
  bool m_DocRevForceValid = false;
  std::wstring m_DocRevForceValidReason;
  bool m_IsUnconfidentClass = false;
  int32_t m_Reserved7 = 0;
};

}  // namespace Vyx

#endif  // FRAMEWORK_XDOCUMENT_H_
