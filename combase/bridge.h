// The extraction-method bridge: the shape every main extraction class
// shares. A class C with own dual interface I (derived from
// IQelExtractionMethod) and engine class E derives from
// QelExtractionMethodBridge<C, I, E, Traits> and gets the object root, the
// co-class, IDispatch over I's table, ISupportErrorInfo,
// IQelExtractionMethodInt, the version-information object (when Traits names
// a component) and the engine pointer, which owns one reference while it is
// not null. Used by every COM module's main classes; tested in
// tests/combase/bridge_test.cc and through the test module.
//
// Traits, supplied by each component:
//
//   struct CQelFooTraits {
//     static constexpr const CLSID* kClsid = &CLSID_QelFoo;
//     static constexpr const wchar_t* kConfigDll = L"Orvane.Locator.Foo";
//     static constexpr const wchar_t* kConfigClass = L"dlgLocFoo";
//     static constexpr uint32_t kIconValid = 105;
//     static constexpr uint32_t kIconNotValid = 106;
//     // Version object: the component name, or nullptr for none.
//     static constexpr const wchar_t* kComponentName = L"Lumora Foo Locator";
//     static std::span<const DispatchMember> DispatchMembers();  // I's table
//     static Foo* CreateEngine() { return Foo::Create(); }       // one reference
//     // Whether RegisterFactory registers anything, and what it calls (in
//     // order; a Vyx::BaseException fails the registration).
//     static constexpr bool kRegistersFactory = true;
//     static void RegisterFactories() { RegisterFoo(); }
//   };
//
// The IQelExtractionMethod members are generated from the interface's table
// (interfaces/qel_extraction_method.h): each forwards to the engine with the
// conversion its row names. Every member answers E_POINTER for a null
// result pointer. A forwarding member while no engine is held (after a
// refused SetInternal, or SetInternal(null)) answers E_UNEXPECTED without
// calling anything. A derived class may override any member (the invoice
// classes forward more of them).
#ifndef COMBASE_BRIDGE_H_
#define COMBASE_BRIDGE_H_

#include <cstdint>
#include <span>
#include <string>
#include <type_traits>

#include "combase/error_convention.h"
#include "combase/own_module.h"
#include "combase/version_info.h"
#include "framework/error_ids.h"
#include "framework/exceptions.h"
#include "framework/extraction_method.h"
#include "interfaces/host_document.h"
#include "interfaces/orvane_version_info.h"
#include "interfaces/qel_extraction_method.h"
#include "interfaces/qel_extraction_method_int.h"
#include "platform/com/bstr.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/com/dispatch.h"
#include "platform/com/module.h"

namespace combase_internal {

// Stands in for the version object in the classes that carry none.
class NoVersionInfo {
 public:
  NoVersionInfo(const wchar_t*, const char*, const char*, LONG) {}
};

template <class Traits>
constexpr bool kHasVersionInfo = Traits::kComponentName != nullptr;

template <class Traits>
using VersionBase =
    std::conditional_t<kHasVersionInfo<Traits>, COrvaneVersionInfoImpl7, NoVersionInfo>;

// A new BSTR of `text` into *out; E_OUTOFMEMORY (nothing written) when it
// cannot be made.
inline HRESULT StoreBstr(std::wstring_view text, BSTR* out) {
  BSTR value = WStringToBstr(text);
  if (value == nullptr) return E_OUTOFMEMORY;
  *out = value;
  return S_OK;
}

}  // namespace combase_internal

// The body of one generated member, by the conversion its row names. The
// engine call of the row is made on `engine`, the held E.
#define COMBASE_BRIDGE_MEMBER(dispid, kind, dispatch, Name, params, conversion, call) \
  COMBASE_BRIDGE_MEMBER_##conversion(kind, Name, params, call)

// Written out in the class below.
#define COMBASE_BRIDGE_MEMBER_CUSTOM(kind, Name, params, call)

#define COMBASE_BRIDGE_STRING(kind, Name, params, call, convert)                   \
  HRESULT QEL_MEMBER_NAME(kind, Name) params override {                            \
    if (pVal == nullptr) return E_POINTER;                                         \
    std::wstring value;                                                            \
    const HRESULT hr = this->Forward(convert, [&](Engine& engine) { value = engine.call; }); \
    if (FAILED(hr)) return hr;                                                     \
    return combase_internal::StoreBstr(value, pVal);                               \
  }
