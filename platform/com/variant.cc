// VARIANT operations, the minimal change-type and VarBstrCmp; see variant.h.
#include "platform/com/variant.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/com/bstr.h"
#include "platform/com/case_fold.h"
#include "platform/com/safearray.h"

namespace {

// Implements the lifetime, copying, conversion and comparison of tagged values. The tag is checked
// first, because clearing and copying rely on it to decide what a value owns. VariantCopy makes an
// independent owner, VariantCopyInd follows a reference before copying, and VariantChangeType
// converts into a temporary before it touches the destination. Destinations must already be
// initialised, since their old contents are cleared.
bool IsKnownScalar(VARTYPE vt) {
  switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I2:
    case VT_I4:
    case VT_R8:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_ERROR:
    case VT_BOOL:
    case VT_UNKNOWN:
      return true;
    default:
      return false;
  }
}

bool IsKnownType(VARTYPE vt) {
  if (vt & VT_BYREF) {
    const VARTYPE base = static_cast<VARTYPE>(vt & ~VT_BYREF);
    // An array is accepted whatever its element type; the tag alone is enough to find the array
    // pointer.
    if (base & VT_ARRAY) return true;
    // VT_EMPTY and VT_NULL carry no value that could be pointed at, while VT_VARIANT is accepted
    // only in this by-reference form.
    return base == VT_VARIANT || (IsKnownScalar(base) && base != VT_EMPTY && base != VT_NULL);
  }
  if (vt & VT_ARRAY) return true;
  return IsKnownScalar(vt);
}

// Copies the value a by-reference variant points at into `dest` (cleared).
HRESULT CopyReferenced(VARIANT* dest, const VARIANT* src) {
  const VARTYPE base = static_cast<VARTYPE>(src->vt & ~VT_BYREF);
  if (src->byref == nullptr) return E_INVALIDARG;
  // Going back through VariantCopyInd means that a referenced variant which is itself a reference
  // is followed as well.
  if (base == VT_VARIANT) return VariantCopyInd(dest, src->pvarVal);
  // This is a borrowed view of the referenced value. It must not be cleared, because the string,
  // array or interface still belongs to someone else; VariantCopy below makes the copy that dest
  // owns.
  VARIANT value;
  value.vt = base;
  value.wReserved1 = value.wReserved2 = value.wReserved3 = 0;
  if (base & VT_ARRAY) {
    value.parray = *src->pparray;
  } else {
    switch (base) {
      case VT_I2: value.iVal = *src->piVal; break;
      case VT_I4: value.lVal = *src->plVal; break;
      case VT_R8: value.dblVal = *src->pdblVal; break;
      case VT_BOOL: value.boolVal = *src->pboolVal; break;
      case VT_ERROR: value.scode = *src->pscode; break;
      case VT_BSTR: value.bstrVal = *src->pbstrVal; break;
      case VT_UNKNOWN: value.punkVal = *src->ppunkVal; break;
      case VT_DISPATCH: value.pdispVal = *src->ppdispVal; break;
      default: return DISP_E_BADVARTYPE;
    }
  }
  return VariantCopy(dest, &value);
}

// Round half to even, as automation converts real numbers to integers.
bool RealToInteger(double value, double low, double high, int64_t* out) {
  // NaN compares false with both limits and would pass the range test, so it is refused first.
  if (std::isnan(value)) return false;
  const double rounded = std::nearbyint(value);  // default rounding mode: half to even
  // The range applies to the rounded value: with a high limit of 32767, 32767.4 fits as 32767, but
  // 32767.5 rounds to 32768 and is refused.
  if (rounded < low || rounded > high) return false;
  *out = static_cast<int64_t>(rounded);
  return true;
}

