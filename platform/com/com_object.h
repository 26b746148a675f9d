// The object templates of the class library: thread models and object roots
// (reference count, critical section, FinalConstruct / FinalRelease), the
// interface map with QueryInterface identity, the finished objects
// ComObject<T> (standalone) and ComAggObject<T> (aggregated), the creator
// with the aggregation rule, the co-class base and the object-map entry.
// Header only; tested in tests/platform/com/class_library_test.cc.
//
// A class is written as:
//
//   class CFoo : public ComObjectRootEx<ComMultiThreadModel>,
//                public ComCoClass<CFoo, &CLSID_Foo>,
//                public IFoo, public ISupportErrorInfo {
//    public:
//     static std::span<const ComMapEntry> GetComMap() {
//       static const ComMapEntry map[] = {
//           ComMapEntry::Of<CFoo, IFoo>(IID_IFoo),
//           ComMapEntry::Of<CFoo, IFoo, IDispatch>(IID_IDispatch),
//           ComMapEntry::Of<CFoo, ISupportErrorInfo>(IID_ISupportErrorInfo)};
//       return map;
//     }
//     HRESULT FinalConstruct();  // optional
//     void FinalRelease();       // optional
//   };
//
// and made with ComCreateInstance<CFoo> (what its class factory calls). The
// first map entry is the object's identity: QueryInterface for IID_IUnknown
// answers it, from every interface. Every object locks its module from
// construction to destruction (class_module.h). A failing FinalConstruct
// destroys the new object again (FinalRelease runs, the lock is given back)
// and the failure is the creator's answer.
#ifndef PLATFORM_COM_COM_OBJECT_H_
#define PLATFORM_COM_COM_OBJECT_H_

#include <atomic>
#include <mutex>
#include <new>
#include <span>
#include <type_traits>

#include "platform/com/class_module.h"
#include "platform/com/com_interfaces.h"

// Critical sections: recursive, like the platform's.
class ComCriticalSection {
 public:
  void Lock() { mutex_.lock(); }
  void Unlock() { mutex_.unlock(); }

 private:
  std::recursive_mutex mutex_;
};
class ComFakeCriticalSection {
 public:
  void Lock() {}
  void Unlock() {}
};

// Reference counts changed by interlocked operations.
struct ComMultiThreadModel {
  using Count = std::atomic<LONG>;
  using CriticalSection = ComCriticalSection;
  static LONG Increment(Count& c) { return c.fetch_add(1, std::memory_order_relaxed) + 1; }
  static LONG Decrement(Count& c) { return c.fetch_sub(1, std::memory_order_acq_rel) - 1; }
};
// Plain increment and decrement: objects used from one thread only.
struct ComSingleThreadModel {
  using Count = LONG;
  using CriticalSection = ComFakeCriticalSection;
  static LONG Increment(Count& c) { return ++c; }
  static LONG Decrement(Count& c) { return --c; }
};

// One row of an interface map: the IID and how to reach that interface
// from the class.
struct ComMapEntry {
  const IID* iid;
  IUnknown* (*cast)(void* object);  // `object` is the class (T*)

  // Interface I of class T, answered as Via (a base of I, e.g. IDispatch for
  // a dual interface).
  template <class T, class I, class Via = I>
  static ComMapEntry Of(const IID& iid) {
    return ComMapEntry{&iid, [](void* object) -> IUnknown* {
                         return static_cast<Via*>(static_cast<I*>(static_cast<T*>(object)));
                       }};
  }
};

namespace lumora_com {

// QueryInterface through an interface map; the reference is added through
// the found interface (so an aggregated object counts on its outer object).
inline HRESULT QueryThroughMap(void* object, std::span<const ComMapEntry> map, REFIID riid,
                               void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  if (map.empty()) return E_NOINTERFACE;
  IUnknown* found = nullptr;
  if (riid == IID_IUnknown) {
    found = map[0].cast(object);
  } else {
    for (const ComMapEntry& entry : map) {
      if (*entry.iid == riid) {
        found = entry.cast(object);
        break;
      }
    }
  }
  if (found == nullptr) return E_NOINTERFACE;
  found->AddRef();
  *ppv = found;
  return S_OK;
}

}  // namespace lumora_com

