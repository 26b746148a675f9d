// The extraction document, its representations, pages and image entries:
// creation, reference counting, the lists and their lookups by name, the
// document-wide indexes and the field callbacks. Loading and saving are in
// xdc_reader_*.cc and xdc_writer.cc.
#include "framework/xdocument.h"

#include <algorithm>
#include <new>
#include <utility>

#include "framework/image.h"
#include "platform/vyx/xdoc/xdoc_internal.h"

namespace Vyx {

using xdoc_internal::Adopt;
using xdoc_internal::AppendCounted;
using xdoc_internal::CheckedItem;
using xdoc_internal::ReleaseAll;

namespace {

// The operation is the prefix of the message, as in "XDocument::AddField: no object given".
// Callers run this before they touch a list, so a null argument changes nothing.
void RequireObject(const void* object, const wchar_t* operation) {
  if (object == nullptr) {
    throw XDocException(ErrorId::kXDocUsage, std::wstring(operation) + L": no object given");
  }
}

// Names need not be unique: the first match in list order wins, and the comparison is exact. No
// match gives null, and the result carries no reference for the caller.
template <typename T>
T* FindByName(const std::vector<T*>& list, const std::wstring& name) {
  for (T* item : list) {
    if (item->GetName() == name) return item;
  }
  return nullptr;
}

// Finds the same item as FindByName, but gives its position, which the delete methods need. The
// value -1 means no match.
template <typename T>
int32_t IndexOfName(const std::vector<T*>& list, const std::wstring& name) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i]->GetName() == name) return static_cast<int32_t>(i);
  }
  return -1;
}

}  // namespace

// ---- XDocPage -------------------------------------------------------------

XDocPage::~XDocPage() = default;

uint32_t XDocPage::GetWordCount() const { return static_cast<uint32_t>(m_Words.size()); }

XDocWord* XDocPage::GetWord(unsigned index) const { return CheckedItem(m_Words, index); }

uint32_t XDocPage::GetTextLineCount() const { return static_cast<uint32_t>(m_TextLines.size()); }

XDocTextLine* XDocPage::GetTextLine(unsigned index) const {
  return CheckedItem(m_TextLines, index);
}

// ---- XDocImage ------------------------------------------------------------

XDocImage* XDocImage::Create() { return Adopt(new (std::nothrow) XDocImage()); }

int32_t XDocImage::AddRefCount() { return ++m_RefCount; }

int32_t XDocImage::Release() {
  // The local outlives the object: after delete this no member may be read, and m_RefCount is one.
  const int32_t count = --m_RefCount;
  if (count <= 0) delete this;
  return count;
}

// The assignment calls SetImage, which reads m_Image. That member must therefore already be null
// here, or SetImage would release a pointer that was never set.
XDocImage::XDocImage(const XDocImage& other) { *this = other; }

XDocImage& XDocImage::operator=(const XDocImage& other) {
  if (this == &other) return *this;
  // SetImage makes both entries share one image and takes a reference for this one. The plain
  // values that follow need no such care.
  SetImage(other.m_Image);
  m_Name = other.m_Name;
  m_PageNr = other.m_PageNr;
  m_OLeft = other.m_OLeft;
  m_OTop = other.m_OTop;
  m_OWidth = other.m_OWidth;
  m_OHeight = other.m_OHeight;
  m_RLeft = other.m_RLeft;
  m_RTop = other.m_RTop;
  m_RWidth = other.m_RWidth;
  m_RHeight = other.m_RHeight;
  m_P1X = other.m_P1X;
  m_P1Y = other.m_P1Y;
  m_P2X = other.m_P2X;
  m_P2Y = other.m_P2Y;
  m_P3X = other.m_P3X;
  m_P3Y = other.m_P3Y;
  m_P4X = other.m_P4X;
  m_P4Y = other.m_P4Y;
  return *this;
}

XDocImage::~XDocImage() { SetImage(nullptr); }

void XDocImage::SetImage(Image* image) {
  // Setting the image that is already held leaves its count unchanged.
  if (image == m_Image) return;
  if (image != nullptr) image->AddRefCount();
  // The member points to the new image before the old one is released, so code that runs during
  // that release does not find the old pointer here.
  Image* old = m_Image;
  m_Image = image;
  if (old != nullptr) old->Release();
}

// ---- XDocRepresentation ---------------------------------------------------

XDocRepresentation* XDocRepresentation::Create() {
  return Adopt(new (std::nothrow) XDocRepresentation());
}

