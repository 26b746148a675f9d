// Tests of the shared lower-casing and the small text operations.
#include "framework/string_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vyx {
namespace {

TEST(StringHelpersTest, LowerCasingMapsOneToOneAndKeepsLength) {
  struct Row {
    const wchar_t* input;
    const wchar_t* expected;
  };
  // Each result has as many characters as its input, which rules out the full Unicode mapping for
  // some letters: U+0130 would become "i" plus a combining dot, two characters, so the plain "i"
  // is expected.
  const Row rows[] = {
      {L"INVOICE No. 42", L"invoice no. 42"},
      {L"\u00C4RGER \u00D6L \u00DC", L"\u00E4rger \u00F6l \u00FC"},   // Latin-1
      {L"\u0130stanbul", L"istanbul"},                                  // dotted I: simple form
      {L"\u1E9E", L"\u00DF"},                                          // capital sharp s
      {L"\u0391\u0392\u0393 \u03A3", L"\u03B1\u03B2\u03B3 \u03C3"},    // Greek
      {L"\u041C\u041E\u0421\u041A\u0412\u0410", L"\u043C\u043E\u0441\u043A\u0432\u0430"},
      {L"\u2126 \u212A", L"\u03C9 k"},                                 // Ohm and Kelvin signs
      {L"\U00010400", L"\U00010428"},                                  // Deseret, above U+FFFF
      {L"\u00DF\u0131 stays", L"\u00DF\u0131 stays"},                  // no 1:1 upper/lower change
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    const std::wstring lower = VyxStrToLower(row.input);
    EXPECT_EQ(lower, row.expected);
    EXPECT_EQ(lower.size(), std::wstring(row.input).size());
  }
}

TEST(StringHelpersTest, LowerCasingLeavesNonScalarValuesAlone) {
  // The values need a wchar_t of 32 bits. The "A" at the end shows that the conversion goes on
  // behind the values it cannot map.
  std::wstring text;
  text += static_cast<wchar_t>(0xD800);      // lone surrogate
  text += static_cast<wchar_t>(0x110000);    // above the Unicode range
  text += static_cast<wchar_t>(-1);
  text += L'A';
  const std::wstring lower = VyxStrToLower(text);
  ASSERT_EQ(lower.size(), text.size());
  EXPECT_EQ(lower.substr(0, 3), text.substr(0, 3));
  EXPECT_EQ(lower[3], L'a');
}

TEST(StringHelpersTest, CharacterLowerCasingInPlaceStopsAtCount) {
  wchar_t word[] = L"ABC\u00C9D";
  // The count 4 covers A, B, C and U+00C9; the "D" at index 4 is outside it and stays upper case.
  VyxChrToLower(word, 4);  // the caller passes length + 1 elsewhere; here only a prefix
  EXPECT_EQ(std::wstring(word), L"abc\u00E9D");
  wchar_t whole[] = L"XY";
  VyxChrToLower(whole, 3);  // length + 1: the NUL stays a NUL
  EXPECT_EQ(std::wstring(whole), L"xy");
  VyxChrToLower(nullptr, 5);  // does nothing
  EXPECT_EQ(VyxChrToLower(L'\u00C5'), L'\u00E5');
}

TEST(StringHelpersTest, ReplaceEveryOccurrenceWithoutRescanning) {
  struct Row {
    const wchar_t* text;
    const wchar_t* what;
    const wchar_t* with;
    const wchar_t* expected;
  };
  // In "aaa" each "a" becomes "aa", six characters in all. If the search looked at inserted text
  // again, it would find a new "a" each time and not end.
  const Row rows[] = {
      {L"x\u00A7Cities\u00A7y", L"Cities", L"Towns", L"x\u00A7Towns\u00A7y"},
      {L"aaa", L"a", L"aa", L"aaaaaa"},           // replacement is not rescanned
      {L"a\\tb\\t", L"\\t", L"\t", L"a\tb\t"},
      {L"abc", L"", L"x", L"abc"},                 // empty search text: unchanged
      {L"", L"a", L"b", L""},
      {L"abab", L"ab", L"", L""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(Replace(row.text, row.what, row.with), row.expected);
  }
}

TEST(StringHelpersTest, SplitAtFirstSeparator) {
  struct Row {
    const wchar_t* text;
    const wchar_t* separator;
    bool found;
    const wchar_t* before;
    const wchar_t* rest;
  };
  // Only the first separator counts, so "a.b.c" leaves "b.c" as the rest. A missing or an empty
  // separator gives false, and the preset "junk" shows that neither output was written.
  const Row rows[] = {
      {L"Amounts.Total", L".", true, L"Amounts", L"Total"},
      {L"a.b.c", L".", true, L"a", L"b.c"},
      {L"Amounts", L".", false, L"junk", L"junk"},  // outputs untouched
      {L"1;2;", L";", true, L"1", L"2;"},
      {L".x", L".", true, L"", L"x"},
      {L"abc", L"", false, L"junk", L"junk"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    std::wstring before = L"junk";
    std::wstring rest = L"junk";
    EXPECT_EQ(Split(row.text, row.separator, before, rest), row.found);
    EXPECT_EQ(before, row.before);
    EXPECT_EQ(rest, row.rest);
  }
}

TEST(StringHelpersTest, SplitAndSplitLocatorNameAcceptAliasedOutputs) {
  // The loop passes the same string as input and as the rest, so Split must not overwrite its
  // input before it has taken both parts from it. The text shrinks from "1;2;3" to "2;3" and then
  // to "3".
  std::wstring text = L"1;2;3";
  std::wstring part;
  std::vector<std::wstring> parts;
  while (Split(text, L";", part, text)) parts.push_back(part);
  // The last Split finds no separator and leaves the text as it was, so the final "3" is still
  // there and has to be added by hand.
  if (!text.empty()) parts.push_back(text);
  EXPECT_EQ(parts, (std::vector<std::wstring>{L"1", L"2", L"3"}));

  std::wstring name = L"Amounts.Total";
  std::wstring sub;
  // Here the input is also the first output: "Total" must be taken out before the name is cut to
  // "Amounts".
  SplitLocatorName(name, name, sub);
  EXPECT_EQ(name, L"Amounts");
  EXPECT_EQ(sub, L"Total");

  std::wstring plain = L"Vendor";
  std::wstring locator;
  // Unlike Split, SplitLocatorName writes its outputs when there is no dot: the whole name goes to
  // the first and the second is cleared, so the "junk" must vanish.
  sub = L"junk";
  SplitLocatorName(plain, locator, sub);
  EXPECT_EQ(locator, L"Vendor");
  EXPECT_TRUE(sub.empty());
}

}  // namespace
}  // namespace Vyx
