// RegExpLocator::TestString: the locator's expressions tried on typed texts,
// with the line-text options of each expression, OCR-error replacements,
// keywords and dictionaries that play no part, the result's entries and
// separators, and the text argument it overwrites.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/dictionary.h"
#include "framework/error_ids.h"
#include "framework/exceptions.h"
#include "framework/project.h"
#include "regexploc/regexp_locator.h"
#include "tests/support/ref.h"

namespace Vyx {
namespace {

using test_support::Ref;

// One expression and the options that shape its line text.
struct Pattern {
  // Left non-explicit and with defaults so that a table row can be as short as {L"\\d+"}. These
  // defaults keep case and blanks, whereas a fresh RegularExpression ignores both, so a row has to
  // ask for either option.
  Pattern(std::wstring pattern_text, bool case_ignored = false, bool blanks_ignored = false,
          std::wstring characters = L"", bool is_enabled = true)
      : pattern(std::move(pattern_text)),
        ignore_case(case_ignored),
        ignore_blanks(blanks_ignored),
        ignore_chars(std::move(characters)),
        enabled(is_enabled) {}
  std::wstring pattern;
  bool ignore_case;
  bool ignore_blanks;
  std::wstring ignore_chars;
  bool enabled;
};

// Appends each pattern and fetches it back at the last index to set its options. All four options
// are written every time, so none of the expression's own defaults remain. On an empty locator a
// pattern's place in the vector is also the index that TestString reports.
void AddPatterns(RegExpLocator* locator, const std::vector<Pattern>& patterns) {
  for (const Pattern& p : patterns) {
    locator->AddRegExp(p.pattern);
    RegularExpression* expression = locator->GetRegExp(locator->RegExpCount() - 1);
    expression->SetIgnoreCase(p.ignore_case);
    expression->SetIgnoreBlanks(p.ignore_blanks);
    expression->SetIgnoreChars(p.ignore_chars);
    expression->SetEnabled(p.enabled);
  }
}

// U+00A5 between an entry's text and its expression index, U+00F0 between
// entries.
constexpr wchar_t kIndex[] = L"\u00A5";
constexpr wchar_t kNext[] = L"\u00F0";

TEST(TestStringTest, TypedTexts) {
  struct Row {
    const char* name;
    std::vector<Pattern> patterns;
    std::wstring text;
    std::wstring result;
    // What TestString leaves in its argument: the line text built for the last expression, or the
    // typed text when there are no expressions.
    std::wstring text_after;
  };
  // Held as strings because two character arrays cannot be joined with +. One string operand makes
  // the whole chain in the rows work.
  const std::wstring i = kIndex;
  const std::wstring n = kNext;
  // The reported index is the place in the locator's list, and expressions without a match still
  // count. With xyz, \d+ and [A-Z]+ on "AB 12" the entries carry 1 and 2, and 12 comes first
  // although AB stands earlier in the text. Options shape the text before matching: "INV-4711 XY"
  // with case ignored and "-X" removed becomes "inv4711 y".
  const Row rows[] = {
      {"one match per expression, in expression order",
       {{L"INV-\\d+"}, {L"\\d+\\.\\d\\d"}},
       L"Invoice INV-4711 total 12.50",
       L"INV-4711" + i + L"0" + n + L"12.50" + i + L"1",
       L"Invoice INV-4711 total 12.50"},
      {"every match of one expression, in text order",
       {{L"\\d+"}}, L"1 22 333",
       L"1" + i + L"0" + n + L"22" + i + L"0" + n + L"333" + i + L"0", L"1 22 333"},
      {"an expression that finds nothing adds nothing",
       {{L"xyz"}, {L"\\d+"}, {L"[A-Z]+"}}, L"AB 12",
       L"12" + i + L"1" + n + L"AB" + i + L"2", L"AB 12"},
      {"no match at all", {{L"xyz"}, {L"q+"}}, L"AB 12", L"", L"AB 12"},
      {"a disabled expression is still tried",
       {{L"\\d+", false, false, L"", false}}, L"Total 12", L"12" + i + L"0", L"Total 12"},
      {"case ignored: the text is lower-cased, the pattern caseless",
       {{L"TOTAL \\d+", true}}, L"Total 12", L"total 12" + i + L"0", L"total 12"},
      {"an upper-case escape keeps its meaning when case is ignored",
       {{L"\\D+", true}}, L"AB12", L"ab" + i + L"0", L"ab12"},
      {"case kept", {{L"TOTAL"}}, L"Total", L"", L"Total"},
      {"ignored blanks join the words: a blank in the pattern finds nothing",
       {{L"total 12", true, true}}, L"Total 12", L"", L"total12"},
      {"ignored blanks join the words", {{L"total12", true, true}}, L"Total 12",
       L"total12" + i + L"0", L"total12"},
      {"repeated blanks keep their empty words", {{L"a  b"}}, L"a  b", L"a  b" + i + L"0",
       L"a  b"},
      {"ignore characters are removed", {{L"INV4711", false, false, L"-/"}}, L"INV-47/11 x",
       L"INV4711" + i + L"0", L"INV4711 x"},
      {"ignore characters compared in lower case when case is ignored",
       {{L"inv4711 y", true, false, L"-X"}}, L"INV-4711 XY", L"inv4711 y" + i + L"0",
       L"inv4711 y"},
      {"ignore characters compared as they are when case counts",
       {{L"x+", false, false, L"X"}}, L"xXx", L"xx" + i + L"0", L"xx"},
      {"a dictionary pattern is compiled as it stands",
       {{L"x\u00A7Cities\u00A7y", true}}, L"x\u00A7Cities\u00A7y Paris",
       L"x\u00A7cities\u00A7y" + i + L"0", L"x\u00A7cities\u00A7y paris"},
      {"an escaped tab stands for the gap marker, shown as a blank",
       {{L"a\\tb"}}, L"a\u00B1b", L"a b" + i + L"0", L"a\u00B1b"},
      {"an empty text gives an empty result", {{L"\\d*"}}, L"", L"", L""},
      {"the text keeps the line text of the last expression",
       {{L"Total"}, {L"x", true, true}}, L"Grand Total", L"Total" + i + L"0",
       L"grandtotal"},
      {"no expressions: the text is unchanged", {}, L"Keep Me", L"", L"Keep Me"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new locator for each row, because patterns left from an earlier row would shift the
    // indexes and add matches.
    Ref<RegExpLocator> locator(RegExpLocator::Create());
    AddPatterns(locator.get(), row.patterns);
    // TestString overwrites its argument and the row is const, so it works on a copy.
    std::wstring text = row.text;
    // This call has to come before the check of the text, which it rewrites.
    EXPECT_EQ(locator->TestString(text), row.result);
    EXPECT_EQ(text, row.text_after);
  }
}

TEST(TestStringTest, TwoDigitIndexes) {
  Ref<RegExpLocator> locator(RegExpLocator::Create());
  // Ten expressions that find nothing take indexes 0 to 9, so the digit pattern gets 10. The index
  // is written in decimal with as many digits as it needs.
  std::vector<Pattern> patterns(10, Pattern{L"nothing"});
  patterns.push_back({L"\\d"});
  AddPatterns(locator.get(), patterns);
  std::wstring text = L"7";
  EXPECT_EQ(locator->TestString(text), std::wstring(L"7") + kIndex + L"10");
}

TEST(TestStringTest, LeavesTheDefinitionsUnchanged) {
  Ref<RegExpLocator> locator(RegExpLocator::Create());
  // Each value would reveal a change written back to the definition: the \t escape stands for the
  // gap marker while matching, and "-X" is compared in lower case.
  AddPatterns(locator.get(), {{L"\\d+\\tEUR", true, false, L"-X", false}});
  std::wstring text = L"12 X-EUR";
  locator->TestString(text);
  // The pointer is lent by the locator's list, so it is read here and not released.
  const RegularExpression* expression = locator->GetRegExp(0);
  EXPECT_EQ(expression->GetRegExp(), L"\\d+\\tEUR");
  EXPECT_EQ(expression->GetIgnoreChars(), L"-X");
  EXPECT_TRUE(expression->GetIgnoreCase());
  EXPECT_FALSE(expression->GetIgnoreBlanks());
  EXPECT_FALSE(expression->GetEnabled());
}

TEST(TestStringTest, KeywordsAndDictionariesPlayNoPart) {
  // A project with the dictionary the pattern names, and keywords (one with
  // a dictionary the project lacks): the dictionary is not resolved, so its
  // entry is not found; the keywords change nothing.
  Ref<Project> project(Project::Create());
  Ref<Dictionary> cities(Dictionary::Create());
  cities->SetName(L"Cities");
  cities->AddEntry(L"Paris");
  project->AddDictionary(cities.get());

  const std::vector<Pattern> patterns = {{L"\u00A7Cities\u00A7"}, {L"\\d{5}"}};
  // Only the five-digit pattern matches, hence index 1. Had the dictionary been resolved, "Paris"
  // would have come first with index 0.
  const std::wstring expected = std::wstring(L"75001") + kIndex + L"1";
  for (bool with_keywords : {false, true}) {
    SCOPED_TRACE(with_keywords ? "with keywords" : "without keywords");
    Ref<RegExpLocator> locator(RegExpLocator::Create());
    locator->SetProject(project.get());
    AddPatterns(locator.get(), patterns);
    if (with_keywords) {
      // This keyword does occur in the text, so a keyword search would have something to find and
      // to report.
      locator->AddKeyword(L"Paris");
      locator->AddKeyword(L"Town");
      locator->GetKeyword(1)->SetDictionary(L"Towns");
    }
    std::wstring text = L"Paris 75001";
    EXPECT_EQ(locator->TestString(text), expected);
    EXPECT_EQ(text, L"Paris 75001");
    // The keyword string keeps its empty default even when keywords are defined, so the call does
    // not record a hit there.
    EXPECT_EQ(locator->GetKeywordString(), L"");
  }
}

TEST(TestStringTest, OcrErrorsReplaceTheirWholeFirstText) {
  Ref<Project> project(Project::Create());
  // "l1" becomes "1" and "rn" becomes "m", which turns "Totl1 rnonth 5" into "Tot1 month 5".
  project->AddOCRError(L"l1", L"1");
  project->AddOCRError(L"rn", L"m");
  struct Row {
    const char* name;
    bool project;
    bool use_ocr_errors;
    std::wstring result;
    std::wstring text_after;
  };
  const std::wstring i = kIndex;
  // Without the replacements neither alternative matches: "Tot" is followed by the letter l
  // instead of a digit, and "rnonth" does not contain "month". The last row turns the option on
  // with no project to supply replacements, which must leave the text as typed.
  const Row rows[] = {
      // A character of "l1" standing for "1" would give "Tot11".
      {"used", true, true, L"Tot1" + i + L"0" + kNext + L"month" + i + L"0", L"Tot1 month 5"},
      {"not used", true, false, L"", L"Totl1 rnonth 5"},
      {"used without a project", false, true, L"", L"Totl1 rnonth 5"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Ref<RegExpLocator> locator(RegExpLocator::Create());
    if (row.project) locator->SetProject(project.get());
    locator->SetUseOCRErrors(row.use_ocr_errors);
    // The word boundary makes a wrong replacement visible: in "Tot11" a second digit follows the
    // first, so the pattern would fail. Both hits in the first row carry index 0 because the
    // alternatives belong to one expression.
    AddPatterns(locator.get(), {{L"Tot\\d\\b|month"}});
    std::wstring text = L"Totl1 rnonth 5";
    EXPECT_EQ(locator->TestString(text), row.result);
    EXPECT_EQ(text, row.text_after);
  }
}

TEST(TestStringTest, APatternThatDoesNotCompileThrows) {
  Ref<RegExpLocator> locator(RegExpLocator::Create());
  // The first pattern compiles and matches "12", yet the call must still throw because of the
  // second. No partial result is returned.
  AddPatterns(locator.get(), {{L"\\d+"}, {L"(unclosed"}});
  std::wstring text = L"12 unclosed";
  try {
    locator->TestString(text);
    ADD_FAILURE() << "no exception";
  } catch (BaseException& e) {
    // The error id tells a pattern that failed to compile from any other failure thrown as a
    // BaseException.
    EXPECT_EQ(e.GetErrorId(), ErrorId::kRegexPattern);
  }
}

}  // namespace
}  // namespace Vyx
