// Plug-in libraries by method name, loaded with dlopen. Each library exports
// its registration function as a C++ function of namespace Vyx taking no
// arguments (`void Vyx::RegisterRegExpLoc()`); its symbol is that function's
// name in the Itanium C++ ABI, which g++ and clang share on Linux.
#include "platform/host/cli/plugin_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "framework/extraction_method.h"
#include "platform/vyx/base/xml_text.h"

namespace Lumora::Host {

namespace {

struct PluginEntry {
  const wchar_t* method_name;
  const char* library;
  const char* register_function;
};

// The plug-in libraries of the system and the methods their factories make.
constexpr PluginEntry kPlugins[] = {
    {L"RegularExpressions", "libVyxRegExp20_8.so", "RegisterRegExpLoc"},
    {L"DBEvaluator", "libVyxDBEval20_8.so", "RegisterDBEval"},
    {L"VendorLocator", "libVyxVendorLoc20_8.so", "RegisterVendorLoc"},
};

// "_ZN3Vyx<length><name>Ev": the symbol of `void Vyx::<name>()`.
std::string RegistrationSymbol(const std::string& name) {
  return "_ZN3Vyx" + std::to_string(name.size()) + name + "Ev";
}

bool FactoryRegistered(const std::wstring& name) {
  const auto& platform = Vyx::ExtractionMethodFactoryPlatform::GetFactoryPlatform();
  for (unsigned i = 0; i < platform.GetFactoryCount(); ++i) {
    if (platform.GetFactory(i)->GetName() == name) return true;
  }
  return false;
}

std::string DefaultFolder() {
  if (const char* dir = std::getenv("LUMORA_PLUGIN_DIR"); dir != nullptr && *dir != '\0') {
    return dir;
  }
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "lib";
  return (exe.parent_path().parent_path() / "lib").string();
}

}  // namespace

PluginLoader::PluginLoader() : m_Folder(DefaultFolder()) {}

void PluginLoader::EnsureMethod(const std::wstring& method_name) {
  if (FactoryRegistered(method_name)) return;
  const PluginEntry* entry = nullptr;
  for (const PluginEntry& plugin : kPlugins) {
    if (method_name == plugin.method_name) entry = &plugin;
  }
  if (entry == nullptr) {
    throw std::runtime_error("unknown extraction method \"" + Vyx::WideToUtf8(method_name) + "\"");
  }
  const std::string path = (std::filesystem::path(m_Folder) / entry->library).string();
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (handle == nullptr) {
    throw std::runtime_error("cannot load plug-in " + path + ": " + dlerror());
  }
  using RegisterFunction = void (*)();
  auto function = reinterpret_cast<RegisterFunction>(
      dlsym(handle, RegistrationSymbol(entry->register_function).c_str()));
  if (function == nullptr) {
    throw std::runtime_error(path + " has no " + entry->register_function);
  }
  function();
  m_Loaded[method_name] = handle;
  if (!FactoryRegistered(method_name)) {
    throw std::runtime_error(path + " did not register \"" + Vyx::WideToUtf8(method_name) + "\"");
  }
}

}  // namespace Lumora::Host
