// Tests of Regex: the result chain (spans in text order, the failed end),
// anchors, caseless non-ASCII matching, empty matches, bad patterns, a
// pattern that would backtrack without end, and the quick test of a text's
// code units (MayMatch) against the plain search.
#include "framework/regex.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/error_ids.h"
#include "framework/exceptions.h"

namespace Vyx {
namespace {

using Spans = std::vector<std::pair<int32_t, int32_t>>;

// The spans NextMatch reports for the `length` characters at `text`.
Spans Walk(Regex& regex, const wchar_t* text, size_t length) {
  Spans spans;
  Regex::Cursor cursor;
  int32_t start = -1;
  int32_t match_length = -1;
  while (regex.NextMatch(text, length, &cursor, &start, &match_length)) {
    spans.emplace_back(start, match_length);
  }
  // A cursor at its end stays there.
  EXPECT_FALSE(regex.NextMatch(text, length, &cursor, &start, &match_length));
  return spans;
}

// Walks the chain and checks that it ends with exactly one failed result,
// and that NextMatch reports the same spans, also when the text is part of
// a larger buffer (nothing before or after it is looked at).
Spans Collect(Regex& regex, const std::wstring& text) {
  Spans spans;
  const _Match* result = regex.Match(text);
  while (result != nullptr && result->GetSuccess()) {
    spans.emplace_back(result->GetStart(), result->GetLength());
    result = result->GetNext();
  }
  EXPECT_NE(result, nullptr) << "the chain must end with a failed result";
  if (result != nullptr) {
    EXPECT_FALSE(result->GetSuccess());
    EXPECT_EQ(result->GetNext(), nullptr);
  }
  EXPECT_EQ(Walk(regex, text.data(), text.size()), spans) << "NextMatch";
  const std::wstring buffer = L"Ab1 " + text + L" xY9";
  EXPECT_EQ(Walk(regex, buffer.data() + 4, text.size()), spans) << "NextMatch inside a buffer";
  return spans;
}

TEST(RegexTest, MatchReturnsSpansInTextOrder) {
  struct Row {
    const wchar_t* pattern;
    bool caseless;
    const wchar_t* text;
    Spans expected;
  };
  const Row rows[] = {
      {L"\\d+", false, L"No. 4711 of 12.03.2024", {{4, 4}, {12, 2}, {15, 2}, {18, 4}}},
      {L"abc", false, L"xyz", {}},
      {L"^Invoice", false, L"Invoice Invoice", {{0, 7}}},
      {L"Total$", false, L"Total Total", {{6, 5}}},
      {L"Total$", false, L"Total\n", {}},                       // "$" is the very end only
      {L"^b", false, L"a\nb", {}},                              // no multi-line mode
      {L"\u00FCber", true, L"\u00DCBER \u00FCber", {{0, 4}, {5, 4}}},
      {L"\u03C3\u03BF\u03C6\u03AF\u03B1", true, L"\u03A3\u039F\u03A6\u038A\u0391", {{0, 5}}},
      {L"stra\u00DFe", false, L"STRASSE", {}},                  // case-sensitive stays exact
      {L"\\w+", false, L"Gr\u00F6\u00DFe 5", {{0, 5}, {6, 1}}}, // word characters are Unicode
      {L"\\bAB\\b", false, L"\u00C4AB AB", {{4, 2}}},
      {L"a|ab", false, L"abab", {{0, 1}, {2, 1}}},              // leftmost, then on from its end
      {L"\U0001F600+", false, L"x\U0001F600\U0001F600y", {{1, 2}}},  // one character per code point
      // Texts and rests of a text about as long as the shortest match; a
      // look-behind before the search's start, a look-ahead past the
      // match, and \K, whose reported match is shorter than what it read.
      {L"\\d{4}", false, L"1234", {{0, 4}}},
      {L"\\d{4}", false, L"12 3456 789", {{3, 4}}},
      {L"(?<=EUR )\\d+", false, L"EUR 5 EUR 12", {{4, 1}, {10, 2}}},
      {L"\\d+(?= EUR)", false, L"5 EUR 12 EUR", {{0, 1}, {6, 2}}},
      {L"ab\\Kcd", false, L"xabcd abcd", {{3, 2}, {8, 2}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pattern);
    Regex regex(row.pattern, row.caseless);
    EXPECT_EQ(Collect(regex, row.text), row.expected);
  }
}

TEST(RegexTest, EmptyMatchesAreReportedOnceAndTheSearchMovesOn) {
  struct Row {
    const wchar_t* pattern;
    const wchar_t* text;
    Spans expected;
  };
  const Row rows[] = {
      {L"x*", L"axxb", {{0, 0}, {1, 2}, {3, 0}, {4, 0}}},
      {L"", L"ab", {{0, 0}, {1, 0}, {2, 0}}},
      {L"\\b", L"a b", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
      {L"(?=a)", L"aa", {{0, 0}, {1, 0}}},
      {L"a\\K", L"aa", {{1, 0}, {2, 0}}},  // \K empties matches that consumed text
      {L"ab\\Kc", L"abcabc", {{2, 1}, {5, 1}}},
      {L"x*", L"", {{0, 0}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pattern);
    Regex regex(row.pattern, false);
    EXPECT_EQ(Collect(regex, row.text), row.expected);
  }
}

TEST(RegexTest, BadPatternThrowsWithPosition) {
  const wchar_t* patterns[] = {L"(abc", L"[a-", L"a{2,1}", L"\\", L"(?<n>a)(?<n>b)"};
  for (const wchar_t* pattern : patterns) {
    SCOPED_TRACE(pattern);
    try {
      Regex regex(pattern, false);
      ADD_FAILURE() << "compiled";
    } catch (BaseException& error) {
      EXPECT_EQ(error.GetErrorId(), ErrorId::kRegexPattern);
      EXPECT_NE(error.GetDescription().find(L"position"), std::wstring::npos);
    }
  }
}

TEST(RegexTest, CompilesAgreesWithTheConstructor) {
  struct Row {
    const wchar_t* pattern;
    bool caseless;
  };
  const Row rows[] = {
      {L"\\d{1,3}(?:,\\d{3})*", false}, {L"(?i)stra\u00DFe", true}, {L"\u00B1\\d+", false},
      {L"(abc", false},  {L"[a-", true}, {L"a{2,1}", false}, {L"\\", false},
      {L"(?<n>a)(?<n>b)", true}, {L"[\u00B1-a]", false},  // a range out of order
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pattern);
    bool constructed = true;
    try {
      Regex regex(row.pattern, row.caseless);
    } catch (BaseException&) {
      constructed = false;
    }
    EXPECT_EQ(Regex::Compiles(row.pattern, row.caseless), constructed);
  }
}

TEST(RegexTest, CatastrophicPatternEndsTheChain) {
  // Nested quantifiers over words of OCR text that cannot end the way the
  // pattern wants: plain backtracking takes exponential time here. The
  // search stops at its work limit and the chain ends.
  Regex regex(L"^(\\w+\\s?)*$", false);
  std::wstring text;
  for (int i = 0; i < 12; ++i) text += L"Rechnung Nr 4711 vom ";
  text += L"!";
  EXPECT_TRUE(Collect(regex, text).empty());
  // The object stays usable after a search that hit the limit.
  EXPECT_EQ(Collect(regex, L"ok fine"), (Spans{{0, 7}}));
}

TEST(RegexTest, TextWithLoneSurrogatesIsSearchedPastThem) {
  std::wstring text = L"12";
  text += static_cast<wchar_t>(0xD800);
  text += L"34";
  Regex regex(L"\\d+", false);
  EXPECT_EQ(Collect(regex, text), (Spans{{0, 2}, {3, 2}}));
}

// The code units of a whole text, as a caller of MayMatch makes them.
Regex::CodeUnits UnitsOf(const std::wstring& text) {
  Regex::CodeUnits units;
  units.Add(text.data(), text.size());
  return units;
}

// A search that asks MayMatch first and calls NextMatch only when it allows
// a match finds every match a search without the question finds, the
// first and those after it: patterns whose first, required or start units
// PCRE2 knows (ASCII and beyond, letters caseless by the flag, by (?i) for
// the whole pattern or a part, and with more than one other case), look-
// behind at the start, \K, anchors, patterns that can match the empty
// string, and a required unit far from the start, over texts that hold them
// or lack them.
TEST(RegexTest, MayMatchNeverRefusesATextWithAMatch) {
  const wchar_t* patterns[] = {
      L"\\d{1,3}(?:,\\d{3})*\\.\\d\\d", L"[0-9]{2}-[0-9]+", L"PO-\\d+", L"(?i)po-\\d+",
      L"x(?i)PO", L"(?i:p)o-", L"k\\d", L"(?i)k", L"(?i)s\\d", L"\u212A", L"\u017F\\d",
      L"EUR|USD", L"eur|usd|\u20AC", L"(?<=\\.)\\d+", L"(?<=a)b", L"\\.\\K\\d+", L"a\\Kb",
      L"x?", L"(?=\\d)", L"\\b", L"(?=a.*z)", L"(?=a.*z)a", L"^\\d+x", L"\\d+%$", L"\\Ga",
      L"(*NO_START_OPT)ab", L"\u00E9t\u00E9", L"\u00C9T\u00C9", L"\U0001F600x",
      L"[\u00E0-\u00FF]+", L"\u00B1\\d", L"a.{20}z", L"a\\d+a", L"\\d+ days",
      L"(?:\\d\\.|x)y", L"[^a-z]q", L"\\x{FF}\\d", L".*\\.\\d", L"(?s).*y", L"(?m)^\\d+",
  };
  std::vector<std::wstring> texts = {
      L"",
      L"Total 12.50 and 1,234.99 .7",
      L"po-123 PO-45 Po-6 pO-",
      // Each case alone, and the other cases of k and s beyond ASCII.
      L"PO-45 Total", L"po-123 and", L"xPO", L"xpo",
      L"\u212A1", L"k2 x", L"K3", L"\u017F4", L"s5", L"S6",
      L"eur 5 USD 7 \u20AC \u00C9T\u00C9 \u00E9t\u00E9 \u00E9T\u00C9",
      L"EUR 5", L"usd 7", L"\u20AC 5", L"\u00C9T\u00C9", L"\u00E9t\u00E9",
      L"a01234567890123456789z a0123z az",
      L"xa1a2a3a b ab .7 .K8",
      L"12x 15% \u00B19 \U0001F600x 30 days",
      L"12 34 no dot no dash",
      L"\u00FF9 \u0178 q\u00E0 1.y xy",
      L"no digits here at all",
  };
  // A lone surrogate: the matcher searches the valid parts around it.
  std::wstring invalid = L"ab";
  invalid += static_cast<wchar_t>(0xD800);
  invalid += L"12.50 \u00C9";
  texts.push_back(invalid);
  for (const wchar_t* pattern : patterns) {
    for (const bool caseless : {false, true}) {
      Regex regex(pattern, caseless);
      for (const std::wstring& text : texts) {
        SCOPED_TRACE(std::wstring(pattern) + (caseless ? L" caseless on \"" : L" on \"") + text +
                     L"\"");
        const Spans plain = Walk(regex, text.data(), text.size());
        const Spans guarded =
            regex.MayMatch(UnitsOf(text)) ? Walk(regex, text.data(), text.size()) : Spans();
        EXPECT_EQ(guarded, plain);
      }
    }
  }
}

// The test is in effect where PCRE2 knows what a match needs (and kept by a
// copy and an assignment), and absent where PCRE2 would not use it.
TEST(RegexTest, MayMatchRefusesTextsWithoutTheNeededUnits) {
  struct Row {
    const wchar_t* pattern;
    bool caseless;
    const wchar_t* text;  // holds no match
  };
  const Row refused[] = {
      {L"\\d+\\.\\d\\d", false, L"no dot 12"},         // required unit
      {L"PO-\\d+", true, L"po 12"},                    // first unit, caseless
      {L"[0-9]{2}x", false, L"ab x"},                  // start table
      {L"\\.\\K\\d+", false, L"12 34"},                // \K after the first unit
      {L"a.{20}z", false, L"a01234567890123456789"},  // required unit far from the start
  };
  for (const Row& row : refused) {
    SCOPED_TRACE(row.pattern);
    Regex regex(row.pattern, row.caseless);
    Regex copy(regex);
    Regex assigned(L"x", false);
    assigned = regex;
    for (const Regex* searched : {&regex, &copy, &assigned}) {
      EXPECT_TRUE(searched->HasGuard());
      EXPECT_FALSE(searched->MayMatch(UnitsOf(row.text)));
    }
  }
  // Nothing to test: can match the empty string (also with a first unit in
  // a look-ahead), start optimisation off, or only units beyond ASCII.
  for (const wchar_t* pattern : {L"x?", L"(?=a.*z)", L"(*NO_START_OPT)ab", L"\u00B1\u00E9"}) {
    SCOPED_TRACE(pattern);
    EXPECT_FALSE(Regex(pattern, false).HasGuard());
  }
}

TEST(RegexTest, CopyHasItsOwnCompiledPatternAndChain) {
  Regex original(L"[A-Z]+", true);
  Regex copy(original);
  EXPECT_EQ(copy.GetPattern(), L"[A-Z]+");
  EXPECT_TRUE(copy.GetCaseInsensitive());
  const _Match* first = original.Match(L"ab 12 cd");
  EXPECT_EQ(Collect(copy, L"xy"), (Spans{{0, 2}}));
  // The original's chain is untouched by the copy's Match.
  ASSERT_TRUE(first->GetSuccess());
  EXPECT_EQ(first->GetStart(), 0);
  EXPECT_EQ(first->GetNext()->GetStart(), 6);

  Regex other(L"\\d", false);
  other = original;
  EXPECT_EQ(Collect(other, L"AbC"), (Spans{{0, 3}}));
  const Regex& same = other;
  other = same;  // self-assignment keeps a working pattern
  EXPECT_EQ(Collect(other, L"q"), (Spans{{0, 1}}));
}

}  // namespace
}  // namespace Vyx
