// The module table, module resources and module paths; see module.h.
#include "platform/com/module.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "platform/com/bstr.h"
#include "platform/com/module_table.h"
#include "platform/com/utf8.h"

namespace lumora_com {

namespace {

// The mutex guards the vector. The records sit behind unique_ptr because an HMODULE is the address
// of its record: the vector may move its elements when it grows, but the records stay where they
// are.
struct ModuleTable {
  std::mutex mutex;
  std::vector<std::unique_ptr<ComModuleRecord>> records;
};

ModuleTable& Table() {
  static ModuleTable* table = new ModuleTable();  // never destroyed: handles outlive exit
  return *table;
}

std::string ProgramPath() {
  char buffer[PATH_MAX];
  // readlink writes no terminating zero, so the text is built from the returned length. A failure
  // (-1) gives an empty path.
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (n <= 0) return std::string();
  return std::string(buffer, static_cast<size_t>(n));
}

}  // namespace

std::string CanonicalPath(const std::string& os_path) {
  char buffer[PATH_MAX];
  // Resolves symbolic links and relative parts, so two names of one file give the same text and
  // therefore the same record in the module table.
  if (::realpath(os_path.c_str(), buffer) == nullptr) return std::string();
  return std::string(buffer);
}

ComModuleRecord* FindOrAddModule(const std::string& os_path) {
  ModuleTable& table = Table();
  // The search and the insertion share one lock; otherwise two threads could both miss a path and
  // add it twice. Paths are compared as plain text, so os_path must already be canonical.
  std::lock_guard<std::mutex> lock(table.mutex);
  for (const auto& record : table.records) {
    if (record->os_path == os_path) return record.get();
  }
  auto record = std::make_unique<ComModuleRecord>();
  record->os_path = os_path;
  record->path = ModulePlatformPath(os_path);
  table.records.push_back(std::move(record));
  return table.records.back().get();
}

std::string ModuleOsPath(std::wstring_view platform_path) {
  std::wstring path(platform_path);
  for (wchar_t& c : path) {
    if (c == L'\\') c = L'/';
  }
  return WideToUtf8(path);
}

std::wstring ModulePlatformPath(std::string_view os_path) {
  std::wstring path = Utf8ToWideLenient(os_path);
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}

}  // namespace lumora_com

void SetModuleResources(HMODULE module, const ModuleResourceTable* table) {
  // Only the pointer is stored, not a copy of the table. The look-ups below each load it once and
  // use that one value for both the null test and the search, so a change in between cannot give
  // them a null pointer.
  if (module != nullptr) module->resources.store(table);
}

const wchar_t* FindRegistryScript(HMODULE module, uint32_t id) {
  if (module == nullptr) return nullptr;
  const ModuleResourceTable* table = module->resources.load();
  if (table == nullptr) return nullptr;
  for (const RegistryScriptResource& item : table->scripts) {
    if (item.id == id) return item.script;
  }
  return nullptr;
}

bool LoadModuleString(HMODULE module, uint32_t id, std::wstring* text) {
  if (module == nullptr) return false;
  const ModuleResourceTable* table = module->resources.load();
  if (table == nullptr) return false;
  for (const StringResource& item : table->strings) {
    if (item.id == id && item.text != nullptr) {
      // A null `text` is allowed and turns the call into a test of whether the string exists.
      if (text != nullptr) *text = item.text;
      return true;
    }
  }
  return false;
}

const TypeLibDescription* FindTypeLibrary(HMODULE module) {
  if (module == nullptr) return nullptr;
  const ModuleResourceTable* table = module->resources.load();
  return table == nullptr ? nullptr : table->type_library;
}

// The requested size plays no part in the choice. The handle is the address of the entry in the
// module's own icon table, so repeated calls give the same handle while that table is installed.
HICON LoadIconResource(HMODULE module, uint32_t id, int cx, int cy) {
  if (module == nullptr) return nullptr;
  const ModuleResourceTable* table = module->resources.load();
  if (table == nullptr) return nullptr;
  for (const IconResource& item : table->icons) {
    if (item.id == id) return &item;
  }
  return nullptr;
}

std::wstring GetModulePath(HMODULE module) {
  if (module == nullptr) return lumora_com::ModulePlatformPath(lumora_com::ProgramPath());
  return module->path;
}

DWORD GetModuleFileNameW(HMODULE module, OLECHAR* buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return 0;
  const std::wstring path = GetModulePath(module);
  if (path.empty()) {
    buffer[0] = 0;
    return 0;
  }
  const std::u16string units = lumora_com::WideToUtf16(path);
  // The length is counted in UTF-16 units, and the strict comparison leaves room for the zero. A
  // path of 10 units with size 11 is written whole and answers 10; with size 10 it is cut to 9
  // units and answers 10, the buffer size.
  if (units.size() < size) {
    units.copy(buffer, units.size());
    buffer[units.size()] = 0;
    return static_cast<DWORD>(units.size());
  }
  units.copy(buffer, size - 1);
  buffer[size - 1] = 0;
  return size;
}

HMODULE ModuleHandleFromAddress(const void* address) {
  Dl_info info{};
  if (address == nullptr || ::dladdr(address, &info) == 0 || info.dli_fname == nullptr) {
    return nullptr;
  }
  // The loader may report the name in the form it was loaded by, so it is made canonical before
  // the look-up. A file that can no longer be resolved gives null.
  std::string path = info.dli_fname;
  if (path.empty()) path = lumora_com::ProgramPath();  // the program itself
  const std::string canonical = lumora_com::CanonicalPath(path);
  if (canonical.empty()) return nullptr;
  return lumora_com::FindOrAddModule(canonical);
}
