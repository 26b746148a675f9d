// The format locator from the call of Locate to the written result: patterns
// with and without keywords, keyword and dictionary searches, dictionary
// patterns, the keyword outputs, source locators, regions and repeated runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/dictionary.h"
#include "framework/extraction_method.h"
#include "framework/project.h"
#include "framework/xdoc_fields.h"
#include "framework/xdoc_text_line.h"
#include "framework/xdocument.h"
#include "regexploc/regexp_locator.h"
#include "tests/support/document_builder.h"
#include "tests/support/field_dump.h"

namespace Vyx {
namespace {

using test_support::DocumentBuilder;
using test_support::DumpAlternatives;
using test_support::Ref;

// A locator of one project, with a definition of the same name as the
// document's locator field.
class LocateTest : public ::testing::Test {
 protected:
  // Also called by tests that go through rows, once per row. Patterns and keywords add up on a
  // locator and dictionaries on a project, so each row needs new ones.
  void SetUp() override {
    m_Project.Reset(Project::Create());
    m_Locator.Reset(RegExpLocator::Create());
    m_Locator->SetProject(m_Project.get());
  }

  // AddRegExp appends, so the new pattern is the last one. The tests change its options through
  // the returned pointer, before Locate is called and before SetUp replaces the locator.
  RegularExpression* AddPattern(const std::wstring& pattern) {
    m_Locator->AddRegExp(pattern);
    return m_Locator->GetRegExp(m_Locator->RegExpCount() - 1);
  }
  Keyword* AddKeyword(const std::wstring& text, double weight = 1.0) {
    m_Locator->AddKeyword(text);
    Keyword* keyword = m_Locator->GetKeyword(m_Locator->KeywordCount() - 1);
    keyword->SetWeight(weight);
    return keyword;
  }
  // Each entry is a text to find and a replace value, empty where the entry has none. The local
  // reference ends with this method, so the project must hold its own for the dictionary to be
  // there when Locate runs.
  void AddDictionary(const std::wstring& name,
                     const std::vector<std::pair<std::wstring, std::wstring>>& entries) {
    Ref<Dictionary> dictionary(Dictionary::Create());
    dictionary->SetName(name);
    for (const auto& [text, replace] : entries) dictionary->AddEntry(text, replace);
    m_Project->AddDictionary(dictionary.get());
  }

  // A region of the definition from the page's left edge, `width` of the
  // page wide and all of it high, on the pages `pages` selects.
  static void AddRegion(LocatorDef* definition, double width,
                        int32_t pages = kLocatorPagesAll) {
    Ref<LocatorRegion> region(LocatorRegion::Create());
    region->SetLeft(0.0);
    region->SetTop(0.0);
    region->SetWidth(width);
    region->SetHeight(1.0);
    region->SetPages(pages);
    definition->GetLocatorRegions()->AddRegion(region.get());
  }

  // Runs the locator named `name` on the document; returns its field's dump.
  std::string Locate(XDocument* document, const std::wstring& name = L"Amount",
                     const std::wstring& source = L"") {
    // Made anew for each call and without regions, so no page or place is excluded. Tests with
    // regions build a definition themselves and call the locator directly.
    LocatorDef definition(name);
    definition.SetSourceLocator(source);
    m_Locator->Locate(document, &definition);
    XDocField* field = document->GetLocatorByName(name);
    // Keeps a document without the field, "(no field)", apart from a field without results, which
    // is dumped as "(none)".
    return field != nullptr ? DumpAlternatives(*field) : "(no field)";
  }

