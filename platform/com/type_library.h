// Type libraries as static descriptions: no binary type library exists on
// this platform, so a module describes its library in code (identity,
// version, help string, the interfaces it declares) and registration records
// that description in the registry. The dispatch tables of the interfaces
// are separate (dispatch.h). Tested in tests/platform/com/registration_test.cc.
//
// Registry layout written by RegisterTypeLibDescription:
//   HKCR\TypeLib\{libid}\<major>.<minor>          default: help string
//   HKCR\TypeLib\{libid}\<major>.<minor>\FLAGS    default: "0"
//   HKCR\TypeLib\{libid}\<major>.<minor>\0\module default: module path
//   HKCR\TypeLib\{libid}\<major>.<minor>\HELPDIR  default: module folder
//   HKCR\Interface\{iid}                          default: interface name
//   HKCR\Interface\{iid}\TypeLib                  default: {libid}, value Version
// Unregistering removes the version key (and the library key when no other
// version is left) and the interface keys.
#ifndef PLATFORM_COM_TYPE_LIBRARY_H_
#define PLATFORM_COM_TYPE_LIBRARY_H_

#include <span>
#include <string>

#include "platform/com/com_types.h"

struct TypeLibInterface {
  const IID* iid;
  const wchar_t* name;
};

// Static data of a module (held in its resource table under TYPELIB 1); the
// pointers must stay valid while the module is loaded.
struct TypeLibDescription {
  const GUID* libid;
  uint16_t major_version;
  uint16_t minor_version;
  const wchar_t* name;         // e.g. L"QelZoneLocLib"
  const wchar_t* help_string;  // names the component
  std::span<const TypeLibInterface> interfaces;
};

// `module_path` as GetModuleFileName answers it. S_OK, E_INVALIDARG for a
// description without libid, or the registry's write failure.
HRESULT RegisterTypeLibDescription(const TypeLibDescription& library,
                                   const std::wstring& module_path);
HRESULT UnRegisterTypeLibDescription(const TypeLibDescription& library);

#endif  // PLATFORM_COM_TYPE_LIBRARY_H_
