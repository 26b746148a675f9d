// Marking the pages a region set selects: every page gets 1 when the set
// selects it and 0 otherwise. On a source document the mark is the page's
// LongTag (CDocPage); on an extraction document it is the LongTag of the
// pages of its default representation (XDocPage), which the methods test
// before they search a page.
#include "framework/cdocument.h"
#include "framework/extraction_method.h"
#include "framework/xdocument.h"

namespace Vyx {

void LocatorRegions::MarkPages(CDocument* document) {
  if (document == nullptr) return;
  const int32_t count = static_cast<int32_t>(document->GetPageCount());
  for (int32_t i = 0; i < count; ++i) {
    document->GetPage(i)->SetLongTag(IsPageSelected(i, count) ? 1 : 0);
  }
}

void LocatorRegions::MarkPages(XDocument* document) {
  if (document == nullptr) return;
  const int32_t count = static_cast<int32_t>(document->GetPageCount());
  for (int32_t i = 0; i < count; ++i) {
    document->GetPage(static_cast<unsigned>(i))->SetLongTag(IsPageSelected(i, count) ? 1 : 0);
  }
}

}  // namespace Vyx