  // Members are destroyed in reverse order, so at the end of a test the locator goes before the
  // project it was given.
  Ref<Project> m_Project;
  Ref<RegExpLocator> m_Locator;
};

// The gaps matter: "15", "March" and "2024" stand 20 px apart, but "Date" is 100 px away from "15"
// and "Total" 650 px from "12.50". At 300 dpi a gap of 53 px or more counts as wide.
const wchar_t* const kInvoice[] = {
    L"Invoice@100,100,200x40 No@320,100,60x40 4711@400,100,120x40",
    L"Date@100,200,120x40 15@320,200,60x40 March@400,200,150x40 2024@570,200,120x40",
    L"Total@100,300,150x40 12.50@900,300,150x40",
};

// The field has to carry the name that the definition uses, because results are written to the
// field of that name.
Ref<XDocument> Invoice() {
  DocumentBuilder builder;
  builder.Page(2480, 3508, 300);
  for (const wchar_t* line : kInvoice) builder.Line(line);
  return builder.Locator(L"Amount").Build();
}

TEST_F(LocateTest, WithoutKeywordsEveryMatchScoresItsQuality) {
  Ref<XDocument> document = Invoice();
  AddPattern(L"\\d+\\.\\d\\d");
  RegularExpression* whole = AddPattern(L"\\d\\d");
  // Whole word does not reject a match inside a longer word but lowers its quality to the share of
  // the word it covers. "20" is two of the four characters of 2024, hence 0.5.
  whole->SetWholeWord(true);
  // "47" of 4711 covers half of its word; "15" all of it; "12" of 12.50 a
  // fifth... and then the admission rule keeps the better of two matches at
  // one place.
  EXPECT_EQ(Locate(document.get()),
            "\"12.50\" 1 [900,300 150x40 p0] | \"47\" 0.5 [400,100 120x40 p0] | "
            "\"15\" 1 [320,200 60x40 p0] | \"20\" 0.5 [570,200 120x40 p0]");
  // Without keywords both keyword outputs, the locator's string and the field's list, stay empty.
  EXPECT_EQ(m_Locator->GetKeywordString(), L"");
  EXPECT_EQ(document->GetLocatorByName(L"Amount")->GetKeywordCount(), 0u);
}

TEST_F(LocateTest, KeywordsScoreTheMatchesNearThem) {
  Ref<XDocument> document = Invoice();
  // Both forms are alternatives of one pattern, so the results follow the order of the lines and
  // 4711 comes before 12.50. As two patterns, the results of the first would come before those of
  // the second.
  AddPattern(L"\\d+\\.\\d\\d|\\d{4}");
  AddKeyword(L"total");
  // "total" lies left of 12.50 on its line, and above 4711 and 2024 only
  // in lines, not in relation (left and above needs both): 12.50 alone
  // counts it.
  EXPECT_EQ(Locate(document.get()),
            "\"4711\" 0 [400,100 120x40 p0] | \"2024\" 0 [570,200 120x40 p0] | "
            "\"12.50\" 1 [900,300 150x40 p0]");
  // The parts are separated by U+00A5. Among them are the text as the document spells it, its
  // score in percent with two decimals, and the rectangle 100,300 150x40.
  EXPECT_EQ(m_Locator->GetKeywordString(),
            L"Total\u00A5100.00\u00A50\u00A5100\u00A5300\u00A5150\u00A540\u00A50\u00A50");
  // The same keyword is also stored in the field, again in the spelling found on the page and not
  // in that of the search.
  XDocField* field = document->GetLocatorByName(L"Amount");
  ASSERT_EQ(field->GetKeywordCount(), 1u);
  EXPECT_EQ(field->GetKeyword(0)->GetText(), L"Total");
  EXPECT_EQ(field->GetKeyword(0)->GetID1(), 0);
}

TEST_F(LocateTest, WeightsRelationsAndDistanceClasses) {
  struct Row {
    const char* name;
    // A counted keyword's score takes the place of the quality: -0.5 gives -0.5 and not 1 - 0.5.
    // If the keyword does not count, a positive weight leaves 0, but a negative one leaves the
    // quality of 1, since nothing spoke against the match.
    double weight;
    // Where the keyword may stand as seen from the match. "Total" is to the left of 12.50, so a
    // keyword limited to the right does not count.
    int32_t relation;
    // Class 1 allows 2480 / 3, about 827 px, and class 2 allows 2480 / 12, about 207 px. The gap
    // is 900 - 250 = 650 px, so it passes the first and fails the second; 0 sets no limit.
    int32_t distance;
    std::string field;
  };
  // "Total" stands 650 px left of 12.50 on a 2480 px page: inside a third
  // of the width, outside a twelfth.
  const Row rows[] = {
      {"weight 1", 1.0, kRelationDefault, 1, "\"12.50\" 1 [900,300 150x40 p0]"},
      {"weight 2 is clamped", 2.0, kRelationDefault, 1, "\"12.50\" 1 [900,300 150x40 p0]"},
      {"weight 0.5", 0.5, kRelationDefault, 1, "\"12.50\" 0.5 [900,300 150x40 p0]"},
      {"negative weight", -0.5, kRelationDefault, 1, "\"12.50\" -0.5 [900,300 150x40 p0]"},
      {"relation right only: not counted", 1.0, kRelationRight, 1,
       "\"12.50\" 0 [900,300 150x40 p0]"},
      {"negative weight not counted: the quality", -0.5, kRelationRight, 1,
       "\"12.50\" 1 [900,300 150x40 p0]"},
      {"every relation", 1.0, kRelationAll, 1, "\"12.50\" 1 [900,300 150x40 p0]"},
      {"distance class 2: too far", 1.0, kRelationDefault, 2, "\"12.50\" 0 [900,300 150x40 p0]"},
      {"no distance limit", 1.0, kRelationDefault, 0, "\"12.50\" 1 [900,300 150x40 p0]"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetUp();
    // A new document for each row as well, because results of a further run would join those
    // already in the field.
    Ref<XDocument> document = Invoice();
    AddPattern(L"\\d+\\.\\d\\d");
    Keyword* keyword = AddKeyword(L"total", row.weight);
    keyword->SetRelation(row.relation);
    keyword->SetDistance(static_cast<eKeywordDistance>(row.distance));
    EXPECT_EQ(Locate(document.get()), row.field);
  }
}

// Each row is checked twice: through the score of 12.50 and through the keyword string, which
// stays empty if no hit remains. The 0.454545 is the share of letters found: "total" has 5 of the
// 11 letters in "total amount".
TEST_F(LocateTest, KeywordSearchModes) {
  struct Row {
    const char* name;
    std::wstring keyword;
    // Exact refers to the letters and not to their case: "TOTAL" finds "Total", while "totl" lacks
    // a letter and finds nothing.
    bool exact;
    // Drops hits that cover part of the phrase, so "Total" alone no longer counts for "total
    // amount".
    bool whole_phrase;
    // With a dictionary the hits come from its entries. The keyword's own text "sum" is not on the
    // invoice, so any hit in these rows is due to an entry.
    std::wstring dictionary;
    std::string field;
    std::wstring keyword_string;
  };
  const Row rows[] = {
      {"exact keyword found", L"TOTAL", true, false, L"", "\"12.50\" 1 [900,300 150x40 p0]",
       L"Total\u00A5100.00\u00A50\u00A5100\u00A5300\u00A5150\u00A540\u00A50\u00A50"},
      {"exact keyword with a typo: no hit", L"totl", true, false, L"",
       "\"12.50\" 0 [900,300 150x40 p0]", L""},
      {"replace characters are removed before the search", L"total:", true, false, L"",
       "\"12.50\" 1 [900,300 150x40 p0]",
       L"Total\u00A5100.00\u00A50\u00A5100\u00A5300\u00A5150\u00A540\u00A50\u00A50"},
      {"half of a two-word keyword", L"total amount", false, false, L"",
       "\"12.50\" 0.454545 [900,300 150x40 p0]",
       L"Total\u00A545.45\u00A50\u00A5100\u00A5300\u00A5150\u00A540\u00A50\u00A50"},
      {"half of a whole-phrase keyword: dropped", L"total amount", false, true, L"",
       "\"12.50\" 0 [900,300 150x40 p0]", L""},
      {"a dictionary keyword", L"sum", false, false, L"Totals",
       "\"12.50\" 1 [900,300 150x40 p0]",
       L"Total\u00A5100.00\u00A50\u00A5100\u00A5300\u00A5150\u00A540\u00A50\u00A51"},
      {"a whole-phrase dictionary keyword spans its entry", L"sum", false, true, L"Totals",
       "\"12.50\" 1 [900,300 150x40 p0]",
       L"Total\u00A5100.00\u00A50\u00A5100\u00A5300\u00A5150\u00A540\u00A50\u00A51"},
      {"a dictionary the project lacks adds nothing", L"sum", false, false, L"Nowhere",
       "\"12.50\" 0 [900,300 150x40 p0]", L""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetUp();
    // "Total" is half of the first entry's letters but all of the second's. The expected score of
    // 1 shows that the full match with "total" decides.
    AddDictionary(L"Totals", {{L"grand total", L""}, {L"total", L""}});
    Ref<XDocument> document = Invoice();
    AddPattern(L"\\d+\\.\\d\\d");
    Keyword* keyword = AddKeyword(row.keyword);
    keyword->SetSearchExact(row.exact);
    keyword->SetWholePhrase(row.whole_phrase);
    keyword->SetDictionary(row.dictionary);
    EXPECT_EQ(Locate(document.get()), row.field);
    EXPECT_EQ(m_Locator->GetKeywordString(), row.keyword_string);
  }
}

// The entry is looked up first in meaning if not in order: the part before it must end where the
// entry begins, and the part after it must begin where the entry ends. "Date" followed directly by
// a month finds nothing, since "15" stands between them.
TEST_F(LocateTest, DictionaryAnchoredPatterns) {
  struct Row {
    const char* name;
    // The two U+00A7 signs enclose the name of a dictionary. Before and after them stand ordinary
    // patterns, either of which may be missing.
    std::wstring pattern;
    // Lowers the quality as for plain patterns, but over the whole match: "5" and "March" are 6 of
    // the 7 characters in "15" and "March", and 6 / 7 is 0.8571. The result still names the full
    // words.
    bool whole_word;
    // Fills the dictionary with replace values. They change the text of the result alone: "15 03
    // 2024" keeps the rectangle of the three printed words, 320 to 690.
    bool replace_values;
    std::string field;
  };
  // Line 1 reads "Date", far apart, then "15 March 2024" close together.
  const Row rows[] = {
      {"left and right parts", L"\\d{1,2}\u00A7Months\u00A7\\d{4}", false, false,
       "\"15 March 2024\" 1 [320,200 370x40 p0]"},
      {"the replace value stands for the entry", L"\\d{1,2}\u00A7Months\u00A7\\d{4}", false,
       true, "\"15 03 2024\" 1 [320,200 370x40 p0]"},
      {"only the entry", L"\u00A7Months\u00A7", false, false, "\"March\" 1 [400,200 150x40 p0]"},
      {"a left part that does not end before the entry", L"Date\u00A7Months\u00A7", false, false,
       "(none)"},
      {"left part across a wide gap", L"Date\\t\\d+\u00A7Months\u00A7", false, false,
       "\"Date 15 March\" 1 [100,200 450x40 p0]"},
      {"a whole-word part that covers half its word", L"5\u00A7Months\u00A7", true, false,
       "\"15 March\" 0.8571 [320,200 230x40 p0]"},
      // The anchor binds every alternative: "\d+" alone would find the 15
      // of "15x" that does not end where the text does.
      {"the anchor binds the whole left part", L"\\d+|foo\u00A7Months\u00A7", false, false,
       "(none)"},
      {"the anchor binds the whole right part", L"\u00A7Months\u00A7foo|\\d", false, false,
       "(none)"},
      {"a dictionary the project lacks", L"\\d+\u00A7Nowhere\u00A7", false, false, "(none)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetUp();
    if (row.replace_values) {
      AddDictionary(L"Months", {{L"January", L"01"}, {L"March", L"03"}});
    } else {
      AddDictionary(L"Months", {{L"January", L""}, {L"March", L""}});
    }
    // The document is chosen by the row's name, so a row that needs "15x" and "x2024" must have
    // "anchor" in its name, and other rows must not.
    const bool anchor_row = std::string(row.name).find("anchor") != std::string::npos;
    Ref<XDocument> document =
        DocumentBuilder()
            .Line(anchor_row ? L"Date@100,200,120x40 15x@320,200,60x40 March@400,200,150x40 "
                               L"x2024@570,200,120x40"
                             : L"Date@100,200,120x40 15@320,200,60x40 March@400,200,150x40 "
                               L"2024@570,200,120x40")
            .Locator(L"Amount")
            .Build();
    RegularExpression* expression = AddPattern(row.pattern);
    expression->SetWholeWord(row.whole_word);
    // Keeps the blanks between the words in the result, as the expected texts have them.
    expression->SetIgnoreBlanks(false);
    std::string dump = Locate(document.get());
    // Four decimals are enough to tell the qualities apart.
    EXPECT_EQ(dump.substr(0, row.field.size()), row.field) << dump;
  }
}

// The quality is the number of matched characters divided by the length of the words touched,
// separators included if blanks are kept. "ab" in "abcde" gives 2 / 5 = 0.4, and "No 4711" gives 7
// / 7.
TEST_F(LocateTest, QualityOfWholeWordMatches) {
  struct Row {
    const char* name;
    std::wstring pattern;
    bool whole_word;
    bool ignore_blanks;
    // Removed before the pattern runs, so "12.50" is read as "1250" and fits four digits at the
    // end of the line. The point still counts as covered, 4 + 1 of 5 characters, or the quality
    // would be 0.8.
    std::wstring ignore_chars;
    std::string field;
  };
  // One line "No 4711 abcde 12.50", the words close together.
  const Row rows[] = {
      {"not whole-word: full quality", L"ab", false, true, L"", "\"ab\" 1 [360,100 100x30 p0]"},
      {"two characters of a five-character word", L"ab", true, true, L"",
       "\"ab\" 0.4 [360,100 100x30 p0]"},
      {"ignored characters count as matched", L"\\d{4}$", true, true, L".",
       "\"1250\" 1 [470,100 100x30 p0]"},
      {"across two words, blanks ignored", L"No\\d+", true, true, L"",
       "\"No4711\" 1 [100,100 190x30 p0]"},
      {"across two words, blanks kept", L"No \\d+", true, false, L"",
       "\"No 4711\" 1 [100,100 190x30 p0]"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetUp();
    Ref<XDocument> document =
        DocumentBuilder()
            .Line(L"No@100,100,40x30 4711@170,100,120x30 abcde@360,100,100x30 "
                  L"12.50@470,100,100x30")
            .Locator(L"Amount")
            .Build();
    RegularExpression* expression = AddPattern(row.pattern);
    expression->SetWholeWord(row.whole_word);
    expression->SetIgnoreBlanks(row.ignore_blanks);
    expression->SetIgnoreChars(row.ignore_chars);
    EXPECT_EQ(Locate(document.get()), row.field);
  }
}

TEST_F(LocateTest, EmptyResultsFindNothingButTagTheLines) {
  Ref<XDocument> document = DocumentBuilder().Line(L"abc").Line(L"def").Locator(L"Amount").Build();
  // Matches the empty text in both lines, as neither has an "x". Such a match has no words to
  // report, so it must not become a result.
  AddPattern(L"x*");
  EXPECT_EQ(Locate(document.get()), "(none)");
  // The tag is set as it is around a real match, so line tags alone do not prove that a result was
  // found.
  EXPECT_EQ(document->GetTextLine(1)->GetLongTag(), -42);
}

TEST_F(LocateTest, PatternsKeepTheirMeaningUnderIgnoreCase) {
  Ref<XDocument> document =
      DocumentBuilder().Line(L"AB@100,100,40x30 CD@150,100,40x30").Locator(L"Amount").Build();
  RegularExpression* expression = AddPattern(L"\\S+");
  // With blanks ignored the line would read "ABCD" and give a single match across both words.
  expression->SetIgnoreBlanks(false);
  // The test means nothing unless ignoring case is on, and it relies on that being the default.
  ASSERT_TRUE(expression->GetIgnoreCase());
  // Lower-cased, \S would become \s and find the blank.
  EXPECT_EQ(Locate(document.get()),
            "\"AB\" 1 [100,100 40x30 p0] | \"CD\" 1 [150,100 40x30 p0]");
}

// The separator belongs to the word after it, so the match that starts with the wide gap has the
// rectangle of "1O.50" alone, and its text starts with a blank where the marker stood.
TEST_F(LocateTest, EscapedTabsAndOcrVariants) {
  struct Row {
    const char* name;
    std::wstring pattern;
    bool ocr_errors;
    std::string field;
  };
  const Row rows[] = {
      {"an escaped tab matches a wide gap, read as a blank", L"\\t\\d\\w\\.\\d+", false,
       "\" 1O.50\" 1 [900,300 150x40 p0]"},
      {"an escaped backslash before t is no tab", L"\\\\t", false, "(none)"},
      {"without OCR variants the letter O stays", L"\\d+\\.\\d\\d", false, "(none)"},
      {"with OCR variants the letter O reads as zero", L"\\d+\\.\\d\\d", true,
       "\"10.50\" 1 [900,300 150x40 p0]"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetUp();
    // Set for all rows, so the switch on the locator alone decides whether it is used. A single
    // "O" is replaced, which shows that "Oo" is a list of characters and not a text of two. The
    // result holds the replaced text "10.50", not the printed one.
    m_Project->AddOCRError(L"Oo", L"0");
    m_Locator->SetUseOCRErrors(row.ocr_errors);
    Ref<XDocument> document = DocumentBuilder()
                                  .Line(L"Total@100,300,150x40 1O.50@900,300,150x40")
                                  .Locator(L"Amount")
                                  .Build();
    AddPattern(row.pattern);
    EXPECT_EQ(Locate(document.get()), row.field);
  }
}

TEST_F(LocateTest, LineTagsMarkTheLinesAroundAMatch) {
  DocumentBuilder builder;
  for (int i = 0; i < 200; ++i) builder.Line(i == 100 ? L"12.50" : L"text");
  Ref<XDocument> document = builder.Locator(L"Amount").Build();
  // An old tag on a line far from the match: the run must reset it to 0 and not just leave it
  // alone.
  document->GetTextLine(0)->SetLongTag(7);
  AddPattern(L"\\d+\\.\\d\\d");
  Locate(document.get());
  std::vector<int32_t> tags;
  for (unsigned i : {0u, 7u, 8u, 100u, 191u, 192u, 199u}) {
    tags.push_back(document->GetTextLine(i)->GetLongTag());
  }
  EXPECT_EQ(tags, (std::vector<int32_t>{0, 0, -42, -42, -42, 0, 0}));
}

// Document and locator are kept for both runs on purpose, where the tests with rows start afresh.
TEST_F(LocateTest, ASecondRunAddsToTheField) {
  Ref<XDocument> document = Invoice();
  AddPattern(L"\\d+\\.\\d\\d");
  AddKeyword(L"total");
  EXPECT_EQ(Locate(document.get()), "\"12.50\" 1 [900,300 150x40 p0]");
  // The same result again does not enter twice; new results join the old.
  AddPattern(L"\\d{4}");
  // The old result stays in front and the new ones follow. They score 0 because "total" is not in
  // the right relation to them, as in the run with one pattern.
  EXPECT_EQ(Locate(document.get()),
            "\"12.50\" 1 [900,300 150x40 p0] | \"4711\" 0 [400,100 120x40 p0] | "
            "\"2024\" 0 [570,200 120x40 p0]");
  EXPECT_EQ(document->GetLocatorByName(L"Amount")->GetKeywordCount(), 1u)
      << "keywords are replaced, not added";
}

TEST_F(LocateTest, ASourceLocatorsResultsAreScoredAgain) {
  DocumentBuilder builder;
  builder.Page(2480, 3508, 300);
  for (const wchar_t* line : kInvoice) builder.Line(line);
  // Two fields, one for each run: the first is filled by the patterns and is then the source for
  // the second.
  Ref<XDocument> document = builder.Locator(L"Amount").Locator(L"Scored").Build();
  XDocument* doc = document.get();
  AddPattern(L"\\d+\\.\\d\\d|\\d{4}");
  ASSERT_EQ(Locate(doc),
            "\"4711\" 1 [400,100 120x40 p0] | \"2024\" 1 [570,200 120x40 p0] | "
            "\"12.50\" 1 [900,300 150x40 p0]");
  // A second locator without patterns scores the first one's results by its
  // keyword; their quality came along in the long tag.
  m_Locator.Reset(RegExpLocator::Create());
  // A new locator has no project yet, and SetUp's call reached the old one.
  m_Locator->SetProject(m_Project.get());
  // A weight below 1 tells the new score apart from the quality: 12.50 had 1 and must now have
  // 0.8. The two others fall to 0, as "Total" does not count for them.
  AddKeyword(L"total", 0.8);
  EXPECT_EQ(Locate(doc, L"Scored", L"Amount"),
            "\"4711\" 0 [400,100 120x40 p0] | \"2024\" 0 [570,200 120x40 p0] | "
            "\"12.50\" 0.8 [900,300 150x40 p0]");
}

TEST_F(LocateTest, SubFieldsOfASourceLocatorAreCopied) {
  Ref<XDocument> document = DocumentBuilder()
                                .Line(L"Main@100,100,80x30 St@190,100,40x30")
                                .Line(L"Springfield@100,140,200x30")
                                .Locator(L"Address")
                                .Locator(L"Scored")
                                .Build();
  XDocField* source = document->GetLocatorByName(L"Address");
  // One confidence below the limit of 10000 and one above it. The first passes through as 0.9, the
  // second is cut to 10000.
  for (double first_confidence : {0.9, 12000.0}) {
    Ref<XDocFieldAlternative> alternative(XDocFieldAlternative::Create());
    // The alternative gets a page but no text or rectangle of its own, which is why the dump shows
    // an empty text and 0,0 0x0 before the sub-fields.
    alternative->SetPageNr(0);
    int32_t top = 100;
    for (const wchar_t* text : {L"Main St", L"Springfield"}) {
      Ref<XDocSubField> sub_field(XDocSubField::Create());
      // Given a name so that its absence in the copy can be seen: the dump has nothing in front of
      // the "=".
      sub_field->SetName(text);
      sub_field->SetText(text);
      sub_field->SetConfidence(first_confidence);
      sub_field->SetLeft(100);
      sub_field->SetTop(top);
      sub_field->SetWidth(200);
      sub_field->SetHeight(30);
      sub_field->SetPageNr(0);
      alternative->AddSubField(sub_field.get());
      // Puts the second sub-field at 140, so each copy must keep its own rectangle.
      top += 40;
    }
    source->AddAlternative(alternative.get());
  }
  // Without keywords each copy's confidence is min(quality, 10000), the
  // quality being the first sub-field's confidence. The copies keep text,
  // confidence and rectangle only.
  EXPECT_EQ(Locate(document.get(), L"Scored", L"Address"),
            "\"\" 0.9 [0,0 0x0 p0] {=\"Main St\" 0.9 [100,100 200x30 p0]; "
            "=\"Springfield\" 0.9 [100,140 200x30 p0]} | "
            "\"\" 10000 [0,0 0x0 p0] {=\"Main St\" 10000 [100,100 200x30 p0]; "
            "=\"Springfield\" 10000 [100,140 200x30 p0]}");
}

TEST_F(LocateTest, MissingFieldsAndEmptyDocumentsChangeNothing) {
  AddPattern(L"\\d+\\.\\d\\d");
  {
    SCOPED_TRACE("no own field");
    Ref<XDocument> document = DocumentBuilder().Line(L"12.50").Locator(L"Other").Build();
    // A run that got as far as the search would reset or mark this tag. That it is still 5 shows
    // that the locator stops before touching the lines.
    document->GetTextLine(0)->SetLongTag(5);
    EXPECT_EQ(Locate(document.get()), "(no field)");
    EXPECT_EQ(document->GetTextLine(0)->GetLongTag(), 5);
  }
  {
    SCOPED_TRACE("no source field");
    Ref<XDocument> document = DocumentBuilder().Line(L"12.50").Locator(L"Amount").Build();
    XDocField* field = document->GetLocatorByName(L"Amount");
    Ref<XDocSubField> sub_field(XDocSubField::Create());
    // A sub-field put in beforehand, as a trace that preparing the field for results would remove.
    field->AddSubField(sub_field.get());
    // The pattern would match 12.50 on this page, but a source that is named and not found ends
    // the run without a result.
    EXPECT_EQ(Locate(document.get(), L"Amount", L"Missing"), "(none)");
    EXPECT_EQ(field->GetSubFieldCount(), 1u) << "the field was not prepared";
  }
  {
    SCOPED_TRACE("no representation");
    // Created directly and not by the builder, so it has no page and no text, while the field to
    // write to exists.
    Ref<XDocument> document(XDocument::Create());
    Ref<XDocField> field(XDocField::Create());
    field->SetName(L"Amount");
    document->AddLocator(field.get());
    EXPECT_EQ(Locate(document.get()), "(none)");
  }
}

TEST_F(LocateTest, OnlyTheRegionsPagesAreSearched) {
  Ref<XDocument> document = DocumentBuilder()
                                .Page()
                                .Line(L"Total@100,300,150x40 12.50@900,300,150x40")
                                .Page()
                                .Line(L"Total@100,300,150x40 99.00@900,300,150x40")
                                .Locator(L"Amount")
                                .Build();
  AddPattern(L"\\d+\\.\\d\\d");
  AddKeyword(L"total");
  LocatorDef definition(L"Amount");
  // The value 2 selects the second page, which the dump calls p1 because it counts from 0.
  AddRegion(&definition, 1.0, 2);
  m_Locator->Locate(document.get(), &definition);
  EXPECT_EQ(DumpAlternatives(*document->GetLocatorByName(L"Amount")),
            "\"99.00\" 1 [900,300 150x40 p1]");
  EXPECT_EQ(document->GetLocatorByName(L"Amount")->GetKeywordCount(), 1u)
      << "keywords of unsearched pages are not found";
}

// Within a searched page only the matches that lie in a region (90 % of
// their surface) are kept: one inside, one two thirds inside, one outside,
// and one inside on another line.
TEST_F(LocateTest, OnlyMatchesInsideARegionAreKept) {
  Ref<XDocument> document =
      DocumentBuilder()
          .Page(2000, 3000, 300)
          .Line(L"12.50@100,300,150x40 34.00@900,300,150x40 56.00@1400,300,150x40")
          .Line(L"78.00@100,600,150x40")
          .Locator(L"Amount")
          .Build();
  AddPattern(L"\\d+\\.\\d\\d");
  LocatorDef definition(L"Amount");
  // Half of the 2000 px is 1000. "34.00" runs from 900 to 1050, so 100 of its 150 px lie inside,
  // too few for 90 %, while "56.00" begins at 1400. The region has the full height, so "78.00" on
  // the second line is kept.
  AddRegion(&definition, 0.5);
  m_Locator->Locate(document.get(), &definition);
  EXPECT_EQ(DumpAlternatives(*document->GetLocatorByName(L"Amount")),
            "\"12.50\" 1 [100,300 150x40 p0] | \"78.00\" 1 [100,600 150x40 p0]");
}

}  // namespace
}  // namespace Vyx
