// Inline parts of words, characters and keywords: defaults, rectangle
// helpers, the word's text in itself and on the heap, and copies.
#include "framework/xdoc_words.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/limit_texts.h"
#include "tests/support/ref.h"

namespace Vyx {
namespace {

using test_support::Ref;

// Words are made by representations; the tests make their own through a
// derived class with public construction and destruction.
class TestWord : public XDocWord {
 public:
  TestWord() = default;
  // Copying is defaulted here and below, so the tests on copies run the copy constructor and
  // assignment of `XDocWord` itself.
  TestWord(const TestWord&) = default;
  TestWord& operator=(const TestWord&) = default;
  ~TestWord() override = default;
};

TEST(XDocWordTest, DefaultsAreUnplacedAndEmpty) {
  const TestWord word;
  EXPECT_EQ(word.GetPageIndex(), -1);
  EXPECT_EQ(word.GetTextLineIndex(), -1);
  EXPECT_EQ(word.GetBlockIndex(), -1);
  EXPECT_EQ(word.GetIndexInBlock(), -1);
  EXPECT_EQ(word.GetIndexInTextLine(), -1);
  EXPECT_EQ(word.GetIndexOnDocument(), -1);
  EXPECT_EQ(word.GetIndexOnPage(), -1);
  EXPECT_EQ(word.GetWordFlags(), 0);
  EXPECT_EQ(word.GetTag(), 0u);
  EXPECT_EQ(word.GetLongTag(), 0);
  EXPECT_TRUE(word.GetText().empty());
  EXPECT_TRUE(word.GetStringTag().empty());
  EXPECT_FALSE(word.GetRightToLeft());
  // A fresh word has right and bottom 0, whereas a fresh text line reports -2. The -1 for
  // "unplaced" applies to a word's indexes only.
  EXPECT_EQ(word.GetRight(), 0);
  EXPECT_EQ(word.GetBottom(), 0);
}

TEST(XDocWordTest, RectangleHelpers) {
  TestWord word;
  word.SetLeft(0);
  word.SetTop(0);
  word.SetWidth(10);
  word.SetHeight(10);
  XDocRECT filled;
  word.FillRECT(&filled);
  EXPECT_EQ(filled.right, 10);
  EXPECT_EQ(filled.bottom, 10);

  struct Row {
    const char* name;
    XDocRECT other;
    bool overlap;
    XDocRECT expected;
  };
  const Row rows[] = {
      {"touches the right edge", {10, 0, 20, 10}, false, {0, 0, 0, 0}},
      {"touches the bottom edge", {0, 10, 10, 20}, false, {0, 0, 0, 0}},
      {"overlaps a corner", {5, 5, 20, 20}, true, {5, 5, 10, 10}},
      {"lies inside", {2, 3, 4, 5}, true, {2, 3, 4, 5}},
      {"lies apart", {30, 30, 40, 40}, false, {0, 0, 0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // `IntersectRect` is given a pointer to a local copy because the table row is const.
    XDocRECT other = row.other;
    // -7 occurs in no expected rectangle, so a member that the call left unwritten would fail the
    // check.
    XDocRECT result{-7, -7, -7, -7};
    EXPECT_EQ(word.IntersectRect(&result, &other), row.overlap);
    EXPECT_EQ(result.left, row.expected.left);
    EXPECT_EQ(result.top, row.expected.top);
    EXPECT_EQ(result.right, row.expected.right);
    EXPECT_EQ(result.bottom, row.expected.bottom);
    // The result pointer may be null when only the answer matters; the answer has to be the same
    // as with a result.
    EXPECT_EQ(word.IntersectRect(nullptr, &other), row.overlap);
  }
}

TEST(XDocWordTest, NegativeSizesAreAddedAsTheyAre) {
  TestWord word;
  word.SetLeft(10);
  word.SetWidth(-4);
  word.SetTop(3);
  word.SetHeight(-5);
  // Nothing is normalised or clamped: 10 - 4 gives 6, and 3 - 5 gives -2, left of which no check
  // is made for a reversed rectangle.
  EXPECT_EQ(word.GetRight(), 6);
  EXPECT_EQ(word.GetBottom(), -2);
}

// The numbers set here all differ from one another, so a value copied into the wrong member shows
// up.
TEST(XDocWordTest, CopyAndAssignmentTakeEveryValue) {
  TestWord word;
  word.SetText(L"Total");
  word.SetStringTag(L"tag");
  word.SetLeft(1);
  word.SetTop(6);
  word.SetWidth(2);
  word.SetHeight(9);
  word.SetPageIndex(3);
  word.SetIndexOnDocument(4);
  word.SetIndexInBlock(10);
  word.SetIndexInTextLine(11);
  word.SetIndexOnPage(12);
  word.SetWordFlags(13);
  word.SetTag(5);
  word.SetLongTag(14);
  word.SetRightToLeft(true);
  TestWord copy(word);
  TestWord assigned;
  assigned = word;
  // Both texts of the source change after the copies were made, so a copy that shared storage with
  // it would show the new ones.
  word.SetText(L"changed");
  word.SetStringTag(L"other");
  for (const TestWord* result : {&copy, &assigned}) {
    SCOPED_TRACE(result == &copy ? "copy" : "assignment");
    EXPECT_EQ(result->GetText(), L"Total");
    EXPECT_EQ(result->GetStringTag(), L"tag");
    EXPECT_EQ(result->GetLeft(), 1);
    EXPECT_EQ(result->GetTop(), 6);
    // The rectangle is checked through its sums: 1 + 2 gives 3 for the right edge, and 6 + 9 gives
    // 15 for the bottom.
    EXPECT_EQ(result->GetRight(), 3);
    EXPECT_EQ(result->GetBottom(), 15);
    EXPECT_EQ(result->GetPageIndex(), 3);
    EXPECT_EQ(result->GetIndexOnDocument(), 4);
    EXPECT_EQ(result->GetIndexInBlock(), 10);
    EXPECT_EQ(result->GetIndexInTextLine(), 11);
    EXPECT_EQ(result->GetIndexOnPage(), 12);
    EXPECT_EQ(result->GetWordFlags(), 13);
    EXPECT_EQ(result->GetTag(), 5u);
    EXPECT_EQ(result->GetLongTag(), 14);
    EXPECT_TRUE(result->GetRightToLeft());
  }
}

// Texts on both sides of the word's own storage.
using TextRow = LimitText;
// Built from the word's own constant, so the texts move with the limit when the inline room
// changes.
std::vector<TextRow> TextRows() { return TextsAroundLimit(XDocWord::kInlineTextChars); }

TEST(XDocWordTest, TextOfEveryLengthSetsReadsAndClears) {
  for (const TextRow& row : TextRows()) {
    SCOPED_TRACE(row.name);
    TestWord word;
    word.SetText(row.text);
    EXPECT_EQ(word.GetText(), row.text);
    EXPECT_EQ(word.GetText().size(), row.text.size());
    // Clearing has to leave the word usable: the same text is set again afterwards, whether it
    // fits in the word or needs the heap.
    word.Clear();
    EXPECT_TRUE(word.GetText().empty());
    word.SetText(row.text);
    EXPECT_EQ(word.GetText(), row.text);
  }
}

TEST(XDocWordTest, TextSetAgainTakesTheNewText) {
  // Every order of two texts: shorter and longer, staying in the word,
  // moving to the heap and back, and a heap text replaced by another.
  const std::vector<TextRow> rows = TextRows();
  for (const TextRow& first : rows) {
    // The inner loop also meets the text of the outer one, so replacing a text by an equal one is
    // covered.
    for (const TextRow& second : rows) {
      SCOPED_TRACE(std::string(first.name) + " then " + second.name);
      TestWord word;
      word.SetText(first.text);
      word.SetText(second.text);
      EXPECT_EQ(word.GetText(), second.text);
      // Goes back to the first text in the same word, so storage that has already been changed
      // once is changed again in the other direction.
      word.SetText(first.text);
      EXPECT_EQ(word.GetText(), first.text);
    }
  }
}

TEST(XDocWordTest, TextCanBeSetFromItsOwnCharacters) {
  for (const TextRow& row : TextRows()) {
    SCOPED_TRACE(row.name);
    TestWord word;
    word.SetText(row.text);
    // The argument can refer to the very characters being replaced, so `SetText` must not free or
    // overwrite them before it has taken what it needs.
    word.SetText(word.GetText());
    EXPECT_EQ(word.GetText(), row.text);
    // The empty text has no parts, and `size() - 1` would wrap around for it.
    if (row.text.empty()) continue;
    // A part from the middle, a part from the start, and the last character:
    // the heap text shrinking in place and moving back into the word.
    const std::wstring middle = row.text.substr(1, row.text.size() / 2);
    word.SetText(word.GetText().substr(1, row.text.size() / 2));
    EXPECT_EQ(word.GetText(), middle);
    // Each part starts again from the full text, since the call before has shortened it.
    word.SetText(row.text);
    word.SetText(word.GetText().substr(0, row.text.size() - 1));
    EXPECT_EQ(word.GetText(), row.text.substr(0, row.text.size() - 1));
    word.SetText(row.text);
    // The last character has to move to the front, where the source and the destination lie in the
    // same text.
    word.SetText(word.GetText().substr(row.text.size() - 1));
    EXPECT_EQ(word.GetText(), row.text.substr(row.text.size() - 1));
  }
}

TEST(XDocWordTest, CopiesAndAssignmentsOwnTheirText) {
  // Every pair of texts, assigned in both directions; a copy keeps its text
  // when the source changes or goes.
  const std::vector<TextRow> rows = TextRows();
  for (const TextRow& source_row : rows) {
    SCOPED_TRACE(source_row.name);
    {
      // Held by pointer so that the source can be destroyed while the copy is still in use.
      auto source = std::make_unique<TestWord>();
      source->SetText(source_row.text);
      const TestWord copy(*source);
      EXPECT_EQ(copy.GetText(), source_row.text);
      // Makes the source replace its text, which a copy sharing the storage would notice.
      source->SetText(L"changed after the copy, and long enough for the heap");
      EXPECT_EQ(copy.GetText(), source_row.text);
      // Destroying the source must not free the text that the copy reads next.
      source.reset();
      EXPECT_EQ(copy.GetText(), source_row.text);
    }
    for (const TextRow& target_row : rows) {
      SCOPED_TRACE(std::string("over ") + target_row.name);
      auto source = std::make_unique<TestWord>();
      source->SetText(source_row.text);
      TestWord target;
      // The target has a text of its own first, so the assignment has to replace inline and heap
      // storage, not just fill an empty word.
      target.SetText(target_row.text);
      target = *source;
      EXPECT_EQ(target.GetText(), source_row.text);
      EXPECT_EQ(source->GetText(), source_row.text);
      // The source now takes the target's former text. If the two shared storage, the target would
      // show that text again.
      source->SetText(target_row.text);
      EXPECT_EQ(target.GetText(), source_row.text);
      source.reset();
      EXPECT_EQ(target.GetText(), source_row.text);
    }
    TestWord word;
    word.SetText(source_row.text);
    TestWord& same = word;
    // Self-assignment must not free or clear the text before copying it, since source and target
    // are the same word.
    word = same;
    EXPECT_EQ(word.GetText(), source_row.text);
  }
}

TEST(XDocCharsTest, InvalidateLeavesTheCharactersAlone) {
  Ref<XDocChars> chars(XDocChars::Create());
  Ref<XDocChar> item(XDocChar::Create());
  item->SetText(L"a");
  chars->AppendItem(item.get());
  EXPECT_EQ(chars->GetText(), L"a");
  // The text was read once before this call, and it has to read the same after it, from the same
  // character object.
  chars->Invalidate();
  ASSERT_EQ(chars->GetCount(), 1u);
  EXPECT_EQ(chars->GetItem(0), item.get());
  EXPECT_EQ(chars->GetItem(0)->GetText(), L"a");
  EXPECT_EQ(chars->GetText(), L"a");
}

TEST(XDocKeywordTest, TextIsACopyAndCopiesTakeEveryValue) {
  Ref<XDocKeyword> keyword(XDocKeyword::Create());
  keyword->SetText(L"Total");
  keyword->SetConfidence(0.75);
  keyword->SetPageNr(2);
  keyword->SetID1(7);
  keyword->SetID2(8);
  // Copied into a string of the caller's own, so the change below stays outside the keyword.
  std::wstring text = keyword->GetText();
  text += L"!";
  EXPECT_EQ(keyword->GetText(), L"Total");

  // A copy starts without holders: the reference taken here is its only one.
  Ref<XDocKeyword> copy(new XDocKeyword(*keyword));
  // Had the copy taken over the count of `keyword`, this would give 2. The call also supplies the
  // reference that the `Ref` releases at the end.
  EXPECT_EQ(copy->AddRefCount(), 1);
  EXPECT_EQ(copy->GetText(), L"Total");
  EXPECT_EQ(copy->GetConfidence(), 0.75);
  EXPECT_EQ(copy->GetPageNr(), 2);
  EXPECT_EQ(copy->GetID1(), 7);
  EXPECT_EQ(copy->GetID2(), 8);
}

}  // namespace
}  // namespace Vyx
