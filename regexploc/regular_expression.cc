// RegularExpression: counting, the syntax check and the readers of the
// dictionary reference; the anchoring of pattern parts.
#include "regexploc/regular_expression.h"

#include <new>

#include "framework/error_ids.h"
#include "framework/exceptions.h"
#include "framework/regex.h"
#include "framework/string_helpers.h"

namespace Vyx {

namespace {

// The part of a pattern the readers look at: everything before its first NUL.
std::wstring UpToNul(const std::wstring& pattern) {
  // Without a NUL, find returns npos and substr takes the whole pattern; "ab", NUL, "cd" gives
  // "ab".
  return pattern.substr(0, pattern.find(L'\0'));
}

}  // namespace

// A new object starts with a count of 0, so the AddRefCount call here is what gives the caller its
// one reference. The nothrow form of new returns null on failure, which becomes a BaseException
// instead of std::bad_alloc.
RegularExpression* RegularExpression::Create() {
  RegularExpression* expression = new (std::nothrow) RegularExpression();
  if (expression == nullptr) throw BaseException(ErrorId::kCreateFailed);
  expression->AddRefCount();
  return expression;
}

RegularExpression* RegularExpression::Create(const std::wstring& pattern) {
  RegularExpression* expression = Create();
  try {
    expression->SetRegExp(pattern);
  } catch (...) {
    // The count is 1 here, so Release destroys the object before the exception goes on; the caller
    // never receives the pointer and could not free it.
    expression->Release();
    throw;
  }
  return expression;
}

int32_t RegularExpression::AddRefCount() { return ++m_RefCount; }

int32_t RegularExpression::Release() {
  const int32_t count = --m_RefCount;
  // The result is returned from the local copy, because m_RefCount is gone once the object is
  // deleted.
  if (count <= 0) delete this;
  return count;
}

bool RegularExpression::ValidateSyntax() const {
  // Only whether it compiles: nothing is prepared for matching.
  return Regex::Compiles(m_RegExp, false);
}

Regex& RegularExpression::CompiledPattern(const std::wstring& pattern, bool case_insensitive) {
  if (!m_Compiled || m_Compiled->GetPattern() != pattern ||
      m_Compiled->GetCaseInsensitive() != case_insensitive) {
    // Dropping the old Regex first leaves m_Compiled empty if the constructor throws. Only this
    // expression's share is dropped, so a copy that still holds the old Regex keeps it alive.
    m_Compiled.reset();
    m_Compiled = std::make_shared<Regex>(pattern, case_insensitive);
  }
  return *m_Compiled;
}

std::wstring RegularExpression::GetDictionary() const {
  const std::wstring pattern = UpToNul(m_RegExp);
  const size_t open = pattern.find(kDictionaryMark);
  if (open == std::wstring::npos) return std::wstring();
  const size_t close = pattern.find(kDictionaryMark, open + 1);
  // In "a§Cur§b" the marks are at 1 and 5, so the length is 5 - 1 - 1 = 3 and the name is "Cur".
  return pattern.substr(open + 1, close == std::wstring::npos ? std::wstring::npos
                                                              : close - open - 1);
}

std::wstring RegularExpression::GetRegExpPartLeftOfDict() const {
  const std::wstring pattern = UpToNul(m_RegExp);
  return pattern.substr(0, pattern.find(kDictionaryMark));
}

std::wstring RegularExpression::GetRegExpPartRightOfDict() const {
  const std::wstring pattern = UpToNul(m_RegExp);
  const size_t open = pattern.find(kDictionaryMark);
  if (open == std::wstring::npos) return std::wstring();
  const size_t close = pattern.find(kDictionaryMark, open + 1);
  if (close == std::wstring::npos) return std::wstring();
  // A third section sign belongs to the part and ends it.
  const size_t third = pattern.find(kDictionaryMark, close + 1);
  // The length third - close counts the third mark too: in "a§D§b§c" close is 3 and third is 5, so
  // two characters from index 4 give "b§".
  return pattern.substr(close + 1, third == std::wstring::npos ? std::wstring::npos
                                                               : third - close);
}

void RegularExpression::RenameDictionary(const std::wstring& old_name,
                                         const std::wstring& new_name) {
  const std::wstring mark(1, kDictionaryMark);
  // The marks are part of the searched text, so renaming "Cur" leaves "§Currencies§" alone.
  // m_Compiled needs no reset, since CompiledPattern compares the pattern text on its next call.
  m_RegExp = Replace(m_RegExp, mark + old_name + mark, mark + new_name + mark);
}

std::wstring AnchorPatternAtEnd(const std::wstring& part) { return L"(?:" + part + L")$"; }

std::wstring AnchorPatternAtStart(const std::wstring& part) { return L"^(?:" + part + L")"; }

}  // namespace Vyx
