// The generic halves of the table-driven IDispatch; see dispatch.h.
#include "platform/com/dispatch.h"

#include <string>

#include "platform/com/case_fold.h"
#include "platform/com/com_ptr.h"
#include "platform/com/error_info.h"

namespace {

// Resolves names and calls against a member table, leaving argument conversion and the call itself
// to the row's invoke function. DispatchGetIDsOfNames turns a name into a dispid; DispatchInvoke
// picks the row that fits the dispid and flags, checks the argument counts and names, runs the row
// and reports its failure. Rows are matched on dispid and kind together because a get and a put of
// one property can share a dispid.
const DispatchMember* FindMember(std::span<const DispatchMember> members, DISPID dispid,
                                 WORD kind) {
  for (const DispatchMember& member : members) {
    if (member.dispid == dispid && member.kind == kind) return &member;
  }
  return nullptr;
}

// The member a call means: a put by the put flags, else a method when the
// caller allows one, else a property get.
const DispatchMember* SelectMember(std::span<const DispatchMember> members, DISPID dispid,
                                   WORD flags) {
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    // PUTREF alone tries the PUTREF row first; PUT, or both flags together, tries PUT first. The
    // other kind is the fallback, so a property with a single setter row answers either flag.
    const WORD first = (flags & DISPATCH_PROPERTYPUTREF) && !(flags & DISPATCH_PROPERTYPUT)
                           ? DISPATCH_PROPERTYPUTREF
                           : DISPATCH_PROPERTYPUT;
    const WORD second =
        first == DISPATCH_PROPERTYPUT ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT;
    if (const DispatchMember* m = FindMember(members, dispid, first)) return m;
    return FindMember(members, dispid, second);
  }
  // With METHOD and PROPERTYGET both set, a method row wins and the get row is tried only when
  // there is none.
  if (flags & DISPATCH_METHOD) {
    if (const DispatchMember* m = FindMember(members, dispid, DISPATCH_METHOD)) return m;
  }
  if (flags & DISPATCH_PROPERTYGET) return FindMember(members, dispid, DISPATCH_PROPERTYGET);
  return nullptr;
}

// Moves the thread's error object into `excepinfo`.
void FillException(HRESULT failure, EXCEPINFO* excepinfo) {
  *excepinfo = EXCEPINFO{};
  excepinfo->scode = failure;
  ComPtr<IErrorInfo> info;
  // With no error object on the thread this answers S_FALSE, and scode stays the only field
  // filled.
  if (GetErrorInfo(0, info.Receive()) != S_OK || !info) return;
  info->GetSource(&excepinfo->bstrSource);
  info->GetDescription(&excepinfo->bstrDescription);
  info->GetHelpFile(&excepinfo->bstrHelpFile);
  info->GetHelpContext(&excepinfo->dwHelpContext);
}

}  // namespace

HRESULT DispatchGetIDsOfNames(std::span<const DispatchMember> members, REFIID riid,
                              LPOLESTR* names, UINT count, DISPID* dispids) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  if (count == 0) return S_OK;
  if (names == nullptr || dispids == nullptr) return E_INVALIDARG;
  // Preset so that names after the first stay unknown: for two names with a known first one,
  // dispids[0] gets its id, dispids[1] stays DISPID_UNKNOWN and the answer is DISP_E_UNKNOWNNAME.
  for (UINT i = 0; i < count; ++i) dispids[i] = DISPID_UNKNOWN;
  if (names[0] == nullptr) return DISP_E_UNKNOWNNAME;
  const std::wstring wanted = lumora_com::Utf16ToWide(names[0]);
  for (const DispatchMember& member : members) {
    if (member.name != nullptr && lumora_com::EqualsIgnoreCase(wanted, member.name)) {
      dispids[0] = member.dispid;
      return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
    }
  }
  return DISP_E_UNKNOWNNAME;
}

HRESULT DispatchInvoke(void* object, std::span<const DispatchMember> members, DISPID dispid,
                       REFIID riid, WORD flags, DISPPARAMS* params, VARIANT* result,
                       EXCEPINFO* excepinfo, UINT* arg_error) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  if (params == nullptr) params = &none;
  if (params->cArgs > 0 && params->rgvarg == nullptr) return E_INVALIDARG;
  const DispatchMember* member = SelectMember(members, dispid, flags);
  if (member == nullptr) return DISP_E_MEMBERNOTFOUND;
  const bool put = member->kind == DISPATCH_PROPERTYPUT || member->kind == DISPATCH_PROPERTYPUTREF;
  if (params->cNamedArgs > 0) {
    const bool property_put_name = put && params->cNamedArgs == 1 &&
                                   params->rgdispidNamedArgs != nullptr &&
                                   params->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT;
    if (!property_put_name) return DISP_E_NONAMEDARGS;
  }
  if (params->cArgs != member->arg_count) return DISP_E_BADPARAMCOUNT;
  // Treats the result as raw storage and empties it without freeing old content, so it reads
  // VT_EMPTY if nothing gets stored.
  if (result != nullptr) VariantInit(result);
  bool called = false;
  const HRESULT hr = member->invoke(object, params->rgvarg, arg_error, result, &called);
  // A failure with called still false came from argument conversion; its code goes back unwrapped
  // and the thread's error object is left alone.
  if (FAILED(hr) && called && excepinfo != nullptr) {
    FillException(hr, excepinfo);
    return DISP_E_EXCEPTION;
  }
  return hr;
}
