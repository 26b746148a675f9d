// Page marking of region sets: every page of a source or extraction
// document gets 1 when the set selects it and 0 otherwise.
#include <gtest/gtest.h>

#include <vector>

#include "framework/cdocument.h"
#include "framework/extraction_method.h"
#include "framework/xdocument.h"
#include "tests/support/document_builder.h"
#include "tests/support/ref.h"

namespace Vyx {
namespace {

using test_support::DocumentBuilder;
using test_support::Ref;

// Each row builds a fresh region set and a fresh three-page document, marks the source document
// and its extraction document with the same set, and compares both page by page, so the two
// MarkPages overloads have to agree.
TEST(LocatorRegionsMarkingTest, MarksExactlyTheSelectedPages) {
  struct Row {
    const char* name;
    // Page numbers count from 1 while GetPage counts from 0: a region on page 2 gives the marks 0,
    // 1, 0. In region_pages, -1 stands for the last page.
    int32_t active_pages;
    std::vector<int32_t> region_pages;  // none: the set has no region
    std::vector<int32_t> marks;
  };
  const Row rows[] = {
      {"no region selects every page", kLocatorPagesAll, {}, {1, 1, 1}},
      {"a region on every page", kLocatorPagesAll, {kLocatorPagesAll}, {1, 1, 1}},
      {"a region on the second page", kLocatorPagesAll, {2}, {0, 1, 0}},
      {"a region on the last page", kLocatorPagesAll, {-1}, {0, 0, 1}},
      {"active pages limit the regions", 1, {kLocatorPagesAll}, {1, 0, 0}},
      {"active page without a region there", 3, {1}, {0, 0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Ref<LocatorRegions> regions(LocatorRegions::Create());
    regions->SetActivePages(row.active_pages);
    for (const int32_t pages : row.region_pages) {
      Ref<LocatorRegion> region(LocatorRegion::Create());
      region->SetPages(pages);
      regions->AddRegion(region.get());
    }
    const Ref<XDocument> document = DocumentBuilder().Page().Page().Page().Build();
    // The tags start at 7, which is neither 0 nor 1. A page that MarkPages skipped would keep the
    // 7 and fail, where a start value of 0 would let it pass as not selected.
    for (unsigned i = 0; i < 3; ++i) {
      document->GetPage(i)->SetLongTag(7);
      document->GetCDocument()->GetPage(static_cast<int32_t>(i))->SetLongTag(7);
    }
    regions->MarkPages(document.get());
    regions->MarkPages(document->GetCDocument());
    for (unsigned i = 0; i < 3; ++i) {
      SCOPED_TRACE(testing::Message() << "page " << i);
      EXPECT_EQ(document->GetPage(i)->GetLongTag(), row.marks[i]);
      EXPECT_EQ(document->GetCDocument()->GetPage(static_cast<int32_t>(i))->GetLongTag(),
                row.marks[i]);
    }
  }
}

TEST(LocatorRegionsMarkingTest, EmptyAndMissingDocumentsAreLeftAlone) {
  Ref<LocatorRegions> regions(LocatorRegions::Create());
  const Ref<XDocument> document(XDocument::Create());
  regions->MarkPages(document.get());
  // The casts pick the overload, since a plain nullptr fits both pointer types and would not
  // compile.
  regions->MarkPages(static_cast<XDocument*>(nullptr));
  regions->MarkPages(static_cast<CDocument*>(nullptr));
  EXPECT_EQ(document->GetPageCount(), 0u);
}

}  // namespace
}  // namespace Vyx
