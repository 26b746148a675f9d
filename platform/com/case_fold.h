// Internal to platform/com: the runtime's simple, locale-independent case
// fold, used by the registry (key and value names), VarBstrCmp with
// NORM_IGNORECASE and the dispatch name look-up. It maps the upper-case
// letters of ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic to their
// lower-case partners one to one; every other character maps to itself.
#ifndef PLATFORM_COM_CASE_FOLD_H_
#define PLATFORM_COM_CASE_FOLD_H_

#include <string>
#include <string_view>

namespace lumora_com {

char32_t FoldCase(char32_t c);
// True when the two texts are equal under FoldCase.
bool EqualsIgnoreCase(std::wstring_view a, std::wstring_view b);
std::wstring FoldCase(std::wstring_view text);

}  // namespace lumora_com

#endif  // PLATFORM_COM_CASE_FOLD_H_
