// Internal to regexploc; use regexploc/regexp_locator.h.
//
// The library-wide state of VyxRegExp20_8: the method name, the display name
// and description (filled by the first locator constructed), and the texts of
// the library's string table. The state is made when the library is loaded
// and destroyed when it is unloaded; unloading also removes the factory from
// the registry (regexp_loc_module.cc).
#ifndef REGEXPLOC_REGEXP_LOC_MODULE_H_
#define REGEXPLOC_REGEXP_LOC_MODULE_H_

#include <string>

namespace Vyx {

// Ids of the library's string table.
inline constexpr unsigned kIdsRegExpLocDisplayName = 101;     // "Format Locator"
inline constexpr unsigned kIdsRegExpLocDescription = 102;     // "Locates user defined ..."
inline constexpr unsigned kIdsRegExpLocDictionaryMissing = 103;  // "A dictionary with the name ..."

// "RegularExpressions".
const std::wstring& RegExpLocMethodName();
// Empty until the first RegExpLocator is constructed.
std::wstring& RegExpLocDisplayName();
std::wstring& RegExpLocDescription();

// The text of a string-table entry (empty for an unknown id).
std::wstring RegExpLocString(unsigned id);
// The same text with its "%s" placeholders filled, in order, from the
// arguments; the arguments are inserted as they stand, never read as formats.
std::wstring RegExpLocString(unsigned id, const std::wstring& first, const std::wstring& second,
                             const std::wstring& third);

}  // namespace Vyx

#endif  // REGEXPLOC_REGEXP_LOC_MODULE_H_
