// The registrar: runs a registration script (a module's REGISTRY resource)
// against the registry, in register or unregister mode. Used by the module
// object's registration (class_module.h); tested in
// tests/platform/com/registrar_test.cc.
//
// The language, in the subset the modules' scripts use:
//
//   HKCR
//   {
//     NoRemove CLSID
//     {
//       ForceRemove {A1B2...} = s 'QelFoo Class'
//       {
//         InprocServer32 = s '%MODULE%'
//         {
//           val ThreadingModel = s 'Apartment'
//         }
//       }
//     }
//   }
//
// A script is a sequence of root blocks (HKCR / HKEY_CLASSES_ROOT, HKLM /
// HKEY_LOCAL_MACHINE, HKCU / HKEY_CURRENT_USER). Inside a block, each entry
// is a key name, optionally preceded by NoRemove or ForceRemove, optionally
// followed by "= s 'text'" (its default value) and by a block of its own
// entries; `val Name = s 'text'` sets a named value of the enclosing key.
// Words are separated by blanks or line breaks; a braces or equals sign
// stands alone. A key or value name is a bare word or a quoted text; values
// are quoted texts; inside quotes, '' is one quote. %NAME% is replaced by
// the replacement named NAME (letter case ignored), everywhere, %% by one
// percent sign. Keywords ignore letter case.
//
// Register mode creates every key (a ForceRemove key is first deleted with
// everything below it) and sets the values. Unregister mode deletes every
// key that is not NoRemove with everything below it; inside a NoRemove key
// it processes the entries and deletes the named values listed, and keeps
// the key and its default value. Missing keys are not an error.
//
// The whole script is parsed and every variable replaced before anything is
// written: a syntax error or an unknown variable fails with its own code and
// leaves the registry as it was.
#ifndef PLATFORM_COM_REGISTRAR_H_
#define PLATFORM_COM_REGISTRAR_H_

#include <span>
#include <string>
#include <string_view>

#include "platform/com/com_types.h"

namespace lumora_com {
class Registry;
}  // namespace lumora_com

// The registrar's own failure codes.
constexpr HRESULT REGISTRAR_E_SYNTAX = MakeHResult(0x80040A01u);
constexpr HRESULT REGISTRAR_E_UNKNOWNVARIABLE = MakeHResult(0x80040A02u);
constexpr HRESULT REGISTRAR_E_NOSCRIPT = MakeHResult(0x80040A03u);  // no such REGISTRY resource

struct RegistrarReplacement {
  std::wstring name;   // without the percent signs, e.g. L"MODULE"
  std::wstring value;
};

// Runs `script` against `registry` (default: the process-wide registry).
// S_OK, REGISTRAR_E_SYNTAX, REGISTRAR_E_UNKNOWNVARIABLE, or the registry's
// REGISTRY_E_WRITEFAILED when the change could not be written to its file.
HRESULT RunRegistrarScript(std::wstring_view script,
                           std::span<const RegistrarReplacement> replacements, bool do_register,
                           lumora_com::Registry* registry = nullptr);

#endif  // PLATFORM_COM_REGISTRAR_H_
