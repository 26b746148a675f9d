// Component category registration; see categories.h.
#include "platform/com/categories.h"

#include <string>

#include "platform/com/registry.h"

namespace {

constexpr wchar_t kImplemented[] = L"Implemented Categories";

std::wstring ClassKey(REFCLSID clsid) { return L"HKCR\\CLSID\\" + GuidToString(clsid); }

}  // namespace

HRESULT RegisterClassImplCategories(REFCLSID clsid, ULONG count, const CATID* categories) {
  if (count > 0 && categories == nullptr) return E_INVALIDARG;
  auto& registry = lumora_com::Registry::Instance();
  lumora_com::Registry::Batch batch(registry);
  HRESULT hr = S_OK;
  for (ULONG i = 0; i < count; ++i) {
    // The key path is built from GUID text.  CreateKey is called for each category even after one
    // has failed.
    const HRESULT step =
        registry.CreateKey(ClassKey(clsid) + L"\\" + kImplemented + L"\\" + GuidToString(categories[i]));
    // Only the first failure is remembered. It also takes precedence over a failure of Commit
    // below.
    if (FAILED(step) && SUCCEEDED(hr)) hr = step;
  }
  const HRESULT written = batch.Commit();
  return FAILED(hr) ? hr : written;
}

HRESULT UnRegisterClassImplCategories(REFCLSID clsid, ULONG count, const CATID* categories) {
  if (count > 0 && categories == nullptr) return E_INVALIDARG;
  auto& registry = lumora_com::Registry::Instance();
  lumora_com::Registry::Batch batch(registry);
  const std::wstring list = ClassKey(clsid) + L"\\" + kImplemented;
  // The results of the single deletions are not looked at; the answer comes from Commit alone.
  for (ULONG i = 0; i < count; ++i) registry.DeleteTree(list + L"\\" + GuidToString(categories[i]));
  // The parent key goes only when no subkey is left, so categories outside the given list keep it
  // in place.
  if (registry.KeyExists(list) && registry.SubKeyNames(list).empty()) registry.DeleteTree(list);
  return batch.Commit();
}

std::vector<CLSID> ClassesImplementingCategory(REFGUID category) {
  auto& registry = lumora_com::Registry::Instance();
  std::vector<CLSID> classes;
  const std::wstring wanted = GuidToString(category);
  for (const std::wstring& name : registry.SubKeyNames(L"HKCR\\CLSID")) {
    CLSID clsid;
    // Subkeys of CLSID whose name is not GUID text are skipped, since they cannot name a class.
    if (!GuidFromString(name, &clsid)) continue;
    if (registry.KeyExists(L"HKCR\\CLSID\\" + name + L"\\" + kImplemented + L"\\" + wanted)) {
      classes.push_back(clsid);
    }
  }
  return classes;
}
