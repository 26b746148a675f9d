// SAFEARRAY creation, bounds, locking and element access; see safearray.h.
#include "platform/com/safearray.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "platform/com/bstr.h"

namespace {

// Builds and manages arrays whose descriptor, bounds and elements share one heap block, so a
// single free releases them after the elements' own strings and variants are gone. SafeArrayCreate
// checks type and size and fixes the layout that the other functions rely on. Element access turns
// an index vector into an offset, then copies by element type, so array and caller never share a
// string. The lock count guards against destruction alone: it is a counter in the descriptor, not
// a thread lock.
ULONG ElementSize(VARTYPE vt) {
  switch (vt) {
    case VT_BSTR: return sizeof(BSTR);
    case VT_I4: return sizeof(LONG);
    case VT_R8: return sizeof(double);
    case VT_VARIANT: return sizeof(VARIANT);
    default: return 0;
  }
}

size_t ElementCount(const SAFEARRAY* psa) {
  size_t count = 1;
  for (USHORT i = 0; i < psa->cDims; ++i) count *= psa->rgsabound[i].cElements;
  return count;
}

// Offset (in elements) of an index vector; false when outside the bounds.
bool ElementOffset(const SAFEARRAY* psa, const LONG* indices, size_t* offset) {
  // The stride is the product of the earlier dimensions' sizes. With 3 elements from 1 and 2
  // elements from 0, the indices {2, 1} give 1 * 1 + 1 * 3 = 4.
  size_t result = 0;
  size_t stride = 1;
  for (USHORT i = 0; i < psa->cDims; ++i) {
    const SAFEARRAYBOUND& b = psa->rgsabound[i];
    // The subtraction is done in 64 bits because two LONGs far apart would overflow. An empty
    // dimension refuses every index.
    const int64_t relative = int64_t{indices[i]} - int64_t{b.lLbound};
    if (relative < 0 || relative >= int64_t{b.cElements}) return false;
    result += static_cast<size_t>(relative) * stride;
    stride *= b.cElements;
  }
  *offset = result;
  return true;
}

void* ElementAt(const SAFEARRAY* psa, size_t offset) {
  return static_cast<char*>(psa->pvData) + offset * psa->cbElements;
}

// Releases what the elements own but leaves the stale pointers in place, so the block must be
// freed right after.
void FreeElements(SAFEARRAY* psa) {
  const size_t count = ElementCount(psa);
  if (psa->vt == VT_BSTR) {
    auto* items = static_cast<BSTR*>(psa->pvData);
    for (size_t i = 0; i < count; ++i) SysFreeString(items[i]);
  } else if (psa->vt == VT_VARIANT) {
    auto* items = static_cast<VARIANT*>(psa->pvData);
    for (size_t i = 0; i < count; ++i) VariantClear(&items[i]);
  }
}

}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds) {
  const ULONG size = ElementSize(vt);
  if (size == 0 || dims == 0 || dims > 0xFFFF || bounds == nullptr) return nullptr;
  size_t count = 1;
  for (UINT i = 0; i < dims; ++i) {
    const size_t n = bounds[i].cElements;
    // Dividing first avoids the overflow being tested for: passing means count * n * size fits in
    // size_t. A zero n is skipped, as it would divide by zero, and makes the count 0.
    if (n != 0 && count > std::numeric_limits<size_t>::max() / size / n) return nullptr;
    count *= n;
  }
  // One block: the descriptor, the bounds, then the elements.
  const size_t header = (sizeof(SAFEARRAY) + dims * sizeof(SAFEARRAYBOUND) + 15) / 16 * 16;
  // The header is rounded up to a multiple of 16 to keep the elements aligned; 56 bytes become (56
  // + 15) / 16 * 16 = 64. This second test makes room for it in the total.
  if (count > (std::numeric_limits<size_t>::max() - header) / size) return nullptr;
  void* block = std::calloc(1, header + count * size);
  if (block == nullptr) return nullptr;
  auto* psa = new (block) SAFEARRAY{};
  psa->cDims = static_cast<USHORT>(dims);
  psa->fFeatures = FADF_HAVEVARTYPE;
  if (vt == VT_BSTR) psa->fFeatures |= FADF_BSTR;
  if (vt == VT_VARIANT) psa->fFeatures |= FADF_VARIANT;
  psa->cbElements = size;
  psa->cLocks = 0;
  psa->vt = vt;
  psa->rgsabound = reinterpret_cast<SAFEARRAYBOUND*>(static_cast<char*>(block) + sizeof(SAFEARRAY));
  for (UINT i = 0; i < dims; ++i) psa->rgsabound[i] = bounds[i];
  psa->pvData = static_cast<char*>(block) + header;
  // All-zero bytes are a null BSTR, 0, 0.0 and a VT_EMPTY variant.
  return psa;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lower, ULONG count) {
  SAFEARRAYBOUND bound{count, lower};
  return SafeArrayCreate(vt, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
  if (psa == nullptr) return S_OK;
  // The lock test comes before anything is freed, so a refused call leaves the elements intact.
  if (psa->cLocks != 0) return DISP_E_ARRAYISLOCKED;
  FreeElements(psa);
  psa->~SAFEARRAY();
  std::free(psa);
  return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  if (psa == nullptr) return S_OK;
  // The copy starts zeroed and unlocked, whatever the lock count of the source. If an element
  // fails to copy, SafeArrayDestroy can therefore release the half-filled array, since the slots
  // not reached are null or VT_EMPTY.
  SAFEARRAY* copy = SafeArrayCreate(psa->vt, psa->cDims, psa->rgsabound);
  if (copy == nullptr) return E_OUTOFMEMORY;
  const size_t count = ElementCount(psa);
  if (psa->vt == VT_BSTR) {
    auto* from = static_cast<BSTR*>(psa->pvData);
    auto* to = static_cast<BSTR*>(copy->pvData);
    for (size_t i = 0; i < count; ++i) {
      if (from[i] == nullptr) continue;
      // Passing the length keeps null characters inside the string, where a copy up to the first
      // null would cut it short.
      to[i] = SysAllocStringLen(from[i], SysStringLen(from[i]));
      if (to[i] == nullptr) {
        SafeArrayDestroy(copy);
        return E_OUTOFMEMORY;
      }
    }
  } else if (psa->vt == VT_VARIANT) {
    auto* from = static_cast<VARIANT*>(psa->pvData);
    auto* to = static_cast<VARIANT*>(copy->pvData);
    for (size_t i = 0; i < count; ++i) {
      const HRESULT hr = VariantCopy(&to[i], &from[i]);
      if (FAILED(hr)) {
        SafeArrayDestroy(copy);
        return hr;
      }
    }
  } else {
    std::memcpy(copy->pvData, psa->pvData, count * psa->cbElements);
  }
  *out = copy;
  return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* psa) { return psa == nullptr ? 0 : psa->cDims; }

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT dim, LONG* lower) {
  if (psa == nullptr || lower == nullptr) return E_INVALIDARG;
  if (dim < 1 || dim > psa->cDims) return DISP_E_BADINDEX;
  *lower = psa->rgsabound[dim - 1].lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT dim, LONG* upper) {
  if (psa == nullptr || upper == nullptr) return E_INVALIDARG;
  if (dim < 1 || dim > psa->cDims) return DISP_E_BADINDEX;
  const SAFEARRAYBOUND& b = psa->rgsabound[dim - 1];
  // Computed in 64 bits so that the sum can be tested before narrowing. Lower bound 1 with 3
  // elements gives 3, and lower bound 0 with none gives -1.
  const int64_t value = int64_t{b.lLbound} + int64_t{b.cElements} - 1;
  if (value > std::numeric_limits<LONG>::max()) return DISP_E_OVERFLOW;
  *upper = static_cast<LONG>(value);
  return S_OK;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* vt) {
  if (psa == nullptr || vt == nullptr) return E_INVALIDARG;
  *vt = psa->vt;
  return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* psa) {
  if (psa == nullptr) return E_INVALIDARG;
  // Wrapping to 0 would make a locked array look unlocked to SafeArrayDestroy.
  if (psa->cLocks == std::numeric_limits<ULONG>::max()) return E_UNEXPECTED;
  ++psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa) {
  if (psa == nullptr) return E_INVALIDARG;
  if (psa->cLocks == 0) return E_UNEXPECTED;
  --psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** data) {
  if (psa == nullptr || data == nullptr) return E_INVALIDARG;
  const HRESULT hr = SafeArrayLock(psa);
  if (FAILED(hr)) return hr;
  *data = psa->pvData;
  return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) { return SafeArrayUnlock(psa); }

