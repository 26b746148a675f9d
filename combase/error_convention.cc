// The exception-to-HRESULT conversion of the COM boundary; see
// error_convention.h.
#include "combase/error_convention.h"

#include <string>

#include "platform/com/error_support.h"

HRESULT ErrorIdToHResult(int32_t error_id) {
  // The unsigned sum wraps instead of overflowing: id 17 gives 0x80001011, while id -0x1001 gives
  // 0x7FFFFFFF, which has no failure bit and therefore becomes E_FAIL on return.
  const uint32_t code = 0x80001000u + static_cast<uint32_t>(error_id);
  const HRESULT hr = static_cast<HRESULT>(code);
  return FAILED(hr) ? hr : E_FAIL;
}

HRESULT ExceptionToComError(Vyx::BaseException& exception, REFIID iid, REFCLSID clsid) {
  const HRESULT hr = ErrorIdToHResult(exception.GetErrorId());
  const std::wstring description = exception.GetErrorDescription();
  return ReportComError(clsid, iid, description.c_str(), hr);
}
