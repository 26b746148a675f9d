// Activation, the class-object cache and module loading; see activation.h.
//
// Locks: the cache is a shared mutex, taken exclusively to add or drop
// entries. Each thread keeps a few recently used entries of its own, tagged
// with the cache generation; CoFreeUnusedLibraries and CoRegisterClassObject
// raise the generation, which empties every thread's entries at their next
// use. A creation through a cached class object raises its module's
// in-flight count and then checks the generation again; CoFreeUnusedLibraries
// raises the generation and then reads the in-flight counts (both
// sequentially consistent), so either the creation sees the new generation
// and takes the slow path, or the unloader sees it in flight and keeps the
// module. Loading and unloading modules run under one recursive loader
// lock, so a module's DllMain or DllRegisterServer may itself activate
// classes. Classes registered with CoRegisterClassObject are never in the
// per-thread entries and are looked up first on the slow path.
#include "platform/com/activation.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

#include "platform/com/bstr.h"
#include "platform/com/module_table.h"
#include "platform/com/registry.h"

namespace {

struct CachedClass {
  IClassFactory* factory;   // one reference held by the cache
  ComModuleRecord* module;
};

struct ThreadState {
  int init_count = 0;
  DWORD model = COINIT_APARTMENTTHREADED;
  // Recently used cache entries, valid while `generation` is current.
  static constexpr int kEntries = 8;
  uint64_t generation = 0;
  int used = 0;
  int next = 0;
  GUID clsids[kEntries];
  CachedClass classes[kEntries];
};
// Initial-exec: the runtime is always linked at load time, so its
// thread-local state sits in static TLS and is reached without a call.
__attribute__((tls_model("initial-exec"))) thread_local ThreadState t_thread;

struct RegisteredClass {
  CLSID clsid;
  IClassFactory* factory;   // one reference held until revoked
  DWORD cookie;
};

struct ActivationState {
  std::shared_mutex cache_mutex;
  std::unordered_map<GUID, CachedClass, GuidHash> cache;
  std::atomic<uint64_t> generation{1};

  std::mutex registered_mutex;
  std::vector<RegisteredClass> registered;
  std::atomic<int> registered_count{0};
  DWORD next_cookie = 1;

  std::recursive_mutex loader_mutex;
  std::vector<ComModuleRecord*> loaded;
};

ActivationState& State() {
  static ActivationState* state = new ActivationState();  // never destroyed: see below
  // Left alive at exit on purpose: releasing cached class objects during
  // static destruction would call into modules whose statics are gone.
  return *state;
}

// A class object borrowed for one activation: either a registered one (with
// a reference) or a cached one (with its module's in-flight count raised).
struct BorrowedClass {
  IClassFactory* factory = nullptr;
  ComModuleRecord* module = nullptr;
  bool referenced = false;

