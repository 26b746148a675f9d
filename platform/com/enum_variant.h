// The class library's IEnumVARIANT over a snapshot: the items are copied
// when the enumerator is made, so later changes of the collection do not
// show. Collections answer it from _NewEnum. Tested in
// tests/platform/com/class_library_test.cc.
#ifndef PLATFORM_COM_ENUM_VARIANT_H_
#define PLATFORM_COM_ENUM_VARIANT_H_

#include <span>

#include "platform/com/com_interfaces.h"
#include "platform/com/variant.h"

// A new enumerator over copies of `items` (interfaces get one reference
// each, held until the last clone is gone), answered for `riid`
// (IID_IEnumVARIANT or IID_IUnknown). E_POINTER for a null out-pointer,
// E_OUTOFMEMORY, or the failure of copying an item. Next and Skip answer
// S_FALSE at the end; Clone shares the snapshot and copies the position.
HRESULT CreateVariantEnumerator(std::span<const VARIANT> items, REFIID riid, void** ppv);

#endif  // PLATFORM_COM_ENUM_VARIANT_H_
