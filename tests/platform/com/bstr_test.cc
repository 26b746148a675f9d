// BSTR allocation and the conversions to and from wide text; tests bstr.cc.
#include "platform/com/bstr.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(BstrTest, LengthPrefixCountsEmbeddedZerosAndEndsWithAZero) {
  const OLECHAR text[] = {u'a', 0, u'b', u'c'};
  BSTR b = SysAllocStringLen(text, 4);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(SysStringLen(b), 4u);
  EXPECT_EQ(SysStringByteLen(b), 8u);
  uint32_t prefix = 0;
  std::memcpy(&prefix, reinterpret_cast<const char*>(b) - 4, 4);
  EXPECT_EQ(prefix, 8u);
  EXPECT_EQ(b[4], 0);
  EXPECT_EQ(BstrToWString(b), L"a");  // the system reads up to the first zero
  SysFreeString(b);

  b = SysAllocString(u"abc");
  EXPECT_EQ(SysStringLen(b), 3u);
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  ASSERT_TRUE(SysReAllocString(&b, b + 1));  // the new text may point into the old one
  EXPECT_EQ(std::u16string(b), u"bc");
  SysFreeString(b);

  BSTR odd = SysAllocStringByteLen("xyz", 3);
  EXPECT_EQ(SysStringByteLen(odd), 3u);
  EXPECT_EQ(SysStringLen(odd), 1u);
  SysFreeString(odd);
  SysFreeString(nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
}

TEST(BstrTest, WideTextRoundTrips) {
  struct Row {
    const char* name;
    std::wstring text;
    size_t units;
  };
  const Row rows[] = {
      {"empty", L"", 0},
      {"ascii", L"Zone 1", 6},
      {"latin and cjk", L"Gr\u00fc\u00dfe \u65e5\u672c", 8},
      {"above U+FFFF as a pair", L"a\U0001F600b", 4},
      {"last plane", L"\U0010FFFF", 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    BSTR b = WStringToBstr(row.text);
    ASSERT_NE(b, nullptr);  // never null, also for the empty text
    EXPECT_EQ(SysStringLen(b), row.units);
    EXPECT_EQ(BstrToWString(b), row.text);
    SysFreeString(b);
  }
}

TEST(BstrTest, SurrogateUnitsAndNullReadings) {
  BSTR b = WStringToBstr(L"\U0001F600");
  EXPECT_EQ(b[0], 0xD83D);
  EXPECT_EQ(b[1], 0xDE00);
  SysFreeString(b);
  // A lone surrogate is kept as its own unit, so nothing is lost.
  const OLECHAR lone[] = {0xD800, u'x'};
  b = SysAllocStringLen(lone, 2);
  const std::wstring wide = BstrToWString(b);
  ASSERT_EQ(wide.size(), 2u);
  EXPECT_EQ(static_cast<uint32_t>(wide[0]), 0xD800u);
  BSTR back = WStringToBstr(wide);
  EXPECT_EQ(SysStringLen(back), 2u);
  EXPECT_EQ(back[0], 0xD800);
  SysFreeString(back);
  SysFreeString(b);
  EXPECT_EQ(BstrToWString(nullptr), L"");
  // A value that is no character becomes U+FFFD.
  b = WStringToBstr(std::wstring(1, static_cast<wchar_t>(0x110000)));
  EXPECT_EQ(b[0], 0xFFFD);
  SysFreeString(b);
}

}  // namespace
