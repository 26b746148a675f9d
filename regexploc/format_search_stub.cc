// STUB of the search pipeline behind RegExpLocator::Locate, built only while
// regexploc/format_search.cc does not exist (see regexploc/CMakeLists.txt).
// It finds nothing and changes nothing. format_search.cc replaces it by
// defining RunFormatSearch.
#include "regexploc/regexp_locator.h"

namespace Vyx {

void RunFormatSearch(RegExpLocator& locator, XDocument* document, LocatorDef* locator_def) {}

}  // namespace Vyx