// Trims blanks; then parses a decimal number (integer or real).
bool ParseNumber(const std::wstring& text, double* out) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && (text[begin] == L' ' || text[begin] == L'\t')) ++begin;
  while (end > begin && (text[end - 1] == L' ' || text[end - 1] == L'\t')) --end;
  if (begin == end) return false;
  std::string narrow;
  for (size_t i = begin; i < end; ++i) {
    const wchar_t c = text[i];
    // Without this test the narrowing cast could turn another character into a digit: U+0131 would
    // become 0x31, which is "1".
    if (c > 0x7F) return false;
    narrow.push_back(static_cast<char>(c));
  }
  // from_chars accepts a leading minus but not a plus, so the plus is skipped here.
  size_t start = (narrow[0] == '+') ? 1 : 0;
  if (start == narrow.size()) return false;
  // Digits only: no "inf" or "nan" words.
  const char first = narrow[start] == '-' && start + 1 < narrow.size() ? narrow[start + 1]
                                                                       : narrow[start];
  if (!(first >= '0' && first <= '9') && first != '.') return false;
  double value = 0;
  const auto result = std::from_chars(narrow.data() + start, narrow.data() + narrow.size(), value,
                                      std::chars_format::general);
  // The whole text must be used up: "12abc" stops after 12 and is refused. A number too large for
  // a double, such as "1e999", is refused too.
  if (result.ec != std::errc() || result.ptr != narrow.data() + narrow.size()) return false;
  *out = value;
  return true;
}

std::wstring RealToText(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  return std::wstring(buffer, result.ptr);
}

// The scalar value of a non-reference variant as a real number, for the
// numeric conversions. Answers false for non-numeric types.
HRESULT ToReal(const VARIANT& v, double* out) {
  switch (v.vt) {
    case VT_EMPTY: *out = 0; return S_OK;
    case VT_I2: *out = v.iVal; return S_OK;
    case VT_I4: *out = v.lVal; return S_OK;
    case VT_R8: *out = v.dblVal; return S_OK;
    // True counts as -1, the numeric value of VARIANT_TRUE, whatever nonzero value is stored.
    case VT_BOOL: *out = v.boolVal != 0 ? -1 : 0; return S_OK;
    case VT_BSTR: {
      const std::wstring text = BstrToWString(v.bstrVal);
      if (ParseNumber(text, out)) return S_OK;
      // The words are tried only after number parsing fails, and on the untrimmed text, since
      // ParseNumber trims nothing but its own range.
      if (lumora_com::EqualsIgnoreCase(text, L"true")) { *out = -1; return S_OK; }
      if (lumora_com::EqualsIgnoreCase(text, L"false")) { *out = 0; return S_OK; }
      return DISP_E_TYPEMISMATCH;
    }
    default:
      return DISP_E_TYPEMISMATCH;
  }
}

