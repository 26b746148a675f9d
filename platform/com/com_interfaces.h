// The standard interfaces of the runtime with their IIDs: IUnknown,
// IClassFactory, IDispatch (with DISPPARAMS and EXCEPINFO), ISupportErrorInfo,
// IErrorInfo, ICreateErrorInfo, IEnumVARIANT, IConnectionPointContainer and
// IConnectionPoint, and the ComInterfaceId trait that maps an interface type
// to its IID. The IID values are this runtime's own; every module and the
// host share them through this header.
//
// Reference rules are those of COM: a method that hands out an interface
// pointer through an out-parameter has added one reference that the caller
// releases; [in] pointers are borrowed for the call. The enumeration members
// of the two connection-point interfaces are left out (nothing enumerates
// connections; firing walks the connection point directly, see
// connection_point.h). Tested through tests/platform/com.
#ifndef PLATFORM_COM_COM_INTERFACES_H_
#define PLATFORM_COM_COM_INTERFACES_H_

#include "platform/com/com_types.h"

struct VARIANT;
using VARIANTARG = VARIANT;

// The IID of an interface type, for templates (smart pointers, dispatch
// tables) that query for "the interface of this type". Declare it next to
// the interface with LUMORA_COM_INTERFACE_ID(IFoo, IID_IFoo) in the global
// namespace. A derived interface that is not declared does not inherit the
// IID of its base: using it is a compile error.
template <class I>
struct ComInterfaceId;
#define LUMORA_COM_INTERFACE_ID(Interface, iid_object)     \
  template <>                                              \
  struct ComInterfaceId<Interface> {                       \
    static constexpr const IID& value = iid_object;        \
  }
template <class I>
constexpr const IID& IidOf() {
  return ComInterfaceId<I>::value;
}

inline constexpr IID IID_IUnknown = MakeGuid("F11C2C71-C0F8-468D-86F4-E491723F9508");
inline constexpr IID IID_IClassFactory = MakeGuid("5E5FC366-4B14-465F-99A3-5A7CF30904EC");
inline constexpr IID IID_IDispatch = MakeGuid("A5A420BD-9CF6-42F5-834F-F8256B51776F");
inline constexpr IID IID_ISupportErrorInfo = MakeGuid("4CCF312C-1F8A-4657-8475-3A8371A83C45");
inline constexpr IID IID_IErrorInfo = MakeGuid("F42511D4-6B70-401C-AE79-A09346ED1860");
inline constexpr IID IID_ICreateErrorInfo = MakeGuid("A020FFF7-621B-4342-9B61-04F6381A85E6");
inline constexpr IID IID_IEnumVARIANT = MakeGuid("2F12A899-7A9C-4655-A5B3-6454DD8828F9");
inline constexpr IID IID_IConnectionPointContainer =
    MakeGuid("5E7B0B6E-8AF7-4BEB-84CE-82A9D1E64F78");
inline constexpr IID IID_IConnectionPoint = MakeGuid("E788ACA7-362D-40AD-8703-181C3F238E17");

// The root of every interface. The destructor is protected: an object is
// destroyed by its last Release, never by delete through an interface.
struct IUnknown {
  virtual HRESULT QueryInterface(REFIID riid, void** ppv) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  virtual ~IUnknown() = default;
};

// Creates the objects of one class. CreateInstance with an outer object
// aggregates the new object (only for IID_IUnknown, else
// CLASS_E_NOAGGREGATION). LockServer(nonzero) keeps the class's module
// loaded until the matching LockServer(0); holding a class object pointer
// alone does not.
struct IClassFactory : IUnknown {
  virtual HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) = 0;
  virtual HRESULT LockServer(BOOL lock) = 0;
};

// Type information objects are not provided by this runtime (no binary type
// libraries); the type is declared for the IDispatch signature only.
struct ITypeInfo;

constexpr DISPID DISPID_UNKNOWN = -1;
constexpr DISPID DISPID_VALUE = 0;
constexpr DISPID DISPID_PROPERTYPUT = -3;
constexpr DISPID DISPID_NEWENUM = -4;

constexpr WORD DISPATCH_METHOD = 0x1;
constexpr WORD DISPATCH_PROPERTYGET = 0x2;
constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
constexpr WORD DISPATCH_PROPERTYPUTREF = 0x8;

