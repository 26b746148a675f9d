// Basic COM types of the runtime: the integer types of COM signatures, HRESULT
// and the result codes in use, GUIDs (with a parser for "{...}" text, a text
// formatter and hashing). Everything here is in the global namespace, as the
// platform declares it, so that component code reads as it would there.
// Used by every file of platform/com and by all COM code; tested in
// tests/platform/com/com_types_test.cc.
#ifndef PLATFORM_COM_COM_TYPES_H_
#define PLATFORM_COM_COM_TYPES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Integer types of COM signatures. `LONG` is the 32-bit long of the original
// platform; plain `long` (64-bit here) never appears in a COM signature.
using HRESULT = int32_t;
using SCODE = int32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using DWORD = uint32_t;
using WORD = uint16_t;
using USHORT = uint16_t;
using SHORT = int16_t;
using BYTE = uint8_t;
using UINT = unsigned;
using BOOL = int32_t;  // nonzero is true; the runtime answers 1 or 0
using DISPID = int32_t;
using LCID = uint32_t;
using VARIANT_BOOL = int16_t;

// 16-bit text of COM: BSTR and OLECHAR strings hold UTF-16 code units.
using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using BSTR = OLECHAR*;

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// Opaque handles. A module handle names one entry of the runtime's module
// table (see module.h); it stays valid for the life of the process, also
// across an unload and a later reload of the same file. An icon handle names
// one icon resource of a loaded module (see module.h).
struct ComModuleRecord;
using HMODULE = ComModuleRecord*;
using HINSTANCE = ComModuleRecord*;
struct ComIconRecord;
using HICON = const ComIconRecord*;

// ---------------------------------------------------------------- HRESULT

constexpr HRESULT MakeHResult(uint32_t value) { return static_cast<HRESULT>(value); }
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }
// Win32 error code to HRESULT (facility 7), as the platform composes it.
constexpr HRESULT HRESULT_FROM_WIN32(uint32_t error) {
  return error == 0 ? 0 : MakeHResult((error & 0xFFFFu) | 0x80070000u);
}

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = MakeHResult(0x80004001u);
constexpr HRESULT E_NOINTERFACE = MakeHResult(0x80004002u);
constexpr HRESULT E_POINTER = MakeHResult(0x80004003u);
constexpr HRESULT E_ABORT = MakeHResult(0x80004004u);
constexpr HRESULT E_FAIL = MakeHResult(0x80004005u);
constexpr HRESULT E_UNEXPECTED = MakeHResult(0x8000FFFFu);
constexpr HRESULT E_OUTOFMEMORY = MakeHResult(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = MakeHResult(0x80070057u);

constexpr HRESULT CLASS_E_NOAGGREGATION = MakeHResult(0x80040110u);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MakeHResult(0x80040111u);
constexpr HRESULT REGDB_E_READREGDB = MakeHResult(0x80040150u);
constexpr HRESULT REGDB_E_CLASSNOTREG = MakeHResult(0x80040154u);
constexpr HRESULT CO_E_NOTINITIALIZED = MakeHResult(0x800401F0u);
constexpr HRESULT CO_E_CLASSSTRING = MakeHResult(0x800401F3u);
constexpr HRESULT CO_E_DLLNOTFOUND = MakeHResult(0x800401F8u);
constexpr HRESULT CO_E_ERRORINDLL = MakeHResult(0x800401F9u);
constexpr HRESULT RPC_E_CHANGED_MODE = MakeHResult(0x80010106u);

constexpr HRESULT DISP_E_UNKNOWNINTERFACE = MakeHResult(0x80020001u);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = MakeHResult(0x80020003u);
constexpr HRESULT DISP_E_PARAMNOTFOUND = MakeHResult(0x80020004u);
constexpr HRESULT DISP_E_TYPEMISMATCH = MakeHResult(0x80020005u);
constexpr HRESULT DISP_E_UNKNOWNNAME = MakeHResult(0x80020006u);
constexpr HRESULT DISP_E_NONAMEDARGS = MakeHResult(0x80020007u);
constexpr HRESULT DISP_E_BADVARTYPE = MakeHResult(0x80020008u);
constexpr HRESULT DISP_E_EXCEPTION = MakeHResult(0x80020009u);
constexpr HRESULT DISP_E_OVERFLOW = MakeHResult(0x8002000Au);
constexpr HRESULT DISP_E_BADINDEX = MakeHResult(0x8002000Bu);
constexpr HRESULT DISP_E_ARRAYISLOCKED = MakeHResult(0x8002000Du);
constexpr HRESULT DISP_E_BADPARAMCOUNT = MakeHResult(0x8002000Eu);

constexpr HRESULT CONNECT_E_NOCONNECTION = MakeHResult(0x80040200u);
constexpr HRESULT CONNECT_E_CANNOTCONNECT = MakeHResult(0x80040202u);

// Win32 errors that the runtime reports as HRESULT_FROM_WIN32 values.
constexpr uint32_t ERROR_FILE_NOT_FOUND = 2;
constexpr uint32_t ERROR_INSUFFICIENT_BUFFER = 122;
constexpr uint32_t ERROR_MOD_NOT_FOUND = 126;
constexpr uint32_t ERROR_PROC_NOT_FOUND = 127;
constexpr uint32_t ERROR_REGISTRY_IO_FAILED = 1016;
constexpr uint32_t ERROR_DLL_INIT_FAILED = 1114;

// ------------------------------------------------------------------- GUID

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using CATID = GUID;
using UUID = GUID;
using REFGUID = const GUID&;
using REFIID = const GUID&;
using REFCLSID = const GUID&;

constexpr bool operator==(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i) {
    if (a.Data4[i] != b.Data4[i]) return false;
  }
  return true;
}
inline bool IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
inline bool IsEqualIID(REFIID a, REFIID b) { return a == b; }
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return a == b; }

constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
constexpr IID IID_NULL = GUID_NULL;
constexpr CLSID CLSID_NULL = GUID_NULL;

namespace lumora_com {

constexpr int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Parses "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", with or without the braces
// around it (both or neither). Any other text leaves *out alone and answers
// false. Usable in constant expressions.
template <class Char>
constexpr bool ParseGuidText(std::basic_string_view<Char> text, GUID* out) {
  if (text.size() == 38) {
    if (text.front() != Char('{') || text.back() != Char('}')) return false;
    text = text.substr(1, 36);
  }
  if (text.size() != 36) return false;
  uint8_t bytes[16] = {};
  int nibble = 0;
  for (size_t i = 0; i < 36; ++i) {
    const Char c = text[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != Char('-')) return false;
      continue;
    }
    if (c < 0 || c > 0x7F) return false;
    const int v = HexDigitValue(static_cast<char>(c));
    if (v < 0) return false;
    bytes[nibble / 2] = static_cast<uint8_t>(bytes[nibble / 2] * 16 + v);
    ++nibble;
  }
  GUID g{};
  g.Data1 = (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
            uint32_t{bytes[3]};
  g.Data2 = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
  g.Data3 = static_cast<uint16_t>((bytes[6] << 8) | bytes[7]);
  for (int i = 0; i < 8; ++i) g.Data4[i] = bytes[8 + i];
  *out = g;
  return true;
}

}  // namespace lumora_com

// A GUID from a literal, checked at compile time:
//   inline constexpr IID IID_IFoo = MakeGuid("{F11C2C71-C0F8-468D-86F4-E491723F9508}");
consteval GUID MakeGuid(const char* text) {
  size_t n = 0;
  while (text[n] != 0) ++n;
  GUID g{};
  if (!lumora_com::ParseGuidText(std::string_view(text, n), &g)) {
    throw "MakeGuid: malformed GUID literal";  // a compile error in constant evaluation
  }
  return g;
}

// Run-time parsing of GUID text; see lumora_com::ParseGuidText for the forms.
bool GuidFromString(std::wstring_view text, GUID* out);
bool GuidFromString(std::u16string_view text, GUID* out);
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper-case hexadecimal.
std::wstring GuidToString(REFGUID guid);
std::u16string GuidToU16String(REFGUID guid);

struct GuidHash {
  size_t operator()(const GUID& g) const noexcept;
};

namespace std {
template <>
struct hash<GUID> {
  size_t operator()(const GUID& g) const noexcept { return GuidHash()(g); }
};
}  // namespace std

#endif  // PLATFORM_COM_COM_TYPES_H_