// Converts a non-reference `src` into `out` (uninitialised) of type `vt`.
HRESULT Convert(const VARIANT& src, uint16_t flags, VARTYPE vt, VARIANT* out) {
  // Needed before the copy below, because VariantCopy clears its destination and would otherwise
  // read an uninitialised tag.
  VariantInit(out);
  // Comes before the refusals so that arrays, VT_NULL and VT_ERROR can still be converted to their
  // own type.
  if (src.vt == vt) return VariantCopy(out, &src);
  if ((vt & (VT_ARRAY | VT_BYREF)) || (src.vt & VT_ARRAY)) return DISP_E_TYPEMISMATCH;
  if (src.vt == VT_NULL || src.vt == VT_ERROR) return DISP_E_TYPEMISMATCH;
  switch (vt) {
    case VT_EMPTY:
      return S_OK;
    case VT_I2:
    case VT_I4:
    case VT_R8:
    case VT_BOOL: {
      // The numeric conversions all pass through a double, which holds every 16-bit and 32-bit
      // integer exactly. The text "2.5" thus becomes 2 as VT_I2, 2.5 as VT_R8 and true as VT_BOOL.
      double value = 0;
      const HRESULT hr = ToReal(src, &value);
      if (FAILED(hr)) return hr;
      if (vt == VT_R8) {
        out->vt = VT_R8;
        out->dblVal = value;
      } else if (vt == VT_BOOL) {
        out->vt = VT_BOOL;
        out->boolVal = value != 0 ? VARIANT_TRUE : VARIANT_FALSE;
      } else if (vt == VT_I2) {
        int64_t n = 0;
        if (!RealToInteger(value, -32768.0, 32767.0, &n)) return DISP_E_OVERFLOW;
        out->vt = VT_I2;
        out->iVal = static_cast<SHORT>(n);
      } else {
        int64_t n = 0;
        if (!RealToInteger(value, -2147483648.0, 2147483647.0, &n)) return DISP_E_OVERFLOW;
        out->vt = VT_I4;
        out->lVal = static_cast<LONG>(n);
      }
      return S_OK;
    }
    case VT_BSTR: {
      std::wstring text;
      switch (src.vt) {
        // An empty variant becomes an empty string, although it counts as 0 in the numeric
        // conversions.
        case VT_EMPTY: break;
        case VT_I2: text = std::to_wstring(src.iVal); break;
        case VT_I4: text = std::to_wstring(src.lVal); break;
        case VT_R8: text = RealToText(src.dblVal); break;
        case VT_BOOL:
          if (flags & VARIANT_ALPHABOOL) {
            text = src.boolVal != 0 ? L"True" : L"False";
          } else {
            text = src.boolVal != 0 ? L"-1" : L"0";
          }
          break;
        default:
          return DISP_E_TYPEMISMATCH;
      }
      BSTR b = WStringToBstr(text);
      if (b == nullptr) return E_OUTOFMEMORY;
      out->vt = VT_BSTR;
      out->bstrVal = b;
      return S_OK;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN: {
      if (src.vt != VT_DISPATCH && src.vt != VT_UNKNOWN) return DISP_E_TYPEMISMATCH;
      // Both interface types keep their pointer in the same union storage, so punkVal serves for
      // either. A null pointer skips the query and stays null under the new type.
      IUnknown* from = src.punkVal;
      void* result = nullptr;
      if (from != nullptr) {
        const HRESULT hr =
            from->QueryInterface(vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &result);
        if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
      }
      out->vt = vt;
      // QueryInterface has already added the reference that out now owns, so no AddRef follows.
      out->punkVal = static_cast<IUnknown*>(result);
      return S_OK;
    }
    default:
      return DISP_E_TYPEMISMATCH;
  }
}

}  // namespace

void VariantInit(VARIANT* v) {
  v->vt = VT_EMPTY;
  v->wReserved1 = v->wReserved2 = v->wReserved3 = 0;
  // Clears the storage shared by the union members, so a pointer read later is null rather than
  // left over.
  std::memset(&v->dblVal, 0, sizeof(double));
  v->byref = nullptr;
}

HRESULT VariantClear(VARIANT* v) {
  if (v == nullptr) return E_INVALIDARG;
  if (!IsKnownType(v->vt)) return DISP_E_BADVARTYPE;
  if (!(v->vt & VT_BYREF)) {
    if (v->vt & VT_ARRAY) {
      const HRESULT hr = SafeArrayDestroy(v->parray);
      // If the array cannot be destroyed, the variant keeps its tag and pointer and still owns it.
      if (FAILED(hr)) return hr;
    } else if (v->vt == VT_BSTR) {
      SysFreeString(v->bstrVal);
    } else if (v->vt == VT_UNKNOWN || v->vt == VT_DISPATCH) {
      if (v->punkVal != nullptr) v->punkVal->Release();
    }
  }
  // Resetting the tag after the release makes a second clear harmless, since VT_EMPTY owns
  // nothing.
  VariantInit(v);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* src) {
  if (dest == nullptr || src == nullptr) return E_INVALIDARG;
  if (!IsKnownType(src->vt)) return DISP_E_BADVARTYPE;
  // Must come before the clear, which would free the very value that is to be copied.
  if (dest == src) return S_OK;
  HRESULT hr = VariantClear(dest);
  if (FAILED(hr)) return hr;
  // Starts as a bitwise copy; the branches below then replace or add a reference to whatever the
  // source owns. By-reference variants skip them and share the pointer.
  VARIANT copy = *src;
  if (!(src->vt & VT_BYREF)) {
    if (src->vt & VT_ARRAY) {
      copy.parray = nullptr;
      if (src->parray != nullptr) {
        hr = SafeArrayCopy(src->parray, &copy.parray);
        if (FAILED(hr)) return hr;
      }
    } else if (src->vt == VT_BSTR) {
      if (src->bstrVal != nullptr) {
        // The stored length is used instead of a search for a terminator, so embedded zeros
        // survive.
        copy.bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
        if (copy.bstrVal == nullptr) return E_OUTOFMEMORY;
      }
    } else if (src->vt == VT_UNKNOWN || src->vt == VT_DISPATCH) {
      if (src->punkVal != nullptr) src->punkVal->AddRef();
    }
  }
  *dest = copy;
  return S_OK;
}