// Arguments of IDispatch::Invoke, in reverse order: rgvarg[cArgs - 1] is the
// first parameter. Named arguments come first in rgvarg.
struct DISPPARAMS {
  VARIANTARG* rgvarg;
  DISPID* rgdispidNamedArgs;
  UINT cArgs;
  UINT cNamedArgs;
};

// Filled by Invoke when it answers DISP_E_EXCEPTION; the caller frees the
// three BSTRs.
struct EXCEPINFO {
  WORD wCode;
  WORD wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  DWORD dwHelpContext;
  void* pvReserved;
  HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
  SCODE scode;
};

struct IDispatch : IUnknown {
  virtual HRESULT GetTypeInfoCount(UINT* pctinfo) = 0;
  virtual HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** ppTInfo) = 0;
  virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                                DISPID* dispids) = 0;
  virtual HRESULT Invoke(DISPID dispid, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                         VARIANT* result, EXCEPINFO* excepinfo, UINT* arg_error) = 0;
};

// S_OK when the object sets error information for calls through riid.
struct ISupportErrorInfo : IUnknown {
  virtual HRESULT InterfaceSupportsErrorInfo(REFIID riid) = 0;
};

// The error object of a failed call. Each getter hands out a new BSTR (null
// when the field was never set) that the caller frees.
struct IErrorInfo : IUnknown {
  virtual HRESULT GetGUID(GUID* guid) = 0;
  virtual HRESULT GetSource(BSTR* source) = 0;
  virtual HRESULT GetDescription(BSTR* description) = 0;
  virtual HRESULT GetHelpFile(BSTR* help_file) = 0;
  virtual HRESULT GetHelpContext(DWORD* help_context) = 0;
};

// Fills an error object made by CreateErrorInfo; the texts are copied.
struct ICreateErrorInfo : IUnknown {
  virtual HRESULT SetGUID(REFGUID guid) = 0;
  virtual HRESULT SetSource(LPCOLESTR source) = 0;
  virtual HRESULT SetDescription(LPCOLESTR description) = 0;
  virtual HRESULT SetHelpFile(LPCOLESTR help_file) = 0;
  virtual HRESULT SetHelpContext(DWORD help_context) = 0;
};

// Next copies up to `count` items into rgvar (the caller's variants are
// taken as uninitialised and receive copies the caller clears) and answers
// S_FALSE when fewer than `count` were left. Skip answers S_FALSE when it ran
// past the end. Clone gives an enumerator over the same items at the same
// position.
struct IEnumVARIANT : IUnknown {
  virtual HRESULT Next(ULONG count, VARIANT* rgvar, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumVARIANT** ppEnum) = 0;
};

struct IConnectionPointContainer;

// One outgoing interface of an object. Advise queries the sink for that
// interface and answers a cookie (never 0); Unadvise with a cookie that names
// no connection answers CONNECT_E_NOCONNECTION.
struct IConnectionPoint : IUnknown {
  virtual HRESULT GetConnectionInterface(IID* iid) = 0;
  virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** ppCPC) = 0;
  virtual HRESULT Advise(IUnknown* sink, DWORD* cookie) = 0;
  virtual HRESULT Unadvise(DWORD cookie) = 0;
};

// FindConnectionPoint answers CONNECT_E_NOCONNECTION for an interface that
// the object does not fire.
struct IConnectionPointContainer : IUnknown {
  virtual HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) = 0;
};

LUMORA_COM_INTERFACE_ID(IUnknown, IID_IUnknown);
LUMORA_COM_INTERFACE_ID(IClassFactory, IID_IClassFactory);
LUMORA_COM_INTERFACE_ID(IDispatch, IID_IDispatch);
LUMORA_COM_INTERFACE_ID(ISupportErrorInfo, IID_ISupportErrorInfo);
LUMORA_COM_INTERFACE_ID(IErrorInfo, IID_IErrorInfo);
LUMORA_COM_INTERFACE_ID(ICreateErrorInfo, IID_ICreateErrorInfo);
LUMORA_COM_INTERFACE_ID(IEnumVARIANT, IID_IEnumVARIANT);
LUMORA_COM_INTERFACE_ID(IConnectionPointContainer, IID_IConnectionPointContainer);
LUMORA_COM_INTERFACE_ID(IConnectionPoint, IID_IConnectionPoint);

#endif  // PLATFORM_COM_COM_INTERFACES_H_