// The object root: count and critical section of the thread model, the
// outer object when aggregated, and the default final construction and
// release.
template <class ThreadModel>
class ComObjectRootEx {
 public:
  using ThreadModelType = ThreadModel;

  LONG InternalAddRef() { return ThreadModel::Increment(m_dwRef); }
  LONG InternalRelease() { return ThreadModel::Decrement(m_dwRef); }
  HRESULT FinalConstruct() { return S_OK; }
  void FinalRelease() {}
  void Lock() { m_critsec.Lock(); }
  void Unlock() { m_critsec.Unlock(); }
  // The outer object's IUnknown while aggregated, else null.
  IUnknown* GetOuterUnknown() const { return m_pOuterUnknown; }

 protected:
  typename ThreadModel::Count m_dwRef{0};
  IUnknown* m_pOuterUnknown = nullptr;
  typename ThreadModel::CriticalSection m_critsec;

  template <class>
  friend class ComContainedObject;
};

// The finished standalone object. It is destroyed only by its last Release
// (or by a failed CreateInstance), which gives the module lock back after
// the whole object is gone, so that as little module code as possible runs
// once the module may be unloaded.
template <class Base>
class ComObject final : public Base {
 public:
  ComObject() { lumora_com::LockCurrentModule(); }
  ~ComObject() override { this->FinalRelease(); }

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    return lumora_com::QueryThroughMap(static_cast<Base*>(this), Base::GetComMap(), riid, ppv);
  }
  ULONG AddRef() override { return static_cast<ULONG>(this->InternalAddRef()); }
  ULONG Release() override {
    const LONG left = this->InternalRelease();
    if (left == 0) Destroy(this);
    return static_cast<ULONG>(left);
  }

  // A new object with no reference yet (count 0), after a successful
  // FinalConstruct; E_OUTOFMEMORY or the FinalConstruct failure otherwise.
  static HRESULT CreateInstance(ComObject** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    auto* object = new (std::nothrow) ComObject();
    if (object == nullptr) return E_OUTOFMEMORY;
    object->InternalAddRef();  // keeps the object alive through FinalConstruct
    const HRESULT hr = object->FinalConstruct();
    object->InternalRelease();
    if (FAILED(hr)) {
      Destroy(object);
      return hr;
    }
    *out = object;
    return S_OK;
  }

 private:
  static void Destroy(ComObject* object) {
    delete object;
    lumora_com::UnlockCurrentModule();
  }
};

// The aggregated part of an object: its interfaces delegate IUnknown to the
// outer object.
template <class Base>
class ComContainedObject final : public Base {
 public:
  explicit ComContainedObject(IUnknown* outer) { this->m_pOuterUnknown = outer; }
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    return this->m_pOuterUnknown->QueryInterface(riid, ppv);
  }
  ULONG AddRef() override { return this->m_pOuterUnknown->AddRef(); }
  ULONG Release() override { return this->m_pOuterUnknown->Release(); }
};

// The inner, non-delegating IUnknown of an aggregated object: the outer
// object holds it and queries it for the inner object's interfaces.
template <class Base>
class ComAggObject final : public IUnknown {
 public:
  explicit ComAggObject(IUnknown* outer) : contained_(outer) { lumora_com::LockCurrentModule(); }
  ~ComAggObject() override { contained_.FinalRelease(); }

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    if (riid == IID_IUnknown) {
      *ppv = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    return lumora_com::QueryThroughMap(static_cast<Base*>(&contained_), Base::GetComMap(), riid,
                                       ppv);
  }
  ULONG AddRef() override { return static_cast<ULONG>(refs_.fetch_add(1) + 1); }
  ULONG Release() override {
    const LONG left = refs_.fetch_sub(1) - 1;
    if (left == 0) Destroy(this);
    return static_cast<ULONG>(left);
  }

