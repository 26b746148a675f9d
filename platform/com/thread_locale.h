// Per-thread locale and the ANSI code page conversions. Registration switches
// the thread locale to the system default and restores it; the components
// convert narrow texts (build texts, file names) with the ANSI code page,
// which on this platform is UTF-8. Tested in tests/platform/com/module_test.cc.
#ifndef PLATFORM_COM_THREAD_LOCALE_H_
#define PLATFORM_COM_THREAD_LOCALE_H_

#include "platform/com/com_types.h"
#include "platform/com/variant.h"  // LOCALE_* constants

// The locale id every thread starts with, and what the user and system
// defaults resolve to here (English, United States).
constexpr LCID kDefaultLocale = 0x0409;

// The calling thread's locale, kDefaultLocale until SetThreadLocale.
LCID GetThreadLocale();
// Stores `locale` (any value) for the calling thread; answers 1.
BOOL SetThreadLocale(LCID locale);
LCID GetUserDefaultLCID();
LCID GetSystemDefaultLCID();

constexpr UINT CP_ACP = 0;
constexpr UINT CP_THREAD_ACP = 3;
constexpr UINT CP_UTF8 = 65001;

// Narrow text of the code page (CP_ACP, CP_THREAD_ACP and CP_UTF8 all mean
// UTF-8 here; other code pages answer 0) to UTF-16, as the platform defines
// the call: `length` -1 converts up to and including the terminating zero;
// `capacity` 0 answers the number of units needed; a result that does not
// fit answers 0 and writes nothing useful. Malformed bytes become U+FFFD.
// Answers the number of units written (or needed).
int MultiByteToWideChar(UINT code_page, DWORD flags, const char* text, int length,
                        OLECHAR* buffer, int capacity);
// UTF-16 to narrow text of the code page, with the same conventions. A lone
// surrogate becomes U+FFFD; `default_char` and `used_default` are accepted
// for the signature and not used (UTF-8 represents every character).
int WideCharToMultiByte(UINT code_page, DWORD flags, const OLECHAR* text, int length,
                        char* buffer, int capacity, const char* default_char,
                        BOOL* used_default);

#endif  // PLATFORM_COM_THREAD_LOCALE_H_
