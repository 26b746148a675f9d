// Table-driven IDispatch of the class library. Each dual interface is
// described once as a static table of its members (dispid, name, kind); the
// entry for a member is generated from the member function itself, which
// gives the parameter types and the code that converts the Invoke arguments,
// calls the member through the interface and converts the result back.
// Tested in tests/platform/com/dispatch_test.cc.
//
//   std::span<const DispatchMember> FooMembers() {
//     static const DispatchMember members[] = {
//         DispPropGet<&IFoo::get_Name>(1, L"Name"),
//         DispPropPut<&IFoo::put_Name>(1, L"Name"),
//         DispMethodRetval<&IFoo::SupportTraining>(5, L"SupportTraining"),
//         DispMethod<&IFoo::StartTraining>(6, L"StartTraining")};
//     return members;
//   }
//   class CFoo : ..., public DispatchImpl<IFoo, &FooMembers> { ... };
//
// Parameter types a member may have, and what Invoke accepts for them:
//   in  LONG / enum            VT_I4 (and whatever VariantChangeType turns into it)
//   in  double                 VT_R8 (likewise)
//   in  VARIANT_BOOL           VT_BOOL (likewise; any nonzero number is VARIANT_TRUE)
//   in  BSTR                   VT_BSTR (likewise); the member gets a copy that
//                              Invoke frees afterwards
//   in  I* (an interface)      VT_DISPATCH / VT_UNKNOWN (null allowed), queried for I
//   in  SAFEARRAY*             any VT_ARRAY; the caller's array, not copied
//   in  VARIANT                any; a copy (VT_BYREF resolved) that Invoke clears
//   out T* (T one of the above) VT_BYREF | the type of T (the caller's storage is
//                              used directly), or VT_BYREF | VT_VARIANT (Invoke
//                              converts in and writes the result back into that
//                              variant; a BSTR, interface or array starts null,
//                              so the member sees an [out] parameter)
//   VARIANT*                   VT_BYREF | VT_VARIANT, passed through
// A member with a retval ("Retval" helpers and every property get) has its
// last parameter as the result: not passed by the caller, stored into
// Invoke's result variant (or freed when the caller gave none). Other types
// (e.g. pointer-sized stream handles) do not compile: such members are not
// reachable through Invoke and stay out of the table.
//
// Invoke: riid must be IID_NULL (DISP_E_UNKNOWNINTERFACE). The member is
// chosen by dispid and kind: a put by DISPATCH_PROPERTYPUT or ..PUTREF (one
// named argument DISPID_PROPERTYPUT, or none), otherwise a method when
// DISPATCH_METHOD is set, else a property get; none: DISP_E_MEMBERNOTFOUND.
// Other named arguments: DISP_E_NONAMEDARGS. The argument count must match
// (DISP_E_BADPARAMCOUNT). An argument that cannot be converted answers
// DISP_E_TYPEMISMATCH with its rgvarg index in *arg_error, and the member is
// not called. When the member fails: with an EXCEPINFO, Invoke fills it (scode
// = the failure; source, description, help file and context from the
// thread's error object, which is taken) and answers DISP_E_EXCEPTION;
// without one it answers the member's failure and leaves the error object in
// place. GetTypeInfoCount answers 0 (no type information objects);
// GetIDsOfNames finds member names regardless of letter case (parameter
// names are not known: DISP_E_UNKNOWNNAME).
#ifndef PLATFORM_COM_DISPATCH_H_
#define PLATFORM_COM_DISPATCH_H_

#include <span>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/com/bstr.h"
#include "platform/com/com_interfaces.h"
#include "platform/com/safearray.h"
#include "platform/com/variant.h"

// One row of an interface's dispatch table.
struct DispatchMember {
  DISPID dispid;
  const wchar_t* name;
  WORD kind;        // DISPATCH_METHOD, DISPATCH_PROPERTYGET, _PROPERTYPUT or _PROPERTYPUTREF
  UINT arg_count;   // arguments the caller passes (the retval not counted)
  // Converts rgvarg (reverse order, arg_count entries), calls the member on
  // `object` (the interface pointer), stores the result; *called tells
  // whether the member ran.
  HRESULT (*invoke)(void* object, VARIANT* rgvarg, UINT* arg_error, VARIANT* result,
                    bool* called);
};

