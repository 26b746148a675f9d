// The reference-counted list: bounds checked before any change, item counts
// raised and lowered exactly once, and the list's own count.
#include "framework/collection.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace Vyx {
namespace {

// An item that records its count and whether it was destroyed.
class CountedItem {
 public:
  // The vector is borrowed and must outlive the item, which writes to it while dying.
  explicit CountedItem(std::vector<int>* destroyed, int id) : m_Destroyed(destroyed), m_Id(id) {}
  void AddRefCount() { ++m_Count; }
  // The id is recorded before the delete, since no member may be read afterwards. The order of the
  // ids in the vector is therefore the order of destruction.
  void Release() {
    if (--m_Count <= 0) {
      m_Destroyed->push_back(m_Id);
      delete this;
    }
  }
  int GetCountForTest() const { return m_Count; }
  int GetId() const { return m_Id; }

 private:
  // Private, so an item can neither live on the stack nor be deleted from outside; Release is the
  // way to end it.
  ~CountedItem() = default;
  std::vector<int>* m_Destroyed;
  int m_Id;
  int m_Count = 1;  // the creator's reference
};

using Items = Collection<CountedItem>;

class CollectionTest : public ::testing::Test {
 protected:
  void SetUp() override { list = Items::Create(); }
  // A test that has already given up the list's last reference sets list to null, which keeps this
  // from releasing a destroyed object.
  void TearDown() override {
    if (list != nullptr) list->Release();
  }
  // The item comes with a count of 1, which the calling test has to release even after adding the
  // item to a list.
  CountedItem* NewItem(int id) { return new CountedItem(&destroyed, id); }

  Items* list = nullptr;
  // TearDown runs before the fixture's members are destroyed, so items that die with the list
  // there can still write to this vector.
  std::vector<int> destroyed;
};

void ExpectCollectionError(const std::function<void()>& call, int32_t index, int32_t count) {
  try {
    call();
    // FAIL records the failure and returns from this helper. An exception of another type is not
    // caught here and fails the calling test instead.
    FAIL() << "no exception";
  } catch (CollectionException& e) {
    EXPECT_EQ(e.GetErrorId(), 1001);
    EXPECT_EQ(e.GetIndex(), index);
    EXPECT_EQ(e.GetCount(), count);
  }
}

TEST_F(CollectionTest, CreateHandsOutOneReference) {
  EXPECT_EQ(list->GetRefCount(), 1);
  EXPECT_EQ(list->GetCount(), 0u);
}

TEST_F(CollectionTest, EmptyListRejectsGetAndRemoveButAcceptsInsertAtZero) {
  ExpectCollectionError([&] { list->GetItem(0); }, 0, 0);
  ExpectCollectionError([&] { list->RemoveItem(0); }, 0, 0);
  CountedItem* item = NewItem(1);
  // An insert position may equal the count, so 0 is valid in an empty list, while reading and
  // removing need an index below the count.
  list->InsertItem(0, item);
  EXPECT_EQ(list->GetCount(), 1u);
  EXPECT_EQ(list->GetItem(0), item);
  item->Release();
}

TEST_F(CollectionTest, RejectedCallsChangeNothing) {
  CountedItem* a = NewItem(1);
  CountedItem* b = NewItem(2);
  list->AppendItem(a);
  list->AppendItem(b);
  CountedItem* extra = NewItem(3);
  struct Row {
    const char* name;
    std::function<void()> call;
    int32_t index;
  };
  // With two items, 0 and 1 are valid for reading and removing, and 0 to 2 for inserting. Four
  // rows sit one step outside these ranges at either end; -5 lies further off.
  const std::vector<Row> rows = {
      {"get -1", [&] { list->GetItem(-1); }, -1},
      {"get count", [&] { list->GetItem(2); }, 2},
      {"insert count+1", [&] { list->InsertItem(3, extra); }, 3},
      {"insert -1", [&] { list->InsertItem(-1, extra); }, -1},
      {"remove count", [&] { list->RemoveItem(2); }, 2},
      {"remove -5", [&] { list->RemoveItem(-5); }, -5},
  };
  // The rows share one list, so a rejected call that changed something would fail its own row and
  // could disturb the later ones.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ExpectCollectionError(row.call, row.index, 2);
    EXPECT_EQ(list->GetCount(), 2u);
    // The bounds check has to come before the item's count is raised; otherwise a rejected insert
    // would leave 2 here and the item would leak.
    EXPECT_EQ(extra->GetCountForTest(), 1);
    EXPECT_EQ(a->GetCountForTest(), 2);
    EXPECT_EQ(b->GetCountForTest(), 2);
  }
  extra->Release();
  a->Release();
  b->Release();
  // Just the rejected item is gone: it went from 1 to 0. The other two went from 2 to 1 and live
  // on in the list until TearDown.
  EXPECT_EQ(destroyed, std::vector<int>{3});
}

