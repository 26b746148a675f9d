// The document builder gives the structure its description says: pages in
// both the representation and the source document, words placed by the
// geometry rules, lines around their words, and the indexes that tie words,
// lines and pages together.
#include "tests/support/document_builder.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace test_support {
namespace {

using Vyx::XDocTextLine;
using Vyx::XDocWord;

// Checks the builder from the inside out: first the word rectangles ParseLine computes, then the
// descriptions it must refuse, and last a complete two-page document. The parser tests run over
// tables of descriptions, with a trace naming the failing one. The document test reads the built
// object through the framework's getters, so it covers both the recorded description and the
// indexes the framework assigns while words and lines are added.
TEST(ParseLineTest, PlacesWordsByTheGeometryRules) {
  struct Row {
    const wchar_t* description;
    std::vector<ParsedWord> expected;
  };
  const Row rows[] = {
      {L"", {}},
      {L"Total", {{L"Total", 100, 140, 100, 30}}},
      {L"Total@10,20,30x40", {{L"Total", 10, 20, 30, 40}}},
      // A word without geometry follows the previous one on the same top.
      {L"Total@10,20,30x40 12.50",
       {{L"Total", 10, 20, 30, 40}, {L"12.50", 60, 20, 100, 40}}},
      {L"  a   b ", {{L"a", 100, 140, 20, 30}, {L"b", 140, 140, 20, 30}}},
      {L"x@-5,0,0x0", {{L"x", -5, 0, 0, 0}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "description \"" << row.description << "\"");
    // The default top of 140 shows up only in rows whose first word has no geometry.
    const std::vector<ParsedWord> words = ParseLine(row.description, 140);
    // Must stop the test on a mismatch, because the loop below indexes both vectors by the same i.
    ASSERT_EQ(words.size(), row.expected.size());
    for (size_t i = 0; i < words.size(); ++i) {
      EXPECT_EQ(words[i].text, row.expected[i].text);
      EXPECT_EQ(words[i].left, row.expected[i].left);
      EXPECT_EQ(words[i].top, row.expected[i].top);
      EXPECT_EQ(words[i].width, row.expected[i].width);
      EXPECT_EQ(words[i].height, row.expected[i].height);
    }
  }
}

TEST(ParseLineTest, RejectsMalformedGeometry) {
  // In turn: no height part, an empty height, a wrong separator, a character after the height, and
  // no numbers at all.
  for (const wchar_t* description : {L"a@1,2,3", L"a@1,2,3x", L"a@1;2,3x4", L"a@1,2,3x4,", L"a@"}) {
    SCOPED_TRACE(testing::Message() << "description \"" << description << "\"");
    EXPECT_THROW(ParseLine(description, 0), std::invalid_argument);
  }
}

TEST(DocumentBuilderTest, BuildsPagesLinesAndWordsWithTheirIndexes) {
  const Ref<Vyx::XDocument> doc = DocumentBuilder()
                                      .Page(1000, 2000, 200)
                                      .Line(L"Invoice@100,200,150x30 Number")
                                      .Line(L"Date")
                                      .Page()
                                      .Line(L"Total@100,900,80x40 12.50")
                                      .Locator(L"Amount")
                                      .Field(L"Date")
                                      .Build();

  ASSERT_EQ(doc->GetRepresentationCount(), 1u);
  EXPECT_EQ(doc->GetRepresentation(0)->GetName(), L"OCR");
  ASSERT_EQ(doc->GetPageCount(), 2u);
  // The second Page() call had no arguments, so it repeats the 1000 x 2000 pixels at 200 dpi of
  // the first.
  EXPECT_EQ(doc->GetPage(1)->GetWidth(), 1000);
  EXPECT_EQ(doc->GetPage(1)->GetYResolution(), 200);
  EXPECT_FALSE(doc->GetPage(0)->GetWordsModified());
  ASSERT_EQ(doc->GetCDocument()->GetPageCount(), 2u);
  EXPECT_EQ(doc->GetCDocument()->GetPage(1)->GetXRes(), 200);
  EXPECT_EQ(doc->GetCDocument()->GetPage(1)->GetHeight(), 2000);
  EXPECT_EQ(doc->GetCDocument()->GetSourceFile(0)->GetFilename(), L"scan.tif");

  // Page 0 holds two words and one word on its two lines, page 1 two words on its single line: 5
  // words and 3 lines.
  ASSERT_EQ(doc->GetWordCount(), 5u);
  ASSERT_EQ(doc->GetTextLineCount(), 3u);
  EXPECT_EQ(doc->GetPage(0)->GetWordCount(), 3u);
  EXPECT_EQ(doc->GetPage(1)->GetWordCount(), 2u);

  const XDocWord* number = doc->GetWord(1);
  EXPECT_EQ(number->GetText(), L"Number");
  // Invoice ends at 100 + 150 = 250, and the gap of 20 puts Number at 270.
  EXPECT_EQ(number->GetLeft(), 270);
  EXPECT_EQ(number->GetTextLineIndex(), 0);
  EXPECT_EQ(number->GetIndexInTextLine(), 1);
  EXPECT_EQ(number->GetIndexOnDocument(), 1);

  const XDocWord* total = doc->GetWord(3);
  EXPECT_EQ(total->GetPageIndex(), 1);
  EXPECT_EQ(total->GetIndexOnPage(), 0);
  // The text line index counts through the whole document: two lines on page 0 come first,
  // although this word is the first on its own page.
  EXPECT_EQ(total->GetTextLineIndex(), 2);

  const XDocTextLine* first = doc->GetTextLine(0);
  EXPECT_EQ(first->GetWordCount(), 2u);
  // Compares pointers: the line refers to the very word the document lists, not to an equal copy.
  EXPECT_EQ(first->GetWord(1), number);
  EXPECT_EQ(first->GetLeft(), 100);
  EXPECT_EQ(first->GetRight(), 390);  // Number: 270 + 6 * 20
  // Number took over top 200 and height 30 from Invoice, so both words end at 230.
  EXPECT_EQ(first->GetBottom(), 230);
  // The second line of a page starts 50 pixels lower by default.
  EXPECT_EQ(doc->GetTextLine(1)->GetTop(), 150);
  EXPECT_EQ(doc->GetTextLine(2)->GetPageIndex(), 1);
  EXPECT_EQ(doc->GetTextLine(2)->GetIndexOnPage(), 0);

  // Stops here on null, since the next line dereferences the result.
  ASSERT_NE(doc->GetLocatorByName(L"Amount"), nullptr);
  EXPECT_TRUE(doc->GetLocatorByName(L"Amount")->GetIsLocator());
  ASSERT_EQ(doc->GetFieldCount(), 1u);
  EXPECT_EQ(doc->GetField(0)->GetName(), L"Date");
}

}  // namespace
}  // namespace test_support