// The generic halves of IDispatch over a table (dispatch.cc).
HRESULT DispatchGetIDsOfNames(std::span<const DispatchMember> members, REFIID riid,
                              LPOLESTR* names, UINT count, DISPID* dispids);
HRESULT DispatchInvoke(void* object, std::span<const DispatchMember> members, DISPID dispid,
                       REFIID riid, WORD flags, DISPPARAMS* params, VARIANT* result,
                       EXCEPINFO* excepinfo, UINT* arg_error);

namespace lumora_com::dispatch {

template <class T>
constexpr bool kIsInterfacePointer =
    std::is_pointer_v<T> && std::is_base_of_v<IUnknown, std::remove_pointer_t<T>>;

// How values of type T travel in a VARIANT. Primary template left undefined:
// an unsupported parameter type is a compile error.
template <class T, class = void>
struct Value;

template <>
struct Value<LONG> {
  static constexpr VARTYPE kVt = VT_I4;
  static HRESULT From(const VARIANT& v, LONG* out) {
    VARIANT c;
    VariantInit(&c);
    const HRESULT hr = VariantChangeType(&c, &v, 0, VT_I4);
    if (FAILED(hr)) return hr;
    *out = c.lVal;
    return S_OK;
  }
  static void To(LONG value, VARIANT* out) {
    out->vt = VT_I4;
    out->lVal = value;
  }
  static void Free(LONG&) {}
  static LONG* Ref(const VARIANT& v) { return v.vt == (VT_BYREF | VT_I4) ? v.plVal : nullptr; }
  static constexpr bool kInitFromVariant = true;
};

template <class E>
struct Value<E, std::enable_if_t<std::is_enum_v<E>>> {
  static_assert(sizeof(E) == sizeof(LONG), "automation enumerations are 32-bit");
  static constexpr VARTYPE kVt = VT_I4;
  static HRESULT From(const VARIANT& v, E* out) {
    LONG n = 0;
    const HRESULT hr = Value<LONG>::From(v, &n);
    if (SUCCEEDED(hr)) *out = static_cast<E>(n);
    return hr;
  }
  static void To(E value, VARIANT* out) { Value<LONG>::To(static_cast<LONG>(value), out); }
  static void Free(E&) {}
  static E* Ref(const VARIANT& v) {
    return v.vt == (VT_BYREF | VT_I4) ? reinterpret_cast<E*>(v.plVal) : nullptr;
  }
  static constexpr bool kInitFromVariant = true;
};

template <>
struct Value<double> {
  static constexpr VARTYPE kVt = VT_R8;
  static HRESULT From(const VARIANT& v, double* out) {
    VARIANT c;
    VariantInit(&c);
    const HRESULT hr = VariantChangeType(&c, &v, 0, VT_R8);
    if (FAILED(hr)) return hr;
    *out = c.dblVal;
    return S_OK;
  }
  static void To(double value, VARIANT* out) {
    out->vt = VT_R8;
    out->dblVal = value;
  }
  static void Free(double&) {}
  static double* Ref(const VARIANT& v) {
    return v.vt == (VT_BYREF | VT_R8) ? v.pdblVal : nullptr;
  }
  static constexpr bool kInitFromVariant = true;
};

template <>
struct Value<VARIANT_BOOL> {
  static constexpr VARTYPE kVt = VT_BOOL;
  static HRESULT From(const VARIANT& v, VARIANT_BOOL* out) {
    // A VT_BOOL argument passes unchanged (a caller's 1 stays 1: the members
    // apply the truth rule); other types convert.
    const VARIANT& direct = (v.vt == (VT_BYREF | VT_VARIANT) && v.pvarVal) ? *v.pvarVal : v;
    if (direct.vt == VT_BOOL) {
      *out = direct.boolVal;
      return S_OK;
    }
    if (direct.vt == (VT_BYREF | VT_BOOL) && direct.pboolVal != nullptr) {
      *out = *direct.pboolVal;
      return S_OK;
    }
    VARIANT c;
    VariantInit(&c);
    const HRESULT hr = VariantChangeType(&c, &direct, 0, VT_BOOL);
    if (FAILED(hr)) return hr;
    *out = c.boolVal;
    return S_OK;
  }
  static void To(VARIANT_BOOL value, VARIANT* out) {
    out->vt = VT_BOOL;
    out->boolVal = value;
  }
  static void Free(VARIANT_BOOL&) {}
  static VARIANT_BOOL* Ref(const VARIANT& v) {
    return v.vt == (VT_BYREF | VT_BOOL) ? v.pboolVal : nullptr;
  }
  static constexpr bool kInitFromVariant = true;
};

template <>
struct Value<BSTR> {
  static constexpr VARTYPE kVt = VT_BSTR;
  static HRESULT From(const VARIANT& v, BSTR* out) {
    VARIANT c;
    VariantInit(&c);
    const HRESULT hr = VariantChangeType(&c, &v, 0, VT_BSTR);
    if (FAILED(hr)) return hr;
    *out = c.bstrVal;  // ownership moves to *out
    return S_OK;
  }
  static void To(BSTR value, VARIANT* out) {
    out->vt = VT_BSTR;
    out->bstrVal = value;
  }
  static void Free(BSTR& value) {
    SysFreeString(value);
    value = nullptr;
  }
  static BSTR* Ref(const VARIANT& v) {
    return v.vt == (VT_BYREF | VT_BSTR) ? v.pbstrVal : nullptr;
  }
  static constexpr bool kInitFromVariant = false;
};

template <class I>
struct Value<I*, std::enable_if_t<std::is_base_of_v<IUnknown, I>>> {
  static constexpr bool kIsDispatch = std::is_base_of_v<IDispatch, I>;
  static constexpr VARTYPE kVt = kIsDispatch ? VT_DISPATCH : VT_UNKNOWN;
  static HRESULT From(const VARIANT& v, I** out) {
    VARIANT direct;
    VariantInit(&direct);
    HRESULT hr = VariantCopyInd(&direct, &v);
    if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
    if (direct.vt != VT_DISPATCH && direct.vt != VT_UNKNOWN) {
      VariantClear(&direct);
      return DISP_E_TYPEMISMATCH;
    }
    *out = nullptr;
    if (direct.punkVal != nullptr) {
      hr = direct.punkVal->QueryInterface(IidOf<I>(), reinterpret_cast<void**>(out));
      VariantClear(&direct);
      return FAILED(hr) ? DISP_E_TYPEMISMATCH : S_OK;
    }
    return S_OK;
  }
  static void To(I* value, VARIANT* out) {
    out->vt = kVt;
    if constexpr (kIsDispatch) {
      out->pdispVal = static_cast<IDispatch*>(value);
    } else {
      out->punkVal = static_cast<IUnknown*>(value);
    }
  }
  static void Free(I*& value) {
    if (value != nullptr) value->Release();
    value = nullptr;
  }
  static I** Ref(const VARIANT& v) {
    return v.vt == (VT_BYREF | kVt) ? reinterpret_cast<I**>(v.ppunkVal) : nullptr;
  }
  static constexpr bool kInitFromVariant = false;
};

// [in] arrays are the caller's (not copied, not freed); a retval array
// belongs to the result.
template <>
struct Value<SAFEARRAY*> {
  static HRESULT From(const VARIANT& v, SAFEARRAY** out) {
    if ((v.vt & VT_ARRAY) && !(v.vt & VT_BYREF)) {
      *out = v.parray;
      return S_OK;
    }
    if ((v.vt & VT_ARRAY) && (v.vt & VT_BYREF) && v.pparray != nullptr) {
      *out = *v.pparray;
      return S_OK;
    }
    return DISP_E_TYPEMISMATCH;
  }
  static void To(SAFEARRAY* value, VARIANT* out) {
    VARTYPE element = VT_EMPTY;
    if (value == nullptr || FAILED(SafeArrayGetVartype(value, &element))) {
      out->vt = VT_EMPTY;
      SafeArrayDestroy(value);
      return;
    }
    out->vt = static_cast<VARTYPE>(VT_ARRAY | element);
    out->parray = value;
  }
  static void Free(SAFEARRAY*& value) {
    SafeArrayDestroy(value);
    value = nullptr;
  }
  static SAFEARRAY** Ref(const VARIANT& v) {
    return (v.vt & VT_ARRAY) && (v.vt & VT_BYREF) ? v.pparray : nullptr;
  }
  static constexpr bool kInitFromVariant = false;
  static constexpr bool kBorrowedIn = true;
};

template <>
struct Value<VARIANT> {
  static HRESULT From(const VARIANT& v, VARIANT* out) {
    VariantInit(out);
    return VariantCopyInd(out, &v);
  }
  static void To(const VARIANT& value, VARIANT* out) { *out = value; }
  static void Free(VARIANT& value) { VariantClear(&value); }
};

template <class T>
constexpr bool kBorrowedIn = requires { Value<T>::kBorrowedIn; };

// Holder of an [in] argument.
template <class T>
struct InArg {
  T value{};
  bool owned = false;
  InArg() {
    if constexpr (std::is_same_v<T, VARIANT>) VariantInit(&value);
  }
  InArg(const InArg&) = delete;
  InArg& operator=(const InArg&) = delete;
  HRESULT Load(VARIANT* arg) {
    const HRESULT hr = Value<T>::From(*arg, &value);
    owned = SUCCEEDED(hr) && !kBorrowedIn<T>;
    return hr;
  }
  void InitRetval() {}
  T Get() { return value; }
  void Finish(bool) {}
  void StoreResult(VARIANT*) {}
  ~InArg() {
    if (owned) Value<T>::Free(value);
  }
};

// Holder of an [out] / [in, out] / retval argument of type T*.
template <class T>
struct OutArg {
  T local{};
  T* target = &local;
  VARIANT* write_back = nullptr;  // a VT_BYREF | VT_VARIANT argument
  bool owns_local = false;

