// The registrar scripts generated from a module's class table; see
// com_module.h. Names and values are written as quoted texts (a quote inside
// doubled), so ProgIDs with points and GUIDs with braces need no rules of
// their own.
#include "combase/com_module.h"

#include <string>

namespace {

// Wraps the text in single quotes and doubles each quote inside, so O'Neil becomes 'O''Neil' and
// an empty text becomes ''.
std::wstring Quote(std::wstring_view text) {
  std::wstring quoted = L"'";
  for (wchar_t c : text) {
    quoted.push_back(c);
    if (c == L'\'') quoted.push_back(L'\'');
  }
  quoted.push_back(L'\'');
  return quoted;
}

std::wstring Description(const ComBaseClassInfo& info) {
  return std::wstring(info.coclass) + L" Class";
}

}  // namespace

// A null progid selects the built name: coclass QelZoneLocator gives Lumora2.QelZoneLocator.2. An
// empty but non-null progid is returned as it is.
std::wstring ComBaseProgId(const ComBaseClassInfo& info) {
  if (info.progid != nullptr) return info.progid;
  return L"Lumora2." + std::wstring(info.coclass) + L".2";
}

std::wstring ComBaseVersionIndependentProgId(const ComBaseClassInfo& info) {
  if (info.version_independent_progid != nullptr) return info.version_independent_progid;
  return L"Lumora2." + std::wstring(info.coclass);
}

// The name must not be null, because a std::wstring is built from it directly.
std::wstring ComBaseAppIdScript(const wchar_t* appid_name) {
  const std::wstring name = appid_name;
  std::wstring script;
  script += L"HKCR\n{\n";
  // NoRemove keeps the AppID key itself on unregistration, since other applications have their
  // entries under it too.
  script += L"  NoRemove AppID\n  {\n";
  script += L"    '%APPID%' = s " + Quote(name) + L"\n";
  // The suffix is added before quoting, so that it lands inside the quotes: Foo gives 'Foo.DLL'.
  script += L"    " + Quote(name + L".DLL") + L"\n    {\n";
  script += L"      val AppID = s '%APPID%'\n";
  script += L"    }\n  }\n}\n";
  return script;
}

std::wstring ComBaseClassScript(const ComBaseClassInfo& info, const GUID& libid) {
  // These texts are quoted once here and spliced in unchanged below; quoting them again would make
  // the quotes part of the names.
  const std::wstring description = Quote(Description(info));
  const std::wstring progid = Quote(ComBaseProgId(info));
  const std::wstring independent = Quote(ComBaseVersionIndependentProgId(info));
  const std::wstring clsid = Quote(GuidToString(*info.clsid));
  std::wstring script;
  script += L"HKCR\n{\n";
  script += L"  " + progid + L" = s " + description + L"\n  {\n";
  script += L"    CLSID = s " + clsid + L"\n  }\n";
  script += L"  " + independent + L" = s " + description + L"\n  {\n";
  script += L"    CLSID = s " + clsid + L"\n";
  script += L"    CurVer = s " + progid + L"\n  }\n";
  script += L"  NoRemove CLSID\n  {\n";
  // ForceRemove deletes an existing key with its subkeys before writing it anew, so values of an
  // earlier registration do not linger.
  script += L"    ForceRemove " + clsid + L" = s " + description + L"\n    {\n";
  script += L"      ProgID = s " + progid + L"\n";
  script += L"      VersionIndependentProgID = s " + independent + L"\n";
  script += L"      ForceRemove Programmable\n";
  script += L"      InprocServer32 = s '%MODULE%'\n      {\n";
  script += L"        val ThreadingModel = s 'Apartment'\n      }\n";
  if (info.appid_value) script += L"      val AppID = s '%APPID%'\n";
  script += L"      TypeLib = s " + Quote(GuidToString(libid)) + L"\n";
  // Closes the class key, CLSID and HKCR, in that order.
  script += L"    }\n  }\n}\n";
  return script;
}