TEST_F(CollectionTest, InsertAtCountAppendsAndInsertKeepsOrder) {
  CountedItem* a = NewItem(1);
  CountedItem* b = NewItem(2);
  CountedItem* c = NewItem(3);
  // The ids in the list go from {1} to {1, 3} to {1, 2, 3}: the last insert moves item 3 from
  // index 1 to index 2.
  list->InsertItem(0, a);
  list->InsertItem(1, c);  // == count: appends
  list->InsertItem(1, b);
  ASSERT_EQ(list->GetCount(), 3u);
  EXPECT_EQ(list->GetItem(0)->GetId(), 1);
  EXPECT_EQ(list->GetItem(1)->GetId(), 2);
  EXPECT_EQ(list->GetItem(2)->GetId(), 3);
  for (CountedItem* item : {a, b, c}) item->Release();
  EXPECT_TRUE(destroyed.empty());
}

TEST_F(CollectionTest, AppendRaisesAndRemoveLowersTheItemCount) {
  CountedItem* item = NewItem(7);
  list->AppendItem(item);
  EXPECT_EQ(item->GetCountForTest(), 2);
  list->RemoveItem(0);
  EXPECT_EQ(item->GetCountForTest(), 1);
  EXPECT_EQ(list->GetCount(), 0u);
  item->Release();
  EXPECT_EQ(destroyed, std::vector<int>{7});
}

TEST_F(CollectionTest, ItemsSurviveTheirCreatorAndDieWithTheList) {
  for (int id = 1; id <= 3; ++id) {
    CountedItem* item = NewItem(id);
    list->AppendItem(item);
    // Hands the item over to the list: the count goes 1, 2 with the append, and back to 1, now
    // held by the list alone.
    item->Release();
  }
  EXPECT_TRUE(destroyed.empty());
  list->AddRefCount();
  list->Release();  // a second holder lets go: the list stays
  EXPECT_EQ(list->GetCount(), 3u);
  list->Release();
  // That Release took the list's count to 0 and destroyed it, so the pointer must not reach
  // TearDown.
  list = nullptr;
  EXPECT_EQ(destroyed, (std::vector<int>{1, 2, 3}));  // released first to last
}

TEST_F(CollectionTest, ClearReleasesEveryItemOnce) {
  CountedItem* kept = NewItem(1);
  list->AppendItem(kept);
  list->AppendItem(NewItem(2));  // the list holds the creator's reference too
  // GetItem adds no reference, so this gives up the creator's one: the count goes from 2 to 1, and
  // Clear then takes it to 0.
  list->GetItem(1)->Release();
  list->Clear();
  EXPECT_EQ(list->GetCount(), 0u);
  EXPECT_EQ(kept->GetCountForTest(), 1);
  EXPECT_EQ(destroyed, std::vector<int>{2});
  kept->Release();
}

TEST_F(CollectionTest, LastReleaseDestroysTheListAndItsItems) {
  Items* other = Items::Create();
  other->AppendItem(NewItem(9));
  other->GetItem(0)->Release();
  other->Release();  // count 1 -> 0
  EXPECT_EQ(destroyed, std::vector<int>{9});
}

// A list made without Create has count 0; its first Release destroys it
// (the test is for 0 or below).
class UncountedList : public Items {
 public:
  explicit UncountedList(bool* destroyed) : m_Destroyed(destroyed) {}
  // The list deletes itself through its base class, so the flag is set because the destructor is
  // virtual.
  ~UncountedList() override { *m_Destroyed = true; }

 private:
  bool* m_Destroyed;
};

TEST(CollectionCountTest, ReleaseAtCountZeroDestroys) {
  bool destroyed = false;
  Items* list = new UncountedList(&destroyed);
  EXPECT_EQ(list->GetRefCount(), 0);
  // The count goes from 0 to -1. A test for exactly 0 would miss this and leak the list.
  list->Release();
  EXPECT_TRUE(destroyed);
}

}  // namespace
}  // namespace Vyx