  static HRESULT CreateInstance(IUnknown* outer, ComAggObject** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (outer == nullptr) return E_INVALIDARG;
    auto* object = new (std::nothrow) ComAggObject(outer);
    if (object == nullptr) return E_OUTOFMEMORY;
    object->AddRef();
    const HRESULT hr = object->contained_.FinalConstruct();
    object->refs_.fetch_sub(1);
    if (FAILED(hr)) {
      Destroy(object);
      return hr;
    }
    *out = object;
    return S_OK;
  }

 private:
  static void Destroy(ComAggObject* object) {
    delete object;
    lumora_com::UnlockCurrentModule();
  }

  std::atomic<LONG> refs_{0};
  ComContainedObject<Base> contained_;
};

namespace lumora_com {
template <class T>
constexpr bool IsAggregatable() {
  if constexpr (requires { T::kAggregatable; }) {
    return T::kAggregatable;
  } else {
    return true;
  }
}
}  // namespace lumora_com

// The creator of class T (what its class factory calls): without an outer
// object a ComObject<T> answered for `riid`; with one, a ComAggObject<T>,
// allowed only when `riid` is IID_IUnknown and T is aggregatable (otherwise
// CLASS_E_NOAGGREGATION). *ppv is null on failure, and the failed object is
// gone.
template <class T>
HRESULT ComCreateInstance(IUnknown* outer, REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  if (outer != nullptr) {
    if (!lumora_com::IsAggregatable<T>() || riid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
    ComAggObject<T>* object = nullptr;
    const HRESULT hr = ComAggObject<T>::CreateInstance(outer, &object);
    if (FAILED(hr)) return hr;
    object->AddRef();
    const HRESULT qi = object->QueryInterface(riid, ppv);
    object->Release();
    return qi;
  }
  ComObject<T>* object = nullptr;
  const HRESULT hr = ComObject<T>::CreateInstance(&object);
  if (FAILED(hr)) return hr;
  object->AddRef();
  const HRESULT qi = object->QueryInterface(riid, ppv);
  object->Release();
  return qi;
}

// The co-class base: the CLSID, the creator, and error reporting through the
// class's CLSID (see error_support.h for ReportComError).
HRESULT ReportComError(REFCLSID clsid, REFIID iid, const wchar_t* description, HRESULT hr);

template <class T, const CLSID* kClsid>
class ComCoClass {
 public:
  static const CLSID& GetObjectCLSID() { return *kClsid; }
  // A new instance answered for I (no outer object), one reference.
  template <class I>
  static HRESULT CreateInstance(I** out) {
    return ComCreateInstance<T>(nullptr, IidOf<I>(), reinterpret_cast<void**>(out));
  }
  // Installs an error object (GUID `iid`, the class's ProgID as source,
  // `description`) and answers `hr`.
  static HRESULT Error(const wchar_t* description, REFIID iid, HRESULT hr) {
    return ReportComError(*kClsid, iid, description, hr);
  }
};

namespace lumora_com {
template <class T>
std::span<const CATID> CategoriesOf() {
  if constexpr (requires { T::GetCategoryMap(); }) {
    return T::GetCategoryMap();
  } else {
    return {};
  }
}
}  // namespace lumora_com

// The object-map row of class T with its registrar script `script_id`; the
// categories come from T::GetCategoryMap() when T declares it.
template <class T>
ObjectMapEntry ObjectEntry(uint32_t script_id) {
  ObjectMapEntry entry{};
  entry.clsid = &T::GetObjectCLSID();
  entry.registry_script_id = script_id;
  entry.create_instance = &ComCreateInstance<T>;
  entry.categories = lumora_com::CategoriesOf<T>();
  return entry;
}

#endif  // PLATFORM_COM_COM_OBJECT_H_