  OutArg() {
    if constexpr (std::is_same_v<T, VARIANT>) VariantInit(&local);
  }
  OutArg(const OutArg&) = delete;
  OutArg& operator=(const OutArg&) = delete;

  HRESULT Load(VARIANT* arg) {
    if constexpr (std::is_same_v<T, VARIANT>) {
      if (arg->vt == (VT_BYREF | VT_VARIANT) && arg->pvarVal != nullptr) {
        target = arg->pvarVal;
        return S_OK;
      }
      return DISP_E_TYPEMISMATCH;
    } else {
      if (T* p = Value<T>::Ref(*arg)) {
        target = p;
        return S_OK;
      }
      if (arg->vt == (VT_BYREF | VT_VARIANT) && arg->pvarVal != nullptr) {
        if constexpr (Value<T>::kInitFromVariant) {
          if (arg->pvarVal->vt != VT_EMPTY) {
            const HRESULT hr = Value<T>::From(*arg->pvarVal, &local);
            if (FAILED(hr)) return hr;
          }
        }
        write_back = arg->pvarVal;
        owns_local = true;
        return S_OK;
      }
      return DISP_E_TYPEMISMATCH;
    }
  }
  void InitRetval() { owns_local = true; }
  T* Get() { return target; }
  void Finish(bool success) {
    if (write_back == nullptr) return;
    if (success) {
      VariantClear(write_back);
      Value<T>::To(local, write_back);
      owns_local = false;
    }
  }
  void StoreResult(VARIANT* result) {
    if (result != nullptr) {
      Value<T>::To(local, result);
      owns_local = false;
    }
  }
  ~OutArg() {
    if (owns_local) Value<T>::Free(local);
  }
};

template <class T>
constexpr bool kIsInValue = !std::is_pointer_v<T> || std::is_same_v<T, BSTR> ||
                            std::is_same_v<T, SAFEARRAY*> || kIsInterfacePointer<T>;

template <class T>
using Holder = std::conditional_t<kIsInValue<T>, InArg<T>, OutArg<std::remove_pointer_t<T>>>;

template <class F>
struct MethodTraits;
template <class I, class... A>
struct MethodTraits<HRESULT (I::*)(A...)> {
  using Interface = I;
  using Args = std::tuple<A...>;
  static constexpr size_t kCount = sizeof...(A);
};

template <auto kMethod, bool kRetval>
struct Invoker {
  using Traits = MethodTraits<decltype(kMethod)>;
  using Interface = typename Traits::Interface;
  static constexpr size_t kParams = Traits::kCount;
  static_assert(!kRetval || kParams > 0, "a retval member needs a parameter for the result");
  static constexpr size_t kArgs = kRetval ? kParams - 1 : kParams;

