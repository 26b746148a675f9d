// Characters and character lists: cached values and when they are
// recomputed, clones, and the text-change reports through the list.
#include "framework/xdoc_words.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/ref.h"

namespace Vyx {
namespace {

using test_support::Ref;

// Checks how a list of characters derives its text, bounds and confidence from its items, and how
// a text change travels from a character through the list to the callback set on it. Each test
// builds characters with NewChar, hands them to a list and then changes either side. Cached values
// are read between changes, so a cache left stale by one step shows in the next read. Ownership is
// tested as well: characters may outlive their list, and a clone has characters of its own.
class MockCharsCallback : public XDocCharsCallback {
 public:
  virtual ~MockCharsCallback() = default;
  MOCK_METHOD(void, OnXDocCharsTextChanged, (), (override));
};

// Returns the raw pointer from Create with its one reference, which the caller's Ref takes over.
// Top 10 and height 20 are fixed, so the bounds of a list vary just horizontally.
XDocChar* NewChar(const wchar_t* text, int32_t left, int32_t width, double conf, bool rejected) {
  XDocChar* item = XDocChar::Create();
  item->SetText(text);
  item->SetRect(left, 10, width, 20);
  item->SetConf(conf);
  item->SetIsRejected(rejected);
  return item;
}

TEST(XDocCharsTest, CachedValuesFollowEveryChange) {
  Ref<XDocChars> chars(XDocChars::Create());
  EXPECT_EQ(chars->GetText(), L"");
  EXPECT_EQ(chars->GetConf(), 0.0);
  EXPECT_EQ(chars->GetWidth(), 0);

  Ref<XDocChar> a(NewChar(L"1", 100, 10, 0.9, false));
  Ref<XDocChar> b(NewChar(L"2", 115, 10, 0.5, true));
  Ref<XDocChar> empty(NewChar(L" ", 0, 0, 1.0, false));  // no surface
  chars->AppendItem(a.get());
  chars->AppendItem(empty.get());
  chars->AppendItem(b.get());
  EXPECT_EQ(chars->GetText(), L"1 2");
  EXPECT_EQ(chars->GetLeft(), 100);
  EXPECT_EQ(chars->GetTop(), 10);
  // The right edge of b is 115 + 10 = 125, and 125 - 100 = 25. The zero-width item at left 0 is
  // left out, or the left edge would be 0.
  EXPECT_EQ(chars->GetWidth(), 25);
  EXPECT_EQ(chars->GetHeight(), 20);
  // The item without a surface still counts here: (0.9 + 1.0 + 0.5) / 3 = 0.8.
  EXPECT_DOUBLE_EQ(chars->GetConf(), 0.8);
  EXPECT_EQ(chars->GetMinConf(), 0.5);
  EXPECT_EQ(chars->GetRejectedCount(), 1);

  b->SetText(L"7");  // reported by the character, so the cache is redone
  EXPECT_EQ(chars->GetText(), L"1 7");
  chars->RemoveItem(1);
  EXPECT_EQ(chars->GetText(), L"17");
  Ref<XDocChar> c(NewChar(L"0", 90, 5, 0.2, false));
  chars->InsertItem(0, c.get());
  EXPECT_EQ(chars->GetText(), L"017");
  EXPECT_EQ(chars->GetLeft(), 90);
  EXPECT_EQ(chars->GetMinConf(), 0.2);
  chars->Clear();
  EXPECT_EQ(chars->GetText(), L"");
  EXPECT_EQ(chars->GetRejectedCount(), 0);
}

TEST(XDocCharsTest, ACharacterTextChangeIsReportedOnceThroughTheList) {
  Ref<XDocChars> chars(XDocChars::Create());
  MockCharsCallback callback;
  chars->SetCallback(&callback);
  Ref<XDocChar> item(NewChar(L"a", 0, 1, 1.0, false));
  chars->AppendItem(item.get());
  // Set after the append, so the single expected call has to come from the SetText calls below.
  EXPECT_CALL(callback, OnXDocCharsTextChanged()).Times(1);
  item->SetText(L"b");
  item->SetText(L"b");  // no change, no report
}

TEST(XDocCharsTest, CharactersOutlivingTheirListReportNowhere) {
  Ref<XDocChar> kept(NewChar(L"a", 0, 1, 1.0, false));
  Ref<XDocChar> removed(NewChar(L"b", 0, 1, 1.0, false));
  {
    Ref<XDocChars> chars(XDocChars::Create());
    chars->AppendItem(kept.get());
    chars->AppendItem(removed.get());
    chars->RemoveItem(1);
    removed->SetText(L"c");  // the list no longer listens
    EXPECT_EQ(chars->GetText(), L"a");
  }
  kept->SetText(L"z");  // the list is gone; under ASan a stale report would show
  // AddRefCount returns the new count, so 2 means the Ref was the sole holder and the list gave
  // its reference back. The Release after it undoes the probe.
  EXPECT_EQ(kept->AddRefCount(), 2);
  kept->Release();
}

TEST(XDocCharsTest, CloneCopiesTheCharactersIndependently) {
  Ref<XDocChars> chars(XDocChars::Create());
  Ref<XDocChar> item(NewChar(L"5", 3, 4, 0.7, true));
  Ref<XDocChar> alternative(NewChar(L"S", 3, 4, 0.2, false));
  item->AddAlternative(alternative.get());
  chars->AppendItem(item.get());

  Ref<XDocChars> clone(chars->Clone());
  EXPECT_EQ(clone->GetRefCount(), 1);
  ASSERT_EQ(clone->GetCount(), 1u);
  XDocChar* copied = clone->GetItem(0);
  EXPECT_NE(copied, item.get());
  EXPECT_EQ(copied->GetText(), L"5");
  EXPECT_EQ(copied->GetConf(), 0.7);
  EXPECT_TRUE(copied->GetIsRejected());
  ASSERT_EQ(copied->GetAlternativeCount(), 1);
  // The clone copies the character but shares its alternatives, hence the same pointer.
  EXPECT_EQ(copied->GetAlternative(0), alternative.get());
  copied->SetText(L"6");
  EXPECT_EQ(chars->GetText(), L"5");
  EXPECT_EQ(clone->GetText(), L"6");
  EXPECT_THROW(copied->GetAlternative(1), OutOfBoundsException);
  EXPECT_THROW(copied->GetAlternative(-1), OutOfBoundsException);
}

TEST(XDocCharTest, AlternativesCannotFormACycle) {
  Ref<XDocChar> a(NewChar(L"a", 0, 1, 1.0, false));
  Ref<XDocChar> b(NewChar(L"b", 0, 1, 1.0, false));
  Ref<XDocChar> c(NewChar(L"c", 0, 1, 1.0, false));
  a->AddAlternative(b.get());
  b->AddAlternative(c.get());
  a->AddAlternative(c.get());  // shared, but no cycle
  EXPECT_THROW(a->AddAlternative(a.get()), XDocException);
  // a already reaches c, directly and through b, so this link would close a loop. The check
  // therefore has to look beyond the direct alternatives of the character being added.
  EXPECT_THROW(c->AddAlternative(a.get()), XDocException);
  EXPECT_THROW(a->AddAlternative(nullptr), XDocException);
  EXPECT_EQ(a->GetAlternativeCount(), 2);
  EXPECT_EQ(c->GetAlternativeCount(), 0);
}

}  // namespace
}  // namespace Vyx