HRESULT VariantCopyInd(VARIANT* dest, const VARIANT* src) {
  if (dest == nullptr || src == nullptr) return E_INVALIDARG;
  if (!(src->vt & VT_BYREF)) return VariantCopy(dest, src);
  if (!IsKnownType(src->vt)) return DISP_E_BADVARTYPE;
  VARIANT value;
  // The value is copied into a temporary first, because src may be dest itself or point at
  // something dest owns. A failed copy also leaves dest as it was.
  VariantInit(&value);
  const HRESULT hr = CopyReferenced(&value, src);
  if (FAILED(hr)) return hr;
  // From here dest takes over what value holds by plain assignment, so value must not be cleared
  // afterwards.
  VariantClear(dest);
  *dest = value;
  return S_OK;
}

HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, uint16_t flags, VARTYPE vt) {
  if (dest == nullptr || src == nullptr) return E_INVALIDARG;
  VARIANT direct;
  VariantInit(&direct);
  const VARIANT* from = src;
  // Convert expects a non-reference source, so a reference is first resolved into direct, which
  // owns its copy.
  if (src->vt & VT_BYREF) {
    const HRESULT hr = VariantCopyInd(&direct, src);
    if (FAILED(hr)) return hr;
    from = &direct;
  }
  VARIANT result;
  const HRESULT hr = Convert(*from, flags, vt, &result);
  // Runs before the result is tested, so the temporary copy is released on both paths. Convert's
  // result holds its own string or reference and does not depend on it.
  VariantClear(&direct);
  if (FAILED(hr)) return hr;
  // src may be dest, so the old value can go only now that the conversion has read it. On failure
  // the function has already returned with dest unchanged.
  VariantClear(dest);
  *dest = result;
  return S_OK;
}

HRESULT VarBstrCmp(BSTR left, BSTR right, LCID lcid, ULONG flags) {
  // SysStringLen answers 0 for a null BSTR, so a null string is never indexed below.
  const UINT left_length = SysStringLen(left);
  const UINT right_length = SysStringLen(right);
  const UINT common = left_length < right_length ? left_length : right_length;
  for (UINT i = 0; i < common; ++i) {
    char32_t a = left[i];
    char32_t b = right[i];
    if (flags & NORM_IGNORECASE) {
      a = lumora_com::FoldCase(a);
      b = lumora_com::FoldCase(b);
    }
    // The first differing unit decides, whatever the lengths. VARCMP_LT is 0 and the other results
    // are positive, so callers must compare with the constants; SUCCEEDED holds for each of them.
    if (a != b) return a < b ? VARCMP_LT : VARCMP_GT;
  }
  // Reached when the common part is equal; the shorter string then sorts first, so "ab" comes
  // before "abc".
  if (left_length == right_length) return VARCMP_EQ;
  return left_length < right_length ? VARCMP_LT : VARCMP_GT;
}
