// Load and unload of VyxRegExp20_8 and its string table.
//
// The library's state is one static object of this file. Its constructor is
// the load entry (the resource manager is pointed at the library's string
// table, registered just before it under the library's handle); its
// destructor is the unload entry: it removes the factory "RegularExpressions"
// from the process-wide registry, whether or not the host unregistered it,
// so that the registry never keeps a factory whose code is gone.
#include "regexploc/regexp_loc_module.h"

#include "framework/res_mgr.h"
#include "regexploc/regexp_locator.h"

namespace Vyx {

namespace {

// The library's handle: an address that is this library's alone.
const char kModuleHandle = 0;

// The library's string table (English).
constexpr ResString kStringTable[] = {
    {kIdsRegExpLocDisplayName, L"Format Locator"},
    {kIdsRegExpLocDescription, L"Locates user defined regular expressions on a document."},
    {kIdsRegExpLocDictionaryMissing, L"A dictionary with the name \"%s\" does not exist."},
};

// Registered before the state below is made and removed after it is gone.
const ResStringTableRegistration g_StringTable(&kModuleHandle, kStringTable);

class LibraryState {
 public:
  LibraryState() : m_MethodName(L"RegularExpressions") { m_ResMgr.Init(&kModuleHandle); }
  ~LibraryState() { UnregisterRegExpLoc(); }
  LibraryState(const LibraryState&) = delete;
  LibraryState& operator=(const LibraryState&) = delete;

  const std::wstring& MethodName() const { return m_MethodName; }
  std::wstring& DisplayName() { return m_DisplayName; }
  std::wstring& Description() { return m_Description; }
  const ResMgr& Resources() const { return m_ResMgr; }

 private:
  ResMgr m_ResMgr;
  std::wstring m_MethodName;
  std::wstring m_DisplayName;
  std::wstring m_Description;
};

LibraryState g_State;

}  // namespace

const std::wstring& RegExpLocMethodName() { return g_State.MethodName(); }

std::wstring& RegExpLocDisplayName() { return g_State.DisplayName(); }

std::wstring& RegExpLocDescription() { return g_State.Description(); }

std::wstring RegExpLocString(unsigned id) { return g_State.Resources().GetString(id); }

std::wstring RegExpLocString(unsigned id, const std::wstring& first, const std::wstring& second,
                             const std::wstring& third) {
  return g_State.Resources().GetString(id, first, second, third);
}

}  // namespace Vyx