  static HRESULT Invoke(void* object, VARIANT* rgvarg, UINT* arg_error, VARIANT* result,
                        bool* called) {
    return Call(object, rgvarg, arg_error, result, called, std::make_index_sequence<kParams>());
  }

  template <size_t... kIs>
  static HRESULT Call(void* object, VARIANT* rgvarg, UINT* arg_error, VARIANT* result,
                      bool* called, std::index_sequence<kIs...>) {
    // Both stay unused for a member without parameters.
    [[maybe_unused]] std::tuple<Holder<std::tuple_element_t<kIs, typename Traits::Args>>...> holders;
    HRESULT hr = S_OK;
    [[maybe_unused]] const auto load = [&](auto& holder, size_t index) {
      if (FAILED(hr)) return;
      if (index >= kArgs) {
        holder.InitRetval();
        return;
      }
      const size_t position = kArgs - 1 - index;  // rgvarg is in reverse order
      hr = holder.Load(&rgvarg[position]);
      if (FAILED(hr)) {
        if (hr != E_OUTOFMEMORY) hr = DISP_E_TYPEMISMATCH;
        if (arg_error != nullptr) *arg_error = static_cast<UINT>(position);
      }
    };
    (load(std::get<kIs>(holders), kIs), ...);
    if (FAILED(hr)) return hr;
    Interface* self = static_cast<Interface*>(object);
    *called = true;
    hr = (self->*kMethod)(std::get<kIs>(holders).Get()...);
    (std::get<kIs>(holders).Finish(SUCCEEDED(hr)), ...);
    if constexpr (kRetval) {
      if (SUCCEEDED(hr)) std::get<kParams - 1>(holders).StoreResult(result);
    }
    return hr;
  }
};

template <auto kMethod, bool kRetval>
constexpr DispatchMember MakeMember(DISPID dispid, const wchar_t* name, WORD kind) {
  return DispatchMember{dispid, name, kind,
                        static_cast<UINT>(Invoker<kMethod, kRetval>::kArgs),
                        &Invoker<kMethod, kRetval>::Invoke};
}

}  // namespace lumora_com::dispatch

