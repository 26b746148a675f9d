// Inline parts of text lines: defaults, rectangle helpers, the word list
// (in the line up to its inline room, in a block beyond) and copies.
#include "framework/xdoc_text_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "framework/xdocument.h"
#include "tests/support/ref.h"

namespace Vyx {
namespace {

using test_support::Ref;

// Gives lines public construction and destruction, so a test can hold one on the stack, outside
// any representation.
class TestLine : public XDocTextLine {
 public:
  TestLine() = default;
  // Accepts the base class, so that a line made by a representation can be copied into a local
  // one.
  explicit TestLine(const XDocTextLine& line) : XDocTextLine(line) {}
  TestLine(const TestLine&) = default;
  TestLine& operator=(const TestLine&) = default;
  ~TestLine() override = default;
};

TEST(XDocTextLineTest, FreshLineIsUnplaced) {
  const TestLine line;
  EXPECT_EQ(line.GetLeft(), -1);
  EXPECT_EQ(line.GetTop(), -1);
  EXPECT_EQ(line.GetWidth(), -1);
  EXPECT_EQ(line.GetHeight(), -1);
  EXPECT_EQ(line.GetIndexOnDocument(), -1);
  EXPECT_EQ(line.GetIndexOnPage(), -1);
  EXPECT_EQ(line.GetPageIndex(), -1);
  EXPECT_EQ(line.GetLongTag(), 0);
  EXPECT_TRUE(line.GetStringTag().empty());
  EXPECT_EQ(line.GetWordCount(), 0u);
  // Right and bottom are plain sums even for an unplaced line: -1 + -1 gives -2. Code that needs a
  // real rectangle has to check for -1 first.
  EXPECT_EQ(line.GetRight(), -2);
  EXPECT_EQ(line.GetBottom(), -2);
}

TEST(XDocTextLineTest, TouchingRectanglesDoNotIntersect) {
  TestLine line;
  line.SetLeft(0);
  line.SetTop(0);
  line.SetWidth(10);
  line.SetHeight(10);
  XDocRECT rect;
  line.FillRECT(&rect);
  EXPECT_EQ(rect.right, 10);
  EXPECT_EQ(rect.bottom, 10);
  // Its left edge, 10, is the line's right edge. Edges are exclusive, so the two share no area.
  XDocRECT touching{10, 0, 20, 10};
  // Filled with non-zero values so that the checks can see the failed call set all four members to
  // zero.
  XDocRECT result{1, 2, 3, 4};
  EXPECT_FALSE(line.IntersectRect(&result, &touching));
  EXPECT_EQ(result.left, 0);
  EXPECT_EQ(result.top, 0);
  EXPECT_EQ(result.right, 0);
  EXPECT_EQ(result.bottom, 0);
  // The common part starts at the larger left, 5, and ends at the smaller bottom, the line's own
  // 10.
  XDocRECT overlapping{5, 5, 20, 20};
  EXPECT_TRUE(line.IntersectRect(&result, &overlapping));
  EXPECT_EQ(result.left, 5);
  EXPECT_EQ(result.bottom, 10);
}

TEST(XDocTextLineTest, CopySharesTheWords) {
  Ref<XDocRepresentation> representation(XDocRepresentation::Create());
  // The line is added with -1 to an empty representation and gets document index 0, which the copy
  // reports below.
  XDocTextLine* line = representation->AddTextLine(-1);
  XDocWord* word = representation->AddWord(-1);
  line->AddWord(word);
  line->SetLeft(4);
  line->SetLongTag(9);
  TestLine copy;
  // The cast selects the base class's assignment. The operators of `TestLine` hide it, and the
  // explicit constructor rules out an implicit conversion from `*line`.
  static_cast<XDocTextLine&>(copy) = *line;
  EXPECT_EQ(copy.GetWordCount(), 1u);
  // The same pointer, not an equal word: the copy has its own list but shares the words in it.
  EXPECT_EQ(copy.GetWord(0), word);
  EXPECT_EQ(copy.GetLeft(), 4);
  EXPECT_EQ(copy.GetLongTag(), 9);
  EXPECT_EQ(copy.GetIndexOnDocument(), 0);
  // The copy goes first, the representation later: the words stay.
}

// Word counts on each side of the room a line has for its words in itself.
constexpr unsigned kWordCounts[] = {0, 1, 8, 9, 40};

// A line of `count` new words of `representation`, and the words.
XDocTextLine* LineOfWords(XDocRepresentation* representation, unsigned count,
                          std::vector<XDocWord*>* words) {
  // The representation makes the line and the words, so the returned pointers are borrowed from
  // it. `words` is appended to, not cleared, so callers pass an empty vector.
  XDocTextLine* line = representation->AddTextLine(-1);
  for (unsigned i = 0; i < count; ++i) {
    XDocWord* word = representation->AddWord(-1);
    line->AddWord(word);
    words->push_back(word);
  }
  return line;
}

void ExpectWords(const XDocTextLine& line, const std::vector<XDocWord*>& words) {
  // An assertion, so that a line with too few words ends the helper here instead of being indexed
  // past its end.
  ASSERT_EQ(line.GetWordCount(), words.size());
  for (unsigned i = 0; i < words.size(); ++i) EXPECT_EQ(line.GetWord(i), words[i]) << "word " << i;
}

// `reported` is separate from `index` because the exception holds a signed 32-bit value, which
// cannot show every unsigned index.
void ExpectIndexRefused(const XDocTextLine& line, unsigned index, int32_t reported) {
  try {
    line.GetWord(index);
    ADD_FAILURE() << "GetWord(" << index << ") returned";
  } catch (const OutOfBoundsException& e) {
    EXPECT_EQ(e.GetErrorId(), ErrorId::kIndexOutOfRange);
    EXPECT_EQ(e.GetCurrentIndex(), reported);
    // The reported maximum is the word count itself, one above the last valid index.
    EXPECT_EQ(e.GetMaximumIndex(), static_cast<int32_t>(line.GetWordCount()));
  }
}

TEST(XDocTextLineTest, WordsReadBackInOrderWithTheirPlaceAtEveryLength) {
  Ref<XDocRepresentation> representation(XDocRepresentation::Create());
  // An extra line takes document index 0, so the lines under test have other indexes and a word
  // that merely held 0 would be noticed.
  representation->AddTextLine(-1);
  for (const unsigned count : kWordCounts) {
    SCOPED_TRACE(std::to_string(count) + " words");
    std::vector<XDocWord*> words;
    XDocTextLine* line = LineOfWords(representation.get(), count, &words);
    ExpectWords(*line, words);
    for (unsigned i = 0; i < count; ++i) {
      // Adding a word to a line also writes the line's document index and the position within the
      // line into the word.
      EXPECT_EQ(words[i]->GetTextLineIndex(), line->GetIndexOnDocument());
      EXPECT_EQ(words[i]->GetIndexInTextLine(), static_cast<int32_t>(i));
    }
    ExpectIndexRefused(*line, count, static_cast<int32_t>(count));
    // The largest unsigned index is reported as the largest signed value; a plain conversion would
    // give -1.
    ExpectIndexRefused(*line, std::numeric_limits<unsigned>::max(),
                       std::numeric_limits<int32_t>::max());
    // A refused word leaves the list as it was.
    EXPECT_THROW(line->AddWord(nullptr), XDocException);
    // A word already in the line is refused as well. The empty line has no word to repeat.
    if (count > 0) {
      EXPECT_THROW(line->AddWord(words[0]), XDocException);
    }
    ExpectWords(*line, words);
    line->Clear();
    EXPECT_EQ(line->GetWordCount(), 0u);
    // After `Clear` even index 0 is refused, with a maximum of 0.
    ExpectIndexRefused(*line, 0, 0);
  }
}

TEST(XDocTextLineTest, CopiesTakeTheWordsOfEveryLengthAndStayApart) {
  Ref<XDocRepresentation> representation(XDocRepresentation::Create());
  for (const unsigned from : kWordCounts) {
    // Together the loops cover 25 pairs, so a list held in the line and one in a block are each
    // assigned onto both kinds.
    for (const unsigned to : kWordCounts) {
      SCOPED_TRACE(std::to_string(from) + " words assigned onto " + std::to_string(to));
      std::vector<XDocWord*> source_words;
      std::vector<XDocWord*> target_words;
      const XDocTextLine* source = LineOfWords(representation.get(), from, &source_words);
      XDocTextLine* target = LineOfWords(representation.get(), to, &target_words);
      *target = *source;
      ExpectWords(*target, source_words);
      // The place is copied with the words, so afterwards the target reports the source's document
      // index instead of its own.
      EXPECT_EQ(target->GetIndexOnDocument(), source->GetIndexOnDocument());
      // Emptying the copy leaves the source its words.
      target->Clear();
      ExpectWords(*source, source_words);
    }
    SCOPED_TRACE(std::to_string(from) + " words into a new line");
    std::vector<XDocWord*> words;
    const XDocTextLine* source = LineOfWords(representation.get(), from, &words);
    TestLine copy(*source);
    ExpectWords(copy, words);
    // Emptying the copy must not touch the list of the source, whether that list is in the line or
    // in a block.
    copy.Clear();
    ExpectWords(*source, words);
  }
}

}  // namespace
}  // namespace Vyx