#define COMBASE_BRIDGE_MEMBER_STRING_PLAIN(kind, Name, params, call) \
  COMBASE_BRIDGE_STRING(kind, Name, params, call, false)
#define COMBASE_BRIDGE_MEMBER_STRING_CONV(kind, Name, params, call) \
  COMBASE_BRIDGE_STRING(kind, Name, params, call, true)

#define COMBASE_BRIDGE_BOOL(kind, Name, params, call, convert)                     \
  HRESULT QEL_MEMBER_NAME(kind, Name) params override {                            \
    if (pVal == nullptr) return E_POINTER;                                         \
    bool value = false;                                                            \
    const HRESULT hr = this->Forward(convert, [&](Engine& engine) { value = engine.call; }); \
    if (FAILED(hr)) return hr;                                                     \
    *pVal = value ? VARIANT_TRUE : VARIANT_FALSE;                                  \
    return S_OK;                                                                   \
  }
#define COMBASE_BRIDGE_MEMBER_BOOL_PLAIN(kind, Name, params, call) \
  COMBASE_BRIDGE_BOOL(kind, Name, params, call, false)
#define COMBASE_BRIDGE_MEMBER_BOOL_CONV(kind, Name, params, call) \
  COMBASE_BRIDGE_BOOL(kind, Name, params, call, true)

// A number or enumeration passed through unchanged.
#define COMBASE_BRIDGE_MEMBER_VALUE_PLAIN(kind, Name, params, call)                     \
  HRESULT QEL_MEMBER_NAME(kind, Name) params override {                                 \
    if (pVal == nullptr) return E_POINTER;                                              \
    using Value = std::remove_pointer_t<decltype(pVal)>;                                \
    return this->Forward(false, [&](Engine& engine) { *pVal = static_cast<Value>(engine.call); }); \
  }

#define COMBASE_BRIDGE_MEMBER_VOID_CONV(kind, Name, params, call)          \
  HRESULT QEL_MEMBER_NAME(kind, Name) params override {                    \
    return this->Forward(true, [&](Engine& engine) { engine.call; });      \
  }

// A new BSTR of the component's constant Traits::call.
#define COMBASE_BRIDGE_MEMBER_CONSTANT_STRING(kind, Name, params, call) \
  HRESULT QEL_MEMBER_NAME(kind, Name) params override {                 \
    if (pVal == nullptr) return E_POINTER;                              \
    return combase_internal::StoreBstr(Traits::call, pVal);             \
  }

#define COMBASE_BRIDGE_MEMBER_CONSTANT_TRUE(kind, Name, params, call) \
  HRESULT QEL_MEMBER_NAME(kind, Name) params override {               \
    if (pVal == nullptr) return E_POINTER;                            \
    *pVal = VARIANT_TRUE;                                             \
    return S_OK;                                                      \
  }
#define COMBASE_BRIDGE_MEMBER_CONSTANT_FALSE(kind, Name, params, call) \
  HRESULT QEL_MEMBER_NAME(kind, Name) params override {                \
    if (pVal == nullptr) return E_POINTER;                             \
    *pVal = VARIANT_FALSE;                                             \
    return S_OK;                                                       \
  }
#define COMBASE_BRIDGE_MEMBER_NO_EFFECT(kind, Name, params, call) \
  HRESULT QEL_MEMBER_NAME(kind, Name) params override { return S_OK; }
#define COMBASE_BRIDGE_MEMBER_NOT_IMPLEMENTED(kind, Name, params, call) \
  HRESULT QEL_MEMBER_NAME(kind, Name) params override { return E_NOTIMPL; }

