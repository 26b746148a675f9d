// Words, characters, character lists and keyword records: creation,
// reference counting, copies and the cached values of character lists. Their
// SAX callbacks are in xdc_reader_text.cc.
#include <algorithm>
#include <new>
#include <unordered_set>

#include "framework/xdoc_words.h"
#include "platform/vyx/xdoc/xdoc_internal.h"

namespace Vyx {

using xdoc_internal::Adopt;

// ---- XDocWord -------------------------------------------------------------

static_assert(sizeof(XDocWord) == 160, "the word's size was chosen with kInlineTextChars");

XDocWord::~XDocWord() { Clear(); }

void XDocWord::Clear() {
  // Zero and -1 stand for "not set": XDocTextLine::AddWord accepts a word only while
  // m_TextLineIndex is -1. Clear resets the word alone and takes it out of no list that points to
  // it.
  m_Left = m_Top = m_Width = m_Height = 0;
  m_PageIndex = m_TextLineIndex = m_BlockIndex = -1;
  m_IndexInBlock = m_IndexInTextLine = m_IndexOnDocument = m_IndexOnPage = -1;
  m_WordFlags = 0;
  m_Tag = 0;
  m_Text.clear();
  m_StringTag.clear();
  m_LongTag = 0;
  m_Reserved = 0;
  m_RightToLeft = false;
}

// ---- XDocChar -------------------------------------------------------------

XDocChar* XDocChar::Create() { return Adopt(new (std::nothrow) XDocChar()); }

int32_t XDocChar::AddRefCount() { return ++m_RefCount; }

int32_t XDocChar::Release() {
  // Read the count before delete this, which ends the life of m_RefCount. The alternatives are
  // released from the destructor.
  const int32_t count = --m_RefCount;
  if (count <= 0) delete this;
  return count;
}

// The copy shares the alternatives instead of duplicating them. It starts without the callback of
// the source, because it is not in the list that the source reports to.
XDocChar::XDocChar(const XDocChar& other)
    : XmlSaxCallback(other),
      m_Left(other.m_Left),
      m_Top(other.m_Top),
      m_Width(other.m_Width),
      m_Height(other.m_Height),
      m_Text(other.m_Text),
      m_Conf(other.m_Conf),
      m_IsRejected(other.m_IsRejected),
      m_Reserved(other.m_Reserved),
      m_Alternatives(other.m_Alternatives) {
  // Copying the vector copied bare pointers. Each needs a reference of its own, since the
  // destructor of this copy will release them all.
  xdoc_internal::AddRefAll(m_Alternatives);
}

XDocChar& XDocChar::operator=(const XDocChar& other) {
  if (this == &other) return *this;
  // The new references are taken before the old ones are dropped. A character that is in both
  // lists would otherwise reach a count of 0 and be deleted in between.
  xdoc_internal::AddRefAll(other.m_Alternatives);
  ReleaseAlternatives();
  m_Left = other.m_Left;
  m_Top = other.m_Top;
  m_Width = other.m_Width;
  m_Height = other.m_Height;
  m_Text = other.m_Text;
  m_Conf = other.m_Conf;
  m_IsRejected = other.m_IsRejected;
  m_Reserved = other.m_Reserved;
  m_Alternatives = other.m_Alternatives;
  return *this;
}

XDocChar::~XDocChar() { ReleaseAlternatives(); }

void XDocChar::ReleaseAlternatives() { xdoc_internal::ReleaseAll(m_Alternatives); }

void XDocChar::SetText(const std::wstring& text) {
  if (text == m_Text) return;
  // The text is stored first, so a list that is told of the change rebuilds its cached text from
  // the new value.
  m_Text = text;
  if (m_Callback != nullptr) m_Callback->OnXDocCharTextChanged();
}

void XDocChar::SetRect(int32_t left, int32_t top, int32_t width, int32_t height) {
  m_Left = left;
  m_Top = top;
  m_Width = width;
  m_Height = height;
}

void XDocChar::SetConf(double conf) { m_Conf = conf; }

void XDocChar::SetIsRejected(bool rejected) { m_IsRejected = rejected; }

// Whether `target` is `start` or one of the alternatives reachable from it.
bool XDocChar::Reaches(const XDocChar* start, const XDocChar* target) {
  // An explicit stack replaces recursion, so a long chain of alternatives does not use up the call
  // stack.
  std::vector<const XDocChar*> pending{start};
  std::unordered_set<const XDocChar*> seen{start};
  while (!pending.empty()) {
    const XDocChar* item = pending.back();
    pending.pop_back();
    if (item == target) return true;
    for (const XDocChar* next : item->m_Alternatives) {
      // insert reports whether the character is new to the set, so one that is shared by several
      // alternatives is examined once.
      if (seen.insert(next).second) pending.push_back(next);
    }
  }
  return false;
}

void XDocChar::AddAlternative(XDocChar* alternative) {
  if (alternative == nullptr) {
    throw XDocException(ErrorId::kXDocUsage, L"XDocChar::AddAlternative: no character given");
  }
  // A cycle would keep its characters alive for ever.
  if (Reaches(alternative, this)) {
    // If A already has B as an alternative, adding A to B ends here, because the search from A
    // finds B. Adding a character to itself fails at the first step of the search.
    throw XDocException(ErrorId::kXDocUsage,
                        L"XDocChar::AddAlternative: a character cannot be an alternative of itself");
  }
  // The same alternative may be added twice; it then appears twice and holds two references.
  xdoc_internal::AppendCounted(m_Alternatives, alternative);
}

// A negative index throws like one past the end. The pointer comes without a reference of its own,
// so a caller that keeps it must call AddRefCount.
XDocChar* XDocChar::GetAlternative(int32_t index) const {
  return xdoc_internal::CheckedItem(m_Alternatives, index);
}

// ---- XDocChars ------------------------------------------------------------

XDocChars* XDocChars::Create() { return Adopt(new (std::nothrow) XDocChars()); }

XDocChars::~XDocChars() {
  // Characters that other holders keep must not call back into a list that
  // is gone.
  for (uint32_t i = 0; i < GetCount(); ++i) {
    XDocChar* item = Collection::GetItem(static_cast<int32_t>(i));
    if (item->m_Callback == this) item->m_Callback = nullptr;
  }
}

XDocChars* XDocChars::Clone() const {
  // The clone gets new characters, so changing a text in one list does not touch the other. Their
  // alternatives stay shared, as the copy constructor of XDocChar defines.
  XDocChars* clone = Create();
  try {
    for (uint32_t i = 0; i < GetCount(); ++i) {
      XDocChar* copy = Adopt(new (std::nothrow) XDocChar(*GetItem(static_cast<int32_t>(i))));
      try {
        clone->AppendItem(copy);
      } catch (...) {
        // Drops the reference from Adopt when the append fails; the outer handler then releases
        // the unfinished clone.
        copy->Release();
        throw;
      }
      // The list holds the character from here on, and the reference that Adopt handed out is no
      // longer needed.
      copy->Release();
    }
  } catch (...) {
    clone->Release();
    throw;
  }
  return clone;
}

void XDocChars::OnXDocCharTextChanged() {
  // The cached values are dropped before the owner is told, so an owner that asks for the text at
  // once gets the new one.
  Invalidate();
  if (m_Callback != nullptr) m_Callback->OnXDocCharsTextChanged();
}

void XDocChars::AppendItem(XDocChar* item) {
  Collection::AppendItem(item);
  // The item now reports to this list. SetText on it leads to OnXDocCharTextChanged, which drops
  // the cache.
  item->SetCallback(this);
  Invalidate();
}

void XDocChars::InsertItem(int32_t index, XDocChar* item) {
  Collection::InsertItem(index, item);
  item->SetCallback(this);
  Invalidate();
}

void XDocChars::RemoveItem(int32_t index) {
  XDocChar* item = Collection::GetItem(index);  // checks the index first
  // The link is cut only if it still points here; an item put into another list afterwards reports
  // to that one.
  if (item->m_Callback == this) item->m_Callback = nullptr;
  Collection::RemoveItem(index);
  Invalidate();
}

void XDocChars::Clear() {
  for (uint32_t i = 0; i < GetCount(); ++i) {
    XDocChar* item = Collection::GetItem(static_cast<int32_t>(i));
    if (item->m_Callback == this) item->m_Callback = nullptr;
  }
  Collection::Clear();
  Invalidate();
}

void XDocChars::Update() {
  // Each getter of a cached value calls this first. Work is done only after an Invalidate, so
  // repeated reads cost one test.
  if (m_Valid) return;
  m_Text.clear();
  m_Left = m_Top = m_Width = m_Height = 0;
  m_RejectedCount = 0;
  m_Conf = 0.0;
  m_MinConf = 0.0;
  const uint32_t count = GetCount();
  bool have_rect = false;
  int32_t right = 0, bottom = 0;
  double sum = 0.0;
  for (uint32_t i = 0; i < count; ++i) {
    const XDocChar* item = GetItem(static_cast<int32_t>(i));
    m_Text += item->GetText();
    sum += item->GetConf();
    // The first item sets the minimum. Starting from the 0.0 above would keep the result at 0 for
    // positive confidences.
    m_MinConf = i == 0 ? item->GetConf() : std::min(m_MinConf, item->GetConf());
    if (item->GetIsRejected()) ++m_RejectedCount;
    // Characters without an area, such as those with width 0, count for text and confidence but do
    // not stretch the rectangle.
    if (item->GetWidth() <= 0 || item->GetHeight() <= 0) continue;
    const int32_t item_right = item->GetLeft() + item->GetWidth();
    const int32_t item_bottom = item->GetTop() + item->GetHeight();
    if (!have_rect) {
      m_Left = item->GetLeft();
      m_Top = item->GetTop();
      right = item_right;
      bottom = item_bottom;
      have_rect = true;
    } else {
      m_Left = std::min(m_Left, item->GetLeft());
      m_Top = std::min(m_Top, item->GetTop());
      right = std::max(right, item_right);
      bottom = std::max(bottom, item_bottom);
    }
  }
  if (have_rect) {
    // The union is kept as edges and turned into a size at the end. Items at left 10, width 5 and
    // left 20, width 6 give edges 10 and 26, so the width is 16.
    m_Width = right - m_Left;
    m_Height = bottom - m_Top;
  }
  // An empty list skips the division and keeps a confidence of 0. Confidences 0.9 and 0.5 give a
  // mean of 0.7 beside a minimum of 0.5.
  if (count > 0) m_Conf = sum / count;
  m_Valid = true;
}

std::wstring XDocChars::GetText() {
  Update();
  return m_Text;
}

int32_t XDocChars::GetLeft() {
  Update();
  return m_Left;
}

int32_t XDocChars::GetTop() {
  Update();
  return m_Top;
}

int32_t XDocChars::GetWidth() {
  Update();
  return m_Width;
}

int32_t XDocChars::GetHeight() {
  Update();
  return m_Height;
}

double XDocChars::GetConf() {
  Update();
  return m_Conf;
}

double XDocChars::GetMinConf() {
  Update();
  return m_MinConf;
}

int32_t XDocChars::GetRejectedCount() {
  Update();
  return m_RejectedCount;
}

// ---- XDocKeyword ----------------------------------------------------------

XDocKeyword* XDocKeyword::Create() { return Adopt(new (std::nothrow) XDocKeyword()); }

int32_t XDocKeyword::AddRefCount() { return ++m_RefCount; }

int32_t XDocKeyword::Release() {
  const int32_t count = --m_RefCount;
  if (count <= 0) delete this;
  return count;
}

// The reference count is left out, because holders of the source do not hold the copy.
XDocKeyword::XDocKeyword(const XDocKeyword& other)
    : XmlSaxCallback(other),
      m_WordID(other.m_WordID),
      m_Confidence(other.m_Confidence),
      m_Text(other.m_Text),
      m_Left(other.m_Left),
      m_Top(other.m_Top),
      m_Width(other.m_Width),
      m_Height(other.m_Height),
      m_PageNr(other.m_PageNr),
      m_ID1(other.m_ID1),
      m_ID2(other.m_ID2) {}

XDocKeyword& XDocKeyword::operator=(const XDocKeyword& other) {
  m_WordID = other.m_WordID;
  m_Confidence = other.m_Confidence;
  m_Text = other.m_Text;
  m_Left = other.m_Left;
  m_Top = other.m_Top;
  m_Width = other.m_Width;
  m_Height = other.m_Height;
  m_PageNr = other.m_PageNr;
  m_ID1 = other.m_ID1;
  m_ID2 = other.m_ID2;
  return *this;
}

XDocKeyword::~XDocKeyword() = default;

}  // namespace Vyx
