// Error information support of the class library: SupportErrorInfoImpl
// answers ISupportErrorInfo for a fixed list of interfaces, and
// ReportComError installs an error object for a failed call. Tested in
// tests/platform/com/class_library_test.cc.
#ifndef PLATFORM_COM_ERROR_SUPPORT_H_
#define PLATFORM_COM_ERROR_SUPPORT_H_

#include "platform/com/com_interfaces.h"

// InterfaceSupportsErrorInfo answers S_OK for the listed IIDs, S_FALSE for
// every other one:  class CFoo : ..., public SupportErrorInfoImpl<&IID_IFoo>
template <const IID*... kIids>
class SupportErrorInfoImpl : public ISupportErrorInfo {
 public:
  HRESULT InterfaceSupportsErrorInfo(REFIID riid) override {
    return ((riid == *kIids) || ...) ? S_OK : S_FALSE;
  }
};

// Creates an error object with GUID `iid`, source the ProgID registered for
// `clsid` (left unset when the look-up fails) and `description` (null: left
// unset), installs it as the thread's error information and answers `hr`.
// When the error object cannot be made, nothing is installed and `hr` is
// still the answer.
HRESULT ReportComError(REFCLSID clsid, REFIID iid, const wchar_t* description, HRESULT hr);

#endif  // PLATFORM_COM_ERROR_SUPPORT_H_
