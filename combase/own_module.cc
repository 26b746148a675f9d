// ComBaseOwnModule; see own_module.h.
#include "combase/own_module.h"

#include "platform/com/class_module.h"
#include "platform/com/module.h"

HMODULE ComBaseOwnModule() {
  if (ComModuleBase* module = lumora_com::g_current_module) return module->GetModuleInstance();
  // A static of this copy of the code has an address inside the file that links it.
  static const char anchor = 0;
  return ModuleHandleFromAddress(&anchor);
}
