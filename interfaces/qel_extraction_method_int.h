// IQelExtractionMethodInt: the host's road to the framework engine behind a
// main extraction class (not in any type library). Implemented by the
// bridge (combase/bridge.h); tested in tests/combase/bridge_test.cc and
// tests/combase/test_module_test.cc.
#ifndef INTERFACES_QEL_EXTRACTION_METHOD_INT_H_
#define INTERFACES_QEL_EXTRACTION_METHOD_INT_H_

#include "platform/com/com_interfaces.h"

namespace Vyx {
class ExtractionMethod;
}  // namespace Vyx

inline constexpr IID IID_IQelExtractionMethodInt = MakeGuid("537A8CAB-55D7-42E2-9ADD-E92069BFD7D9");

struct IQelExtractionMethodInt : IUnknown {
  // Stores the held engine (null when none) without adding a reference: the
  // caller borrows it while the component holds it. S_OK; E_POINTER for a
  // null out-pointer.
  virtual HRESULT GetInternal(Vyx::ExtractionMethod** method) = 0;
  // Hands in another engine: the held one is released (unless it is
  // `method` itself, which changes nothing); null leaves none held; an
  // engine of another class than the component's answers E_FAIL and leaves
  // none held; otherwise the component takes one reference on it. S_OK.
  virtual HRESULT SetInternal(Vyx::ExtractionMethod* method) = 0;
  // Registers the engine's factories with the process-wide registry and,
  // when that succeeds, keeps the component's module loaded for the rest of
  // the process. S_OK or the error HRESULT of the registration's exception.
  virtual HRESULT RegisterFactory() = 0;
};
LUMORA_COM_INTERFACE_ID(IQelExtractionMethodInt, IID_IQelExtractionMethodInt);

#endif  // INTERFACES_QEL_EXTRACTION_METHOD_INT_H_