  ~BorrowedClass() {
    if (referenced && factory != nullptr) factory->Release();
    if (module != nullptr) module->in_flight.fetch_sub(1, std::memory_order_seq_cst);
  }
};

HRESULT Win32Failure(uint32_t error) { return HRESULT_FROM_WIN32(error); }

// Loads the module file of `record` unless the runtime holds it already, and
// calls its DllMain for the attach. Loader lock held.
HRESULT EnsureLoaded(ComModuleRecord* record) {
  if (record->dl != nullptr) return S_OK;
  void* dl = ::dlopen(record->os_path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (dl == nullptr) return Win32Failure(ERROR_MOD_NOT_FOUND);
  auto dll_main = reinterpret_cast<DllMainFunction>(::dlsym(dl, "DllMain"));
  record->dl = dl;
  record->dll_main = dll_main;
  record->get_class_object =
      reinterpret_cast<DllGetClassObjectFunction>(::dlsym(dl, "DllGetClassObject"));
  record->can_unload_now =
      reinterpret_cast<DllCanUnloadNowFunction>(::dlsym(dl, "DllCanUnloadNow"));
  if (dll_main != nullptr && dll_main(record, DLL_PROCESS_ATTACH, nullptr) == 0) {
    SetModuleResources(record, nullptr);
    record->dl = nullptr;
    record->dll_main = nullptr;
    record->get_class_object = nullptr;
    record->can_unload_now = nullptr;
    ::dlclose(dl);
    return Win32Failure(ERROR_DLL_INIT_FAILED);
  }
  State().loaded.push_back(record);
  return S_OK;
}

// Finds the record of a module path in either form; the file must exist.
HRESULT RecordForPath(const std::wstring& path, ComModuleRecord** record) {
  const std::string canonical = lumora_com::CanonicalPath(lumora_com::ModuleOsPath(path));
  if (canonical.empty()) return Win32Failure(ERROR_MOD_NOT_FOUND);
  *record = lumora_com::FindOrAddModule(canonical);
  return S_OK;
}

// Slow path: registry, module, DllGetClassObject, cache. On success the
// module's in-flight count is raised for the caller.
HRESULT LoadClass(REFCLSID clsid, BorrowedClass* borrowed) {
  ActivationState& state = State();
  std::lock_guard<std::recursive_mutex> loader(state.loader_mutex);
  {
    std::shared_lock<std::shared_mutex> lock(state.cache_mutex);
    auto it = state.cache.find(clsid);
    if (it != state.cache.end()) {
      it->second.module->in_flight.fetch_add(1, std::memory_order_seq_cst);
      borrowed->factory = it->second.factory;
      borrowed->module = it->second.module;
      return S_OK;
    }
  }
  std::wstring path;
  if (FAILED(lumora_com::Registry::Instance().GetValue(
          L"HKCR\\CLSID\\" + GuidToString(clsid) + L"\\InprocServer32", L"", &path)) ||
      path.empty()) {
    return REGDB_E_CLASSNOTREG;
  }
  ComModuleRecord* record = nullptr;
  HRESULT hr = RecordForPath(path, &record);
  if (FAILED(hr)) return hr;
  hr = EnsureLoaded(record);
  if (FAILED(hr)) return hr;
  if (record->get_class_object == nullptr) return CO_E_ERRORINDLL;
  void* object = nullptr;
  hr = record->get_class_object(clsid, IID_IClassFactory, &object);
  if (FAILED(hr)) return hr;
  if (object == nullptr) return CO_E_ERRORINDLL;
  auto* factory = static_cast<IClassFactory*>(object);
  {
    std::unique_lock<std::shared_mutex> lock(state.cache_mutex);
    state.cache[clsid] = CachedClass{factory, record};
  }
  record->in_flight.fetch_add(1, std::memory_order_seq_cst);
  borrowed->factory = factory;
  borrowed->module = record;
  return S_OK;
}

// The per-thread entries: a hit raises the module's in-flight count and
// answers true when the generation is still the one the entry was taken in.
bool BorrowFromThread(ThreadState& thread, ActivationState& state, REFCLSID clsid,
                      BorrowedClass* borrowed) {
  const uint64_t generation = state.generation.load(std::memory_order_seq_cst);
  if (thread.generation != generation) {
    thread.generation = generation;
    thread.used = 0;
    thread.next = 0;
    return false;
  }
  for (int i = 0; i < thread.used; ++i) {
    if (thread.clsids[i] == clsid) {
      ComModuleRecord* module = thread.classes[i].module;
      module->in_flight.fetch_add(1, std::memory_order_seq_cst);
      if (state.generation.load(std::memory_order_seq_cst) != generation) {
        module->in_flight.fetch_sub(1, std::memory_order_seq_cst);
        return false;
      }
      borrowed->factory = thread.classes[i].factory;
      borrowed->module = module;
      return true;
    }
  }
  return false;
}

void RememberInThread(ThreadState& thread, uint64_t generation, REFCLSID clsid,
                      const CachedClass& cached) {
  if (thread.generation != generation) {
    thread.generation = generation;
    thread.used = 0;
    thread.next = 0;
  }
  const int slot = thread.used < ThreadState::kEntries ? thread.used++ : thread.next;
  thread.next = (slot + 1) % ThreadState::kEntries;
  thread.clsids[slot] = clsid;
  thread.classes[slot] = cached;
}

HRESULT BorrowClass(ThreadState& thread, REFCLSID clsid, DWORD context,
                    BorrowedClass* borrowed) {
  if ((context & CLSCTX_INPROC_SERVER) == 0) return REGDB_E_CLASSNOTREG;
  ActivationState& state = State();
  if (BorrowFromThread(thread, state, clsid, borrowed)) return S_OK;
  // Read before the look-up: an entry remembered under this generation is
  // dropped at the next use if an unloader raised it meanwhile.
  const uint64_t generation = state.generation.load(std::memory_order_seq_cst);
  if (state.registered_count.load(std::memory_order_acquire) > 0) {
    std::lock_guard<std::mutex> lock(state.registered_mutex);
    for (const RegisteredClass& entry : state.registered) {
      if (entry.clsid == clsid) {
        entry.factory->AddRef();
        borrowed->factory = entry.factory;
        borrowed->referenced = true;
        return S_OK;
      }
    }
  }
  {
    std::shared_lock<std::shared_mutex> lock(state.cache_mutex);
    auto it = state.cache.find(clsid);
    if (it != state.cache.end()) {
      it->second.module->in_flight.fetch_add(1, std::memory_order_seq_cst);
      borrowed->factory = it->second.factory;
      borrowed->module = it->second.module;
      RememberInThread(thread, generation, clsid, it->second);
      return S_OK;
    }
  }
  const HRESULT hr = LoadClass(clsid, borrowed);
  if (SUCCEEDED(hr)) {
    RememberInThread(thread, generation, clsid, CachedClass{borrowed->factory, borrowed->module});
  }
  return hr;
}

}  // namespace

HRESULT CoInitialize(void* reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

HRESULT CoInitializeEx(void* reserved, DWORD model) {
  if (model != COINIT_APARTMENTTHREADED && model != COINIT_MULTITHREADED) return E_INVALIDARG;
  if (t_thread.init_count > 0) {
    if (t_thread.model != model) return RPC_E_CHANGED_MODE;
    ++t_thread.init_count;
    return S_FALSE;
  }
  t_thread.model = model;
  t_thread.init_count = 1;
  return S_OK;
}

void CoUninitialize() {
  if (t_thread.init_count > 0) --t_thread.init_count;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid,
                         void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  ThreadState& thread = t_thread;
  if (thread.init_count == 0) return CO_E_NOTINITIALIZED;
  BorrowedClass borrowed;
  const HRESULT hr = BorrowClass(thread, clsid, context, &borrowed);
  if (FAILED(hr)) return hr;
  return borrowed.factory->CreateInstance(outer, riid, ppv);
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* server_info, REFIID riid,
                         void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  ThreadState& thread = t_thread;
  if (thread.init_count == 0) return CO_E_NOTINITIALIZED;
  BorrowedClass borrowed;
  const HRESULT hr = BorrowClass(thread, clsid, context, &borrowed);
  if (FAILED(hr)) return hr;
  return borrowed.factory->QueryInterface(riid, ppv);
}

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* class_object, DWORD context, DWORD flags,
                              DWORD* cookie) {
  if (class_object == nullptr || cookie == nullptr) return E_INVALIDARG;
  *cookie = 0;
  void* factory = nullptr;
  if (FAILED(class_object->QueryInterface(IID_IClassFactory, &factory))) return E_INVALIDARG;
  ActivationState& state = State();
  std::lock_guard<std::mutex> lock(state.registered_mutex);
  for (const RegisteredClass& entry : state.registered) {
    if (entry.clsid == clsid) {
      static_cast<IClassFactory*>(factory)->Release();
      return CO_E_OBJISREG;
    }
  }
  *cookie = state.next_cookie++;
  state.registered.push_back({clsid, static_cast<IClassFactory*>(factory), *cookie});
  state.registered_count.store(static_cast<int>(state.registered.size()));
  // Threads may remember the class from the registry: make them look again.
  state.generation.fetch_add(1, std::memory_order_seq_cst);
  return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie) {
  ActivationState& state = State();
  IClassFactory* factory = nullptr;
  {
    std::lock_guard<std::mutex> lock(state.registered_mutex);
    auto it = std::find_if(state.registered.begin(), state.registered.end(),
                           [cookie](const RegisteredClass& e) { return e.cookie == cookie; });
    if (it == state.registered.end()) return E_INVALIDARG;
    factory = it->factory;
    state.registered.erase(it);
    state.registered_count.store(static_cast<int>(state.registered.size()));
  }
  factory->Release();
  return S_OK;
}

void CoFreeUnusedLibraries() { CoFreeUnusedLibrariesEx(0, 0); }

void CoFreeUnusedLibrariesEx(DWORD delay_ms, DWORD reserved) {
  ActivationState& state = State();
  const auto now = std::chrono::steady_clock::now();
  std::lock_guard<std::recursive_mutex> loader(state.loader_mutex);
  std::vector<ComModuleRecord*> unload;
  std::vector<IClassFactory*> released;
  {
    std::unique_lock<std::shared_mutex> lock(state.cache_mutex);
    // Every thread's remembered entries become stale before the in-flight
    // counts are read (see the comment at the top).
    state.generation.fetch_add(1, std::memory_order_seq_cst);
    for (ComModuleRecord* record : state.loaded) {
      if (record->in_flight.load(std::memory_order_seq_cst) != 0 ||
          record->can_unload_now == nullptr || record->can_unload_now() != S_OK) {
        record->idle_seen = false;
        continue;
      }
      if (!record->idle_seen) {
        record->idle_seen = true;
        record->idle_since = now;
      }
      if (now - record->idle_since < std::chrono::milliseconds(delay_ms)) continue;
      record->idle_seen = false;
      unload.push_back(record);
      for (auto it = state.cache.begin(); it != state.cache.end();) {
        if (it->second.module == record) {
          released.push_back(it->second.factory);
          it = state.cache.erase(it);
        } else {
          ++it;
        }
      }
    }
  }
  for (IClassFactory* factory : released) factory->Release();
  for (ComModuleRecord* record : unload) {
    if (record->dll_main != nullptr) record->dll_main(record, DLL_PROCESS_DETACH, nullptr);
    SetModuleResources(record, nullptr);
    void* dl = record->dl;
    record->dl = nullptr;
    record->dll_main = nullptr;
    record->get_class_object = nullptr;
    record->can_unload_now = nullptr;
    state.loaded.erase(std::find(state.loaded.begin(), state.loaded.end(), record));
    ::dlclose(dl);
  }
}

HRESULT CLSIDFromProgID(LPCOLESTR progid, CLSID* clsid) {
  if (progid == nullptr || clsid == nullptr) return E_INVALIDARG;
  std::wstring name = lumora_com::Utf16ToWide(progid);
  auto& registry = lumora_com::Registry::Instance();
  // A version-independent ProgID normally has its own CLSID key; CurVer is
  // followed only when it does not (a few hops at most, so a loop ends).
  for (int hop = 0; hop < 4; ++hop) {
    if (name.empty() || name.find(L'\\') != std::wstring::npos) return CO_E_CLASSSTRING;
    std::wstring text;
    if (SUCCEEDED(registry.GetValue(L"HKCR\\" + name + L"\\CLSID", L"", &text))) {
      return GuidFromString(text, clsid) && text.size() == 38 ? S_OK : CO_E_CLASSSTRING;
    }
    if (FAILED(registry.GetValue(L"HKCR\\" + name + L"\\CurVer", L"", &text))) break;
    name = text;
  }
  return CO_E_CLASSSTRING;
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progid) {
  if (progid == nullptr) return E_INVALIDARG;
  *progid = nullptr;
  std::wstring text;
  if (FAILED(lumora_com::Registry::Instance().GetValue(
          L"HKCR\\CLSID\\" + GuidToString(clsid) + L"\\ProgID", L"", &text))) {
    return REGDB_E_CLASSNOTREG;
  }
  const std::u16string units = lumora_com::WideToUtf16(text);
  auto* out = static_cast<LPOLESTR>(CoTaskMemAlloc((units.size() + 1) * sizeof(OLECHAR)));
  if (out == nullptr) return E_OUTOFMEMORY;
  units.copy(out, units.size());
  out[units.size()] = 0;
  *progid = out;
  return S_OK;
}

void* CoTaskMemAlloc(size_t bytes) { return std::malloc(bytes == 0 ? 1 : bytes); }
void* CoTaskMemRealloc(void* block, size_t bytes) {
  return std::realloc(block, bytes == 0 ? 1 : bytes);
}
void CoTaskMemFree(void* block) { std::free(block); }

namespace {

HRESULT CallServerEntry(const std::wstring& path, const char* entry) {
  ActivationState& state = State();
  std::lock_guard<std::recursive_mutex> loader(state.loader_mutex);
  ComModuleRecord* record = nullptr;
  HRESULT hr = RecordForPath(path, &record);
  if (FAILED(hr)) return hr;
  hr = EnsureLoaded(record);
  if (FAILED(hr)) return hr;
  auto function = reinterpret_cast<DllRegisterServerFunction>(::dlsym(record->dl, entry));
  if (function == nullptr) return Win32Failure(ERROR_PROC_NOT_FOUND);
  return function();
}

}  // namespace

HRESULT RegisterServerModule(const std::wstring& path) {
  return CallServerEntry(path, "DllRegisterServer");
}

HRESULT UnregisterServerModule(const std::wstring& path) {
  return CallServerEntry(path, "DllUnregisterServer");
}

HMODULE FindLoadedModule(const std::wstring& path) {
  const std::string canonical = lumora_com::CanonicalPath(lumora_com::ModuleOsPath(path));
  if (canonical.empty()) return nullptr;
  ActivationState& state = State();
  std::lock_guard<std::recursive_mutex> loader(state.loader_mutex);
  for (ComModuleRecord* record : state.loaded) {
    if (record->os_path == canonical) return record;
  }
  return nullptr;
}
