// Loads the plug-in libraries that a project's locators need and registers
// their factories with ExtractionMethodFactoryPlatform, as the host
// application does at start-up. Part of the command-line host; tested in
// tests/platform/host/cli.
#ifndef PLATFORM_HOST_CLI_PLUGIN_LOADER_H_
#define PLATFORM_HOST_CLI_PLUGIN_LOADER_H_

#include <map>
#include <string>

namespace Lumora::Host {

// The libraries are looked up in one folder: $LUMORA_PLUGIN_DIR when set,
// else the lib/ folder beside the executable's bin/ folder (the build's
// layout). A library stays loaded for the life of the process.
class PluginLoader {
 public:
  PluginLoader();

  // Makes the method of that name (a factory name such as
  // "RegularExpressions") available: loads its library and calls its
  // registration function once. A name whose factory is registered already
  // (linked in, or loaded before) needs nothing. Throws std::runtime_error
  // with one readable line for an unknown method or a library that does not
  // load or lacks its registration function.
  void EnsureMethod(const std::wstring& method_name);

  const std::string& GetFolder() const { return m_Folder; }

 private:
  std::string m_Folder;
  std::map<std::wstring, void*> m_Loaded;
};

}  // namespace Lumora::Host

#endif  // PLATFORM_HOST_CLI_PLUGIN_LOADER_H_
