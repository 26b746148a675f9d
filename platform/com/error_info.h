// Error objects of OLE Automation: CreateErrorInfo makes one, SetErrorInfo
// installs it in the calling thread's slot, GetErrorInfo takes it out again.
// The COM error convention of the components fills them; the host reads them
// after a failed call. Tested in tests/platform/com/error_info_test.cc.
//
// The slot is per thread and holds one reference. Reading it clears it: a
// second GetErrorInfo answers S_FALSE and null until something is set again.
#ifndef PLATFORM_COM_ERROR_INFO_H_
#define PLATFORM_COM_ERROR_INFO_H_

#include "platform/com/com_interfaces.h"

// A new, empty error object (all texts null, GUID_NULL, help context 0) with
// one reference for the caller. E_POINTER for a null out-pointer,
// E_OUTOFMEMORY when it cannot be made.
HRESULT CreateErrorInfo(ICreateErrorInfo** out);
// Replaces the thread's error object by `info` (one reference taken; null
// empties the slot); the previous one is released. `reserved` must be 0.
HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info);
// Moves the thread's error object to *out (the caller now owns that
// reference) and empties the slot: S_OK. An empty slot answers S_FALSE with
// *out null. `reserved` must be 0.
HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** out);

#endif  // PLATFORM_COM_ERROR_INFO_H_
