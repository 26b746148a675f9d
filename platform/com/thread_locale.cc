// Thread locale and code page conversions; see thread_locale.h.
#include "platform/com/thread_locale.h"

#include <cstring>
#include <string>

#include "platform/com/bstr.h"
#include "platform/com/utf8.h"

namespace {

// Keeps a locale id for each thread and converts between narrow UTF-8 text and UTF-16. The locale
// calls read or set only this variable or answer the default, and the conversions do not consult
// it, so a changed locale does not alter converted text. Both conversions go through wide text and
// build the whole result in a temporary string, then either report its size or copy it out.
thread_local LCID t_locale = kDefaultLocale;

bool KnownCodePage(UINT code_page) {
  return code_page == CP_ACP || code_page == CP_THREAD_ACP || code_page == CP_UTF8;
}

}  // namespace

LCID GetThreadLocale() { return t_locale; }

BOOL SetThreadLocale(LCID locale) {
  t_locale = locale;
  return 1;
}

LCID GetUserDefaultLCID() { return kDefaultLocale; }
LCID GetSystemDefaultLCID() { return kDefaultLocale; }

int MultiByteToWideChar(UINT code_page, DWORD flags, const char* text, int length,
                        OLECHAR* buffer, int capacity) {
  if (!KnownCodePage(code_page) || text == nullptr || length < -1 || capacity < 0) return 0;
  // With -1 the terminator counts as input, so "abc" gives 4 units; with an explicit length of 3
  // it gives 3 and no terminator is added.
  const size_t count = length == -1 ? std::strlen(text) + 1 : static_cast<size_t>(length);
  const std::u16string units =
      lumora_com::WideToUtf16(lumora_com::Utf8ToWideLenient(std::string_view(text, count)));
  if (units.size() > static_cast<size_t>(INT32_MAX)) return 0;
  if (capacity == 0) return static_cast<int>(units.size());
  // The size is checked before the copy, so a buffer that is too small is left untouched.
  if (buffer == nullptr || units.size() > static_cast<size_t>(capacity)) return 0;
  units.copy(buffer, units.size());
  return static_cast<int>(units.size());
}

int WideCharToMultiByte(UINT code_page, DWORD flags, const OLECHAR* text, int length,
                        char* buffer, int capacity, const char* default_char,
                        BOOL* used_default) {
  if (!KnownCodePage(code_page) || text == nullptr || length < -1 || capacity < 0) return 0;
  size_t count = 0;
  if (length == -1) {
    while (text[count] != 0) ++count;
    ++count;  // the terminating zero is converted too
  } else {
    count = static_cast<size_t>(length);
  }
  const std::string bytes =
      lumora_com::WideToUtf8(lumora_com::Utf16ToWide(std::u16string_view(text, count)));
  if (used_default != nullptr) *used_default = 0;
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) return 0;
  // Sizes here are bytes, not UTF-16 units: the single unit U+20AC needs a capacity of 3.
  if (capacity == 0) return static_cast<int>(bytes.size());
  if (buffer == nullptr || bytes.size() > static_cast<size_t>(capacity)) return 0;
  std::memcpy(buffer, bytes.data(), bytes.size());
  return static_cast<int>(bytes.size());
}
