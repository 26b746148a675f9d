// The module object and the class library's class factory; see
// class_module.h.
#include "platform/com/class_module.h"

#include <new>
#include <vector>

#include "platform/com/activation.h"
#include "platform/com/categories.h"
#include "platform/com/registrar.h"
#include "platform/com/thread_locale.h"
#include "platform/com/type_library.h"

namespace {

// The factory starts with one reference, which belongs to its maker. The private destructor leaves
// Release as the only way to destroy it, so it must live on the heap.
class ClassFactory final : public IClassFactory {
 public:
  ClassFactory(ComCreatorFunction creator, ComModuleBase* module)
      : creator_(creator), module_(module) {}

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *ppv = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // The decrement's own result decides the deletion. Reading refs_ again could touch an object
    // that another thread has just deleted.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    return creator_(outer, riid, ppv);
  }
  HRESULT LockServer(BOOL lock) override {
    // A factory made without a module accepts the call and locks nothing.
    if (module_ != nullptr) {
      if (lock != 0) {
        module_->Lock();
      } else {
        module_->Unlock();
      }
    }
    return S_OK;
  }

 private:
  ~ClassFactory() override = default;

  std::atomic<ULONG> refs_{1};
  ComCreatorFunction creator_;
  ComModuleBase* module_;
};

}  // namespace

HRESULT CreateComClassFactory(ComCreatorFunction creator, ComModuleBase* module, REFIID riid,
                              void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  if (creator == nullptr) return E_INVALIDARG;
  auto* factory = new (std::nothrow) ClassFactory(creator, module);
  if (factory == nullptr) return E_OUTOFMEMORY;
  // On success the count goes from 1 to 2, and the Release below leaves 1 for the caller. If the
  // interface is refused, that Release takes it from 1 to 0 and deletes the factory, so neither
  // path leaks.
  const HRESULT hr = factory->QueryInterface(riid, ppv);
  factory->Release();
  return hr;
}

ComModuleBase::ComModuleBase(const GUID& appid, std::span<ObjectMapEntry> object_map,
                             const ModuleResourceTable* resources, uint32_t appid_script_id)
    : appid_(appid),
      object_map_(object_map),
      resources_(resources),
      appid_script_id_(appid_script_id) {}

ComModuleBase::~ComModuleBase() = default;

// fetch_add answers the value before the change, hence the + 1: the first lock on an idle module
// answers 1.
LONG ComModuleBase::Lock() { return lock_count_.fetch_add(1, std::memory_order_acq_rel) + 1; }
LONG ComModuleBase::Unlock() { return lock_count_.fetch_sub(1, std::memory_order_acq_rel) - 1; }
LONG ComModuleBase::GetLockCount() const { return lock_count_.load(std::memory_order_acquire); }

BOOL ComModuleBase::DllMain(HINSTANCE instance, DWORD reason, void* reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    // With a null handle nothing is stored, and GetModuleInstance looks the handle up later.
    if (instance != nullptr) {
      instance_.store(instance);
      SetModuleResources(instance, resources_);
    }
    // The flag counts only if SetInitializationFailed ran before this attach. The handle and
    // resources are installed even when the answer is 0.
    return init_failed_ ? 0 : 1;
  }
  if (reason == DLL_PROCESS_DETACH) Term();
  return 1;
}

HINSTANCE ComModuleBase::GetModuleInstance() {
  HINSTANCE instance = instance_.load();
  if (instance == nullptr) {
    // The look-up goes by the address of this object, so the object has to be a static of the
    // module. The resource table is installed here as well, because DllMain has not done it on
    // this path.
    instance = ModuleHandleFromAddress(this);
    if (instance != nullptr) {
      instance_.store(instance);
      SetModuleResources(instance, resources_);
    }
  }
  return instance;
}

// Moves the cached pointers out under the mutex and releases them after it is dropped, so code run
// by a final Release can take map_mutex_ without deadlock. A second call finds the entries empty
// and does nothing; a later DllGetClassObject would fill them again.
void ComModuleBase::Term() {
  std::vector<IUnknown*> objects;
  {
    std::lock_guard<std::mutex> lock(map_mutex_);
    for (ObjectMapEntry& entry : object_map_) {
      if (entry.class_object != nullptr) objects.push_back(entry.class_object);
      entry.class_object = nullptr;
    }
  }
  for (IUnknown* object : objects) object->Release();
}

