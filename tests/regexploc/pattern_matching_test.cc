// Pattern preparation and part trimming of the format locator's pattern
// matching, and the search of the lines checked against a straightforward
// evaluation (one expression and one line at a time, each line text built
// anew); the rest of the matching is tested through Locate in
// locate_test.cc.
#include "regexploc/pattern_matching.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "framework/regex.h"
#include "framework/string_helpers.h"
#include "framework/xdoc_text_line.h"
#include "framework/xdocument.h"
#include "framework/error_ids.h"
#include "framework/exceptions.h"
#include "regexploc/regular_expression.h"
#include "tests/support/document_builder.h"

namespace Vyx {
namespace {

using test_support::DocumentBuilder;
using test_support::Ref;

constexpr wchar_t kTab = L'\u00B1';

TEST(PatternMatchingTest, EscapedTabsBecomeTheTabMarker) {
  struct Row {
    std::wstring pattern;
    std::wstring prepared;
  };
  const Row rows[] = {
      {L"\\t\\d+", L"\u00B1\\d+"},
      {L"a\\tb\\t", L"a\u00B1b\u00B1"},
      // An escaped backslash and a t: a backslash and the letter t.
      {L"\\\\t", L"\\\\t"},
      {L"\\\\\\t", L"\\\\\u00B1"},
      {L"[\\t ]", L"[\u00B1 ]"},
      {L"\\T\\D\\S", L"\\T\\D\\S"},
      {L"ends with \\", L"ends with \\"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.pattern.begin(), row.pattern.end()));
    EXPECT_EQ(ReplaceEscapedTabs(row.pattern, kTab), row.prepared);
  }
}

TEST(PatternMatchingTest, OneSeparatorIsTrimmedAtTheEdgeOfAPart) {
  struct Row {
    std::wstring part;
    int32_t start, length;
    int32_t expected_start, expected_length;
  };
  const Row rows[] = {
      {L"No", 4, 2, 4, 2},
      {L" No", 3, 3, 4, 2},
      {L"No ", 4, 3, 4, 2},
      {L"\u00B1No", 3, 3, 4, 2},
      {L"No\u00B1", 4, 3, 4, 2},
      {L" No ", 3, 4, 4, 3},  // only the first one goes
      {L"", 5, 0, 5, 0},
      {L" ", 5, 1, 6, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.part.begin(), row.part.end()));
    int32_t start = -9, length = -9;
    CorrectStartAndLength(row.part, row.start, row.length, kTab, &start, &length);
    EXPECT_EQ(start, row.expected_start);
    EXPECT_EQ(length, row.expected_length);
  }
}

// --- The search of the lines ---

// The matches of the expressions without a dictionary as the matching is
// defined: expression by expression, line by line, each line text built and
// lower-cased on its own, the results taken from the chain. Tags the lines
// around every line with a result into `tags`.
std::vector<RegExpMatch> ReferenceMatches(RegExpLocator& locator, XDocument* document,
                                          const LineTexts& texts, std::vector<int32_t>* tags) {
  std::vector<RegExpMatch> matches;
  const int32_t line_count = static_cast<int32_t>(document->GetTextLineCount());
  tags->assign(static_cast<size_t>(line_count), 0);
  const wchar_t tab = texts.GetTabMarker();
  for (unsigned e = 0; e < locator.RegExpCount(); ++e) {
    RegularExpression* expression = locator.GetRegExp(e);
    if (!expression->GetEnabled() || !expression->ValidateSyntax()) continue;
    Regex regex(ReplaceEscapedTabs(expression->GetRegExp(), tab), expression->GetIgnoreCase());
    for (int32_t i = 0; i < line_count; ++i) {
      XDocTextLine* line = document->GetTextLine(static_cast<unsigned>(i));
      if (document->GetPage(static_cast<unsigned>(line->GetPageIndex()))->GetLongTag() == 0) {
        continue;
      }
      std::vector<int32_t> indexes;
      const std::wstring text = texts.GetLineText(line, expression->GetIgnoreBlanks(),
                                                  expression->GetIgnoreChars(), &indexes);
      const _Match* result =
          regex.Match(expression->GetIgnoreCase() ? VyxStrToLower(text) : text);
      if (!result->GetSuccess()) continue;
      for (; result->GetSuccess(); result = result->GetNext()) {
        if (result->GetLength() <= 0) continue;
        RegExpMatch match;
        match.text = text.substr(static_cast<size_t>(result->GetStart()),
                                 static_cast<size_t>(result->GetLength()));
        std::replace(match.text.begin(), match.text.end(), tab, L' ');
        match.first_word = indexes[static_cast<size_t>(result->GetStart())];
        match.last_word =
            indexes[static_cast<size_t>(result->GetStart() + result->GetLength() - 1)];
        match.line = i;
        match.page = line->GetPageIndex();
        CalcMatchCoords(line, &match);
        double ratio = 1.0;
        if (expression->GetWholeWord()) {
          const int32_t words = GetWordLengthFromLine(line, match.first_word, match.last_word);
          double matched = static_cast<double>(match.text.size()) +
                           CountIgnoreChars(line, match.first_word, match.last_word,
                                            expression->GetIgnoreChars());
          if (expression->GetIgnoreBlanks()) matched += match.last_word - match.first_word;
          ratio = words == 0 ? 0.0 : matched / words;
        }
        match.quality = std::trunc(ratio * 10000.0);
        matches.push_back(match);
      }
      for (int32_t j = std::max(i - kMatchedLineRadius, 0);
           j < std::min(i + kMatchedLineRadius, line_count); ++j) {
        (*tags)[static_cast<size_t>(j)] = kMatchedLineTag;
      }
    }
  }
  return matches;
}

