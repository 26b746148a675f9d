// BSTR: length-prefixed 16-bit text of OLE Automation, and its conversions to
// and from the framework's std::wstring (32-bit wchar_t). Used at every COM
// boundary of the system; tested in tests/platform/com/bstr_test.cc.
//
// Layout: a 32-bit byte count directly before the first character, the
// characters, then one zero character that the count does not include. A
// BSTR may hold zero characters inside; SysStringLen counts them. A null
// BSTR is a valid empty text everywhere.
//
// Ownership: every Sys*Alloc* result belongs to the caller, who frees it
// with SysFreeString. Allocation failure answers null (or FALSE).
#ifndef PLATFORM_COM_BSTR_H_
#define PLATFORM_COM_BSTR_H_

#include <string>
#include <string_view>

#include "platform/com/com_types.h"

// A new BSTR with the text of `text` up to its first zero; null for null.
BSTR SysAllocString(const OLECHAR* text);
// A new BSTR of `length` characters copied from `text` (zeros included);
// with a null `text` the characters are left zero.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
// A new BSTR of `bytes` bytes copied from `data` (an odd count leaves half a
// character); with a null `data` the bytes are zero.
BSTR SysAllocStringByteLen(const char* data, UINT bytes);
// Replaces *bstr by a new copy of `text` (which may point into *bstr) and
// frees the old one. FALSE leaves *bstr unchanged.
BOOL SysReAllocString(BSTR* bstr, const OLECHAR* text);
BOOL SysReAllocStringLen(BSTR* bstr, const OLECHAR* text, UINT length);
// Frees a BSTR; null is allowed.
void SysFreeString(BSTR bstr);
// Characters (bytes) of the BSTR, embedded zeros included; 0 for null.
UINT SysStringLen(BSTR bstr);
UINT SysStringByteLen(BSTR bstr);

namespace lumora_com {

// UTF-16 text to wide text: surrogate pairs become one character above
// U+FFFF; a lone surrogate is kept as its own code point, so no unit is lost.
std::wstring Utf16ToWide(std::u16string_view text);
// Wide text to UTF-16: characters above U+FFFF become surrogate pairs; a
// value above U+10FFFF (not a character) becomes U+FFFD.
std::u16string WideToUtf16(std::wstring_view text);

}  // namespace lumora_com

// The system's reading of a BSTR argument: null and empty are the empty
// text; otherwise the text up to its first zero character.
std::wstring BstrToWString(BSTR bstr);
// A new BSTR holding `text` (never null on success, also for the empty
// text); null only when memory runs out. The caller frees it.
BSTR WStringToBstr(std::wstring_view text);

#endif  // PLATFORM_COM_BSTR_H_
