// The source document: creation, reference counting, copies and the source
// file and page lists. Their SAX callbacks are in xdc_reader_document.cc.
#include "framework/cdocument.h"

#include <new>

#include "framework/image.h"
#include "platform/vyx/xdoc/xdoc_internal.h"

namespace Vyx {

using xdoc_internal::Adopt;

namespace {

// A name that already says where it is: starting with a folder separator
// or carrying a drive ("C:").
bool IsAbsolutePath(const std::wstring& name) {
  if (name.empty()) return false;
  if (name[0] == L'\\' || name[0] == L'/') return true;
  // Only the colon in second place counts, so "C:scan.tif" is treated as absolute as well.
  return name.size() >= 2 && name[1] == L':';
}

}  // namespace

// ---- CDocument ------------------------------------------------------------

CDocument* CDocument::Create() { return Adopt(new (std::nothrow) CDocument()); }

int32_t CDocument::AddRefCount() { return ++m_RefCount; }

// The count is held in a local because the object may be gone by the time it is returned. An
// object whose count is still 0 is deleted by its first Release.
int32_t CDocument::Release() {
  const int32_t count = --m_RefCount;
  if (count <= 0) delete this;
  return count;
}

CDocument::~CDocument() { Clear(); }

void CDocument::Clear() {
  // Files outliving the document must not point back at it.
  for (CDocSourceFile* file : m_SourceFiles) {
    // Adding a file to a second document overwrites its owner, so the pointer is reset only if it
    // still refers to this document. This has to come before the release below, which may delete
    // the file.
    if (file->m_OwnerCDoc == this) file->m_OwnerCDoc = nullptr;
  }
  xdoc_internal::ReleaseAll(m_Pages);
  xdoc_internal::ReleaseAll(m_SourceFiles);
}

CDocSourceFile* CDocument::GetSourceFile(int32_t index) const {
  return xdoc_internal::CheckedItem(m_SourceFiles, index);
}

// Appends the file, links it back to this document and, for a relative name, puts the directory in
// front. With directory "D:\in", "a.tif" becomes "D:\in\a.tif" and the short form is kept in
// m_RelativeFilePath. An empty directory, an empty name or an absolute name leaves both strings as
// they were.
int32_t CDocument::AddSourceFile(CDocSourceFile* file, const std::wstring& directory) {
  if (file == nullptr) {
    throw XDocException(ErrorId::kXDocUsage, L"AddSourceFile: no source file given");
  }
  // Taken before the append, when the size equals the position the new file will get: 0 for the
  // first one.
  const int32_t index = xdoc_internal::ClampIndex(m_SourceFiles.size());
  xdoc_internal::AppendCounted(m_SourceFiles, file);
  // A plain back pointer that takes no reference on the document; Clear resets it.
  file->m_OwnerCDoc = this;
  file->m_IndexInCDoc = index;
  if (!directory.empty() && !file->m_Filename.empty() && !IsAbsolutePath(file->m_Filename)) {
    file->m_RelativeFilePath = file->m_Filename;
    // The directory is known to be non-empty here, which back() requires.
    const wchar_t last = directory.back();
    file->m_Filename =
        (last == L'\\' || last == L'/') ? directory + file->m_Filename
                                        : directory + L"\\" + file->m_Filename;
  }
  return index;
}

CDocPage* CDocument::GetPage(int32_t index) const {
  return xdoc_internal::CheckedItem(m_Pages, index);
}

// Unlike AddSourceFile, this stores nothing in the page itself, so its source file indexes have to
// be set by the caller.
void CDocument::InternalAddPage(CDocPage* page) {
  if (page == nullptr) {
    throw XDocException(ErrorId::kXDocUsage, L"InternalAddPage: no page given");
  }
  xdoc_internal::AppendCounted(m_Pages, page);
}

// ---- CDocPage -------------------------------------------------------------

CDocPage* CDocPage::Create() { return Adopt(new (std::nothrow) CDocPage()); }

int32_t CDocPage::AddRefCount() { return ++m_RefCount; }

int32_t CDocPage::Release() {
  const int32_t count = --m_RefCount;
  if (count <= 0) delete this;
  return count;
}

// The copy starts with no references of its own, whatever the count of the original. The
// assignment goes through SetImage, which reads m_Image and releases a previous image, so that
// member must already be null at this point.
CDocPage::CDocPage(const CDocPage& other) : XmlSaxCallback(other), m_RefCount(0) {
  *this = other;
}

// Both pages share the same image afterwards, each holding a reference; the pixels are not
// duplicated. m_RefCount is left out on purpose of the copy, since it counts the holders of this
// object. A field added to the class has to be added here and in Clear.
CDocPage& CDocPage::operator=(const CDocPage& other) {
  if (this == &other) return *this;
  SetImage(other.m_Image);
  m_XRes = other.m_XRes;
  m_YRes = other.m_YRes;
  m_Reserved1 = other.m_Reserved1;
  m_Reserved2 = other.m_Reserved2;
  m_SourceFileIndex = other.m_SourceFileIndex;
  m_Height = other.m_Height;
  m_Width = other.m_Width;
  m_IndexOfSourceFile = other.m_IndexOfSourceFile;
  m_LongTag = other.m_LongTag;
  m_Reserved3 = other.m_Reserved3;
  m_Reserved4 = other.m_Reserved4;
  m_Reserved5 = other.m_Reserved5;
  m_Rotation = other.m_Rotation;
  m_DBReferencePath = other.m_DBReferencePath;
  m_Reserved6 = other.m_Reserved6;
  m_PageClassificationResult = other.m_PageClassificationResult;
  m_PageClassificationConfidence = other.m_PageClassificationConfidence;
  m_Reserved7 = other.m_Reserved7;
  m_SplitDocument = other.m_SplitDocument;
  m_SuppressOCR = other.m_SuppressOCR;
  m_ExecuteOCR = other.m_ExecuteOCR;
  return *this;
}

CDocPage::~CDocPage() { Clear(); }

// Also run by the destructor, where dropping the image reference is the part that matters. Note
// that m_Reserved7 goes back to -1, not 0.
void CDocPage::Clear() {
  SetImage(nullptr);
  m_XRes = m_YRes = 0;
  m_Reserved1 = m_Reserved2 = 0;
  m_SourceFileIndex = 0;
  m_Height = m_Width = 0;
  m_IndexOfSourceFile = 0;
  m_LongTag = 0;
  m_Reserved3 = m_Reserved4 = m_Reserved5 = 0;
  m_Rotation = XDocRotationTypeUndetermined;
  m_DBReferencePath.clear();
  m_Reserved6.clear();
  m_PageClassificationResult.clear();
  m_PageClassificationConfidence = 0.0;
  m_Reserved7 = -1;
  m_SplitDocument = m_SuppressOCR = m_ExecuteOCR = false;
}

// The page holds one reference on its image, and null removes it. The new image is referenced
// before the old one is released, in case the old one was what kept it alive. Setting the same
// image again changes no count.
void CDocPage::SetImage(Image* image) {
  if (image == m_Image) return;
  if (image != nullptr) image->AddRefCount();
  Image* old = m_Image;
  m_Image = image;
  if (old != nullptr) old->Release();
}

// ---- CDocSourceFile -------------------------------------------------------

CDocSourceFile* CDocSourceFile::Create() { return Adopt(new (std::nothrow) CDocSourceFile()); }

int32_t CDocSourceFile::AddRefCount() { return ++m_RefCount; }

int32_t CDocSourceFile::Release() {
  const int32_t count = --m_RefCount;
  if (count <= 0) delete this;
  return count;
}

// Member by member except for the count, which starts at 0 because nobody refers to the copy yet.
// Owner and index are taken over, but the copy is not entered in the document's list;
// AddSourceFile does that and sets both anew.
CDocSourceFile::CDocSourceFile(const CDocSourceFile& other)
    : XmlSaxCallback(other),
      m_OwnerCDoc(other.m_OwnerCDoc),
      m_Filename(other.m_Filename),
      m_FileType(other.m_FileType),
      m_Text(other.m_Text),
      m_RelativeFilePath(other.m_RelativeFilePath),
      m_Reserved1(other.m_Reserved1),
      m_FileIndex(other.m_FileIndex),
      m_IndexInCDoc(other.m_IndexInCDoc),
      m_RefCount(0),
      m_Reserved2(other.m_Reserved2),
      m_Reserved3(other.m_Reserved3),
      m_PageCount(other.m_PageCount) {}

// Leaves m_RefCount untouched, as the holders of this object stay the same. No counted pointer is
// handled here, so assigning an object to itself merely copies its values onto themselves.
CDocSourceFile& CDocSourceFile::operator=(const CDocSourceFile& other) {
  m_OwnerCDoc = other.m_OwnerCDoc;
  m_Filename = other.m_Filename;
  m_FileType = other.m_FileType;
  m_Text = other.m_Text;
  m_RelativeFilePath = other.m_RelativeFilePath;
  m_Reserved1 = other.m_Reserved1;
  m_FileIndex = other.m_FileIndex;
  m_IndexInCDoc = other.m_IndexInCDoc;
  m_Reserved2 = other.m_Reserved2;
  m_Reserved3 = other.m_Reserved3;
  m_PageCount = other.m_PageCount;
  return *this;
}

CDocSourceFile::~CDocSourceFile() { Clear(); }

// Empties the content but leaves m_OwnerCDoc, which is managed by the document, and m_RefCount as
// they are.
void CDocSourceFile::Clear() {
  m_Filename.clear();
  // The cleared state is the word NONE rather than an empty string, so code testing for a missing
  // type has to compare with it.
  m_FileType = L"NONE";
  m_Text.clear();
  m_RelativeFilePath.clear();
  m_Reserved1.clear();
  m_FileIndex = 0;
  m_IndexInCDoc = 0;
  m_Reserved2 = m_Reserved3 = 0;
  m_PageCount = 0;
}

std::wstring CDocSourceFile::GetFilename() const { return m_Filename; }

// Stores the name as given: no directory is put in front and m_RelativeFilePath keeps its old
// value. Joining happens only in AddSourceFile, so a relative name should be set before that call.
void CDocSourceFile::SetFilename(const std::wstring& name) { m_Filename = name; }

}  // namespace Vyx
