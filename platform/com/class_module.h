// The module object of the class library: one global per module, holding the
// module's lock count, its object map and its resource table, and giving the
// module's exported entry points their behaviour (DllMain, DllGetClassObject,
// DllCanUnloadNow, DllRegisterServer, DllUnregisterServer). Tested in
// tests/platform/com/class_module_test.cc and, loaded as a real module,
// activation_test.cc.
//
// A module declares (names are examples):
//
//   ObjectMapEntry g_object_map[] = {ObjectEntry<CFoo>(102), ObjectEntry<CBar>(103)};
//   CFooModule g_module(kAppId, g_object_map, &kResources);   // CFooModule :
//                                                  //   ComDllModuleT<CFooModule>
//   extern "C" BOOL DllMain(HINSTANCE h, DWORD r, void* p) { return g_module.DllMain(h, r, p); }
//   extern "C" HRESULT DllGetClassObject(REFCLSID c, REFIID i, void** p) {
//     return g_module.DllGetClassObject(c, i, p); }
//   ... DllCanUnloadNow, DllRegisterServer, DllUnregisterServer likewise.
//
// The lock count: every live object of the module (ComObject<T>, ComAggObject<T>)
// holds one lock from construction to destruction, IClassFactory::LockServer(1)
// one more; DllCanUnloadNow answers S_OK only at 0. Changed only by interlocked
// operations.
//
// Each module has its own copy of the "current module" pointer (hidden from
// the other shared objects), set by the ComDllModuleT constructor, which the
// object templates lock. A class handed to the object templates must be
// defined in exactly one module, so that its template code is that module's.
#ifndef PLATFORM_COM_CLASS_MODULE_H_
#define PLATFORM_COM_CLASS_MODULE_H_

#include <atomic>
#include <mutex>
#include <span>

#include "platform/com/com_interfaces.h"
#include "platform/com/module.h"

class ComModuleBase;

// Creates an instance of a class: the creator of the object templates.
using ComCreatorFunction = HRESULT (*)(IUnknown* outer, REFIID riid, void** ppv);
// Creates a class object for `creator` that locks `module` in LockServer.
using ComClassObjectFunction = HRESULT (*)(ComCreatorFunction creator, ComModuleBase* module,
                                           REFIID riid, void** ppv);

// The class library's class factory: CreateInstance calls `creator` (which
// enforces the aggregation rule), LockServer locks and unlocks `module`.
// Holding a reference to it does not lock the module.
HRESULT CreateComClassFactory(ComCreatorFunction creator, ComModuleBase* module, REFIID riid,
                              void** ppv);

// One class of a module.
struct ObjectMapEntry {
  const CLSID* clsid;
  uint32_t registry_script_id;             // REGISTRY resource of the class; 0: none
  ComCreatorFunction create_instance;
  std::span<const CATID> categories;       // implemented component categories
  ComClassObjectFunction create_class_object = &CreateComClassFactory;
  IUnknown* class_object = nullptr;        // made on first use, kept until detach
};

constexpr HRESULT TYPE_E_CANTLOADLIBRARY = MakeHResult(0x80029C4Au);

class ComModuleBase {
 public:
  // `object_map` and `resources` must outlive the module object (module
  // statics do). The AppID text replaces %APPID% in the module's scripts.
  ComModuleBase(const GUID& appid, std::span<ObjectMapEntry> object_map,
                const ModuleResourceTable* resources, uint32_t appid_script_id = 101);
  virtual ~ComModuleBase();
  ComModuleBase(const ComModuleBase&) = delete;
  ComModuleBase& operator=(const ComModuleBase&) = delete;

  // Interlocked; answer the new count.
  LONG Lock();
  LONG Unlock();
  LONG GetLockCount() const;

  // Process attach: remembers the handle, installs the resource table and
  // answers 0 when the initialisation-failed flag is set, else 1. Process
  // detach: releases the cached class objects; 1. Other reasons: 1.
  BOOL DllMain(HINSTANCE instance, DWORD reason, void* reserved);
  // Finds the CLSID in the object map (CLASS_E_CLASSNOTAVAILABLE if absent),
  // makes the class object on first use (kept in the map entry) and answers
  // its interface `riid`. E_POINTER for a null out-pointer.
  HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv);
  // S_OK when the lock count is 0, else S_FALSE.
  HRESULT DllCanUnloadNow();
  // Registration with the thread locale set to LOCALE_SYSTEM_DEFAULT and
  // restored afterwards on every path: RegisterServer(true) /
  // UnregisterServer(true).
  HRESULT DllRegisterServer();
  HRESULT DllUnregisterServer();
  // The AppID script, then for each class in map order its script and its
  // categories, stopping at the first failure; then, with `type_library`,
  // the module's type library (TYPE_E_CANTLOADLIBRARY when it has none).
  HRESULT RegisterServer(bool type_library);
  // For each class: its categories, then its script (unregister mode); then
  // the type library; only if all succeeded, the AppID script. Stops at the
  // first failure.
  HRESULT UnregisterServer(bool type_library);
  // Runs REGISTRY resource `id` with %MODULE% (the module's path) and
  // %APPID%; REGISTRAR_E_NOSCRIPT when the module has no such resource.
  HRESULT UpdateRegistryFromResource(uint32_t id, bool do_register);

  // The module's handle: from DllMain, or found from the module's own
  // address when the code runs without having been loaded as a module.
  HINSTANCE GetModuleInstance();
  const GUID& GetAppId() const { return appid_; }
  // The initialisation-failed flag answered by the process attach.
  void SetInitializationFailed(bool failed) { init_failed_ = failed; }
  // Releases the cached class objects (done at process detach).
  void Term();

 private:
  std::atomic<LONG> lock_count_{0};
  GUID appid_;
  std::span<ObjectMapEntry> object_map_;
  const ModuleResourceTable* resources_;
  uint32_t appid_script_id_;
  std::atomic<HINSTANCE> instance_{nullptr};
  bool init_failed_ = false;
  std::mutex map_mutex_;  // guards the class objects of the map entries
};

namespace lumora_com {

// This module's own module object (each shared object has its own copy).
__attribute__((visibility("hidden"))) inline ComModuleBase* g_current_module = nullptr;
// Locks taken by objects of code that has no module object (a program).
__attribute__((visibility("hidden"))) inline std::atomic<LONG> g_unowned_locks{0};

__attribute__((visibility("hidden"))) inline LONG LockCurrentModule() {
  ComModuleBase* module = g_current_module;
  return module != nullptr ? module->Lock() : ++g_unowned_locks;
}
__attribute__((visibility("hidden"))) inline LONG UnlockCurrentModule() {
  ComModuleBase* module = g_current_module;
  return module != nullptr ? module->Unlock() : --g_unowned_locks;
}

}  // namespace lumora_com

// The module class of a module derives from ComDllModuleT<itself>; its
// constructor makes the object this module's current module.
template <class T>
class ComDllModuleT : public ComModuleBase {
 public:
  ComDllModuleT(const GUID& appid, std::span<ObjectMapEntry> object_map,
                const ModuleResourceTable* resources, uint32_t appid_script_id = 101)
      : ComModuleBase(appid, object_map, resources, appid_script_id) {
    lumora_com::g_current_module = this;
  }
  ~ComDllModuleT() override {
    if (lumora_com::g_current_module == this) lumora_com::g_current_module = nullptr;
  }
};

#endif  // PLATFORM_COM_CLASS_MODULE_H_
