// The version-information object; see version_info.h.
#include "combase/version_info.h"

#include <string>

#include "combase/own_module.h"
#include "platform/com/bstr.h"
#include "platform/com/module.h"
#include "platform/com/thread_locale.h"

namespace {

// Answers a new BSTR that the caller must free. Null stands for a null text, a failed conversion
// and a failed allocation alike, so callers cannot tell these apart.
BSTR NarrowToBstr(const char* text) {
  if (text == nullptr) return nullptr;
  // Length -1 makes the count include the terminating zero: "Build 1208" needs 11 units in a
  // single-byte code page. The buffer thus ends in the zero at which SysAllocString stops.
  const int units = MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, nullptr, 0);
  if (units <= 0) return nullptr;
  std::u16string buffer(static_cast<size_t>(units), u'\0');
  MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, buffer.data(), units);
  return SysAllocString(buffer.c_str());
}

BSTR WideToBstr(const wchar_t* text) {
  return text == nullptr ? nullptr : WStringToBstr(text);
}

// Hands out a copy because the caller frees what it receives while the object keeps its member
// until destruction. A null member is a success with a null result; on failure *out stays
// untouched.
HRESULT CopyOut(BSTR value, BSTR* out) {
  if (out == nullptr) return E_POINTER;
  if (value == nullptr) {
    *out = nullptr;
    return S_OK;
  }
  // The length comes from the BSTR's own prefix, so the copy does not depend on a terminating
  // zero.
  BSTR copy = SysAllocStringLen(value, SysStringLen(value));
  if (copy == nullptr) return E_OUTOFMEMORY;
  *out = copy;
  return S_OK;
}

// The module file's path, whatever its length. Empty when it is not known.
std::wstring OwnModulePath() {
  // The path is looked up anew on each call; nothing is cached in the object.
  HMODULE module = ComBaseOwnModule();
  return module == nullptr ? std::wstring() : GetModulePath(module);
}

}  // namespace

COrvaneVersionInfoImpl7::COrvaneVersionInfoImpl7(const wchar_t* component_name,
                                                 const char* build_text, const char* product_text,
                                                 LONG build_number)
    : m_ComponentName(WideToBstr(component_name)),
      m_BuildText(NarrowToBstr(build_text)),
      m_BuildNumber(build_number),
      m_ProductText(NarrowToBstr(product_text)) {}

COrvaneVersionInfoImpl7::~COrvaneVersionInfoImpl7() {
  // SysFreeString ignores null, so members without a text need no test.
  SysFreeString(m_ComponentName);
  SysFreeString(m_BuildText);
  SysFreeString(m_ProductText);
}

HRESULT COrvaneVersionInfoImpl7::GetFileName(BSTR* name) {
  if (name == nullptr) return E_POINTER;
  const std::wstring path = OwnModulePath();
  if (path.empty()) return E_FAIL;
  // Either separator ends the folder part: the platform form uses
  // backslashes, a path handed over from the file system slashes.
  const size_t separator = path.find_last_of(L"\\/");
  // With "C:\bin\a.dll" the last separator is at index 6 and the name starts at 7. A path without
  // any separator is refused rather than returned whole.
  if (separator == std::wstring::npos) return E_FAIL;
  BSTR result = WStringToBstr(std::wstring_view(path).substr(separator + 1));
  if (result == nullptr) return E_OUTOFMEMORY;
  *name = result;
  return S_OK;
}

HRESULT COrvaneVersionInfoImpl7::GetFilePath(BSTR* path) {
  if (path == nullptr) return E_POINTER;
  const std::wstring text = OwnModulePath();
  if (text.empty()) return E_FAIL;
  // The result is allocated before *path is written, so a failed call leaves the caller's variable
  // as it was.
  BSTR result = WStringToBstr(text);
  if (result == nullptr) return E_OUTOFMEMORY;
  *path = result;
  return S_OK;
}

HRESULT COrvaneVersionInfoImpl7::GetBuildText(BSTR* text) { return CopyOut(m_BuildText, text); }

HRESULT COrvaneVersionInfoImpl7::GetBuildNumber(LONG* number) {
  if (number == nullptr) return E_POINTER;
  *number = m_BuildNumber;
  return S_OK;
}

HRESULT COrvaneVersionInfoImpl7::GetProductText(BSTR* text) { return CopyOut(m_ProductText, text); }

HRESULT COrvaneVersionInfoImpl7::GetComponentName(BSTR* name) {
  return CopyOut(m_ComponentName, name);
}

HRESULT COrvaneVersionInfoImpl7::GetBuildDate(BSTR* date) {
  if (date == nullptr) return E_POINTER;
  BSTR result = NarrowToBstr(ComBaseModuleBuildStamp());
  // The stamp is a literal when the module defines it with the macro, so null here means that
  // conversion or allocation failed; both answer E_OUTOFMEMORY.
  if (result == nullptr) return E_OUTOFMEMORY;
  *date = result;
  return S_OK;
}

HRESULT COrvaneVersionInfoImpl7::GetBuildKind(BSTR* kind) {
  if (kind == nullptr) return E_POINTER;
  // The kind is a fixed text that does not vary with build settings.
  BSTR result = WStringToBstr(L"Development");
  if (result == nullptr) return E_OUTOFMEMORY;
  *kind = result;
  return S_OK;
}
