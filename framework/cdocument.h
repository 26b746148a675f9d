// The source document behind an extraction document: the image files a
// document was scanned into (`CDocSourceFile`) and the pages cut from them
// (`CDocPage`), with the per-page recognition settings, classification and
// rotation. An `XDocument` makes its own with `CreateCDocument`; region sets
// mark its pages and the zone locator reads their images. Out-of-line members
// live in VyxXDoc20_8 (platform/vyx/xdoc/cdocument.cc); tested in
// tests/framework/cdocument_test.cc and tests/platform/vyx/xdoc.
#ifndef FRAMEWORK_CDOCUMENT_H_
#define FRAMEWORK_CDOCUMENT_H_

#include <cstdint>
#include <string>
#include <vector>

#include "framework/xml.h"

namespace Vyx {

class CDocPage;
class CDocSourceFile;
class Image;
class XDocument;

// Orientation of a page. A new page has not been turned one way or the
// other yet: `XDocRotationTypeUndetermined` (4), not 0.
enum XDocRotationType : int32_t {
  XDocRotationType0 = 0,
  XDocRotationType90 = 1,
  XDocRotationType180 = 2,
  XDocRotationType270 = 3,
  XDocRotationTypeUndetermined = 4,
};

// The source files and pages of one document. Its owner (`OwnerXDoc`) is not
// owned. The document holds one reference on each source file and page it
// lists; the lists keep the order in which they were added.
//
// Not copyable: an `XDocument` owns exactly one source document.
class CDocument : public XmlSaxCallback {
 public:
  // A new empty source document holding one reference for the caller.
  static CDocument* Create();
  int32_t AddRefCount();
  int32_t Release();

  CDocument(const CDocument&) = delete;
  CDocument& operator=(const CDocument&) = delete;

  void OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                      const unsigned char** attributes) override;
  void OnEndElement(XmlSaxParser* parser, const unsigned char* name) override;

  // Releases every page and source file and empties both lists.
  void Clear();

  uint32_t GetSourceFileCount() const { return static_cast<uint32_t>(m_SourceFiles.size()); }
  // Borrowed; an index outside the list throws OutOfBoundsException 8.
  CDocSourceFile* GetSourceFile(int32_t index) const;
  // Appends `file` with a reference of its own and returns its index. The
  // file's owner and `IndexInCDoc` become this document and that index. When
  // `directory` is not empty and the file's name is not absolute, the name
  // given becomes the relative path and the file name becomes `directory`
  // joined to it with "\" (the zone locator adds bare file names with the
  // folder of the document's own file).
  int32_t AddSourceFile(CDocSourceFile* file, const std::wstring& directory);

  uint32_t GetPageCount() const { return static_cast<uint32_t>(m_Pages.size()); }
  // Borrowed; an index outside the list throws OutOfBoundsException 8.
  CDocPage* GetPage(int32_t index) const;
  // Appends `page` with a reference of its own.
  void InternalAddPage(CDocPage* page);

  XDocument* GetOwnerXDoc() const { return m_OwnerXDoc; }
  void SetOwnerXDoc(XDocument* owner) { m_OwnerXDoc = owner; }

 protected:
  CDocument() = default;
  // Calls Clear().
  virtual ~CDocument();

 private:
  int32_t m_RefCount = 0;
  std::vector<CDocSourceFile*> m_SourceFiles;
  std::vector<CDocPage*> m_Pages;
  XDocument* m_OwnerXDoc = nullptr;
};

// One page of the source document. `SourceFileIndex` names the source file the
// page was cut from and `IndexOfSourceFile` the page's position in that file.
// The page holds one reference on its image, when it has one.
//
// A copy takes every value and shares the image, with a reference of its own;
// it starts without holders.
class CDocPage : public XmlSaxCallback {
 public:
  // A new page holding one reference for the caller.
  static CDocPage* Create();
  int32_t AddRefCount();
  int32_t Release();

  CDocPage(const CDocPage& other);
  CDocPage& operator=(const CDocPage& other);

