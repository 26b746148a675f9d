// GUID text, thread locale and code page conversions, and module paths;
// tests guid.cc, thread_locale.cc and module.cc.
#include "platform/com/module.h"

#include <gtest/gtest.h>

#include <thread>
#include <unordered_set>

#include "platform/com/activation.h"
#include "platform/com/thread_locale.h"

namespace {

TEST(GuidTest, ParseFormatAndHash) {
  constexpr GUID g = MakeGuid("{F11C2C71-C0F8-468D-86F4-E491723F9508}");
  // Checked at compile time: Data1 holds the first eight digits and the last byte of Data4 the
  // final two, 08.
  static_assert(g.Data1 == 0xF11C2C71u && g.Data4[7] == 0x08);
  EXPECT_EQ(GuidToString(g), L"{F11C2C71-C0F8-468D-86F4-E491723F9508}");
  GUID parsed{};
  // Braces are optional and lower case is accepted here.
  EXPECT_TRUE(GuidFromString(std::wstring_view(L"f11c2c71-c0f8-468d-86f4-e491723f9508"), &parsed));
  EXPECT_EQ(parsed, g);
  // In order: no closing brace, a missing dash with an extra digit to keep the length the same, a
  // digit that is not hexadecimal, and empty text.
  const wchar_t* bad[] = {L"{F11C2C71-C0F8-468D-86F4-E491723F9508", L"{F11C2C71C0F8-468D-86F4-E491723F95080}",
                          L"{G11C2C71-C0F8-468D-86F4-E491723F9508}", L""};
  for (const wchar_t* text : bad) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(text)));
    EXPECT_FALSE(GuidFromString(std::wstring_view(text), &parsed));
  }
  // 38 characters with braces and dashes, plus the terminating zero. One element less gives 0
  // instead of shortened text.
  OLECHAR buffer[39];
  EXPECT_EQ(StringFromGUID2(g, buffer, 39), 39);
  EXPECT_EQ(std::u16string(buffer), u"{F11C2C71-C0F8-468D-86F4-E491723F9508}");
  EXPECT_EQ(StringFromGUID2(g, buffer, 38), 0);
  CLSID clsid{};
  EXPECT_EQ(CLSIDFromString(buffer, &clsid), S_OK);
  // CLSIDFromString insists on the braces that GuidFromString lets the caller omit.
  EXPECT_EQ(CLSIDFromString(u"F11C2C71-C0F8-468D-86F4-E491723F9508", &clsid), CO_E_CLASSSTRING);

  std::unordered_set<GUID> seen;
  for (int i = 0; i < 100; ++i) {
    UUID u{};
    ASSERT_EQ(UuidCreate(&u), RPC_S_OK);
    EXPECT_EQ(u.Data3 >> 12, 4);  // version 4
    // insert reports false for a GUID already present, so this also exercises the hash and
    // equality.
    EXPECT_TRUE(seen.insert(u).second);
  }
}

TEST(ThreadLocaleTest, PerThreadAndRestorable) {
  EXPECT_EQ(GetThreadLocale(), kDefaultLocale);
  SetThreadLocale(1031);
  // The new thread starts with the default although this one has changed its locale. Joining at
  // once keeps the checks in order.
  std::thread([] { EXPECT_EQ(GetThreadLocale(), kDefaultLocale); }).join();
  EXPECT_EQ(GetThreadLocale(), 1031u);
  // Other tests run on this thread, and the first check above relies on finding the default.
  SetThreadLocale(kDefaultLocale);
}

TEST(CodePageTest, AnsiIsUtf8) {
  // The literal is split before the e, which would otherwise be read as another digit of the \x9f
  // escape. The text is 7 bytes long but only 5 characters.
  const char* text = "Gr\xc3\xbc\xc3\x9f" "e";
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0), 6);  // with the zero
  OLECHAR wide[6];
  ASSERT_EQ(MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, wide, 6), 6);
  EXPECT_EQ(std::u16string(wide), u"Gr\u00fc\u00dfe");
  // The buffer is used again below, so this failed call must leave the earlier text intact.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 5), 0);  // does not fit
  char narrow[8];
  // 7 bytes and the zero make 8, which is why a size of 7 fails in the next call.
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, 8, nullptr, nullptr), 8);
  EXPECT_STREQ(narrow, text);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, 7, nullptr, nullptr), 0);
  // The text would fit, so the zero comes from the code page, which is not supported.
  EXPECT_EQ(WideCharToMultiByte(1252, 0, wide, -1, narrow, 8, nullptr, nullptr), 0);
}

// Only the address matters: it lies in the test program's own image.
char g_program_data[16];

TEST(ModulePathTest, PlatformFormAndTruncation) {
  // Data of the program belongs to the program's module, which a null
  // handle also names.
  HMODULE program = ModuleHandleFromAddress(g_program_data);
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(GetModulePath(program), GetModulePath(nullptr));
  EXPECT_NE(GetModulePath(nullptr).find(L"com_runtime_test"), std::wstring::npos);

  // The two functions are inverses that exchange the separators; no drive letter is added.
  EXPECT_EQ(lumora_com::ModulePlatformPath("/work/lib/a.so"), L"\\work\\lib\\a.so");
  EXPECT_EQ(lumora_com::ModuleOsPath(L"\\work\\lib\\a.so"), "/work/lib/a.so");
  HMODULE self = ModuleHandleFromAddress(reinterpret_cast<const void*>(&ModuleHandleFromAddress));
  ASSERT_NE(self, nullptr);  // the runtime library itself
  const std::wstring path = GetModulePath(self);
  EXPECT_NE(path.find(L"ComRuntime"), std::wstring::npos);
  EXPECT_EQ(path.find(L'/'), std::wstring::npos);
  OLECHAR buffer[8];
  // The return value equals the buffer size when the path was cut, which is how a caller can tell.
  EXPECT_EQ(GetModuleFileNameW(self, buffer, 8), 8u);  // cut to 7 characters and a zero
  EXPECT_EQ(buffer[7], 0);
  EXPECT_EQ(GetModuleFileNameW(self, buffer, 0), 0u);
  EXPECT_EQ(LoadIconResource(self, 1, 16, 16), nullptr);  // no resources installed
  // A failed load must leave the output alone, so callers can preset a fallback text.
  std::wstring text = L"unchanged";
  EXPECT_FALSE(LoadModuleString(self, 100, &text));
  EXPECT_EQ(text, L"unchanged");
}

}  // namespace