int32_t XDocRepresentation::AddRefCount() { return ++m_RefCount; }

int32_t XDocRepresentation::Release() {
  const int32_t count = --m_RefCount;
  if (count <= 0) delete this;
  return count;
}

// Lines first (they borrow words), then words, then their blocks and the
// pages.
XDocRepresentation::~XDocRepresentation() {
  // Words and lines were built with placement new inside the blocks. They get an explicit
  // destructor call, because delete would try to free memory that was not allocated for them
  // singly.
  for (XDocTextLine* line : m_TextLines) line->~XDocTextLine();
  for (XDocWord* word : m_Words) word->~XDocWord();
  // The blocks came from ::operator new as raw bytes and go back the same way, once no object in
  // them is alive.
  for (unsigned char* block : m_Blocks) ::operator delete(block);
  for (XDocPage* page : m_Pages) delete page;
  ReleaseAll(m_Images);
}

void XDocRepresentation::SetName(const std::wstring& name) { m_Name = name; }

XDocPage* XDocRepresentation::AddPage() {
  // Reserving before the page is created means that push_back cannot throw and leak it. The
  // representation owns its pages and deletes them in its destructor.
  xdoc_internal::ReserveForAppend(m_Pages);
  XDocPage* page = new XDocPage();
  page->m_IndexOnDocument = xdoc_internal::ClampIndex(m_Pages.size());
  m_Pages.push_back(page);
  return page;
}

XDocPage* XDocRepresentation::GetPage(unsigned index) const { return CheckedItem(m_Pages, index); }

