// Registration of static type-library descriptions; see type_library.h.
#include "platform/com/type_library.h"

#include "platform/com/registry.h"

namespace {

// Writes and removes the registry keys that describe a type library and its interfaces. Both
// public functions refuse a description without a libid, open a batch on the shared registry, make
// their changes and commit. Both derive the key names from the description, so removal needs the
// same libid, version and iids that were registered.
std::wstring VersionKey(const TypeLibDescription& library) {
  return L"HKCR\\TypeLib\\" + GuidToString(*library.libid) + L"\\" +
         std::to_wstring(library.major_version) + L"." + std::to_wstring(library.minor_version);
}

}  // namespace

HRESULT RegisterTypeLibDescription(const TypeLibDescription& library,
                                   const std::wstring& module_path) {
  if (library.libid == nullptr) return E_INVALIDARG;
  auto& registry = lumora_com::Registry::Instance();
  lumora_com::Registry::Batch batch(registry);
  const std::wstring version = VersionKey(library);
  const std::wstring version_text =
      std::to_wstring(library.major_version) + L"." + std::to_wstring(library.minor_version);
  HRESULT hr = S_OK;
  // Remembers the first failure only. Later steps still run, and a later success does not hide the
  // earlier error.
  const auto keep = [&hr](HRESULT step) {
    if (FAILED(step) && SUCCEEDED(hr)) hr = step;
  };
  keep(registry.SetValue(version, L"", library.help_string ? library.help_string : L""));
  keep(registry.SetValue(version + L"\\FLAGS", L"", L"0"));
  keep(registry.SetValue(version + L"\\0\\module", L"", module_path));
  // Either kind of separator ends the folder part: "C:\dir\mod.dll" gives "C:\dir", and a bare
  // file name gives an empty folder.
  const size_t slash = module_path.find_last_of(L"\\/");
  keep(registry.SetValue(version + L"\\HELPDIR", L"",
                         slash == std::wstring::npos ? L"" : module_path.substr(0, slash)));
  for (const TypeLibInterface& item : library.interfaces) {
    // An entry without an iid has no key name, so it is passed over and the rest are still
    // registered.
    if (item.iid == nullptr) continue;
    const std::wstring key = L"HKCR\\Interface\\" + GuidToString(*item.iid);
    keep(registry.SetValue(key, L"", item.name ? item.name : L""));
    keep(registry.SetValue(key + L"\\TypeLib", L"", GuidToString(*library.libid)));
    keep(registry.SetValue(key + L"\\TypeLib", L"Version", version_text));
  }
  const HRESULT written = batch.Commit();
  // The commit runs even after a failed step; the step's error then takes precedence over the
  // commit's result.
  return FAILED(hr) ? hr : written;
}

HRESULT UnRegisterTypeLibDescription(const TypeLibDescription& library) {
  if (library.libid == nullptr) return E_INVALIDARG;
  auto& registry = lumora_com::Registry::Instance();
  lumora_com::Registry::Batch batch(registry);
  registry.DeleteTree(VersionKey(library));
  const std::wstring library_key = L"HKCR\\TypeLib\\" + GuidToString(*library.libid);
  // This test has to follow the deletion above, because the version's own key would otherwise
  // count as a remaining subkey.
  if (registry.KeyExists(library_key) && registry.SubKeyNames(library_key).empty()) {
    registry.DeleteTree(library_key);
  }
  for (const TypeLibInterface& item : library.interfaces) {
    if (item.iid != nullptr) registry.DeleteTree(L"HKCR\\Interface\\" + GuidToString(*item.iid));
  }
  return batch.Commit();
}
