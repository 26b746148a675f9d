// Texts on both sides of an object's own text storage (InlineText: the
// words' and the alternatives' texts), shared by the tests of that storage
// and of the classes that keep their texts in it.
#ifndef TESTS_SUPPORT_LIMIT_TEXTS_H_
#define TESTS_SUPPORT_LIMIT_TEXTS_H_

#include <cstddef>
#include <string>
#include <vector>

namespace Vyx {

struct LimitText {
  const char* name;
  std::wstring text;
};

// For storage of `limit` characters (at least 3): empty, one character, as
// many as the object holds in itself, one more, long, and characters outside
// the Basic Multilingual Plane (one wchar_t each) in the object and beyond it.
inline std::vector<LimitText> TextsAroundLimit(size_t limit) {
  std::wstring at_limit;
  for (size_t i = 0; i < limit; ++i) at_limit += static_cast<wchar_t>(L'a' + i % 26);
  return {
      {"empty", L""},
      {"one character", L"7"},
      {"inline limit", at_limit},
      {"one above the limit", at_limit + L"Z"},
      {"long", std::wstring(300, L'x') + L"\U0001F4B6"},
      {"outside the BMP, inline", L"\U0001F4B6\U00010348x"},
      {"outside the BMP, on the heap", std::wstring(limit + 5, L'\U0001D11E') + L"end"},
  };
}

}  // namespace Vyx

#endif  // TESTS_SUPPORT_LIMIT_TEXTS_H_
