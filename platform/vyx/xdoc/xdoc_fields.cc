// Fields, alternatives, sub-fields and state records: creation, reference
// counting, copies, the result lists, sorting and the change reports. Their
// SAX callbacks are in xdc_reader_fields.cc.
#include "framework/xdoc_fields.h"

#include <algorithm>
#include <new>

#include "framework/xdoc_table.h"
#include "platform/vyx/xdoc/xdoc_internal.h"

namespace Vyx {

using xdoc_internal::Adopt;
using xdoc_internal::AddRefAll;
using xdoc_internal::AppendCounted;
using xdoc_internal::CheckedItem;
using xdoc_internal::ReleaseAll;

namespace {

// Taking a void pointer lets one check serve every class here. operation is the name of the
// calling method and becomes the start of the error text.
void RequireObject(const void* object, const wchar_t* operation) {
  if (object == nullptr) {
    throw XDocException(ErrorId::kXDocUsage, std::wstring(operation) + L": no object given");
  }
}

// The check has to come before the access, since operator[] on a vector does no checking of its
// own.
XDocWord* CheckedWord(const XDocResultWords& words, unsigned index) {
  xdoc_internal::CheckIndex(index, words.size());
  return words[index];
}

// Compares names exactly, case included, from the front of the list: of several items with one
// name the first is found. Null means there is none, so callers must test the result. The pointer
// carries no reference of its own.
template <typename T>
T* FindByName(const std::vector<T*>& list, const std::wstring& name) {
  for (T* item : list) {
    if (item->GetName() == name) return item;
  }
  return nullptr;
}

}  // namespace

// ---- XDocSubField ---------------------------------------------------------

XDocSubField* XDocSubField::Create() { return Adopt(new (std::nothrow) XDocSubField()); }

int32_t XDocSubField::AddRefCount() { return ++m_RefCount; }

int32_t XDocSubField::Release() {
  // The new count is kept in a local because the object, and its member with it, is gone after the
  // delete. Callers must not touch the object once this has returned 0 or less. The same pattern
  // serves all counted classes here.
  const int32_t count = --m_RefCount;
  if (count <= 0) delete this;
  return count;
}

// Hands the work to the assignment, which first releases what this object holds. The member lists
// and m_Chars must therefore have their empty starting values by then.
XDocSubField::XDocSubField(const XDocSubField& other) : XmlSaxCallback(other) { *this = other; }

// Copies everything but the reference count, which tells how many hold this object and has nothing
// to do with its content. Keywords and characters are shared with the other, not duplicated;
// CopyTo is the variant that duplicates the characters.
XDocSubField& XDocSubField::operator=(const XDocSubField& other) {
  if (this == &other) return *this;
  TakeListsFrom(other);
  m_Reserved1 = other.m_Reserved1;
  m_RepIndex = other.m_RepIndex;
  m_Reserved2 = other.m_Reserved2;
  m_Confidence = other.m_Confidence;
  m_Left = other.m_Left;
  m_Top = other.m_Top;
  m_Width = other.m_Width;
  m_Height = other.m_Height;
  m_PageNr = other.m_PageNr;
  m_LongTag = other.m_LongTag;
  m_StringTag = other.m_StringTag;
  m_Name = other.m_Name;
  m_Text = other.m_Text;
  m_Index = other.m_Index;
  m_TabIndex = other.m_TabIndex;
  m_KeywordState = other.m_KeywordState;
  m_ExtractionConfident = other.m_ExtractionConfident;
  m_NeedsTraining = other.m_NeedsTraining;
  m_SuppressTraining = other.m_SuppressTraining;
  m_IsPlaceholder = other.m_IsPlaceholder;
  return *this;
}

XDocSubField::~XDocSubField() { ReleaseLists(); }

// Words are dropped without a release because the sub-field holds no references to them. SetChars
// with null gives the characters' reference back and clears the pointer, so a second call finds
// nothing left to release.
void XDocSubField::ReleaseLists() {
  m_Words.clear();
  ReleaseAll(m_Keywords);
  SetChars(nullptr, false);
}

// Shares the other's words, keywords and characters, with references of
// this object's own; the references are taken before the old ones go, so
// a sub-field assigned from one that shares its lists keeps them alive.
void XDocSubField::TakeListsFrom(const XDocSubField& other) {
  AddRefAll(other.m_Keywords);
  std::vector<XDocKeyword*> keywords = other.m_Keywords;
  ReleaseAll(m_Keywords);
  // The references added above move into this object together with the list; the local vector
  // takes only pointers with it when it goes.
  m_Keywords.swap(keywords);
  m_Words = other.m_Words;
  SetChars(other.m_Chars, false);
}

void XDocSubField::SetName(const std::wstring& name) { m_Name = name; }

XDocWord* XDocSubField::GetWord(unsigned index) const { return CheckedWord(m_Words, index); }

// Stores the bare pointer with no reference, unlike AddKeyword. The word must stay alive for as
// long as it is listed here, and adding it twice lists it twice.
void XDocSubField::AddWord(XDocWord* word) {
  RequireObject(word, L"XDocSubField::AddWord");
  m_Words.push_back(word);
}

XDocKeyword* XDocSubField::GetKeyword(unsigned index) const {
  return CheckedItem(m_Keywords, index);
}

void XDocSubField::AddKeyword(XDocKeyword* keyword) {
  RequireObject(keyword, L"XDocSubField::AddKeyword");
  AppendCounted(m_Keywords, keyword);
}

void XDocSubField::ClearKeywords() { ReleaseAll(m_Keywords); }

// take_over says whose reference is kept. With true the caller's reference becomes this object's
// and the caller must not release it; with false the caller keeps its own and one more is added.
// Null removes the characters.
void XDocSubField::SetChars(XDocChars* chars, bool take_over) {
  if (chars == m_Chars) {
    // Already held: a handed-over reference is one too many.
    if (chars != nullptr && take_over) chars->Release();
    return;
  }
  if (chars != nullptr && !take_over) chars->AddRefCount();
  // The old characters are released last, when m_Chars already points to the new ones, so nothing
  // can reach a released object through this sub-field.
  XDocChars* old = m_Chars;
  m_Chars = chars;
  if (old != nullptr) old->Release();
}

// Copies the result into an existing sub-field and leaves that one's identity alone: the target
// keeps its name, index and tab index, all of which operator= would overwrite. Words and keywords
// are shared, while the characters are cloned, so later changes to them on one side do not show on
// the other.
void XDocSubField::CopyTo(XDocSubField* target) const {
  RequireObject(target, L"XDocSubField::CopyTo");
  if (target == this) return;
  // Cloned before the target is touched, so the target still has its old content if cloning
  // throws.
  XDocChars* chars = m_Chars != nullptr ? m_Chars->Clone() : nullptr;
  // References are added before the target's list is released, so a keyword that is in both lists
  // cannot drop to zero on the way.
  AddRefAll(m_Keywords);
  std::vector<XDocKeyword*> keywords = m_Keywords;
  ReleaseAll(target->m_Keywords);
  target->m_Keywords.swap(keywords);
  target->m_Words = m_Words;
  // The clone was made for the target alone, so its reference is handed over; with false it would
  // have one reference too many and never be deleted.
  target->SetChars(chars, true);
  target->m_RepIndex = m_RepIndex;
  target->m_Confidence = m_Confidence;
  target->m_Left = m_Left;
  target->m_Top = m_Top;
  target->m_Width = m_Width;
  target->m_Height = m_Height;
  target->m_PageNr = m_PageNr;
  target->m_LongTag = m_LongTag;
  target->m_StringTag = m_StringTag;
  target->m_Text = m_Text;
  target->m_KeywordState = m_KeywordState;
  target->m_ExtractionConfident = m_ExtractionConfident;
  target->m_NeedsTraining = m_NeedsTraining;
  target->m_SuppressTraining = m_SuppressTraining;
  target->m_IsPlaceholder = m_IsPlaceholder;
}

// ---- XDocFieldAlternative -------------------------------------------------

static_assert(sizeof(XDocFieldAlternative) == 360,
              "the alternative's size was chosen with kInlineTextChars");

XDocFieldAlternative* XDocFieldAlternative::Create() {
  // The nothrow form gives null instead of throwing when memory runs out, so a failed allocation
  // reaches Adopt as a null pointer.
  return Adopt(new (std::nothrow) XDocFieldAlternative());
}

int32_t XDocFieldAlternative::AddRefCount() { return ++m_RefCount; }

int32_t XDocFieldAlternative::Release() {
  const int32_t count = --m_RefCount;
  if (count <= 0) delete this;
  return count;
}

XDocFieldAlternative::XDocFieldAlternative(const XDocFieldAlternative& other)
    : XmlSaxCallback(other) {
  *this = other;
}

// As with XDocSubField, the reference count is left out and the lists are shared. They are taken
// over first, and the self test above that step keeps an object from releasing its own lists.
XDocFieldAlternative& XDocFieldAlternative::operator=(const XDocFieldAlternative& other) {
  if (this == &other) return *this;
  TakeListsFrom(other);
  m_Reserved1 = other.m_Reserved1;
  m_RepIndex = other.m_RepIndex;
  m_Confidence = other.m_Confidence;
  m_DoubleTag = other.m_DoubleTag;
  m_Left = other.m_Left;
  m_Top = other.m_Top;
  m_Reserved2 = other.m_Reserved2;
  m_Width = other.m_Width;
  m_Height = other.m_Height;
  m_PageNr = other.m_PageNr;
  m_LongTag = other.m_LongTag;
  m_StringTag = other.m_StringTag;
  m_ErrorMessage = other.m_ErrorMessage;
  m_Text = other.m_Text;
  m_Reserved3 = other.m_Reserved3;
  m_KeywordState = other.m_KeywordState;
  m_WinningKBName = other.m_WinningKBName;
  m_TrainingDocFilename = other.m_TrainingDocFilename;
  m_KBDocIndex = other.m_KBDocIndex;
  m_Source = other.m_Source;
  m_ConfidenceIsSet = other.m_ConfidenceIsSet;
  return *this;
}

XDocFieldAlternative::~XDocFieldAlternative() { ReleaseLists(); }

// Sub-fields first, then keywords, then the characters.
void XDocFieldAlternative::ReleaseLists() {
  m_Words.clear();
  ReleaseAll(m_SubFields);
  ReleaseAll(m_Keywords);
  // The pointer is cleared before the release, so the alternative never points to characters that
  // may just have been deleted.
  XDocChars* chars = m_Chars;
  m_Chars = nullptr;
  if (chars != nullptr) chars->Release();
}

// Takes all references and copies all pointers before ReleaseLists runs, and reads nothing from
// the other afterwards. A keyword held only by these two alternatives goes from 2 references to 3
// and back to 2, so it does not come near zero.
void XDocFieldAlternative::TakeListsFrom(const XDocFieldAlternative& other) {
  AddRefAll(other.m_SubFields);
  AddRefAll(other.m_Keywords);
  if (other.m_Chars != nullptr) other.m_Chars->AddRefCount();
  std::vector<XDocSubField*> sub_fields = other.m_SubFields;
  std::vector<XDocKeyword*> keywords = other.m_Keywords;
  XDocResultWords words = other.m_Words;
  XDocChars* chars = other.m_Chars;
  ReleaseLists();
  m_SubFields.swap(sub_fields);
  m_Keywords.swap(keywords);
  m_Words = std::move(words);
  m_Chars = chars;
}

void XDocFieldAlternative::AddSubField(XDocSubField* sub_field) {
  RequireObject(sub_field, L"XDocFieldAlternative::AddSubField");
  AppendCounted(m_SubFields, sub_field);
}

XDocSubField* XDocFieldAlternative::GetSubField(unsigned index) const {
  return CheckedItem(m_SubFields, index);
}

XDocSubField* XDocFieldAlternative::GetSubFieldByName(const std::wstring& name) const {
  return FindByName(m_SubFields, name);
}

// The index is checked before the erase, which would be undefined beyond the end. The pointer is
// saved first because erase removes the only copy the list has, and the reference goes last. Later
// sub-fields move down by one.
void XDocFieldAlternative::DeleteSubField(unsigned index) {
  XDocSubField* sub_field = CheckedItem(m_SubFields, index);
  m_SubFields.erase(m_SubFields.begin() + index);
  sub_field->Release();
}

void XDocFieldAlternative::ThrowWordIndex(unsigned index) const {
  throw OutOfBoundsException(ErrorId::kIndexOutOfRange, xdoc_internal::ClampIndex(index),
                             xdoc_internal::ClampIndex(m_Words.size()));
}

void XDocFieldAlternative::ThrowNoWord() {
  throw XDocException(ErrorId::kXDocUsage, L"XDocFieldAlternative::AddWord: no object given");
}

XDocKeyword* XDocFieldAlternative::GetKeyword(unsigned index) const {
  return CheckedItem(m_Keywords, index);
}

void XDocFieldAlternative::AddKeyword(XDocKeyword* keyword) {
  RequireObject(keyword, L"XDocFieldAlternative::AddKeyword");
  AppendCounted(m_Keywords, keyword);
}

void XDocFieldAlternative::ClearKeywords() { ReleaseAll(m_Keywords); }

// Creates the characters on first use, so reading can change the object: after this call m_Chars
// is set, and saving the document writes a character element, even an empty one. The alternative
// keeps the reference, and callers who want to hold on to the result need their own.
XDocChars* XDocFieldAlternative::GetChars() {
  if (m_Chars == nullptr) m_Chars = XDocChars::Create();
  return m_Chars;
}

// ---- XDocField ------------------------------------------------------------

XDocField* XDocField::Create() { return Adopt(new (std::nothrow) XDocField()); }

int32_t XDocField::AddRefCount() { return ++m_RefCount; }

int32_t XDocField::Release() {
  const int32_t count = --m_RefCount;
  if (count <= 0) delete this;
  return count;
}

XDocField::~XDocField() { Clear(); }

// Puts the state back to its starting values. With false the text, the lists and the table stay,
// but the selection, the rectangle and the flags are still reset. Name, index, tags and the other
// texts are left alone in both cases.
void XDocField::Init(bool clear_results) {
  if (clear_results) Clear();
  m_RepIndex = 0;
  // -1 means that no alternative is selected, the one value outside the list that saving accepts.
  m_AlternativeIndex = -1;
  m_Confidence = 0.0;
  m_DoubleValue = 0.0;
  m_DateValue = 0;
  m_Left = m_Top = m_Width = m_Height = 0;
  m_PageNr = -1;
  m_LongTag = 0;
  m_FieldType = static_cast<eExtractionFieldType>(1);  // a simple field
  m_Valid = false;
  m_Verified = false;
  m_OriginalValid = false;
  m_OriginalVerified = false;
  m_Modified = false;
  m_ExtractionConfident = false;
  m_DoubleFormatted = false;
  m_DateFormatted = false;
  m_FormattingFailed = false;
  m_Preserve = false;
  m_ForcedValid = false;
  m_ForceCapital = false;
  m_UseForStatistics = true;
  m_ShowInCorrection = true;
  m_ForcedInCorrection = false;
}

// Drops the results and keeps the name, the index and the callback. The text is cleared directly
// and not with SetText, so no change is reported. This matters for the destructor, which calls
// this method.
void XDocField::Clear() {
  XDocTable* table = m_Table;
  m_Table = nullptr;
  // The table is owned by the field alone and has no count, so it is deleted and not released.
  // m_Table is null by then, so nothing finds the table while it is being destroyed.
  delete table;
  ReleaseAll(m_Alternatives);
  ReleaseAll(m_SubFields);
  ReleaseAll(m_Keywords);
  m_Words.clear();
  m_Text.clear();
  // The alternatives are gone, so any index kept here would point into an empty list.
  m_AlternativeIndex = -1;
  m_Confidence = 0.0;
  m_Left = m_Top = m_Width = m_Height = 0;
  m_PageNr = -1;
}

void XDocField::ClearSubFields() { ReleaseAll(m_SubFields); }

const std::wstring& XDocField::GetText() const { return m_Text; }

void XDocField::SetText(const std::wstring& text) {
  // Setting the same text again is not a change and sends no report, which also stops a callback
  // that sets the text it has just been told about from going round forever.
  if (text == m_Text) return;
  m_Text = text;
  // Reported after the assignment, so a listener that calls GetText sees the new text. The field
  // is identified by m_Index, not by pointer.
  if (m_FieldCallback != nullptr) m_FieldCallback->OnFieldTextChanged(static_cast<unsigned>(m_Index));
}

void XDocField::SetName(const std::wstring& name) { m_Name = name; }

// Appends without sorting and without selecting, so the selected index stays valid.
// SortAlternatives has to be called to get the order by confidence.
void XDocField::AddAlternative(XDocFieldAlternative* alternative) {
  RequireObject(alternative, L"XDocField::AddAlternative");
  AppendCounted(m_Alternatives, alternative);
}

XDocFieldAlternative* XDocField::GetAlternative(unsigned index) const {
  return CheckedItem(m_Alternatives, index);
}

// Keeps the selection on the same alternative. With alternative 2 selected, deleting 0 makes it 1,
// deleting 3 leaves it at 2, and deleting 2 itself gives -1 for none.
void XDocField::DeleteAlternative(unsigned index) {
  XDocFieldAlternative* alternative = CheckedItem(m_Alternatives, index);
  m_Alternatives.erase(m_Alternatives.begin() + index);
  // Signed for the comparisons, because m_AlternativeIndex may be -1; against an unsigned index
  // that would count as a very large number.
  const int32_t deleted = static_cast<int32_t>(index);
  if (m_AlternativeIndex == deleted) {
    m_AlternativeIndex = -1;
  } else if (m_AlternativeIndex > deleted) {
    --m_AlternativeIndex;
  }
  alternative->Release();
}

// Sorts by falling confidence and lets the selection follow its alternative. With confidences 0.4,
// 0.9 and 0.9 and index 0 selected, the order becomes 0.9, 0.9, 0.4 and the index 2. The selected
// one is remembered by pointer because its index means nothing after the sort. Without a valid
// selection the index is left as it was.
void XDocField::SortAlternatives() {
  XDocFieldAlternative* selected =
      m_AlternativeIndex >= 0 && static_cast<size_t>(m_AlternativeIndex) < m_Alternatives.size()
          ? m_Alternatives[static_cast<size_t>(m_AlternativeIndex)]
          : nullptr;
  // The stable sort keeps alternatives of equal confidence in their earlier order, so sorting
  // again changes nothing.
  std::stable_sort(m_Alternatives.begin(), m_Alternatives.end(),
                   [](const XDocFieldAlternative* a, const XDocFieldAlternative* b) {
                     return a->GetConfidence() > b->GetConfidence();
                   });
  if (selected != nullptr) {
    m_AlternativeIndex = static_cast<int32_t>(
        std::find(m_Alternatives.begin(), m_Alternatives.end(), selected) -
        m_Alternatives.begin());
  }
}

void XDocField::AddSubField(XDocSubField* sub_field) {
  RequireObject(sub_field, L"XDocField::AddSubField");
  AppendCounted(m_SubFields, sub_field);
}

XDocSubField* XDocField::GetSubField(unsigned index) const {
  return CheckedItem(m_SubFields, index);
}

XDocSubField* XDocField::GetSubFieldByName(const std::wstring& name) const {
  return FindByName(m_SubFields, name);
}

void XDocField::AddKeyword(XDocKeyword* keyword) {
  RequireObject(keyword, L"XDocField::AddKeyword");
  AppendCounted(m_Keywords, keyword);
}

XDocKeyword* XDocField::GetKeyword(unsigned index) const { return CheckedItem(m_Keywords, index); }

void XDocField::ClearKeywords() { ReleaseAll(m_Keywords); }

// No reference is taken, as in the sub-field. To be saved, the word has to be in one of the
// document's representations.
void XDocField::AddWord(XDocWord* word) {
  RequireObject(word, L"XDocField::AddWord");
  m_Words.push_back(word);
}

XDocWord* XDocField::GetWord(unsigned index) const { return CheckedWord(m_Words, index); }

// Replaces any table the field had, and pointers to that one are invalid afterwards. The result
// stays the property of the field and must not be deleted by the caller.
XDocTable* XDocField::CreateTable() {
  XDocTable* table = new XDocTable();
  table->m_OwnerField = this;
  // The table sends its changes to this field, whose OnTable methods pass them on with the field's
  // index in front.
  table->m_TableCallback = this;
  XDocTable* old = m_Table;
  m_Table = table;
  // Deleted only after m_Table points to the new table, so the field never shows one that is being
  // destroyed.
  delete old;
  return table;
}

// A table knows rows and columns but not which field it is in, so this adds m_Index and passes the
// report on. Without a field callback the report is dropped. The methods for the other table
// changes work the same way.
void XDocField::OnTableCellTextChanged(unsigned row, unsigned column) {
  if (m_FieldCallback != nullptr) {
    m_FieldCallback->OnTableCellTextChanged(static_cast<unsigned>(m_Index), row, column);
  }
}

void XDocField::OnTableCellStateChanged(unsigned row, unsigned column) {
  if (m_FieldCallback != nullptr) {
    m_FieldCallback->OnTableCellStateChanged(static_cast<unsigned>(m_Index), row, column);
  }
}

void XDocField::OnTableRowAdded(unsigned row) {
  if (m_FieldCallback != nullptr) m_FieldCallback->OnTableRowAdded(static_cast<unsigned>(m_Index), row);
}

void XDocField::OnTableRowDeleted(unsigned row) {
  if (m_FieldCallback != nullptr) {
    m_FieldCallback->OnTableRowDeleted(static_cast<unsigned>(m_Index), row);
  }
}

void XDocField::OnTableRowMoved(unsigned from, unsigned to) {
  if (m_FieldCallback != nullptr) {
    m_FieldCallback->OnTableRowMoved(static_cast<unsigned>(m_Index), from, to);
  }
}

void XDocField::OnTableRowsSwapped(unsigned first, unsigned second) {
  if (m_FieldCallback != nullptr) {
    m_FieldCallback->OnTableRowsSwapped(static_cast<unsigned>(m_Index), first, second);
  }
}

void XDocField::OnTableRowsCleared() {
  if (m_FieldCallback != nullptr) m_FieldCallback->OnTableRowsCleared(static_cast<unsigned>(m_Index));
}

// A change in the characters is reported as a change of the field's text, so listeners need only
// one handler. m_Text is not touched here.
void XDocField::OnXDocCharsTextChanged() {
  if (m_FieldCallback != nullptr) m_FieldCallback->OnFieldTextChanged(static_cast<unsigned>(m_Index));
}

// ---- XDocFieldStateLog ----------------------------------------------------

XDocFieldStateLog* XDocFieldStateLog::Create() {
  return Adopt(new (std::nothrow) XDocFieldStateLog());
}

int32_t XDocFieldStateLog::AddRefCount() { return ++m_RefCount; }

int32_t XDocFieldStateLog::Release() {
  const int32_t count = --m_RefCount;
  // Testing for 0 or less also covers a copy, whose count starts at 0: a single Release takes it
  // to -1 and deletes it.
  if (count <= 0) delete this;
  return count;
}

// The count starts at 0 and is not copied, because those who hold the original hold no reference
// to the copy.
XDocFieldStateLog::XDocFieldStateLog(const XDocFieldStateLog& other)
    : m_RefCount(0),
      m_Confidence(other.m_Confidence),
      m_InfoText(other.m_InfoText),
      m_Name(other.m_Name),
      m_ErrorDescription(other.m_ErrorDescription),
      m_Valid(other.m_Valid),
      m_ExtractionConfident(other.m_ExtractionConfident),
      m_ForcedValid(other.m_ForcedValid) {}

// Needs no self test: there are only values and strings here, which can be assigned to themselves.
// The reference count is left as it is.
XDocFieldStateLog& XDocFieldStateLog::operator=(const XDocFieldStateLog& other) {
  m_Confidence = other.m_Confidence;
  m_InfoText = other.m_InfoText;
  m_Name = other.m_Name;
  m_ErrorDescription = other.m_ErrorDescription;
  m_Valid = other.m_Valid;
  m_ExtractionConfident = other.m_ExtractionConfident;
  m_ForcedValid = other.m_ForcedValid;
  return *this;
}

XDocFieldStateLog::~XDocFieldStateLog() { Clear(); }

// Resets the recorded state but not the reference count, so a log that others still hold can be
// cleared and used again.
void XDocFieldStateLog::Clear() {
  m_Confidence = 0.0;
  m_InfoText.clear();
  m_Name.clear();
  m_ErrorDescription.clear();
  m_Valid = false;
  m_ExtractionConfident = false;
  m_ForcedValid = false;
}

XDocFieldStateLogs* XDocFieldStateLogs::Create() {
  return Adopt(new (std::nothrow) XDocFieldStateLogs());
}

XDocFieldStateLogs::~XDocFieldStateLogs() = default;

}  // namespace Vyx
