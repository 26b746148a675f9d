// Owning holders of the class library: ComPtr<I> (one interface reference),
// ComBstr (one BSTR) and ComVariant (one VARIANT). Each releases what it holds
// when it goes out of scope; Detach hands ownership to the caller and
// operator& / Receive give an out-parameter slot (releasing what was held
// first). Header only; tested in tests/platform/com/class_library_test.cc.
#ifndef PLATFORM_COM_COM_PTR_H_
#define PLATFORM_COM_COM_PTR_H_

#include <string>
#include <string_view>
#include <utility>

#include "platform/com/bstr.h"
#include "platform/com/com_interfaces.h"
#include "platform/com/variant.h"

template <class I>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  // Takes a new reference on `p`.
  explicit ComPtr(I* p) : p_(p) {
    if (p_ != nullptr) p_->AddRef();
  }
  ComPtr(const ComPtr& other) : ComPtr(other.p_) {}
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ComPtr& operator=(const ComPtr& other) {
    ComPtr(other).Swap(*this);
    return *this;
  }
  ComPtr& operator=(ComPtr&& other) noexcept {
    ComPtr(std::move(other)).Swap(*this);
    return *this;
  }
  ~ComPtr() { Reset(); }

  I* Get() const { return p_; }
  I* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

  void Reset() {
    if (p_ != nullptr) std::exchange(p_, nullptr)->Release();
  }
  // Takes over a reference that the caller already owns.
  void Attach(I* p) {
    Reset();
    p_ = p;
  }
  // Gives the reference to the caller.
  I* Detach() { return std::exchange(p_, nullptr); }
  // The slot for an out-parameter; what was held is released first.
  I** Receive() {
    Reset();
    return &p_;
  }
  void** ReceiveVoid() { return reinterpret_cast<void**>(Receive()); }
  void Swap(ComPtr& other) noexcept { std::swap(p_, other.p_); }

  // Queries the held object for Q (S_OK with `out` filled, or the failure
  // with `out` empty). E_POINTER when nothing is held.
  template <class Q>
  HRESULT As(ComPtr<Q>* out) const {
    if (p_ == nullptr) return E_POINTER;
    return p_->QueryInterface(IidOf<Q>(), out->ReceiveVoid());
  }
  // Copies the held pointer with one new reference into *out (E_POINTER
  // for a null out).
  HRESULT CopyTo(I** out) const {
    if (out == nullptr) return E_POINTER;
    *out = p_;
    if (p_ != nullptr) p_->AddRef();
    return S_OK;
  }

 private:
  I* p_ = nullptr;
};

class ComBstr {
 public:
  ComBstr() = default;
  explicit ComBstr(std::wstring_view text) : b_(WStringToBstr(text)) {}
  explicit ComBstr(const OLECHAR* text) : b_(SysAllocString(text)) {}
  ComBstr(const ComBstr& other) : b_(other.Copy()) {}
  ComBstr(ComBstr&& other) noexcept : b_(std::exchange(other.b_, nullptr)) {}
  ComBstr& operator=(ComBstr other) noexcept {
    std::swap(b_, other.b_);
    return *this;
  }
  ~ComBstr() { SysFreeString(b_); }

  BSTR Get() const { return b_; }
  UINT Length() const { return SysStringLen(b_); }
  // The text as the system reads a BSTR (see BstrToWString).
  std::wstring ToWString() const { return BstrToWString(b_); }
  // A new BSTR copy for the caller (null for null).
  BSTR Copy() const { return b_ == nullptr ? nullptr : SysAllocStringLen(b_, SysStringLen(b_)); }
  void Attach(BSTR b) {
    SysFreeString(b_);
    b_ = b;
  }
  BSTR Detach() { return std::exchange(b_, nullptr); }
  BSTR* Receive() {
    SysFreeString(std::exchange(b_, nullptr));
    return &b_;
  }

 private:
  BSTR b_ = nullptr;
};

class ComVariant {
 public:
  ComVariant() { VariantInit(&v_); }
  ComVariant(const ComVariant& other) {
    VariantInit(&v_);
    VariantCopy(&v_, &other.v_);
  }
  ComVariant& operator=(const ComVariant& other) {
    if (this != &other) VariantCopy(&v_, &other.v_);
    return *this;
  }
  ~ComVariant() { VariantClear(&v_); }

  static ComVariant Long(LONG value) {
    ComVariant v;
    v.v_.vt = VT_I4;
    v.v_.lVal = value;
    return v;
  }
  static ComVariant Double(double value) {
    ComVariant v;
    v.v_.vt = VT_R8;
    v.v_.dblVal = value;
    return v;
  }
  static ComVariant Bool(bool value) {
    ComVariant v;
    v.v_.vt = VT_BOOL;
    v.v_.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
  }
  static ComVariant String(std::wstring_view text) {
    ComVariant v;
    v.v_.bstrVal = WStringToBstr(text);
    v.v_.vt = v.v_.bstrVal != nullptr ? VT_BSTR : VT_EMPTY;
    return v;
  }
  // Takes a new reference on `p`.
  static ComVariant Dispatch(IDispatch* p) {
    ComVariant v;
    v.v_.vt = VT_DISPATCH;
    v.v_.pdispVal = p;
    if (p != nullptr) p->AddRef();
    return v;
  }

  VARIANT* operator&() { return &v_; }
  const VARIANT& Get() const { return v_; }
  VARIANT* Receive() {
    VariantClear(&v_);
    return &v_;
  }

 private:
  VARIANT v_;
};

#endif  // PLATFORM_COM_COM_PTR_H_