namespace {

// The blocks grow from 4 KiB to 64 KiB, so a representation of a few words
// stays small and a long document needs few blocks.
size_t BlockBytes(size_t block_index) { return size_t{4096} << std::min<size_t>(block_index, 4); }

// Each object of a block starts where the one before it ended, so every size
// keeps the next object aligned; a block starts aligned for both.
static_assert(sizeof(XDocWord) % alignof(XDocTextLine) == 0 &&
              sizeof(XDocTextLine) % alignof(XDocWord) == 0);
// A plain ::operator new promises no more than this alignment, so a type that needs more could not
// start a block.
static_assert(alignof(XDocWord) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__ &&
              alignof(XDocTextLine) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
// The first block has 4096 bytes. A larger object would not fit even into a fresh block, and
// FreeBytes does not test for that.
static_assert(sizeof(XDocWord) <= 4096 && sizeof(XDocTextLine) <= 4096);

}  // namespace

// Finds room for one object, but does not mark it as used: m_BlockUsed moves on only when the
// caller calls TakeBytes. Until then a second call may return the same address.
void* XDocRepresentation::FreeBytes(size_t size) {
  if (m_Blocks.empty() ||
      static_cast<size_t>(m_BlockUsed) + size > BlockBytes(m_Blocks.size() - 1)) {
    xdoc_internal::ReserveForAppend(m_Blocks);
    // The size before the push is the index of the new block. Words take 160 bytes, so 25 of them
    // fill 4000 of the first 4096; the next would end at 4160 and opens a block of 8192. The rest
    // of the old block stays unused. If the allocation throws, m_BlockUsed still belongs to the
    // old block.
    m_Blocks.push_back(static_cast<unsigned char*>(::operator new(BlockBytes(m_Blocks.size()))));
    m_BlockUsed = 0;
  }
  return m_Blocks.back() + m_BlockUsed;
}

XDocWord* XDocRepresentation::NewWord(int32_t page_index) {
  // A page index of -1 makes a word that belongs to no page. Any other value must name an existing
  // page, so -2 throws.
  XDocPage* page = page_index == -1 ? nullptr : CheckedItem(m_Pages, page_index);
  // Both lists get their free slot before the word exists. The appends below then cannot fail, and
  // the document and page lists cannot end up disagreeing about it.
  xdoc_internal::ReserveForAppend(m_Words);
  if (page != nullptr) xdoc_internal::ReserveForAppend(page->m_Words);
  XDocWord* word = new (FreeBytes(sizeof(XDocWord))) XDocWord();
  // The bytes are claimed only after the constructor has returned, so if it throws, the next
  // object can use the same place.
  TakeBytes(sizeof(XDocWord));
  word->m_IndexOnDocument = xdoc_internal::ClampIndex(m_Words.size());
  word->m_PageIndex = page_index;
  m_Words.push_back(word);
  if (page != nullptr) {
    // The two indexes are independent. The first word of page 1 in a document whose page 0 has 40
    // words gets 40 on the document and 0 on the page.
    word->m_IndexOnPage = xdoc_internal::ClampIndex(page->m_Words.size());
    page->m_Words.push_back(word);
  }
  return word;
}

XDocWord* XDocRepresentation::AddWord(int32_t page_index) {
  XDocWord* word = NewWord(page_index);
  // NewWord leaves the flag alone; it is set here, for words added through this method. The index
  // needs no second check, since NewWord has thrown for a wrong one.
  if (page_index != -1) m_Pages[static_cast<size_t>(page_index)]->m_WordsModified = true;
  return word;
}

XDocWord* XDocRepresentation::GetWord(unsigned index) const { return CheckedItem(m_Words, index); }

XDocTextLine* XDocRepresentation::AddTextLine(int32_t page_index) {
  // Works like NewWord and takes its memory from the same blocks, so lines and words lie mixed in
  // the order of their creation.
  XDocPage* page = page_index == -1 ? nullptr : CheckedItem(m_Pages, page_index);
  xdoc_internal::ReserveForAppend(m_TextLines);
  if (page != nullptr) xdoc_internal::ReserveForAppend(page->m_TextLines);
  XDocTextLine* line = new (FreeBytes(sizeof(XDocTextLine))) XDocTextLine();
  TakeBytes(sizeof(XDocTextLine));
  // The index is the list size before the line is appended. XDocTextLine::AddWord copies it into
  // each word it takes.
  line->m_IndexOnDocument = xdoc_internal::ClampIndex(m_TextLines.size());
  line->m_PageIndex = page_index;
  m_TextLines.push_back(line);
  if (page != nullptr) {
    line->m_IndexOnPage = xdoc_internal::ClampIndex(page->m_TextLines.size());
    page->m_TextLines.push_back(line);
  }
  return line;
}

XDocTextLine* XDocRepresentation::GetTextLine(unsigned index) const {
  return CheckedItem(m_TextLines, index);
}

void XDocRepresentation::AddImage(XDocImage* image) {
  RequireObject(image, L"XDocRepresentation::AddImage");
  // The list takes a reference of its own and the caller keeps the one it had.
  AppendCounted(m_Images, image);
}

XDocImage* XDocRepresentation::GetImage(unsigned index) const {
  return CheckedItem(m_Images, index);
}

void XDocRepresentation::DeleteImage(unsigned index) {
  // The pointer is fetched and checked before the erase, because the slot is gone afterwards. An
  // image that others still hold lives on.
  XDocImage* image = CheckedItem(m_Images, index);
  m_Images.erase(m_Images.begin() + index);
  image->Release();
}

// ---- XDocument ------------------------------------------------------------

XDocument* XDocument::Create() { return Adopt(new (std::nothrow) XDocument()); }

int32_t XDocument::AddRefCount() { return ++m_RefCount; }

int32_t XDocument::Release() {
  const int32_t count = --m_RefCount;
  if (count <= 0) delete this;
  return count;
}

// Releases the fields of a list; a field that other holders keep must not
// report to a document that let it go.
void XDocument::ReleaseFields(std::vector<XDocField*>& fields) {
  std::vector<XDocField*> items;
  items.swap(fields);
  for (XDocField* field : items) {
    // Only a link to this document is cut. A field that was given another callback in the meantime
    // keeps it.
    if (field->m_FieldCallback == this) field->SetFieldCallback(nullptr);
    field->Release();
  }
}

XDocument::~XDocument() {
  ReleaseFields(m_Fields);
  ReleaseFields(m_Locators);
  ReleaseAll(m_Representations);
  CDocument* source = m_CDocument;
  // The member is cleared before the release, so anything that reaches back during it finds no
  // source document.
  m_CDocument = nullptr;
  if (source != nullptr) {
    // The source document may outlive this one if others hold it, so it must not keep a pointer to
    // an owner that is going away.
    if (source->GetOwnerXDoc() == this) source->SetOwnerXDoc(nullptr);
    source->Release();
  }
}

void XDocument::CreateCDocument() {
  CDocument* source = CDocument::Create();
  source->SetOwnerXDoc(this);
  // The new source document is in place before the old one loses its owner and its reference. The
  // reference that comes with Create stays with m_CDocument until it is replaced or the document
  // ends.
  CDocument* old = m_CDocument;
  m_CDocument = source;
  if (old != nullptr) {
    if (old->GetOwnerXDoc() == this) old->SetOwnerXDoc(nullptr);
    old->Release();
  }
}

void XDocument::AddRepresentation(XDocRepresentation* representation) {
  RequireObject(representation, L"XDocument::AddRepresentation");
  AppendCounted(m_Representations, representation);
}

XDocRepresentation* XDocument::GetRepresentation(unsigned index) const {
  return CheckedItem(m_Representations, index);
}

bool XDocument::RepresentationExists(const std::wstring& name) const {
  return FindByName(m_Representations, name) != nullptr;
}

// Gives null for an unknown name, where GetRepresentation throws for an unknown index.
XDocRepresentation* XDocument::GetRepresentationByName(const std::wstring& name) const {
  return FindByName(m_Representations, name);
}

void XDocument::DeleteRepresentation(unsigned index) {
  XDocRepresentation* representation = CheckedItem(m_Representations, index);
  m_Representations.erase(m_Representations.begin() + index);
  // The default stays on the same representation; when that one goes, the
  // first representation becomes the default.
  const int32_t deleted = static_cast<int32_t>(index);
  // With the default at 2, deleting 0 moves it to 1, deleting 2 sets it to 0 and deleting 3 leaves
  // it. When the last representation goes, the default is 0 on an empty list, which
  // DefaultRepresentation answers with null.
  if (m_DefaultRepresentation == deleted) {
    m_DefaultRepresentation = 0;
  } else if (m_DefaultRepresentation > deleted) {
    --m_DefaultRepresentation;
  }
  // The release comes last, when the list and the default index agree again.
  representation->Release();
}

// Removes the first representation of that name only; a second one with the same name stays. The
// result tells whether one was found.
bool XDocument::DeleteRepresentation(const std::wstring& name) {
  const int32_t index = IndexOfName(m_Representations, name);
  if (index < 0) return false;
  DeleteRepresentation(static_cast<unsigned>(index));
  return true;
}

// Makes every stored index equal to the list position again. Fields send their index with each
// report and the document looks it up in m_Fields, so a stale one would name the wrong field or
// throw.
void XDocument::Renumber() {
  for (size_t i = 0; i < m_Fields.size(); ++i) m_Fields[i]->SetIndex(static_cast<int32_t>(i));
  for (size_t i = 0; i < m_Locators.size(); ++i) m_Locators[i]->SetIndex(static_cast<int32_t>(i));
}

void XDocument::AddField(XDocField* field) {
  RequireObject(field, L"XDocument::AddField");
  AppendCounted(m_Fields, field);
  // The append comes first and may throw; the field is numbered and linked only once the list
  // holds it.
  field->SetIndex(static_cast<int32_t>(m_Fields.size() - 1));
  field->SetFieldCallback(this);
}

XDocField* XDocument::GetField(unsigned index) const { return CheckedItem(m_Fields, index); }

XDocField* XDocument::GetFieldByName(const std::wstring& name) const {
  return FindByName(m_Fields, name);
}

void XDocument::DeleteField(unsigned index) {
  XDocField* field = CheckedItem(m_Fields, index);
  m_Fields.erase(m_Fields.begin() + index);
  // The link is cut before the field is released, since other holders may keep it and change it
  // later.
  if (field->m_FieldCallback == this) field->SetFieldCallback(nullptr);
  // After deleting field 1 of four, the former fields 2 and 3 become 1 and 2. Locators are
  // numbered separately from 0.
  Renumber();
  field->Release();
}

bool XDocument::DeleteField(const std::wstring& name) {
  // With duplicate names this picks the first. The overload that takes an index does the rest, so
  // both ways of deleting renumber and cut the link alike.
  const int32_t index = IndexOfName(m_Fields, name);
  if (index < 0) return false;
  DeleteField(static_cast<unsigned>(index));
  return true;
}

void XDocument::AddLocator(XDocField* locator) {
  RequireObject(locator, L"XDocument::AddLocator");
  AppendCounted(m_Locators, locator);
  // Locators have their own numbering, so a locator and a field may both have index 0. No callback
  // is set here: the handlers below look up the index they receive in m_Fields.
  locator->SetIndex(static_cast<int32_t>(m_Locators.size() - 1));
  locator->InternalSetIsLocator(true);
}

XDocField* XDocument::GetLocator(unsigned index) const { return CheckedItem(m_Locators, index); }

XDocField* XDocument::GetLocatorByName(const std::wstring& name) const {
  return FindByName(m_Locators, name);
}

void XDocument::DeleteLocator(unsigned index) {
  XDocField* locator = CheckedItem(m_Locators, index);
  m_Locators.erase(m_Locators.begin() + index);
  // AddLocator sets no callback, but if one to this document was set elsewhere, it must not
  // outlive the membership.
  if (locator->m_FieldCallback == this) locator->SetFieldCallback(nullptr);
  Renumber();
  locator->Release();
}

bool XDocument::DeleteLocator(const std::wstring& name) {
  const int32_t index = IndexOfName(m_Locators, name);
  if (index < 0) return false;
  DeleteLocator(static_cast<unsigned>(index));
  return true;
}

XDocRepresentation* XDocument::DefaultRepresentation() const {
  // The stored index may point nowhere, for example 0 while the list is empty. The page, word and
  // line methods below all go through this test.
  if (m_DefaultRepresentation < 0 ||
      static_cast<size_t>(m_DefaultRepresentation) >= m_Representations.size()) {
    return nullptr;
  }
  return m_Representations[static_cast<size_t>(m_DefaultRepresentation)];
}

uint32_t XDocument::GetPageCount() const {
  const XDocRepresentation* representation = DefaultRepresentation();
  // A document without a usable default representation counts as empty instead of failing.
  return representation != nullptr ? representation->GetPageCount() : 0;
}

XDocPage* XDocument::GetPage(unsigned index) const {
  const XDocRepresentation* representation = DefaultRepresentation();
  // A count of 0 makes each index wrong, so this call throws the usual out-of-bounds error and the
  // line below is not reached with a null pointer.
  if (representation == nullptr) xdoc_internal::CheckIndex(index, 0);
  return representation->GetPage(index);
}

uint32_t XDocument::GetWordCount() const {
  const XDocRepresentation* representation = DefaultRepresentation();
  return representation != nullptr ? representation->GetWordCount() : 0;
}

XDocWord* XDocument::GetWord(unsigned index) const {
  const XDocRepresentation* representation = DefaultRepresentation();
  // As in GetPage, the check against 0 cannot pass, so the caller gets an exception and not a null
  // word.
  if (representation == nullptr) xdoc_internal::CheckIndex(index, 0);
  return representation->GetWord(index);
}

uint32_t XDocument::GetTextLineCount() const {
  const XDocRepresentation* representation = DefaultRepresentation();
  return representation != nullptr ? representation->GetTextLineCount() : 0;
}

XDocTextLine* XDocument::GetTextLine(unsigned index) const {
  const XDocRepresentation* representation = DefaultRepresentation();
  if (representation == nullptr) xdoc_internal::CheckIndex(index, 0);
  return representation->GetTextLine(index);
}

XDocField* XDocument::CheckedField(unsigned field_index) const {
  return CheckedItem(m_Fields, field_index);
}

void XDocument::OnFieldTextChanged(unsigned field_index) {
  // Called for its exception alone: a report with an index outside m_Fields throws before a flag
  // changes.
  CheckedField(field_index);
  m_ValidateAllPerformed = false;
}

void XDocument::OnFieldStateChanged(unsigned field_index) {
  CheckedField(field_index);
  // The flag is worked out anew from all fields, so it can go either way. A single field that is
  // neither valid nor forced valid makes the document invalid. Locators play no part.
  m_Valid = std::all_of(m_Fields.begin(), m_Fields.end(), [](const XDocField* field) {
    return field->GetValid() || field->GetForcedValid();
  });
}

void XDocument::OnTableCellTextChanged(unsigned field_index, unsigned row, unsigned column) {
  // The end of the chain from cell to row, table and field. Row and column are not needed, because
  // one changed cell is enough to undo the flag for the whole document.
  CheckedField(field_index);
  m_ValidateAllPerformed = false;
}

void XDocument::OnTableCellStateChanged(unsigned field_index, unsigned row, unsigned column) {
  // Validity is judged per field, so a change in a cell's state leads to the same recomputation
  // over the fields.
  OnFieldStateChanged(field_index);
}

void XDocument::OnTableRowAdded(unsigned field_index, unsigned row) {
  CheckedField(field_index);
  m_ValidateAllPerformed = false;
}

void XDocument::OnTableRowDeleted(unsigned field_index, unsigned row) {
  // A change in the set or order of rows undoes the flag just as a changed text does, while
  // m_Valid stays as it is until a state report arrives.
  CheckedField(field_index);
  m_ValidateAllPerformed = false;
}

void XDocument::OnTableRowMoved(unsigned field_index, unsigned from, unsigned to) {
  CheckedField(field_index);
  m_ValidateAllPerformed = false;
}

void XDocument::OnTableRowsSwapped(unsigned field_index, unsigned first, unsigned second) {
  CheckedField(field_index);
  m_ValidateAllPerformed = false;
}

void XDocument::OnTableRowsCleared(unsigned field_index) {
  CheckedField(field_index);
  m_ValidateAllPerformed = false;
}

void XDocument::OnFieldVerifiedChanged(unsigned field_index) {
  CheckedField(field_index);
  // All fields must be verified. A forced valid field gets no exemption here, unlike in
  // OnFieldStateChanged.
  m_Verified = std::all_of(m_Fields.begin(), m_Fields.end(),
                           [](const XDocField* field) { return field->GetVerified(); });
}

// Exchanges everything the document holds and says with `other`, but not
// the holders' count nor the links the document's owner set (folder,
// document information, reclassify callback). The fields and the source
// document are told their new document.
void XDocument::SwapContent(XDocument& other) {
  using std::swap;
  // Swapping the lists moves the pointers together with the references they stand for, so no count
  // changes and nothing is released.
  swap(m_Representations, other.m_Representations);
  swap(m_Fields, other.m_Fields);
  swap(m_Locators, other.m_Locators);
  swap(m_ValidationRules, other.m_ValidationRules);
  swap(m_Reserved1, other.m_Reserved1);
  swap(m_Reserved2, other.m_Reserved2);
  swap(m_Reserved3, other.m_Reserved3);
  swap(m_ExtractionClass, other.m_ExtractionClass);
  swap(m_OriginalClassBeforeReclassification, other.m_OriginalClassBeforeReclassification);
  swap(m_OriginalClassBeforeRedirection, other.m_OriginalClassBeforeRedirection);
  swap(m_Filename, other.m_Filename);
  swap(m_Folder, other.m_Folder);
  swap(m_Version, other.m_Version);
  swap(m_ErrorDescription, other.m_ErrorDescription);
  swap(m_DefaultRepresentation, other.m_DefaultRepresentation);
  swap(m_XDocVersion, other.m_XDocVersion);
  swap(m_TimeOCR, other.m_TimeOCR);
  swap(m_TimeExtraction, other.m_TimeExtraction);
  swap(m_IndexInFolder, other.m_IndexInFolder);
  // Each source document still names its former owner after this line; the loop at the end
  // corrects that.
  swap(m_CDocument, other.m_CDocument);
  swap(m_Reserved4, other.m_Reserved4);
  swap(m_Reserved5, other.m_Reserved5);
  swap(m_AsyncErrMsg, other.m_AsyncErrMsg);
  swap(m_Reserved6, other.m_Reserved6);
  // The validity flags travel with the fields they were worked out from, so they need no
  // recomputation.
  swap(m_Valid, other.m_Valid);
  swap(m_Verified, other.m_Verified);
  swap(m_NextValidationInstance, other.m_NextValidationInstance);
  swap(m_Reclassified, other.m_Reclassified);
  swap(m_SaveCompressed, other.m_SaveCompressed);
  swap(m_ValidateAllPerformed, other.m_ValidateAllPerformed);
  swap(m_DocRevForceValid, other.m_DocRevForceValid);
  swap(m_DocRevForceValidReason, other.m_DocRevForceValidReason);
  swap(m_IsUnconfidentClass, other.m_IsUnconfidentClass);
  swap(m_Reserved7, other.m_Reserved7);
  // Runs once for each side. By now the lists have changed places, so the fields found in a
  // document are those that used to report to the other one.
  for (XDocument* document : {this, &other}) {
    XDocument* previous = document == this ? &other : this;
    for (XDocField* field : document->m_Fields) {
      // Only links to the former document are turned round. A field with no callback, or with one
      // to some other listener, keeps what it has.
      if (field->m_FieldCallback == previous) field->SetFieldCallback(document);
    }
    // The same rule holds for the source document: the owner changes only if it was the document
    // on the other side.
    if (document->m_CDocument != nullptr && document->m_CDocument->GetOwnerXDoc() == previous) {
      document->m_CDocument->SetOwnerXDoc(document);
    }
  }
}

}  // namespace Vyx
