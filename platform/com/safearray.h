// SAFEARRAY of OLE Automation: arrays of BSTR, VT_I4, VT_R8 or VARIANT
// elements with any number of dimensions and per-dimension bounds. Used for
// the list properties of the components; tested in
// tests/platform/com/safearray_test.cc.
//
// Layout (this runtime's own): `rgsabound[i]` is dimension i + 1 in the
// order given to SafeArrayCreate; index vectors (`indices[i]`) follow the same
// order, and the first dimension varies fastest in memory.
//
// Ownership: SafeArrayCreate* hands the array to the caller, who destroys it
// with SafeArrayDestroy; the array owns its elements (BSTRs, variants).
// SafeArrayGetElement gives the caller a copy; SafeArrayPutElement stores a
// copy and frees the element it replaces.
#ifndef PLATFORM_COM_SAFEARRAY_H_
#define PLATFORM_COM_SAFEARRAY_H_

#include "platform/com/com_types.h"
#include "platform/com/variant.h"

struct SAFEARRAYBOUND {
  ULONG cElements;
  LONG lLbound;
};

constexpr USHORT FADF_HAVEVARTYPE = 0x0080;
constexpr USHORT FADF_BSTR = 0x0100;
constexpr USHORT FADF_VARIANT = 0x0800;

struct SAFEARRAY {
  USHORT cDims;
  USHORT fFeatures;
  ULONG cbElements;  // bytes per element
  ULONG cLocks;
  void* pvData;
  VARTYPE vt;                // element type
  SAFEARRAYBOUND* rgsabound; // cDims entries, stored with the array
};

// A new array of `dims` dimensions (at least 1) with the given bounds,
// elements zero (empty BSTRs are null, variants VT_EMPTY). Null for an
// element type other than VT_BSTR, VT_I4, VT_R8, VT_VARIANT, for no
// dimensions, for a size that does not fit memory.
SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds);
// A one-dimensional array of `count` elements from lower bound `lower`.
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lower, ULONG count);
// Frees the elements and the array; null is S_OK. A locked array answers
// DISP_E_ARRAYISLOCKED and stays as it is.
HRESULT SafeArrayDestroy(SAFEARRAY* psa);
// A deep copy of `psa` (elements copied as SafeArrayGetElement would).
HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** out);

// Number of dimensions; 0 for null.
UINT SafeArrayGetDim(SAFEARRAY* psa);
// Bounds of dimension `dim` (1-based). A dimension outside 1..cDims answers
// DISP_E_BADINDEX; null arguments E_INVALIDARG. The upper bound of an empty
// dimension is its lower bound minus one.
HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT dim, LONG* lower);
HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT dim, LONG* upper);
HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* vt);

// Lock counting: a locked array cannot be destroyed. Unlock of an array that
// is not locked answers E_UNEXPECTED.
HRESULT SafeArrayLock(SAFEARRAY* psa);
HRESULT SafeArrayUnlock(SAFEARRAY* psa);
// Locks the array and gives its element storage; SafeArrayUnaccessData
// unlocks it again.
HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** data);
HRESULT SafeArrayUnaccessData(SAFEARRAY* psa);

// Element access by an index vector of cDims entries. Get: `value` points at
// a BSTR (receives a new copy), a LONG, a double or a VARIANT (taken as
// uninitialised, receives a copy). Put, as the platform passes it: for
// VT_BSTR `value` is the BSTR itself (copied; null stores null), otherwise it
// points at the LONG, double or VARIANT to copy. An index outside the bounds
// answers DISP_E_BADINDEX, a failed copy E_OUTOFMEMORY; nothing changes on
// failure.
HRESULT SafeArrayGetElement(SAFEARRAY* psa, const LONG* indices, void* value);
HRESULT SafeArrayPutElement(SAFEARRAY* psa, const LONG* indices, void* value);

#endif  // PLATFORM_COM_SAFEARRAY_H_