template <class T, class I, class E, class Traits, class ThreadModel = ComMultiThreadModel>
class QelExtractionMethodBridge : public ComObjectRootEx<ThreadModel>,
                                  public ComCoClass<T, Traits::kClsid>,
                                  public DispatchImpl<I, &Traits::DispatchMembers>,
                                  public ISupportErrorInfo,
                                  public IQelExtractionMethodInt,
                                  public combase_internal::VersionBase<Traits> {
  static_assert(std::is_base_of_v<IQelExtractionMethod, I>,
                "the class's dual interface derives from IQelExtractionMethod");
  static_assert(std::is_base_of_v<Vyx::ExtractionMethod, E>, "the engine is an ExtractionMethod");

 public:
  using Engine = E;
  using Bridge = QelExtractionMethodBridge;
  static constexpr bool kHasVersionInfo = combase_internal::kHasVersionInfo<Traits>;

  QelExtractionMethodBridge()
      : combase_internal::VersionBase<Traits>(Traits::kComponentName, kComBaseBuildText,
                                              kComBaseProductText, kComBaseBuildNumber) {}
  QelExtractionMethodBridge(const QelExtractionMethodBridge&) = delete;
  QelExtractionMethodBridge& operator=(const QelExtractionMethodBridge&) = delete;

  // IUnknown (the class itself), I, IDispatch and IQelExtractionMethod (the
  // same table), ISupportErrorInfo, IQelExtractionMethodInt and, with the
  // version object, IOrvaneVersionInfo.
  static std::span<const ComMapEntry> GetComMap() {
    if constexpr (kHasVersionInfo) {
      static const ComMapEntry map[] = {
          ComMapEntry::Of<T, I>(IidOf<I>()),
          ComMapEntry::Of<T, I, IDispatch>(IID_IDispatch),
          ComMapEntry::Of<T, I, IQelExtractionMethod>(IID_IQelExtractionMethod),
          ComMapEntry::Of<T, ISupportErrorInfo>(IID_ISupportErrorInfo),
          ComMapEntry::Of<T, IQelExtractionMethodInt>(IID_IQelExtractionMethodInt),
          ComMapEntry::Of<T, IOrvaneVersionInfo>(IID_IOrvaneVersionInfo)};
      return map;
    } else {
      static const ComMapEntry map[] = {
          ComMapEntry::Of<T, I>(IidOf<I>()),
          ComMapEntry::Of<T, I, IDispatch>(IID_IDispatch),
          ComMapEntry::Of<T, I, IQelExtractionMethod>(IID_IQelExtractionMethod),
          ComMapEntry::Of<T, ISupportErrorInfo>(IID_ISupportErrorInfo),
          ComMapEntry::Of<T, IQelExtractionMethodInt>(IID_IQelExtractionMethodInt)};
      return map;
    }
  }

  // The extraction-method category, and the versioned-component category
  // when the class carries the version object.
  static std::span<const CATID> GetCategoryMap() {
    if constexpr (kHasVersionInfo) {
      static const CATID categories[] = {CATID_QelExtractionMethod, CATID_QelVersionedComponent};
      return categories;
    } else {
      static const CATID categories[] = {CATID_QelExtractionMethod};
      return categories;
    }
  }

  // Makes the engine with the component's Create. Whatever it throws fails
  // the creation (a framework exception with the error HRESULT and error
  // object of the convention) and nothing reaches the caller but the
  // HRESULT; no engine (null) fails it with id 5.
  HRESULT FinalConstruct() {
    return CallForCreation(IidOf<I>(), *Traits::kClsid, [this] {
      E* engine = Traits::CreateEngine();
      if (engine == nullptr) throw Vyx::BaseException(Vyx::ErrorId::kCreateFailed);
      m_Engine = engine;
    });
  }
  void FinalRelease() {
    if (m_Engine != nullptr) {
      m_Engine->Release();
      m_Engine = nullptr;
    }
  }

  // ---------------------------------------------------------- generated
  QEL_EXTRACTION_METHOD_MEMBERS(COMBASE_BRIDGE_MEMBER)

  // -------------------------------------------------------- hand-written
  HRESULT TrainDocument(IQelXDocument* pXDoc, LONG FieldIndex) override {
    if (pXDoc == nullptr) return E_POINTER;
    if (m_Engine == nullptr) return E_UNEXPECTED;
    ComPtr<IQelXDocumentInt> internal;
    HRESULT hr = pXDoc->QueryInterface(IID_IQelXDocumentInt, internal.ReceiveVoid());
    if (FAILED(hr)) return hr;
    Vyx::XDocument* document = nullptr;
    hr = internal->GetInternal(&document);
    if (FAILED(hr)) return hr;
    return Forward(true, [&](Engine& engine) {
      engine.TrainDocument(document, static_cast<unsigned>(FieldIndex));
    });
  }

  // Valid: VARIANT_TRUE and *pErrorMessage untouched. Not valid:
  // VARIANT_FALSE and *pErrorMessage a new BSTR of the engine's message. The
  // warning type stays inside.
  HRESULT ValidateDefinition(BSTR* pErrorMessage, VARIANT_BOOL* pVal) override {
    if (pErrorMessage == nullptr || pVal == nullptr) return E_POINTER;
    std::wstring message;
    bool valid = false;
    const HRESULT hr = Forward(true, [&](Engine& engine) {
      Vyx::eWarningType warning_type = Vyx::eWarningTypeNone;
      valid = engine.ValidateDefinition(message, warning_type);
    });
    if (FAILED(hr)) return hr;
    if (valid) {
      *pVal = VARIANT_TRUE;
      return S_OK;
    }
    BSTR text = WStringToBstr(message);
    if (text == nullptr) return E_OUTOFMEMORY;
    *pErrorMessage = text;
    *pVal = VARIANT_FALSE;
    return S_OK;
  }

  // The shared 16 x 16 icon of the component's module under the valid id for
  // VARIANT_TRUE, else under the not-valid id; null when the module has no
  // icon of that id. Always S_OK (E_POINTER for a null result pointer).
  HRESULT get_DisplayIcon(VARIANT_BOOL Valid, HICON* pVal) override {
    if (pVal == nullptr) return E_POINTER;
    const uint32_t id = Valid == VARIANT_TRUE ? Traits::kIconValid : Traits::kIconNotValid;
    *pVal = LoadIconResource(ComBaseOwnModule(), id, 16, 16);
    return S_OK;
  }

  // Both results are written only when the engine returned.
  HRESULT GetInputLocator(LONG SubFieldIndex, LONG InputLocatorIndex,
                          BSTR* InputLocatorSubFieldName, BSTR* pVal) override {
    if (InputLocatorSubFieldName == nullptr || pVal == nullptr) return E_POINTER;
    std::wstring name;
    std::wstring locator;
    const HRESULT hr = Forward(true, [&](Engine& engine) {
      locator = engine.GetInputLocator(SubFieldIndex, InputLocatorIndex, name);
    });
    if (FAILED(hr)) return hr;
    ComBstr name_text(name);
    ComBstr locator_text(locator);
    if (name_text.Get() == nullptr || locator_text.Get() == nullptr) return E_OUTOFMEMORY;
    *InputLocatorSubFieldName = name_text.Detach();
    *pVal = locator_text.Detach();
    return S_OK;
  }

  // ------------------------------------------------- ISupportErrorInfo
  HRESULT InterfaceSupportsErrorInfo(REFIID riid) override {
    return riid == IidOf<I>() || riid == IID_IQelExtractionMethod ? S_OK : S_FALSE;
  }

  // ------------------------------------------- IQelExtractionMethodInt
  HRESULT GetInternal(Vyx::ExtractionMethod** method) override {
    if (method == nullptr) return E_POINTER;
    *method = m_Engine;
    return S_OK;
  }

  HRESULT SetInternal(Vyx::ExtractionMethod* method) override {
    if (method != nullptr && method == m_Engine) return S_OK;
    if (m_Engine != nullptr) {
      m_Engine->Release();
      m_Engine = nullptr;
    }
    if (method == nullptr) return S_OK;
    E* engine = dynamic_cast<E*>(method);
    if (engine == nullptr) return E_FAIL;
    engine->AddRefCount();
    m_Engine = engine;
    return S_OK;
  }

  // The registration functions inside the convention; on success one module
  // lock that is never given back, so the module stays loaded while the
  // platform holds its factories. A second call registers and locks again.
  HRESULT RegisterFactory() override {
    if constexpr (!Traits::kRegistersFactory) {
      return S_OK;
    } else {
      const HRESULT hr =
          CallWithErrorConvention(IidOf<I>(), *Traits::kClsid, [] { Traits::RegisterFactories(); });
      if (FAILED(hr)) return hr;
      lumora_com::LockCurrentModule();
      return S_OK;
    }
  }

 protected:
  ~QelExtractionMethodBridge() override = default;

  // The held engine (null when none); for the class's own members.
  E* GetEngine() const { return m_Engine; }

  // Runs `call` on the held engine: E_UNEXPECTED when none is held; inside
  // the error convention when `convert` is set.
  template <class Call>
  HRESULT Forward(bool convert, Call&& call) {
    if (m_Engine == nullptr) return E_UNEXPECTED;
    E& engine = *m_Engine;
    if (!convert) {
      call(engine);
      return S_OK;
    }
    return CallWithErrorConvention(IidOf<I>(), *Traits::kClsid, [&] { call(engine); });
  }

 private:
  E* m_Engine = nullptr;
};

#endif  // COMBASE_BRIDGE_H_
