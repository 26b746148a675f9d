// SmallList: the values in the object up to its inline room and in one heap
// block beyond, through every size that matters (empty, at the inline limit,
// one above, many), copies and moves between an inline and a spilled list in
// each direction, and growth by doubling that keeps the order.
#include "framework/small_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Vyx {
namespace {

using List = SmallList<int32_t, 3>;

// Sizes on each side of the inline room.
constexpr size_t kSizes[] = {0, List::kInline, List::kInline + 1, 100};

// A list of `count` values from `first` on, made by appending one by one.
List Filled(size_t count, int32_t first) {
  List list;
  for (size_t i = 0; i < count; ++i) list.push_back(first + static_cast<int32_t>(i));
  return list;
}

std::vector<int32_t> Values(const List& list) {
  return std::vector<int32_t>(list.begin(), list.end());
}

std::vector<int32_t> Expected(size_t count, int32_t first) {
  std::vector<int32_t> values;
  for (size_t i = 0; i < count; ++i) values.push_back(first + static_cast<int32_t>(i));
  return values;
}

TEST(SmallListTest, HoldsItsValuesInOrderInlineOrSpilled) {
  for (const size_t size : kSizes) {
    SCOPED_TRACE("size " + std::to_string(size));
    List list = Filled(size, 10);
    EXPECT_EQ(list.size(), size);
    EXPECT_EQ(list.empty(), size == 0);
    EXPECT_EQ(list.spilled(), size > List::kInline);
    EXPECT_EQ(Values(list), Expected(size, 10));
    for (size_t i = 0; i < size; ++i) EXPECT_EQ(list[i], 10 + static_cast<int32_t>(i));
    // Writing through the index reaches the value that is read back.
    if (size > 0) {
      list[size - 1] = -1;
      EXPECT_EQ(*(list.end() - 1), -1);
    }
    // An emptied list takes new values from the front; a spilled one keeps
    // its block.
    const size_t room = list.capacity();
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.capacity(), room);
    list.push_back(7);
    EXPECT_EQ(Values(list), std::vector<int32_t>{7});
  }
}

TEST(SmallListTest, CopiesAndMovesBetweenEveryPairOfSizes) {
  for (const size_t from : kSizes) {
    for (const size_t to : kSizes) {
      SCOPED_TRACE("from " + std::to_string(from) + " values onto " + std::to_string(to));
      {
        SCOPED_TRACE("copy assignment");
        const List source = Filled(from, 1);
        List target = Filled(to, 500);
        target = source;
        EXPECT_EQ(Values(target), Expected(from, 1));
        EXPECT_EQ(Values(source), Expected(from, 1));
        EXPECT_TRUE(target == source);
        EXPECT_EQ(Filled(to, 500) == source, from == to && from == 0);
        // The two are apart: appending to or writing into one leaves the
        // other.
        target.push_back(99);
        if (from > 0) target[0] = -5;
        EXPECT_EQ(Values(source), Expected(from, 1));
        EXPECT_EQ(target.size(), from + 1);
      }
      {
        SCOPED_TRACE("move assignment");
        List source = Filled(from, 1);
        List target = Filled(to, 500);
        target = std::move(source);
        EXPECT_EQ(Values(target), Expected(from, 1));
        EXPECT_EQ(target.spilled(), from > List::kInline);
        // The moved-from list is empty, inline and usable.
        EXPECT_TRUE(source.empty());  // NOLINT(bugprone-use-after-move)
        EXPECT_FALSE(source.spilled());
        source.push_back(3);
        source.push_back(4);
        EXPECT_EQ(Values(source), (std::vector<int32_t>{3, 4}));
        EXPECT_EQ(Values(target), Expected(from, 1));
      }
    }
    SCOPED_TRACE("from " + std::to_string(from) + " values into a new list");
    List source = Filled(from, 1);
    List copy(source);
    EXPECT_EQ(Values(copy), Expected(from, 1));
    // A copy holds no more room than its values need.
    EXPECT_EQ(copy.spilled(), from > List::kInline);
    copy.push_back(0);
    EXPECT_EQ(source.size(), from);
    List moved(std::move(source));
    EXPECT_EQ(Values(moved), Expected(from, 1));
    EXPECT_TRUE(source.empty());  // NOLINT(bugprone-use-after-move)
    List& alias = moved;
    moved = alias;
    EXPECT_EQ(Values(moved), Expected(from, 1));
  }
}

TEST(SmallListTest, TakesValueListsAndComparesValues) {
  const std::vector<int32_t> five{1, 2, 3, 4, 5};  // more than the inline room
  EXPECT_EQ(Values(List{1, 2}), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(Values(List{1, 2, 3, 4, 5}), five);
  for (const size_t size : kSizes) {
    SCOPED_TRACE(std::to_string(size) + " values before");
    List assigned = Filled(size, 900);
    assigned = {1, 2, 3, 4, 5};
    EXPECT_EQ(Values(assigned), five);
    assigned = {7};
    EXPECT_EQ(Values(assigned), std::vector<int32_t>{7});

    List list = Filled(size, 1);
    EXPECT_TRUE(list == Filled(size, 1));
    EXPECT_FALSE(list == Filled(size + 1, 1));
    if (size > 0) {
      EXPECT_EQ(list.front(), 1);
      EXPECT_EQ(list.back(), static_cast<int32_t>(size));
      list.back() = -1;
      EXPECT_FALSE(list == Filled(size, 1));
    }
  }
}

TEST(SmallListTest, GrowsByDoublingAndKeepsTheOrder) {
  List list;
  std::vector<size_t> rooms{list.capacity()};
  for (int32_t i = 0; i < 1000; ++i) {
    list.push_back(i);
    if (list.capacity() != rooms.back()) rooms.push_back(list.capacity());
  }
  EXPECT_EQ(Values(list), Expected(1000, 0));
  // Every new block is twice the one before: 3, 6, 12, ... 1536.
  ASSERT_EQ(rooms.front(), List::kInline);
  for (size_t i = 1; i < rooms.size(); ++i) EXPECT_EQ(rooms[i], 2 * rooms[i - 1]) << "block " << i;
  EXPECT_EQ(rooms.back(), 1536u);

  // Room reserved ahead is used without moving the values.
  List reserved;
  reserved.reserve(50);
  const int32_t* block = reserved.data();
  for (int32_t i = 0; i < 50; ++i) reserved.push_back(i);
  EXPECT_EQ(reserved.data(), block);
  EXPECT_EQ(Values(reserved), Expected(50, 0));
  // Less room than the list has changes nothing.
  reserved.reserve(2);
  EXPECT_EQ(reserved.capacity(), 50u);
}

}  // namespace
}  // namespace Vyx
