// String helpers of the framework's base library (VyxBase20_8): the one
// lower-casing that the regular-expression path, the record filter and the
// dictionaries share, and the small text operations the methods call
// (`Replace`, `Split`, `SplitLocatorName`). Tested in
// tests/platform/vyx/base/string_helpers_test.cc.
//
// Lower-casing is the simple 1:1 Unicode mapping (each code point maps to at
// most one code point), independent of the process locale, so a lower-cased
// text always has the length of its source and character positions stay
// valid across it. Values that are not Unicode scalar values (surrogates,
// numbers above U+10FFFF) are left as they are.
#ifndef FRAMEWORK_STRING_HELPERS_H_
#define FRAMEWORK_STRING_HELPERS_H_

#include <cstddef>
#include <string>

namespace Vyx {

// The simple lower-case form of one character.
wchar_t VyxChrToLower(wchar_t character);

// Lower-cases the first `count` characters of `text` in place; a terminating
// NUL inside the count is left as it is. A null `text` does nothing.
void VyxChrToLower(wchar_t* text, size_t count);

// A lower-cased copy of `text`, of the same length.
std::wstring VyxStrToLower(const std::wstring& text);

// A copy of `text` with every occurrence of `what` replaced by `with`,
// scanning left to right without rescanning replaced text. An empty `what`
// returns `text` unchanged.
std::wstring Replace(const std::wstring& text, const std::wstring& what, const std::wstring& with);

// Splits `text` at the first occurrence of `separator`. When it occurs:
// `before` receives the text before it, `rest` the text after it, and the
// result is true. Otherwise (also for an empty separator) the result is false
// and both outputs are left as they were, so `while (Split(t, L";", part, t))`
// walks a list and leaves its last part in `t`. The outputs may be the same
// objects as `text`.
bool Split(const std::wstring& text, const std::wstring& separator, std::wstring& before,
           std::wstring& rest);

// Splits a full locator name "Locator.SubField" at its first full stop into
// the locator name and the sub-field name (the sub-field name may hold
// further full stops). A name without a full stop gives the whole name as
// locator and an empty sub-field name. The outputs may be the same objects as
// `full_name`.
void SplitLocatorName(const std::wstring& full_name, std::wstring& locator, std::wstring& sub_field);

}  // namespace Vyx

#endif  // FRAMEWORK_STRING_HELPERS_H_
