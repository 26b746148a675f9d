// The framework's string helpers: the shared simple lower-casing (a sorted
// table generated from the Unicode database, with a direct table for the
// Latin-1 range that most OCR text stays in) and the small text operations.
#include "framework/string_helpers.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

namespace Vyx {

namespace {

// The functions below treat each wchar_t as a whole code point, which a 16-bit wchar_t could not
// hold above U+FFFF.
static_assert(sizeof(wchar_t) == 4, "text is UTF-32 inside");

// One character maps to exactly one character, so lower-casing never changes the length of a text.
struct LowerPair {
  uint32_t code;
  uint32_t lower;
};

// The entries must stay in ascending order of code: the early break in BuildLatin1Table and the
// binary search in VyxChrToLower both depend on it.
constexpr LowerPair kLowerPairs[] = {
#include "platform/vyx/base/lower_table.inc"
};

// Direct answers for U+0000 to U+00FF, built once from the sorted table.
std::array<wchar_t, 256> BuildLatin1Table() {
  // The table starts as the identity, so a character without an entry maps to itself.
  std::array<wchar_t, 256> table{};
  for (uint32_t c = 0; c < table.size(); ++c) table[c] = static_cast<wchar_t>(c);
  for (const LowerPair& pair : kLowerPairs) {
    if (pair.code >= table.size()) break;
    table[pair.code] = static_cast<wchar_t>(pair.lower);
  }
  return table;
}

const std::array<wchar_t, 256>& Latin1Table() {
  static const std::array<wchar_t, 256> table = BuildLatin1Table();
  return table;
}

}  // namespace

// ASCII is answered by arithmetic ('A' is 0x41, plus 0x20 gives 0x61), the rest of Latin-1 by the
// direct table, and everything else by binary search. A character with no entry comes back
// unchanged.
wchar_t VyxChrToLower(wchar_t character) {
  const uint32_t code = static_cast<uint32_t>(character);
  if (code < 0x80) {
    return (code >= L'A' && code <= L'Z') ? static_cast<wchar_t>(code + 0x20) : character;
  }
  if (code < 0x100) return Latin1Table()[code];
  const LowerPair* end = std::end(kLowerPairs);
  const LowerPair* found = std::lower_bound(
      std::begin(kLowerPairs), end, code,
      [](const LowerPair& pair, uint32_t value) { return pair.code < value; });
  // The search stops at the first code not below the one sought, which may be a later character's
  // entry, so equality has to be checked.
  if (found != end && found->code == code) return static_cast<wchar_t>(found->lower);
  return character;
}

void VyxChrToLower(wchar_t* text, size_t count) {
  if (text == nullptr) return;
  for (size_t i = 0; i < count; ++i) text[i] = VyxChrToLower(text[i]);
}

std::wstring VyxStrToLower(const std::wstring& text) {
  std::wstring lower(text);
  for (wchar_t& c : lower) c = VyxChrToLower(c);
  return lower;
}

// The search goes from left to right and continues after each match, never inside the inserted
// text: replacing "aa" with "a" in "aaa" gives "aa".
std::wstring Replace(const std::wstring& text, const std::wstring& what, const std::wstring& with) {
  // An empty search text would match at the same position forever.
  if (what.empty()) return text;
  std::wstring result;
  result.reserve(text.size());
  size_t position = 0;
  for (;;) {
    const size_t found = text.find(what, position);
    if (found == std::wstring::npos) break;
    result.append(text, position, found - position);
    result += with;
    position = found + what.size();
  }
  result.append(text, position, std::wstring::npos);
  return result;
}

// Splits at the first separator. Without one, or with an empty separator, the result is false and
// both outputs keep their values.
bool Split(const std::wstring& text, const std::wstring& separator, std::wstring& before,
           std::wstring& rest) {
  const size_t found = separator.empty() ? std::wstring::npos : text.find(separator);
  if (found == std::wstring::npos) return false;
  // Both parts are cut out before either output is assigned, so an output may be the same object
  // as the text.
  std::wstring head = text.substr(0, found);
  std::wstring tail = text.substr(found + separator.size());
  before = std::move(head);
  rest = std::move(tail);
  return true;
}

// "a.b.c" gives "a" and "b.c"; a name without a dot becomes the locator with an empty sub-field.
void SplitLocatorName(const std::wstring& full_name, std::wstring& locator, std::wstring& sub_field) {
  std::wstring name(full_name);
  if (!Split(name, L".", locator, sub_field)) {
    locator = std::move(name);
    sub_field.clear();
  }
}

}  // namespace Vyx
