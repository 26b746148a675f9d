// UTF-8 conversion both ways, attribute lookup and the path seam.
#include "platform/vyx/base/xml_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/vyx/base/file_path.h"

namespace Vyx {
namespace {

// Replacement goes byte by byte, not per broken sequence: E2 82 cut off at the end gives two
// U+FFFD, and the three bytes of an encoded surrogate give three. Decoding resumes right after a
// bad byte, so the z behind a lone C3 survives.
TEST(XmlTextTest, Utf8DecodesValidTextAndReplacesEachBadByte) {
  struct Case {
    const char* name;
    // Held as std::string so that the embedded zero case can pass its length; a bare literal would
    // stop at the zero.
    std::string bytes;
    std::wstring text;
  } const cases[] = {
      {"ASCII", "abc", L"abc"},
      {"two bytes", "\xC3\xA9", L"\u00e9"},
      {"three bytes", "\xE2\x82\xAC", L"\u20ac"},
      {"four bytes", "\xF0\x9D\x84\x9E", L"\U0001D11E"},
      {"embedded zero", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
      {"stray continuation", "a\x80z", L"a\ufffdz"},
      {"missing continuation", "\xC3z", L"\ufffdz"},
      {"cut at the end", "z\xE2\x82", L"z\ufffd\ufffd"},
      {"overlong slash", "\xC0\xAF", L"\ufffd\ufffd"},
      {"encoded surrogate", "\xED\xA0\x80", L"\ufffd\ufffd\ufffd"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", L"\ufffd\ufffd\ufffd\ufffd"},
      {"invalid lead", "\xFF", L"\ufffd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8ToWide(c.bytes), c.text);
  }
  // The cast picks the pointer overload, where null counts as empty text.
  EXPECT_EQ(Utf8ToWide(static_cast<const unsigned char*>(nullptr)), L"");
}

TEST(XmlTextTest, Utf8EncodesAndRoundTrips) {
  // One character for each encoded length from one to four bytes, then U+10FFFF, the last code
  // point.
  const std::wstring text = L"a\u00e9\u20ac\U0001D11E\U0010FFFF";
  EXPECT_EQ(WideToUtf8(text), "a\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E\xF4\x8F\xBF\xBF");
  EXPECT_EQ(Utf8ToWide(WideToUtf8(text)), text);
  // Appended as numbers because universal character names cannot spell a lone surrogate or a value
  // past U+10FFFF.
  std::wstring bad;
  bad += wchar_t(0xDC00);
  bad += wchar_t(0x110000);
  EXPECT_EQ(WideToUtf8(bad), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(XmlTextTest, FindXmlAttributeLooksUpByExactName) {
  // Names and values alternate and a null pointer ends the list.
  const unsigned char* pairs[] = {reinterpret_cast<const unsigned char*>("Name"),
                                  reinterpret_cast<const unsigned char*>("v1"),
                                  reinterpret_cast<const unsigned char*>("Id"),
                                  reinterpret_cast<const unsigned char*>("7"), nullptr};
  EXPECT_STREQ(reinterpret_cast<const char*>(FindXmlAttribute(pairs, "Id")), "7");
  EXPECT_STREQ(reinterpret_cast<const char*>(FindXmlAttribute(pairs, "Name")), "v1");
  EXPECT_EQ(FindXmlAttribute(pairs, "name"), nullptr);
  EXPECT_EQ(FindXmlAttribute(pairs, "v1"), nullptr);  // values are not names
  EXPECT_EQ(FindXmlAttribute(nullptr, "Id"), nullptr);
}

TEST(FilePathTest, BackslashesBecomeSlashes) {
  EXPECT_EQ(NativePath(L"C:\\forms\\Sample0.xdc"), "C:/forms/Sample0.xdc");
  EXPECT_EQ(NativePath(L"/tmp/caf\u00e9.xml"), "/tmp/caf\xC3\xA9.xml");
}

}  // namespace
}  // namespace Vyx
