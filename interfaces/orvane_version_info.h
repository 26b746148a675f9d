// IOrvaneVersionInfo: which module file a component comes from and which
// build it is (not in any type library). Implemented by
// COrvaneVersionInfoImpl7 (combase/version_info.h); tested in
// tests/combase/version_info_test.cc.
//
// Every operation answers E_POINTER for a null out-pointer and writes
// nothing then. BSTR results are new strings that the caller frees.
#ifndef INTERFACES_ORVANE_VERSION_INFO_H_
#define INTERFACES_ORVANE_VERSION_INFO_H_

#include "platform/com/com_interfaces.h"

inline constexpr IID IID_IOrvaneVersionInfo = MakeGuid("D840C432-5980-43D7-8556-5A2ADC69A55F");

struct IOrvaneVersionInfo : IUnknown {
  // The module file's name without its folder; E_FAIL when the module's path
  // is not known or has no folder.
  virtual HRESULT GetFileName(BSTR* name) = 0;
  // The module file's full path; E_FAIL when it is not known.
  virtual HRESULT GetFilePath(BSTR* path) = 0;
  virtual HRESULT GetBuildText(BSTR* text) = 0;
  virtual HRESULT GetBuildNumber(LONG* number) = 0;
  virtual HRESULT GetProductText(BSTR* text) = 0;
  virtual HRESULT GetComponentName(BSTR* name) = 0;
  // The module's compile date, " , " and its compile time.
  virtual HRESULT GetBuildDate(BSTR* date) = 0;
  // "Development".
  virtual HRESULT GetBuildKind(BSTR* kind) = 0;
};
LUMORA_COM_INTERFACE_ID(IOrvaneVersionInfo, IID_IOrvaneVersionInfo);

#endif  // INTERFACES_ORVANE_VERSION_INFO_H_