std::string Dump(const std::vector<RegExpMatch>& matches) {
  std::string out;
  for (const RegExpMatch& match : matches) {
    out += std::string(match.text.begin(), match.text.end()) + " l" + std::to_string(match.line) +
           " p" + std::to_string(match.page) + " w" + std::to_string(match.first_word) + "-" +
           std::to_string(match.last_word) + " [" + std::to_string(match.left) + "," +
           std::to_string(match.top) + " " + std::to_string(match.width) + "x" +
           std::to_string(match.height) + "] q" + std::to_string(match.quality) + "\n";
  }
  return out;
}

// Three pages of 110 lines; the middle one is not searched. On the first
// page four lines in five have matches; on the last only line 100 has, so
// that the lines between the two stay untagged.
Ref<XDocument> ThreePages() {
  DocumentBuilder builder;
  for (int p = 0; p < 3; ++p) {
    builder.Page(2480, 3508, 300);
    for (int j = 0; j < 110; ++j) {
      const std::wstring at = L"," + std::to_wstring(40 + 30 * j) + L",";
      const int kind = p == 0 ? j % 5 : (j == 100 ? 0 : 4);
      switch (kind) {
        case 0:
          builder.Line(L"Invoice@100" + at + L"200x25 No.@310" + at + L"60x25 4711-0815@900" +
                       at + L"260x25 1,250.00@1300" + at + L"200x25 EUR@1510" + at + L"60x25");
          break;
        case 1:
          builder.Line(L"Total amount 12.50 eur page 3 of 9 \u212A5");  // Kelvin sign
          break;
        case 2:
          builder.Line(L"\u00C4RGER@100" + at + L"200x25 Stra\u00DFe@900" + at +
                       L"200x25 47110815@1200" + at + L"200x25 USD 9.99 ab");
          break;
        case 3:
          builder.Line(L"Order PO-12345 AB CD 1,234,567.89");
          break;
        default:
          builder.Line(L"lorem ipsum dolor sit");
      }
    }
  }
  return builder.Build();
}

