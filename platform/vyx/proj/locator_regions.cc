// Region sets of locator definitions: which pages a locator works on and
// whether an area lies inside its regions.
#include <algorithm>
#include <new>

#include "framework/extraction_method.h"

namespace Vyx {

namespace {

// Whether a page selector (kLocatorPagesAll, a 1-based page number, or a
// negative number counted from the last page) selects the 0-based page.
bool SelectsPage(int32_t selector, int32_t page_index, int32_t page_count) {
  if (selector == kLocatorPagesAll) return true;
  // Page numbers start at 1 and indexes at 0, so selector 3 matches page_index 2.
  if (selector > 0) return page_index == selector - 1;
  // Selector -1 on a five-page document gives 5 - 1 = 4, the last page; -6 gives -1 and matches no
  // page index from 0 up.
  return page_count > 0 && page_index == page_count + selector;
}

// Edges in page pixels; right and bottom are left plus width and top plus height.
struct PixelRect {
  double left, top, right, bottom;
};

PixelRect RegionInPixels(const LocatorRegion& region, int32_t page_width, int32_t page_height,
                         int32_t x_resolution, int32_t y_resolution) {
  double sx = 1.0, sy = 1.0;
  switch (region.GetUnits()) {
    case LocatorRegionUnitsRelative:
      // Relative values are fractions of the page: left 0.25 on a page 2000 pixels wide becomes
      // 500.
      sx = page_width;
      sy = page_height;
      break;
    case LocatorRegionUnitsMillimetres:
      // An inch has 25.4 mm, so at 300 dots per inch a length of 50.8 mm becomes 600 pixels. The
      // axes are scaled apart because their resolutions may differ.
      sx = x_resolution / 25.4;
      sy = y_resolution / 25.4;
      break;
    default:  // pixels
      break;
  }
  const double left = region.GetLeft() * sx;
  const double top = region.GetTop() * sy;
  return {left, top, left + region.GetWidth() * sx, top + region.GetHeight() * sy};
}

}  // namespace

LocatorRegion* LocatorRegion::Create() {
  LocatorRegion* region = new (std::nothrow) LocatorRegion();
  if (region == nullptr) throw BaseException(ErrorId::kCreateFailed);
  // This is the caller's reference, to be given back with Release.
  region->AddRefCount();
  return region;
}

LocatorRegion::~LocatorRegion() = default;

int32_t LocatorRegion::AddRefCount() { return ++m_RefCount; }

int32_t LocatorRegion::Release() {
  // The count is kept in a local because the object may be gone by the time it is returned.
  const int32_t count = --m_RefCount;
  if (count <= 0) delete this;
  return count;
}

LocatorRegions* LocatorRegions::Create() {
  LocatorRegions* regions = new (std::nothrow) LocatorRegions();
  if (regions == nullptr) throw BaseException(ErrorId::kCreateFailed);
  regions->AddRefCount();
  return regions;
}

LocatorRegions::LocatorRegions(const LocatorRegions& other)
    : m_RefCount(other.m_RefCount),
      m_BackgroundAccessibility(other.m_BackgroundAccessibility),
      m_Regions(other.m_Regions),
      m_ActivePages(other.m_ActivePages) {
  // Region objects are shared with the source set, so each gets a reference for this set's
  // RemoveAllRegions to drop.
  for (LocatorRegion* region : m_Regions) region->AddRefCount();
}

LocatorRegions& LocatorRegions::operator=(const LocatorRegions& other) {
  if (this == &other) return *this;
  // References to the incoming regions come first: a region held by both sets would otherwise be
  // destroyed by RemoveAllRegions if this set had its last reference.
  for (LocatorRegion* region : other.m_Regions) region->AddRefCount();
  RemoveAllRegions();
  m_RefCount = other.m_RefCount;
  m_BackgroundAccessibility = other.m_BackgroundAccessibility;
  m_Regions = other.m_Regions;
  m_ActivePages = other.m_ActivePages;
  return *this;
}

LocatorRegions::~LocatorRegions() { RemoveAllRegions(); }

int32_t LocatorRegions::AddRefCount() { return ++m_RefCount; }

int32_t LocatorRegions::Release() {
  const int32_t count = --m_RefCount;
  if (count <= 0) delete this;
  return count;
}

void LocatorRegions::AddRegion(LocatorRegion* region) {
  if (region == nullptr) return;
  // Room is made before the reference is counted, so the push_back below cannot fail and leave a
  // count without an owner.
  m_Regions.reserve(m_Regions.size() + 1);
  region->AddRefCount();
  m_Regions.push_back(region);
}

// The pointer is borrowed; a caller that keeps it beyond the set's own hold needs AddRefCount.
LocatorRegion* LocatorRegions::GetRegion(unsigned index) const {
  if (index >= m_Regions.size()) {
    throw OutOfBoundsException(ErrorId::kIndexOutOfRange, static_cast<int32_t>(index),
                               static_cast<int32_t>(m_Regions.size()));
  }
  return m_Regions[index];
}

void LocatorRegions::RemoveAllRegions() {
  std::vector<LocatorRegion*> regions;
  // Emptying the member first means the set no longer lists a region while that region is being
  // released.
  regions.swap(m_Regions);
  for (LocatorRegion* region : regions) region->Release();
}

bool LocatorRegions::IsPageSelected(int32_t page_index, int32_t page_count) const {
  // Without regions there is no restriction, and the active pages are not consulted either.
  if (m_Regions.empty()) return true;
  if (!SelectsPage(m_ActivePages, page_index, page_count)) return false;
  // A page must pass both levels: the set's active pages and the pages of at least one region.
  return std::any_of(m_Regions.begin(), m_Regions.end(), [&](const LocatorRegion* region) {
    return SelectsPage(region->GetPages(), page_index, page_count);
  });
}

bool LocatorRegions::CheckArea(int32_t page_width, int32_t page_height, int32_t x_resolution,
                               int32_t y_resolution, int32_t page_index, int32_t left, int32_t top,
                               int32_t width, int32_t height, int32_t page_count,
                               double min_share) const {
  if (m_Regions.empty()) return true;
  if (!SelectsPage(m_ActivePages, page_index, page_count)) return false;
  const double area_left = left, area_top = top;
  // A negative width or height counts as zero, which leads to the point test below.
  const double area_right = area_left + std::max(width, 0);
  const double area_bottom = area_top + std::max(height, 0);
  const double surface = (area_right - area_left) * (area_bottom - area_top);
  for (const LocatorRegion* region : m_Regions) {
    if (!SelectsPage(region->GetPages(), page_index, page_count)) continue;
    const PixelRect r = RegionInPixels(*region, page_width, page_height, x_resolution, y_resolution);
    // An area without surface has no share to measure, so its top left corner decides. Left and
    // top edges belong to the region, right and bottom do not.
    if (surface <= 0.0) {
      if (area_left >= r.left && area_left < r.right && area_top >= r.top && area_top < r.bottom)
        return true;
      continue;
    }
    const double w = std::min(area_right, r.right) - std::max(area_left, r.left);
    const double h = std::min(area_bottom, r.bottom) - std::max(area_top, r.top);
    // Each region is judged alone; overlaps are not added up. For an area of 100 x 50 and
    // min_share 0.5, an overlap of 60 x 50 gives 3000 against 2500 and passes. With min_share 0 a
    // mere touch still fails, as w and h must be positive.
    if (w > 0.0 && h > 0.0 && (w * h) >= min_share * surface) return true;
  }
  return false;
}

}  // namespace Vyx
