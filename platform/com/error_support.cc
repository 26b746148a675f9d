// ReportComError; see error_support.h.
#include "platform/com/error_support.h"

#include <string>

#include "platform/com/activation.h"
#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"
#include "platform/com/error_info.h"

// Keeps its own failures to itself and hands back the given hr, so a failing method can return the
// result of this call directly.
HRESULT ReportComError(REFCLSID clsid, REFIID iid, const wchar_t* description, HRESULT hr) {
  ComPtr<ICreateErrorInfo> create;
  if (FAILED(CreateErrorInfo(create.Receive()))) return hr;
  create->SetGUID(iid);
  LPOLESTR progid = nullptr;
  if (SUCCEEDED(ProgIDFromCLSID(clsid, &progid))) {
    create->SetSource(progid);
    // SetSource has stored its own copy, so the looked-up text can be freed here.
    CoTaskMemFree(progid);
  }
  if (description != nullptr) {
    const std::u16string text = lumora_com::WideToUtf16(description);
    create->SetDescription(text.c_str());
  }
  ComPtr<IErrorInfo> info;
  // The slot takes its own reference, which keeps the object alive after both ComPtrs let go.
  if (SUCCEEDED(create.As(&info))) SetErrorInfo(0, info.Get());
  return hr;
}
