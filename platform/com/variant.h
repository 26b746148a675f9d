// VARIANT of OLE Automation: the tagged value of IDispatch arguments,
// collections and enumerators, with the types the components use, and
// VarBstrCmp. Tested in tests/platform/com/variant_test.cc.
//
// Ownership: a variant owns what it holds (a BSTR, one reference of an
// interface, a SAFEARRAY) unless VT_BYREF is set, in which case it only
// points at a value that someone else owns. VariantClear frees what it owns
// and leaves VT_EMPTY.
#ifndef PLATFORM_COM_VARIANT_H_
#define PLATFORM_COM_VARIANT_H_

#include "platform/com/com_interfaces.h"
#include "platform/com/com_types.h"

struct SAFEARRAY;

using VARTYPE = uint16_t;
constexpr VARTYPE VT_EMPTY = 0;
constexpr VARTYPE VT_NULL = 1;
constexpr VARTYPE VT_I2 = 2;
constexpr VARTYPE VT_I4 = 3;
constexpr VARTYPE VT_R8 = 5;
constexpr VARTYPE VT_BSTR = 8;
constexpr VARTYPE VT_DISPATCH = 9;
constexpr VARTYPE VT_ERROR = 10;
constexpr VARTYPE VT_BOOL = 11;
constexpr VARTYPE VT_VARIANT = 12;  // only with VT_BYREF, or as an array element type
constexpr VARTYPE VT_UNKNOWN = 13;
constexpr VARTYPE VT_ARRAY = 0x2000;  // combined with an element type: parray
constexpr VARTYPE VT_BYREF = 0x4000;  // combined with a type: points at a value
constexpr VARTYPE VT_TYPEMASK = 0x0FFF;

struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONG lVal;               // VT_I4
    SHORT iVal;              // VT_I2
    double dblVal;           // VT_R8
    VARIANT_BOOL boolVal;    // VT_BOOL
    SCODE scode;             // VT_ERROR
    BSTR bstrVal;            // VT_BSTR
    IUnknown* punkVal;       // VT_UNKNOWN
    IDispatch* pdispVal;     // VT_DISPATCH
    SAFEARRAY* parray;       // VT_ARRAY | element type
    LONG* plVal;             // VT_BYREF | VT_I4
    SHORT* piVal;            // VT_BYREF | VT_I2
    double* pdblVal;         // VT_BYREF | VT_R8
    VARIANT_BOOL* pboolVal;  // VT_BYREF | VT_BOOL
    SCODE* pscode;           // VT_BYREF | VT_ERROR
    BSTR* pbstrVal;          // VT_BYREF | VT_BSTR
    IUnknown** ppunkVal;     // VT_BYREF | VT_UNKNOWN
    IDispatch** ppdispVal;   // VT_BYREF | VT_DISPATCH
    SAFEARRAY** pparray;     // VT_BYREF | VT_ARRAY | element type
    VARIANT* pvarVal;        // VT_BYREF | VT_VARIANT
    void* byref;             // any VT_BYREF
  };
};

// Sets VT_EMPTY without freeing anything (for uninitialised storage).
void VariantInit(VARIANT* v);
// Frees what the variant owns and sets VT_EMPTY. A type this runtime does not
// know answers DISP_E_BADVARTYPE and leaves the variant unchanged.
HRESULT VariantClear(VARIANT* v);
// Clears `dest`, then makes it a copy of `src`: BSTRs and arrays are copied,
// interfaces get one more reference, a VT_BYREF variant is copied as the same
// pointer. On failure `dest` is VT_EMPTY.
HRESULT VariantCopy(VARIANT* dest, const VARIANT* src);
// As VariantCopy, but a VT_BYREF source is copied as the value it points at
// (one level; a VT_BYREF | VT_VARIANT source yields a copy of that variant).
HRESULT VariantCopyInd(VARIANT* dest, const VARIANT* src);

constexpr uint16_t VARIANT_NOVALUEPROP = 0x1;
constexpr uint16_t VARIANT_ALPHABOOL = 0x2;  // VT_BOOL to text as "True" / "False"

// Converts `src` (which may be `dest`; a VT_BYREF source is dereferenced) to
// type `vt` and stores the result in `dest`, which is cleared first. The
// minimal set: between VT_EMPTY, VT_I2, VT_I4, VT_R8, VT_BOOL and VT_BSTR in
// every direction (numbers as decimal text, real numbers in their shortest
// exact form, VT_BOOL as -1 / 0 unless VARIANT_ALPHABOOL; text to VT_BOOL
// also from "True" / "False" in any case; real to integer rounds half to
// even), VT_DISPATCH <-> VT_UNKNOWN by QueryInterface, and any type to itself.
// Failures: DISP_E_TYPEMISMATCH (no such conversion, text that is not a
// number), DISP_E_OVERFLOW (out of range); `dest` is then left unchanged.
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, uint16_t flags, VARTYPE vt);

constexpr HRESULT VARCMP_LT = 0;
constexpr HRESULT VARCMP_EQ = 1;
constexpr HRESULT VARCMP_GT = 2;
constexpr HRESULT VARCMP_NULL = 3;
constexpr ULONG NORM_IGNORECASE = 0x1;

constexpr LCID LOCALE_NEUTRAL = 0x0000;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

// Compares two BSTRs over their whole lengths (embedded zeros included),
// unit by unit in UTF-16 order; a null BSTR equals the empty one. With
// NORM_IGNORECASE, letters are compared by the runtime's simple case fold.
// The locale is accepted and does not change the order.
HRESULT VarBstrCmp(BSTR left, BSTR right, LCID lcid, ULONG flags);

#endif  // PLATFORM_COM_VARIANT_H_