  void OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                      const unsigned char** attributes) override;
  void OnEndElement(XmlSaxParser* parser, const unsigned char* name) override;

  // Releases the image and resets every member to the defaults of a new page.
  void Clear();

  // Borrowed; null when the page has no image.
  Image* GetImage() const { return m_Image; }
  // Takes a reference of its own on `image` (null drops the image) and
  // releases the one it held.
  void SetImage(Image* image);

  int32_t GetXRes() const { return m_XRes; }
  void SetXRes(int32_t value) { m_XRes = value; }
  int32_t GetYRes() const { return m_YRes; }
  void SetYRes(int32_t value) { m_YRes = value; }
  int32_t GetSourceFileIndex() const { return m_SourceFileIndex; }
  void SetSourceFileIndex(int32_t value) { m_SourceFileIndex = value; }
  int32_t GetHeight() const { return m_Height; }
  void SetHeight(int32_t value) { m_Height = value; }
  int32_t GetWidth() const { return m_Width; }
  void SetWidth(int32_t value) { m_Width = value; }
  void SetIndexOfSourceFile(int32_t value) { m_IndexOfSourceFile = value; }
  int32_t GetLongTag() const { return m_LongTag; }
  void SetLongTag(int32_t value) { m_LongTag = value; }
  XDocRotationType GetRotation() const { return m_Rotation; }
  void SetRotation(XDocRotationType value) { m_Rotation = value; }
  const std::wstring& GetDBReferencePath() const { return m_DBReferencePath; }
  void SetDBReferencePath(const std::wstring& path) { m_DBReferencePath = path; }
  const std::wstring& GetPageClassificationResult() const { return m_PageClassificationResult; }
  void SetPageClassificationResult(const std::wstring& result) {
    m_PageClassificationResult = result;
  }
  double GetPageClassificationConfidence() const { return m_PageClassificationConfidence; }
  void SetPageClassificationConfidence(double value) { m_PageClassificationConfidence = value; }
  bool GetSplitDocument() const { return m_SplitDocument; }
  void SetSplitDocument(bool value) { m_SplitDocument = value; }
  bool GetSuppressOCR() const { return m_SuppressOCR; }
  void SetSuppressOCR(bool value) { m_SuppressOCR = value; }
  bool GetExecuteOCR() const { return m_ExecuteOCR; }
  void SetExecuteOCR(bool value) { m_ExecuteOCR = value; }

 protected:
  CDocPage() = default;
  // Calls Clear().
  virtual ~CDocPage();

 private:
  friend class CDocument;
  friend class XdcWriter;

  int32_t m_RefCount = 0;
  int32_t m_XRes = 0;
  int32_t m_YRes = 0;
  int32_t m_Reserved1 = 0;
  int32_t m_Reserved2 = 0;
  int32_t m_SourceFileIndex = 0;
  int32_t m_Height = 0;
  int32_t m_Width = 0;
  int32_t m_IndexOfSourceFile = 0;
  int32_t m_LongTag = 0;
  int32_t m_Reserved3 = 0;
  int32_t m_Reserved4 = 0;
  int32_t m_Reserved5 = 0;
  XDocRotationType m_Rotation = XDocRotationTypeUndetermined;
  std::wstring m_DBReferencePath;
  std::wstring m_Reserved6;
  std::wstring m_PageClassificationResult;
  double m_PageClassificationConfidence = 0.0;
  int32_t m_Reserved7 = -1;
  bool m_SplitDocument = false;
  bool m_SuppressOCR = false;
  bool m_ExecuteOCR = false;
  // The image, one reference held; the member the page's file layout leaves
  // to the library.
  Image* m_Image = nullptr;
};

// One image file of the source document. `PageCount` is the number of pages
// the file holds; `Text` is free text the capture attached to it.
//
// A copy takes every value (the owner pointer is shared) and starts without
// holders.
class CDocSourceFile : public XmlSaxCallback {
 public:
  // A new source file holding one reference for the caller.
  static CDocSourceFile* Create();
  int32_t AddRefCount();
  int32_t Release();

  CDocSourceFile(const CDocSourceFile& other);
  CDocSourceFile& operator=(const CDocSourceFile& other);

  void OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                      const unsigned char** attributes) override;
  void OnEndElement(XmlSaxParser* parser, const unsigned char* name) override;

  // Resets every member to the defaults of a new source file (the owner
  // stays).
  void Clear();

  // The file's name as the capture stored it (with its folder when it has one).
  std::wstring GetFilename() const;
  void SetFilename(const std::wstring& name);

  CDocument* GetOwnerCDoc() const { return m_OwnerCDoc; }
  std::wstring GetFileType() const { return m_FileType; }
  void SetFileType(const std::wstring& type) { m_FileType = type; }
  std::wstring GetText() const { return m_Text; }
  void SetText(const std::wstring& text) { m_Text = text; }
  void SetRelativeFilePath(const std::wstring& path) { m_RelativeFilePath = path; }
  int32_t GetFileIndex() const { return m_FileIndex; }
  void SetFileIndex(int32_t value) { m_FileIndex = value; }
  int32_t GetIndexInCDoc() const { return m_IndexInCDoc; }
  void SetIndexInCDoc(int32_t value) { m_IndexInCDoc = value; }
  int32_t GetPageCount() const { return m_PageCount; }
  void SetPageCount(int32_t value) { m_PageCount = value; }

 protected:
  CDocSourceFile() = default;
  // Calls Clear().
  virtual ~CDocSourceFile();

 private:
  friend class CDocument;
  friend class XdcWriter;

  CDocument* m_OwnerCDoc = nullptr;
  std::wstring m_Filename;
  std::wstring m_FileType = L"NONE";
  std::wstring m_Text;
  std::wstring m_RelativeFilePath;
  std::vector<int32_t> m_Reserved1;
  int32_t m_FileIndex = 0;
  int32_t m_IndexInCDoc = 0;
  int32_t m_RefCount = 0;
  int32_t m_Reserved2 = 0;
  int32_t m_Reserved3 = 0;
  int32_t m_PageCount = 0;
};

}  // namespace Vyx

#endif  // FRAMEWORK_CDOCUMENT_H_
