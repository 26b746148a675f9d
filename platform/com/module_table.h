// Internal to platform/com: the runtime's module table (module.cc) shared with
// activation (activation.cc). Use module.h and activation.h.
#ifndef PLATFORM_COM_MODULE_TABLE_H_
#define PLATFORM_COM_MODULE_TABLE_H_

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>

#include "platform/com/activation.h"
#include "platform/com/module.h"

// One module file. Records are never freed, so an HMODULE stays valid.
struct ComModuleRecord {
  std::string os_path;   // canonical file-system path
  std::wstring path;     // platform form
  std::atomic<const ModuleResourceTable*> resources{nullptr};
  // Set while the runtime holds the file loaded (guarded by the loader lock
  // of activation.cc).
  void* dl = nullptr;
  DllMainFunction dll_main = nullptr;
  DllGetClassObjectFunction get_class_object = nullptr;
  DllCanUnloadNowFunction can_unload_now = nullptr;
  // When CoFreeUnusedLibrariesEx first found the module idle, if it has
  // stayed idle since (loader lock).
  bool idle_seen = false;
  std::chrono::steady_clock::time_point idle_since;
  // Activations running through a cached class object of this module;
  // CoFreeUnusedLibraries leaves the module alone while it is not 0.
  std::atomic<int> in_flight{0};
};

namespace lumora_com {

// The record of a canonical path, created when new.
ComModuleRecord* FindOrAddModule(const std::string& os_path);
// The canonical form of a file-system path (realpath); empty when the file
// does not exist.
std::string CanonicalPath(const std::string& os_path);

}  // namespace lumora_com

#endif  // PLATFORM_COM_MODULE_TABLE_H_