HRESULT ComModuleBase::DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  for (ObjectMapEntry& entry : object_map_) {
    // Entries without a CLSID are passed over. The first match decides the result, so a second
    // entry with the same CLSID is not reached.
    if (entry.clsid == nullptr || *entry.clsid != clsid) continue;
    IUnknown* object = nullptr;
    {
      // The mutex stays held while the class object is made, so threads racing for the first use
      // share one object. The mutex is not recursive: create_class_object must not call back into
      // this module's DllGetClassObject or Term.
      std::lock_guard<std::mutex> lock(map_mutex_);
      if (entry.class_object == nullptr) {
        if (entry.create_class_object == nullptr) return CLASS_E_CLASSNOTAVAILABLE;
        void* made = nullptr;
        const HRESULT hr =
            entry.create_class_object(entry.create_instance, this, IID_IUnknown, &made);
        if (FAILED(hr)) return hr;
        // The map entry takes over the reference that the creation answered, and Term gives it
        // back.
        entry.class_object = static_cast<IUnknown*>(made);
      }
      object = entry.class_object;
      // This extra reference is taken under the mutex so that a Term on another thread cannot
      // destroy the object before QueryInterface runs. For a new class object the count goes 1
      // (map), 2 here, 3 with the caller's interface, and back to 2 after the Release.
      object->AddRef();
    }
    const HRESULT hr = object->QueryInterface(riid, ppv);
    object->Release();
    return hr;
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT ComModuleBase::DllCanUnloadNow() { return GetLockCount() == 0 ? S_OK : S_FALSE; }

HRESULT ComModuleBase::UpdateRegistryFromResource(uint32_t id, bool do_register) {
  HINSTANCE instance = GetModuleInstance();
  const wchar_t* script = FindRegistryScript(instance, id);
  if (script == nullptr) return REGISTRAR_E_NOSCRIPT;
  const RegistrarReplacement replacements[] = {
      {L"MODULE", GetModulePath(instance)},
      {L"APPID", GuidToString(appid_)},
  };
  return RunRegistrarScript(script, replacements, do_register);
}

HRESULT ComModuleBase::RegisterServer(bool type_library) {
  HRESULT hr = UpdateRegistryFromResource(appid_script_id_, true);
  if (FAILED(hr)) return hr;
  for (const ObjectMapEntry& entry : object_map_) {
    // A class with script id 0 is skipped here but can still register its categories below.
    if (entry.registry_script_id != 0) {
      hr = UpdateRegistryFromResource(entry.registry_script_id, true);
      if (FAILED(hr)) return hr;
    }
    if (!entry.categories.empty() && entry.clsid != nullptr) {
      hr = RegisterClassImplCategories(*entry.clsid, static_cast<ULONG>(entry.categories.size()),
                                       entry.categories.data());
      if (FAILED(hr)) return hr;
    }
  }
  if (!type_library) return S_OK;
  HINSTANCE instance = GetModuleInstance();
  const TypeLibDescription* library = FindTypeLibrary(instance);
  if (library == nullptr) return TYPE_E_CANTLOADLIBRARY;
  return RegisterTypeLibDescription(*library, GetModulePath(instance));
}

HRESULT ComModuleBase::UnregisterServer(bool type_library) {
  HRESULT hr = S_OK;
  for (const ObjectMapEntry& entry : object_map_) {
    // Categories go before the script, the reverse of RegisterServer, because their keys lie under
    // the class's CLSID key, which the script may itself remove.
    if (!entry.categories.empty() && entry.clsid != nullptr) {
      hr = UnRegisterClassImplCategories(*entry.clsid, static_cast<ULONG>(entry.categories.size()),
                                         entry.categories.data());
      if (FAILED(hr)) return hr;
    }
    if (entry.registry_script_id != 0) {
      hr = UpdateRegistryFromResource(entry.registry_script_id, false);
      if (FAILED(hr)) return hr;
    }
  }
  if (type_library) {
    const TypeLibDescription* library = FindTypeLibrary(GetModuleInstance());
    if (library == nullptr) return TYPE_E_CANTLOADLIBRARY;
    hr = UnRegisterTypeLibDescription(*library);
    if (FAILED(hr)) return hr;
  }
  // Reached only when every step above succeeded, so the AppID script, the first to run when
  // registering, is the last to be undone.
  return UpdateRegistryFromResource(appid_script_id_, false);
}

HRESULT ComModuleBase::DllRegisterServer() {
  const LCID saved = GetThreadLocale();
  SetThreadLocale(LOCALE_SYSTEM_DEFAULT);
  const HRESULT hr = RegisterServer(true);
  SetThreadLocale(saved);
  return hr;
}

HRESULT ComModuleBase::DllUnregisterServer() {
  const LCID saved = GetThreadLocale();
  SetThreadLocale(LOCALE_SYSTEM_DEFAULT);
  const HRESULT hr = UnregisterServer(true);
  SetThreadLocale(saved);
  return hr;
}
