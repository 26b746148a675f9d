// Component categories: a class records under its CLSID key which categories
// it implements, and the host finds the classes of a category there. Used by
// the module object's registration (class_module.h); tested in
// tests/platform/com/registration_test.cc.
//
// Registry layout: HKCR\CLSID\{clsid}\Implemented Categories\{catid}, one
// empty key per category. Unregistering removes those keys, and the
// "Implemented Categories" key when no category is left; the CLSID key stays.
#ifndef PLATFORM_COM_CATEGORIES_H_
#define PLATFORM_COM_CATEGORIES_H_

#include <vector>

#include "platform/com/com_types.h"

// S_OK, E_INVALIDARG for a null list with a count, or the registry's write
// failure.
HRESULT RegisterClassImplCategories(REFCLSID clsid, ULONG count, const CATID* categories);
HRESULT UnRegisterClassImplCategories(REFCLSID clsid, ULONG count, const CATID* categories);
// The classes registered as implementing `category`, in CLSID-text order.
std::vector<CLSID> ClassesImplementingCategory(REFGUID category);

#endif  // PLATFORM_COM_CATEGORIES_H_
