// InlineText: a text in the object up to its inline room and in one heap
// block beyond, through every length that matters (empty, one, at the
// inline limit, one above, long, with characters outside the Basic
// Multilingual Plane): assignment, reading, copies and moves between an
// inline and a heap text in each direction, assignment from its own view,
// clearing.
#include "framework/inline_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/limit_texts.h"

namespace Vyx {
namespace {

using Text = InlineText<5>;

// Texts on each side of the inline room.
std::vector<std::wstring> Texts() {
  std::vector<std::wstring> texts;
  for (const LimitText& row : TextsAroundLimit(Text::kInlineChars)) texts.push_back(row.text);
  return texts;
}

Text Make(const std::wstring& value) {
  Text text;
  text.assign(value);
  return text;
}

TEST(InlineTextTest, AssignedTextsReadBackWhereverTheyLie) {
  for (const std::wstring& value : Texts()) {
    SCOPED_TRACE(value.size());
    const Text text = Make(value);
    EXPECT_EQ(text.view(), value);
    EXPECT_EQ(text.size(), value.size());
    EXPECT_EQ(text.empty(), value.empty());
    EXPECT_EQ(text.OnHeap(), value.size() > Text::kInlineChars);
  }
}

// Every length over every other: the old text of each kind (inline, heap,
// a heap block too small or large enough) gives way to the new one.
TEST(InlineTextTest, AssignmentOverEveryLengthGivesTheNewText) {
  for (const std::wstring& before : Texts()) {
    for (const std::wstring& after : Texts()) {
      SCOPED_TRACE(std::to_string(before.size()) + " then " + std::to_string(after.size()));
      Text text = Make(before);
      text.assign(after);
      EXPECT_EQ(text.view(), after);
    }
  }
}

TEST(InlineTextTest, CopiesHoldTextsOfTheirOwn) {
  for (const std::wstring& source : Texts()) {
    for (const std::wstring& target : Texts()) {
      SCOPED_TRACE(std::to_string(source.size()) + " onto " + std::to_string(target.size()));
      Text original = Make(source);
      const Text constructed(original);
      Text assigned = Make(target);
      assigned = original;
      EXPECT_EQ(constructed.view(), source);
      EXPECT_EQ(assigned.view(), source);
      if (!source.empty()) {
        EXPECT_NE(constructed.view().data(), original.view().data());
        EXPECT_NE(assigned.view().data(), original.view().data());
      }
      // Changing the original leaves the copies as they were.
      original.assign(L"changed text");
      EXPECT_EQ(constructed.view(), source);
      EXPECT_EQ(assigned.view(), source);
      // A copy onto itself keeps the text.
      Text& same = assigned;
      assigned = same;
      EXPECT_EQ(assigned.view(), source);
    }
  }
}

TEST(InlineTextTest, MovesTakeTheTextAndLeaveTheSourceEmpty) {
  for (const std::wstring& source : Texts()) {
    for (const std::wstring& target : Texts()) {
      SCOPED_TRACE(std::to_string(source.size()) + " onto " + std::to_string(target.size()));
      Text original = Make(source);
      const wchar_t* heap = original.OnHeap() ? original.view().data() : nullptr;
      Text constructed(std::move(original));
      EXPECT_EQ(constructed.view(), source);
      EXPECT_TRUE(original.empty());
      // A heap text changes hands without a copy of its characters.
      if (heap != nullptr) {
        EXPECT_EQ(constructed.view().data(), heap);
      }

      Text assigned = Make(target);
      assigned = std::move(constructed);
      EXPECT_EQ(assigned.view(), source);
      EXPECT_TRUE(constructed.empty());
      // Texts moved from take new texts as any other.
      original.assign(target);
      EXPECT_EQ(original.view(), target);
      Text& same = assigned;
      assigned = std::move(same);
      EXPECT_EQ(assigned.view(), source);
    }
  }
}

// The view may be the whole text or a part of it, from the front or the
// back, so that the source overlaps where the characters go.
TEST(InlineTextTest, AssignmentFromItsOwnViewKeepsTheCharacters) {
  for (const std::wstring& value : Texts()) {
    for (size_t start = 0; start <= value.size(); start += value.size() / 3 + 1) {
      for (const size_t length : {value.size() - start, (value.size() - start) / 2}) {
        SCOPED_TRACE(std::to_string(value.size()) + " from " + std::to_string(start) + " for " +
                     std::to_string(length));
        Text text = Make(value);
        text.assign(text.view().substr(start, length));
        EXPECT_EQ(text.view(), value.substr(start, length));
      }
    }
  }
}

TEST(InlineTextTest, ClearLeavesAnEmptyTextThatTakesNewOnes) {
  for (const std::wstring& value : Texts()) {
    SCOPED_TRACE(value.size());
    Text text = Make(value);
    text.clear();
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(text.view(), L"");
    EXPECT_FALSE(text.OnHeap());
    text.clear();
    EXPECT_TRUE(text.empty());
    text.assign(value);
    EXPECT_EQ(text.view(), value);
  }
}

}  // namespace
}  // namespace Vyx
