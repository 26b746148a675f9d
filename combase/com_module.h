// The module part that every COM deliverable shares: its class table, the
// registrar scripts generated from it (the AppID script and one script per
// class), the resource table, the object map, and the exported entry
// points. The order of registration and unregistration is the class
// library's module object (platform/com/class_module.h). Tested in
// tests/combase/com_module_test.cc and, as a real module, in
// tests/combase/test_module_test.cc.
//
// A module writes (names are examples):
//
//   constexpr ComBaseModuleInfo kInfo{...};            // AppID, LIBID, type library
//   ComBaseModule<CQelFooLocator, CQelFooZone> g_module(kInfo);   // map order
//   COMBASE_DEFINE_ENTRY_POINTS(g_module)
//   COMBASE_DEFINE_MODULE_BUILD_STAMP()
//
// where each class declares `static const ComBaseClassInfo& ClassInfo()`.
// Scripts (REGISTRY resources): the AppID script under kComBaseAppIdScriptId,
// each class's under its own id.
#ifndef COMBASE_COM_MODULE_H_
#define COMBASE_COM_MODULE_H_

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/com/activation.h"
#include "platform/com/class_module.h"
#include "platform/com/com_object.h"
#include "platform/com/module.h"
#include "platform/com/type_library.h"

inline constexpr uint32_t kComBaseAppIdScriptId = 101;

// What the registration writes for one class with coclass name C.
struct ComBaseClassInfo {
  const wchar_t* coclass;  // C, e.g. L"QelZoneLocator"
  const CLSID* clsid;
  uint32_t script_id;      // REGISTRY resource id of the class's script
  // Versioned ProgID; null: "Lumora2." C ".2".
  const wchar_t* progid = nullptr;
  // Version-independent ProgID; null: "Lumora2." C.
  const wchar_t* version_independent_progid = nullptr;
  // Whether the CLSID key gets the named value AppID.
  bool appid_value = true;
};

// What differs from module to module besides its classes.
struct ComBaseModuleInfo {
  const wchar_t* appid_name;  // N: AppID default value and "N.DLL" key
  const GUID* appid;
  const GUID* libid;
  const wchar_t* type_library_name;         // e.g. L"QelZoneLocLib"
  const wchar_t* type_library_help_string;  // names the component
  std::span<const TypeLibInterface> interfaces;
  std::span<const StringResource> strings;
  std::span<const IconResource> icons;
};

// The versioned and the version-independent ProgID of a class.
std::wstring ComBaseProgId(const ComBaseClassInfo& info);
std::wstring ComBaseVersionIndependentProgId(const ComBaseClassInfo& info);
// The AppID script of a module whose AppID name is `appid_name`; %APPID% is
// left for the registrar.
std::wstring ComBaseAppIdScript(const wchar_t* appid_name);
// The script of one class: both ProgIDs (CurVer naming the versioned one),
// and the CLSID key (ForceRemove) with ProgID, VersionIndependentProgID,
// Programmable, InprocServer32 (%MODULE%, ThreadingModel "Apartment"), the
// named value AppID (%APPID%) when the class has it, and TypeLib = `libid`.
// Unregistration deletes the ProgID keys and the CLSID key and keeps the
// parent CLSID key.
std::wstring ComBaseClassScript(const ComBaseClassInfo& info, const GUID& libid);

// The tables of a module built from its class list: kept in a base of the
// module object so that they exist before the module object is made.
template <class... Classes>
class ComBaseModuleTables {
 protected:
  explicit ComBaseModuleTables(const ComBaseModuleInfo& info)
      : class_entries_{ObjectEntry<Classes>(Classes::ClassInfo().script_id)...} {
    script_texts_.push_back(ComBaseAppIdScript(info.appid_name));
    (script_texts_.push_back(ComBaseClassScript(Classes::ClassInfo(), *info.libid)), ...);
    script_table_.push_back({kComBaseAppIdScriptId, script_texts_[0].c_str()});
    size_t index = 1;
    ((script_table_.push_back({Classes::ClassInfo().script_id, script_texts_[index].c_str()}), ++index), ...);
    type_library_description_ = TypeLibDescription{info.libid,
                                       4,
                                       0,
                                       info.type_library_name,
                                       info.type_library_help_string,
                                       info.interfaces};
    resource_table_ = ModuleResourceTable{script_table_, info.strings, info.icons, &type_library_description_};
  }

  std::array<ObjectMapEntry, sizeof...(Classes)> class_entries_;
  std::vector<std::wstring> script_texts_;
  std::vector<RegistryScriptResource> script_table_;
  TypeLibDescription type_library_description_{};
  ModuleResourceTable resource_table_{};
};

// The module object of a COM deliverable serving `Classes` (object-map
// order). One global per module.
template <class... Classes>
class ComBaseModule : private ComBaseModuleTables<Classes...>,
                      public ComDllModuleT<ComBaseModule<Classes...>> {
  using Tables = ComBaseModuleTables<Classes...>;

 public:
  explicit ComBaseModule(const ComBaseModuleInfo& info)
      : Tables(info),
        ComDllModuleT<ComBaseModule<Classes...>>(*info.appid, this->class_entries_,
                                                 &this->resource_table_, kComBaseAppIdScriptId) {}

  // The generated script of REGISTRY resource `id` (null when none).
  const wchar_t* Script(uint32_t id) const {
    for (const RegistryScriptResource& script : this->script_table_) {
      if (script.id == id) return script.script;
    }
    return nullptr;
  }
};

#define COMBASE_EXPORT extern "C" __attribute__((visibility("default")))

// The exported entry points of a module, answered by its module object.
// COMBASE_DEFINE_ENTRY_POINTS_EXCEPT_DLLMAIN leaves DllMain to a module
// that does more on attach or detach (it ends with module.DllMain(...)).
#define COMBASE_DEFINE_ENTRY_POINTS_EXCEPT_DLLMAIN(module)                               \
  COMBASE_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {    \
    return (module).DllGetClassObject(clsid, riid, ppv);                                 \
  }                                                                                      \
  COMBASE_EXPORT HRESULT DllCanUnloadNow() { return (module).DllCanUnloadNow(); }        \
  COMBASE_EXPORT HRESULT DllRegisterServer() { return (module).DllRegisterServer(); }    \
  COMBASE_EXPORT HRESULT DllUnregisterServer() { return (module).DllUnregisterServer(); }
#define COMBASE_DEFINE_ENTRY_POINTS(module)                                 \
  COMBASE_EXPORT BOOL DllMain(HINSTANCE instance, DWORD reason, void* reserved) { \
    return (module).DllMain(instance, reason, reserved);                    \
  }                                                                         \
  COMBASE_DEFINE_ENTRY_POINTS_EXCEPT_DLLMAIN(module)

#endif  // COMBASE_COM_MODULE_H_