HRESULT SafeArrayGetElement(SAFEARRAY* psa, const LONG* indices, void* value) {
  if (psa == nullptr || indices == nullptr || value == nullptr) return E_INVALIDARG;
  size_t offset = 0;
  if (!ElementOffset(psa, indices, &offset)) return DISP_E_BADINDEX;
  const void* element = ElementAt(psa, offset);
  switch (psa->vt) {
    case VT_BSTR: {
      BSTR from = *static_cast<const BSTR*>(element);
      BSTR copy = nullptr;
      if (from != nullptr) {
        copy = SysAllocStringLen(from, SysStringLen(from));
        if (copy == nullptr) return E_OUTOFMEMORY;
      }
      *static_cast<BSTR*>(value) = copy;
      return S_OK;
    }
    case VT_VARIANT: {
      auto* to = static_cast<VARIANT*>(value);
      // VariantCopy clears its target first, so the caller's uninitialised memory must be made
      // VT_EMPTY before the call.
      VariantInit(to);
      return VariantCopy(to, static_cast<const VARIANT*>(element));
    }
    default:
      std::memcpy(value, element, psa->cbElements);
      return S_OK;
  }
}

HRESULT SafeArrayPutElement(SAFEARRAY* psa, const LONG* indices, void* value) {
  if (psa == nullptr || indices == nullptr) return E_INVALIDARG;
  size_t offset = 0;
  if (!ElementOffset(psa, indices, &offset)) return DISP_E_BADINDEX;
  void* element = ElementAt(psa, offset);
  switch (psa->vt) {
    case VT_BSTR: {
      BSTR from = static_cast<BSTR>(value);
      BSTR copy = nullptr;
      if (from != nullptr) {
        // The copy is made before the old string is freed. A failed allocation then leaves the
        // element as it was, and storing an element's own string back into its slot works.
        copy = SysAllocStringLen(from, SysStringLen(from));
        if (copy == nullptr) return E_OUTOFMEMORY;
      }
      auto* slot = static_cast<BSTR*>(element);
      SysFreeString(*slot);
      *slot = copy;
      return S_OK;
    }
    case VT_VARIANT: {
      if (value == nullptr) return E_INVALIDARG;
      VARIANT copy;
      VariantInit(&copy);
      const HRESULT hr = VariantCopy(&copy, static_cast<const VARIANT*>(value));
      if (FAILED(hr)) return hr;
      auto* slot = static_cast<VARIANT*>(element);
      VariantClear(slot);
      *slot = copy;
      return S_OK;
    }
    default:
      // Null is refused per type rather than at the top, because for VT_BSTR it is a valid value.
      if (value == nullptr) return E_INVALIDARG;
      std::memcpy(element, value, psa->cbElements);
      return S_OK;
  }
}
