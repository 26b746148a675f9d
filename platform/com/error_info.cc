// The runtime's error object and the per-thread error slot; see error_info.h.
#include "platform/com/error_info.h"

#include <atomic>
#include <new>
#include <string>

#include "platform/com/bstr.h"

namespace {

// Serves one reference-counted object through two interfaces: ICreateErrorInfo fills the fields,
// and IErrorInfo hands out copies of them. It starts with one reference for its creator.
// SetErrorInfo and GetErrorInfo then pass it through a slot that each thread has for itself, and
// the last Release deletes it.
class ErrorObject final : public IErrorInfo, public ICreateErrorInfo {
 public:
  // IUnknown, shared by both interfaces.
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    // IUnknown is answered through the IErrorInfo base whichever interface is asked, because COM
    // identity needs one and the same IUnknown pointer per object.
    if (riid == IID_IUnknown || riid == IID_IErrorInfo) {
      *ppv = static_cast<IErrorInfo*>(this);
    } else if (riid == IID_ICreateErrorInfo) {
      *ppv = static_cast<ICreateErrorInfo*>(this);
    } else {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT GetGUID(GUID* guid) override {
    if (guid == nullptr) return E_POINTER;
    *guid = guid_;
    return S_OK;
  }
  HRESULT GetSource(BSTR* out) override { return Copy(source_, out); }
  HRESULT GetDescription(BSTR* out) override { return Copy(description_, out); }
  HRESULT GetHelpFile(BSTR* out) override { return Copy(help_file_, out); }
  HRESULT GetHelpContext(DWORD* out) override {
    if (out == nullptr) return E_POINTER;
    *out = help_context_;
    return S_OK;
  }

  HRESULT SetGUID(REFGUID guid) override {
    guid_ = guid;
    return S_OK;
  }
  HRESULT SetSource(LPCOLESTR text) override { return Store(text, &source_); }
  HRESULT SetDescription(LPCOLESTR text) override { return Store(text, &description_); }
  HRESULT SetHelpFile(LPCOLESTR text) override { return Store(text, &help_file_); }
  HRESULT SetHelpContext(DWORD context) override {
    help_context_ = context;
    return S_OK;
  }

 private:
  struct Text {
    // Tells a text that was never set, or set to null, from an empty one: the first reads back as
    // a null BSTR with S_OK, the second as an allocated BSTR of length 0.
    bool set = false;
    std::u16string value;
  };

  ~ErrorObject() override = default;

  static HRESULT Copy(const Text& text, BSTR* out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!text.set) return S_OK;
    *out = SysAllocStringLen(text.value.data(), static_cast<UINT>(text.value.size()));
    return *out == nullptr ? E_OUTOFMEMORY : S_OK;
  }
  static HRESULT Store(LPCOLESTR text, Text* slot) {
    slot->set = text != nullptr;
    slot->value = text != nullptr ? std::u16string(text) : std::u16string();
    return S_OK;
  }

  std::atomic<ULONG> refs_{1};
  GUID guid_ = GUID_NULL;
  Text source_;
  Text description_;
  Text help_file_;
  DWORD help_context_ = 0;
};

// The thread's slot. Its destructor releases an object left at thread exit.
struct ErrorSlot {
  IErrorInfo* info = nullptr;
  ~ErrorSlot() {
    if (info != nullptr) info->Release();
  }
};
thread_local ErrorSlot t_error_slot;

}  // namespace

HRESULT CreateErrorInfo(ICreateErrorInfo** out) {
  if (out == nullptr) return E_POINTER;
  auto* object = new (std::nothrow) ErrorObject();
  *out = object;
  // After a failed allocation *out is already null, since converting a null ErrorObject pointer to
  // its base class gives null.
  return object == nullptr ? E_OUTOFMEMORY : S_OK;
}

HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info) {
  if (reserved != 0) return E_INVALIDARG;
  // The new reference is taken before the old one is dropped. If the slot holds the only reference
  // and the same object is set again, the count goes 1, 2, 1 instead of reaching 0 and deleting
  // it.
  if (info != nullptr) info->AddRef();
  IErrorInfo* old = t_error_slot.info;
  t_error_slot.info = info;
  if (old != nullptr) old->Release();
  return S_OK;
}

HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (reserved != 0) return E_INVALIDARG;
  // The slot's own reference passes to the caller, so the count stays as it is: no AddRef for *out
  // and no Release for the emptied slot.
  IErrorInfo* info = t_error_slot.info;
  t_error_slot.info = nullptr;
  *out = info;
  return info == nullptr ? S_FALSE : S_OK;
}
