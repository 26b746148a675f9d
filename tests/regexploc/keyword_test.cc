// Keyword: defaults, counting and copies.
#include "regexploc/keyword.h"

#include "gtest/gtest.h"

namespace Vyx {
namespace {

TEST(KeywordTest, FreshKeywordHasTheDefaults) {
  Keyword* keyword = Keyword::Create();
  EXPECT_EQ(keyword->GetKeyword(), L"");
  EXPECT_EQ(keyword->GetDictionary(), L"");
  EXPECT_EQ(keyword->GetWeight(), 1.0);
  EXPECT_EQ(keyword->GetDistance(), eKeywordDistanceThirdOfPage);
  // The literal pins the number itself and the next check pins the flags behind it, so a changed
  // default or renumbered flags that alter the sum fail here.
  EXPECT_EQ(keyword->GetRelation(), 21);
  EXPECT_EQ(keyword->GetRelation(), kRelationLeft | kRelationAbove | kRelationLeftAbove);
  EXPECT_FALSE(keyword->GetSearchExact());
  EXPECT_FALSE(keyword->GetWholePhrase());
  // Create hands the caller one reference, so a single Release brings the count to 0 and the
  // pointer must not be used afterwards.
  EXPECT_EQ(keyword->Release(), 0);
}

TEST(KeywordTest, CreateWithTextKeepsItAsGiven) {
  Keyword* keyword = Keyword::Create(L"Invoice No");
  EXPECT_EQ(keyword->GetKeyword(), L"Invoice No");
  EXPECT_EQ(keyword->Release(), 0);
}

TEST(KeywordTest, CountingDestroysOnLastRelease) {
  Keyword* keyword = Keyword::Create();
  // Both calls return the updated count: 1 from Create goes to 2, then back to 1 and 0.
  EXPECT_EQ(keyword->AddRefCount(), 2);
  EXPECT_EQ(keyword->Release(), 1);
  EXPECT_EQ(keyword->Release(), 0);  // destroyed here; ASan reports a double free otherwise
}

TEST(KeywordTest, CopyCarriesEveryMember) {
  Keyword* keyword = Keyword::Create(L"Total");
  keyword->SetDictionary(L"Currencies");
  // Non-default values are used throughout, so a member the copy constructor skips would show up
  // as a mismatch.
  keyword->SetWeight(-0.5);
  keyword->SetDistance(static_cast<eKeywordDistance>(7));
  keyword->SetRelation(kRelationAll);
  keyword->SetSearchExact(true);
  keyword->SetWholePhrase(true);
  // Raises the count to 2 before copying; at 1, a copied count would look the same as a fresh one.
  keyword->AddRefCount();

  Keyword* copy = new Keyword(*keyword);
  EXPECT_EQ(copy->GetKeyword(), L"Total");
  EXPECT_EQ(copy->GetDictionary(), L"Currencies");
  EXPECT_EQ(copy->GetWeight(), -0.5);
  EXPECT_EQ(copy->GetDistance(), 7);
  EXPECT_EQ(copy->GetRelation(), -1);
  EXPECT_TRUE(copy->GetSearchExact());
  EXPECT_TRUE(copy->GetWholePhrase());
  // The count is copied too: two releases end the copy.
  EXPECT_EQ(copy->Release(), 1);
  EXPECT_EQ(copy->Release(), 0);
  // The copy's releases left this count at 2, so the original still needs two of its own.
  EXPECT_EQ(keyword->Release(), 1);
  EXPECT_EQ(keyword->Release(), 0);
}

}  // namespace
}  // namespace Vyx
