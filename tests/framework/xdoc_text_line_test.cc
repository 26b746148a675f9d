// Inline parts of text lines: defaults, rectangle helpers and copies.
#include "framework/xdoc_text_line.h"

#include <gtest/gtest.h>

#include "framework/xdocument.h"
#include "tests/support/ref.h"

namespace Vyx {
namespace {

using test_support::Ref;

class TestLine : public XDocTextLine {
 public:
  TestLine() = default;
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
  XDocRECT touching{10, 0, 20, 10};
  XDocRECT result{1, 2, 3, 4};
  EXPECT_FALSE(line.IntersectRect(&result, &touching));
  EXPECT_EQ(result.left, 0);
  EXPECT_EQ(result.top, 0);
  EXPECT_EQ(result.right, 0);
  EXPECT_EQ(result.bottom, 0);
  XDocRECT overlapping{5, 5, 20, 20};
  EXPECT_TRUE(line.IntersectRect(&result, &overlapping));
  EXPECT_EQ(result.left, 5);
  EXPECT_EQ(result.bottom, 10);
}

TEST(XDocTextLineTest, CopySharesTheWords) {
  Ref<XDocRepresentation> representation(XDocRepresentation::Create());
  XDocTextLine* line = representation->AddTextLine(-1);
  XDocWord* word = representation->AddWord(-1);
  line->AddWord(word);
  line->SetLeft(4);
  line->SetLongTag(9);
  TestLine copy;
  static_cast<XDocTextLine&>(copy) = *line;
  EXPECT_EQ(copy.GetWordCount(), 1u);
  EXPECT_EQ(copy.GetWord(0), word);
  EXPECT_EQ(copy.GetLeft(), 4);
  EXPECT_EQ(copy.GetLongTag(), 9);
  EXPECT_EQ(copy.GetIndexOnDocument(), 0);
  // The copy goes first, the representation later: the words stay.
}

}  // namespace
}  // namespace Vyx
