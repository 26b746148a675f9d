// Internal to platform/com: UTF-8 <-> wide text, used by the registry file,
// the ANSI code page conversions (the ANSI code page here is UTF-8) and the
// module paths.
#ifndef PLATFORM_COM_UTF8_H_
#define PLATFORM_COM_UTF8_H_

#include <string>
#include <string_view>

namespace lumora_com {

// Characters that are no code point (above U+10FFFF, or surrogates) become
// U+FFFD.
std::string WideToUtf8(std::wstring_view text);
// Strict decoding: false (and *out untouched) for a malformed sequence.
bool Utf8ToWide(std::string_view text, std::wstring* out);
// Lenient decoding: every malformed byte becomes U+FFFD.
std::wstring Utf8ToWideLenient(std::string_view text);

}  // namespace lumora_com

#endif  // PLATFORM_COM_UTF8_H_