TEST(PatternMatchingTest, TheLinesAreSearchedAsOneExpressionAtATimeWould) {
  struct Expression {
    const wchar_t* pattern;
    bool whole_word, ignore_case, ignore_blanks;
    const wchar_t* ignore;
    bool enabled;
  };
  const Expression expressions[] = {
      {L"\\d{1,3}(?:,\\d{3})*\\.\\d\\d", false, true, true, L"", true},
      {L"\\d{4}-\\d{4}", true, true, true, L"", true},
      {L"\\d{8}", true, true, true, L"-", true},
      {L"\\t\\d", false, true, false, L"", true},
      {L"[A-Z]{2,}", false, false, false, L"", true},
      {L"\u00E4rger|stra\u00DFe", false, true, false, L"", true},
      {L"\\w+", false, true, false, L"", false},  // disabled
      {L"(abc", false, true, false, L"", true},      // does not compile
      {L"page \\d+ of \\d+", true, true, false, L"", true},
      {L"(?:eur|usd) ?\\d", false, true, true, L".", true},
      {L"PO-\\d+", false, false, true, L"-", true},
      // Ignore characters beyond ASCII, the blank (blanks kept) and the tab
      // marker, with the quality of whole words.
      {L"\\d+ ?\\d|stra", true, true, false, L" \u00DF", true},
      {L"\\w+\\d", true, false, false, L"\u00B1,", true},
      {L"O-\\d+", true, false, true, L"P", true},  // a word's first character ignored
      // Units that every match needs, which a line may lack: in the
      // lower-cased text only (the Kelvin sign's lower case is k, ASCII and
      // Latin-1 capitals, start units searched case-sensitively), an
      // ignored letter whose other case stays, an ignored needed unit, a
      // unit the OCR-error pairs bring in, caseless in a part, look-behind.
      {L"(?-i)k\\d", false, true, true, L"", true},
      {L"(?-i)[gx]er|(?-i)[\u00E4\u00F6]rg", false, true, false, L"", true},
      {L"usd ?\\d", false, true, false, L"u", true},
      {L"\\d\\.\\d", false, true, true, L".", true},
      {L"S5", false, false, true, L"", true},
      {L"x?(?i)AB|(?<=\\.)\\d+", false, false, false, L"", true},
      {L"(?<=4711-)\\d+|0\\K\\d\\.", true, true, true, L"", true},
  };
  for (const bool ocr_errors : {false, true}) {
    SCOPED_TRACE(ocr_errors ? "with OCR-error pairs" : "without OCR-error pairs");
    Ref<XDocument> document = ThreePages();
    for (unsigned p = 0; p < document->GetPageCount(); ++p) {
      document->GetPage(p)->SetLongTag(p == 1 ? 0 : 1);
    }
    Ref<RegExpLocator> locator(RegExpLocator::Create());
    for (const Expression& row : expressions) {
      locator->AddRegExp(row.pattern);
      RegularExpression* expression = locator->GetRegExp(locator->RegExpCount() - 1);
      expression->SetWholeWord(row.whole_word);
      expression->SetIgnoreCase(row.ignore_case);
      expression->SetIgnoreBlanks(row.ignore_blanks);
      expression->SetIgnoreChars(row.ignore);
      expression->SetEnabled(row.enabled);
    }
    std::vector<OcrErrorPair> pairs;
    if (ocr_errors) pairs = {{L"O", L"0"}, {L"5", L"S5"}};
    const LineTexts texts(document.get(), locator->GetTabMarker(), pairs);
    std::vector<int32_t> expected_tags;
    const std::vector<RegExpMatch> expected =
        ReferenceMatches(*locator, document.get(), texts, &expected_tags);
    ASSERT_FALSE(expected.empty());

    KeywordSearch search(*locator);
    PatternMatching matching(*locator, search, texts);
    std::vector<RegExpMatch> matches;
    matching.GetRegExpMatches(document.get(), &matches, nullptr);
    EXPECT_EQ(Dump(matches), Dump(expected));
    std::vector<int32_t> tags;
    for (unsigned i = 0; i < document->GetTextLineCount(); ++i) {
      tags.push_back(document->GetTextLine(i)->GetLongTag());
    }
    EXPECT_EQ(tags, expected_tags);

    // A second search of the same matching object (its compiled patterns
    // kept) finds the same again.
    std::vector<RegExpMatch> again;
    matching.GetRegExpMatches(document.get(), &again, nullptr);
    EXPECT_EQ(Dump(again), Dump(expected));
  }
}

// An expression whose prepared pattern does not compile (the tab marker
// makes a range out of order) throws, after the expressions before it have
// given their matches and tags, and before those after it.
TEST(PatternMatchingTest, AnExpressionThatDoesNotCompileStopsTheSearchInItsTurn) {
  Ref<XDocument> document = ThreePages();
  for (unsigned p = 0; p < document->GetPageCount(); ++p) document->GetPage(p)->SetLongTag(1);
  Ref<RegExpLocator> locator(RegExpLocator::Create());
  locator->AddRegExp(L"lorem");
  locator->AddRegExp(L"[\\t-a]");
  locator->AddRegExp(L"ipsum");
  ASSERT_TRUE(locator->GetRegExp(1)->ValidateSyntax());
  const LineTexts texts(document.get(), locator->GetTabMarker(), {});
  KeywordSearch search(*locator);
  PatternMatching matching(*locator, search, texts);
  std::vector<RegExpMatch> matches;
  try {
    matching.GetRegExpMatches(document.get(), &matches, nullptr);
    ADD_FAILURE() << "no error";
  } catch (BaseException& error) {
    EXPECT_EQ(error.GetErrorId(), ErrorId::kRegexPattern);
  }
  ASSERT_FALSE(matches.empty());
  for (const RegExpMatch& match : matches) EXPECT_EQ(match.text, L"lorem");
}

}  // namespace
}  // namespace Vyx
