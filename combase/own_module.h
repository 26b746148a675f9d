// The module handle of the code that calls it: each module links its own
// copy of combase, so this is the component's module, never the host's. Used
// by the version object and the bridge's icons; tested through the test
// module (tests/combase/test_module_test.cc).
#ifndef COMBASE_OWN_MODULE_H_
#define COMBASE_OWN_MODULE_H_

#include "platform/com/com_types.h"

// The module object's handle when the module has one (its resources are
// then installed), else the file that contains this code.
__attribute__((visibility("hidden"))) HMODULE ComBaseOwnModule();

#endif  // COMBASE_OWN_MODULE_H_
