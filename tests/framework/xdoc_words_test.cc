// Inline parts of words, characters and keywords: defaults, rectangle
// helpers and copies.
#include "framework/xdoc_words.h"

#include <gtest/gtest.h>

#include "tests/support/ref.h"

namespace Vyx {
namespace {

using test_support::Ref;

// Words are made by representations; the tests make their own through a
// derived class with public construction and destruction.
class TestWord : public XDocWord {
 public:
  TestWord() = default;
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
    XDocRECT other = row.other;
    XDocRECT result{-7, -7, -7, -7};
    EXPECT_EQ(word.IntersectRect(&result, &other), row.overlap);
    EXPECT_EQ(result.left, row.expected.left);
    EXPECT_EQ(result.top, row.expected.top);
    EXPECT_EQ(result.right, row.expected.right);
    EXPECT_EQ(result.bottom, row.expected.bottom);
    EXPECT_EQ(word.IntersectRect(nullptr, &other), row.overlap);
  }
}

TEST(XDocWordTest, NegativeSizesAreAddedAsTheyAre) {
  TestWord word;
  word.SetLeft(10);
  word.SetWidth(-4);
  word.SetTop(3);
  word.SetHeight(-5);
  EXPECT_EQ(word.GetRight(), 6);
  EXPECT_EQ(word.GetBottom(), -2);
}

TEST(XDocWordTest, CopyTakesEveryValue) {
  TestWord word;
  word.SetText(L"Total");
  word.SetStringTag(L"tag");
  word.SetLeft(1);
  word.SetWidth(2);
  word.SetPageIndex(3);
  word.SetIndexOnDocument(4);
  word.SetTag(5);
  word.SetRightToLeft(true);
  TestWord copy(word);
  word.SetText(L"changed");
  EXPECT_EQ(copy.GetText(), L"Total");
  EXPECT_EQ(copy.GetStringTag(), L"tag");
  EXPECT_EQ(copy.GetRight(), 3);
  EXPECT_EQ(copy.GetPageIndex(), 3);
  EXPECT_EQ(copy.GetIndexOnDocument(), 4);
  EXPECT_EQ(copy.GetTag(), 5u);
  EXPECT_TRUE(copy.GetRightToLeft());
}

TEST(XDocCharsTest, InvalidateLeavesTheCharactersAlone) {
  Ref<XDocChars> chars(XDocChars::Create());
  Ref<XDocChar> item(XDocChar::Create());
  item->SetText(L"a");
  chars->AppendItem(item.get());
  EXPECT_EQ(chars->GetText(), L"a");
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
  std::wstring text = keyword->GetText();
  text += L"!";
  EXPECT_EQ(keyword->GetText(), L"Total");

  // A copy starts without holders: the reference taken here is its only one.
  Ref<XDocKeyword> copy(new XDocKeyword(*keyword));
  EXPECT_EQ(copy->AddRefCount(), 1);
  EXPECT_EQ(copy->GetText(), L"Total");
  EXPECT_EQ(copy->GetConfidence(), 0.75);
  EXPECT_EQ(copy->GetPageNr(), 2);
  EXPECT_EQ(copy->GetID1(), 7);
  EXPECT_EQ(copy->GetID2(), 8);
}

}  // namespace
}  // namespace Vyx