// Table rows. A property get's last parameter is its result.
template <auto kMethod>
constexpr DispatchMember DispPropGet(DISPID dispid, const wchar_t* name) {
  return lumora_com::dispatch::MakeMember<kMethod, true>(dispid, name, DISPATCH_PROPERTYGET);
}
template <auto kMethod>
constexpr DispatchMember DispPropPut(DISPID dispid, const wchar_t* name) {
  return lumora_com::dispatch::MakeMember<kMethod, false>(dispid, name, DISPATCH_PROPERTYPUT);
}
template <auto kMethod>
constexpr DispatchMember DispPropPutRef(DISPID dispid, const wchar_t* name) {
  return lumora_com::dispatch::MakeMember<kMethod, false>(dispid, name, DISPATCH_PROPERTYPUTREF);
}
// A method without a result, and one whose last parameter is [out, retval].
template <auto kMethod>
constexpr DispatchMember DispMethod(DISPID dispid, const wchar_t* name) {
  return lumora_com::dispatch::MakeMember<kMethod, false>(dispid, name, DISPATCH_METHOD);
}
template <auto kMethod>
constexpr DispatchMember DispMethodRetval(DISPID dispid, const wchar_t* name) {
  return lumora_com::dispatch::MakeMember<kMethod, true>(dispid, name, DISPATCH_METHOD);
}

// IDispatch of dual interface I over the table that kMembers answers.
template <class I, std::span<const DispatchMember> (*kMembers)()>
class DispatchImpl : public I {
 public:
  HRESULT GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override {
    if (info == nullptr) return E_POINTER;
    *info = nullptr;
    return DISP_E_BADINDEX;
  }
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                        DISPID* dispids) override {
    return DispatchGetIDsOfNames(kMembers(), riid, names, count, dispids);
  }
  HRESULT Invoke(DISPID dispid, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                 VARIANT* result, EXCEPINFO* excepinfo, UINT* arg_error) override {
    return DispatchInvoke(static_cast<I*>(this), kMembers(), dispid, riid, flags, params, result,
                          excepinfo, arg_error);
  }
};

#endif  // PLATFORM_COM_DISPATCH_H_
