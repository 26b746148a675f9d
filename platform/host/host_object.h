// Internal to platform/host: the helpers every host class shares: making a
// module-internal object answered for one interface, and the storage of a
// property that stores what is put and answers it on get.
#ifndef PLATFORM_HOST_HOST_OBJECT_H_
#define PLATFORM_HOST_HOST_OBJECT_H_

#include "platform/com/bstr.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"

// A new object of class T, prepared by `init(T&)` before anyone sees it, and
// answered for interface I with one reference for the caller. E_POINTER for a
// null out-pointer; *out is null on failure.
template <class T, class I, class Init>
HRESULT CreateHostObject(I** out, Init&& init) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  ComObject<T>* object = nullptr;
  HRESULT hr = ComObject<T>::CreateInstance(&object);
  if (FAILED(hr)) return hr;
  object->AddRef();
  init(static_cast<T&>(*object));
  hr = object->QueryInterface(IidOf<I>(), reinterpret_cast<void**>(out));
  object->Release();
  return hr;
}

// A stored property value: numbers and flags start at 0, texts at null.
template <class T>
class HostProperty {
 public:
  HRESULT Get(T* out) const {
    if (out == nullptr) return E_POINTER;
    *out = value_;
    return S_OK;
  }
  HRESULT Put(T value) {
    value_ = value;
    return S_OK;
  }

 private:
  T value_{};
};

// A text is copied in and out (embedded zeros included); a null text put
// reads back as null.
template <>
class HostProperty<BSTR> {
 public:
  HRESULT Get(BSTR* out) const {
    if (out == nullptr) return E_POINTER;
    if (value_.Get() == nullptr) {
      *out = nullptr;
      return S_OK;
    }
    BSTR copy = value_.Copy();
    if (copy == nullptr) return E_OUTOFMEMORY;
    *out = copy;
    return S_OK;
  }
  HRESULT Put(BSTR value) {
    if (value == nullptr) {
      value_.Attach(nullptr);
      return S_OK;
    }
    BSTR copy = SysAllocStringLen(value, SysStringLen(value));
    if (copy == nullptr) return E_OUTOFMEMORY;
    value_.Attach(copy);
    return S_OK;
  }

 private:
  ComBstr value_;
};

// The two members and the storage of one row of a property table
// (P(dispid, Type, Name), see interfaces/interface_tables.h).
#define HOST_PROPERTY_MEMBERS(dispid, Type, Name)                                  \
  HRESULT get_##Name(Type* pVal) override { return m_##Name.Get(pVal); }            \
  HRESULT put_##Name(Type newVal) override { return m_##Name.Put(newVal); }         \
  HostProperty<Type> m_##Name;

#endif  // PLATFORM_HOST_HOST_OBJECT_H_
