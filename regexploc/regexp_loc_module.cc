// Load and unload of VyxRegExp20_8 and its string table.
//
// The library's state is one static object of this file. Its constructor is
// the load entry (the string table becomes the library's resource texts); its
// destructor is the unload entry: it removes the factory "RegularExpressions"
// from the process-wide registry, whether or not the host unregistered it,
// so that the registry never keeps a factory whose code is gone.
#include "regexploc/regexp_loc_module.h"

#include <cstddef>
#include <iterator>

#include "regexploc/regexp_locator.h"

namespace Vyx {

namespace {

struct StringEntry {
  unsigned id;
  const wchar_t* text;
};

// The library's string table (English).
constexpr StringEntry kStringTable[] = {
    {kIdsRegExpLocDisplayName, L"Format Locator"},
    {kIdsRegExpLocDescription, L"Locates user defined regular expressions on a document."},
    {kIdsRegExpLocDictionaryMissing, L"A dictionary with the name \"%s\" does not exist."},
};

class LibraryState {
 public:
  LibraryState() : m_MethodName(L"RegularExpressions") {}
  ~LibraryState() { UnregisterRegExpLoc(); }
  LibraryState(const LibraryState&) = delete;
  LibraryState& operator=(const LibraryState&) = delete;

  const std::wstring& MethodName() const { return m_MethodName; }
  std::wstring& DisplayName() { return m_DisplayName; }
  std::wstring& Description() { return m_Description; }

 private:
  std::wstring m_MethodName;
  std::wstring m_DisplayName;
  std::wstring m_Description;
};

LibraryState g_State;

}  // namespace

const std::wstring& RegExpLocMethodName() { return g_State.MethodName(); }

std::wstring& RegExpLocDisplayName() { return g_State.DisplayName(); }

std::wstring& RegExpLocDescription() { return g_State.Description(); }

std::wstring RegExpLocString(unsigned id) {
  for (const StringEntry& entry : kStringTable) {
    if (entry.id == id) return entry.text;
  }
  return std::wstring();
}

std::wstring RegExpLocString(unsigned id, const std::wstring& first, const std::wstring& second,
                             const std::wstring& third) {
  const std::wstring format = RegExpLocString(id);
  const std::wstring* arguments[] = {&first, &second, &third};
  std::wstring result;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == L'%' && i + 1 < format.size() && format[i + 1] == L's' &&
        next < std::size(arguments)) {
      result += *arguments[next++];
      ++i;
    } else {
      result += format[i];
    }
  }
  return result;
}

}  // namespace Vyx
