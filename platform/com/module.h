// Modules and their resources. Every module file the runtime knows (loaded by
// activation, or found from an address inside it) has one entry in the
// runtime's module table, named by its HMODULE. A module declares its
// resources (registrar scripts, string table, icons, type library) in a
// static table that it hands to the runtime when it starts (the module object
// of class_module.h does that in its DllMain). Tested in
// tests/platform/com/module_test.cc and activation_test.cc.
//
// Paths: the runtime answers module paths in the platform's form, with
// backslashes ("\work\build\lib\QelZoneLoc2.so"), as GetModuleFileName does
// there; this is also what %MODULE% writes into InprocServer32. Loading maps
// the backslashes back to '/' (ModuleOsPath).
#ifndef PLATFORM_COM_MODULE_H_
#define PLATFORM_COM_MODULE_H_

#include <span>
#include <string>
#include <string_view>

#include "platform/com/com_types.h"

struct TypeLibDescription;

struct RegistryScriptResource {
  uint32_t id;             // REGISTRY resource id
  const wchar_t* script;   // registrar script text (registrar.h)
};
struct StringResource {
  uint32_t id;
  const wchar_t* text;
};
// One icon group. HICON values point at these entries.
struct ComIconRecord {
  uint32_t id;
  const void* image;       // the icon's bytes, if the module carries them
  size_t image_size;
};
using IconResource = ComIconRecord;

// Static data of the module; every pointer must stay valid while the module
// is loaded (a module's own constant tables do).
struct ModuleResourceTable {
  std::span<const RegistryScriptResource> scripts;
  std::span<const StringResource> strings;
  std::span<const IconResource> icons;
  const TypeLibDescription* type_library;  // TYPELIB 1; null when none
};

// Installs (or, with null, removes) the resource table of `module`. The
// runtime drops the table itself when it unloads the module.
void SetModuleResources(HMODULE module, const ModuleResourceTable* table);
// The REGISTRY resource `id`, or null when the module has none.
const wchar_t* FindRegistryScript(HMODULE module, uint32_t id);
// String `id` of the module's string table: true with the text, false
// (text unchanged) when there is none.
bool LoadModuleString(HMODULE module, uint32_t id, std::wstring* text);
// The module's type library (TYPELIB 1), or null.
const TypeLibDescription* FindTypeLibrary(HMODULE module);

constexpr UINT IMAGE_ICON = 1;
constexpr UINT LR_SHARED = 0x8000;
// The shared handle of icon group `id` of the module at any requested size,
// or null when the module has no icon of that id. The handle belongs to the
// module (never destroyed by the caller) and is valid while it is loaded.
HICON LoadIconResource(HMODULE module, uint32_t id, int cx, int cy);

// The full path of the module file in the platform's form, written into
// `buffer` of `size` characters with a terminating zero. Answers the number
// of characters written without the zero; when the path does not fit it is
// cut to size - 1 characters and the answer is `size`. A null module is the
// program itself; an unknown handle or a zero size answers 0.
DWORD GetModuleFileNameW(HMODULE module, OLECHAR* buffer, DWORD size);
// The same path as text; empty for an unknown module.
std::wstring GetModulePath(HMODULE module);
// The module that contains `address` (code or data of a loaded shared
// object or of the program), added to the module table when it is not yet
// there; null when the address belongs to no loaded file.
HMODULE ModuleHandleFromAddress(const void* address);

namespace lumora_com {
// Platform form <-> file-system path: backslashes <-> slashes, UTF-8 on the
// file-system side.
std::string ModuleOsPath(std::wstring_view platform_path);
std::wstring ModulePlatformPath(std::string_view os_path);
}  // namespace lumora_com

#endif  // PLATFORM_COM_MODULE_H_
