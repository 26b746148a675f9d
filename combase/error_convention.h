// The error convention of every COM member that calls framework code: a
// framework exception (the Vyx::BaseException family) becomes the HRESULT
// 0x80001000 + its error id, and the thread's error object is set with the
// class's own interface as GUID, the class's registered ProgID as source and
// the exception's text as description. Used by the extraction-method bridge
// (bridge.h) and by every component class; tested in
// tests/combase/error_convention_test.cc.
#ifndef COMBASE_ERROR_CONVENTION_H_
#define COMBASE_ERROR_CONVENTION_H_

#include <cstdint>
#include <new>
#include <type_traits>

#include "framework/exceptions.h"
#include "platform/com/com_types.h"

// 0x80001000 + id, computed modulo 2^32. An id whose sum would not be a
// failure code (ids from 0x7FFFF000 upward, and below -0x1000) answers
// E_FAIL, so a failed call is never reported as success.
HRESULT ErrorIdToHResult(int32_t error_id);

// Installs the error object described above for `exception` and answers its
// HRESULT (ErrorIdToHResult). `iid` is the class's own dual interface, `clsid`
// the class whose ProgID becomes the source (left empty when the class has
// no registered ProgID). When no error object can be made, nothing is
// installed and the HRESULT is still the answer.
HRESULT ExceptionToComError(Vyx::BaseException& exception, REFIID iid, REFCLSID clsid);

// Runs `call` inside the convention: a Vyx::BaseException it throws is
// converted with ExceptionToComError; other exceptions pass through. A call
// that returns an HRESULT answers it; one that returns nothing answers S_OK.
template <class Call>
HRESULT CallWithErrorConvention(REFIID iid, REFCLSID clsid, Call&& call) {
  try {
    if constexpr (std::is_same_v<std::invoke_result_t<Call>, HRESULT>) {
      return call();
    } else {
      call();
      return S_OK;
    }
  } catch (Vyx::BaseException& exception) {
    return ExceptionToComError(exception, iid, clsid);
  }
}

// The same for the creation of an object, where nothing may reach the
// caller but an HRESULT: a framework exception is converted as above, an
// allocation failure answers E_OUTOFMEMORY and any other exception E_FAIL.
template <class Call>
HRESULT CallForCreation(REFIID iid, REFCLSID clsid, Call&& call) {
  try {
    return CallWithErrorConvention(iid, clsid, call);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}

#endif  // COMBASE_ERROR_CONVENTION_H_
