// The registration result: reference counting, match regions and the
// projection of sample coordinates onto the page.
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "framework/error_ids.h"
#include "framework/exceptions.h"
#include "framework/image.h"

namespace Vyx {

namespace {

// Round half away from zero, limited to the 32-bit range.
int32_t RoundToInt32(double value) {
  // NaN fails both limit comparisons below and would reach the cast, where its conversion is
  // undefined, so it is turned into 0 first.
  if (std::isnan(value)) return 0;
  const double rounded = value >= 0.0 ? std::floor(value + 0.5) : std::ceil(value - 0.5);
  // The limits are tested before the cast because converting a double outside the 32-bit range is
  // undefined. 2.5 becomes floor(3.0) = 3 and -2.5 becomes ceil(-3.0) = -3.
  if (rounded >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
    return std::numeric_limits<int32_t>::max();
  }
  if (rounded <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
    return std::numeric_limits<int32_t>::min();
  }
  return static_cast<int32_t>(rounded);
}

}  // namespace

MatchResult* MatchResult::Create() {
  auto* result = new MatchResult();
  // The caller owns this first reference and gives it up through Release, which deletes the object
  // at zero.
  result->m_RefCount = 1;
  return result;
}

int32_t MatchResult::AddRefCount() { return ++m_RefCount; }

int32_t MatchResult::Release() {
  const int32_t count = --m_RefCount;
  if (count <= 0) delete this;
  return count;
}

void MatchResult::AddMatchRegion(const MatchRegion& region) { m_MatchRegions.push_back(region); }

const MatchRegion& MatchResult::GetMatchRegion(uint32_t index) const {
  // On an empty list every index fails, and the reported upper limit is -1.
  if (index >= m_MatchRegions.size()) {
    throw OutOfBoundsException(ErrorId::kIndexOutOfRange, static_cast<int32_t>(index),
                               static_cast<int32_t>(m_MatchRegions.size()) - 1);
  }
  return m_MatchRegions[index];
}

void MatchResult::ProjectCoordinates(int32_t* x, int32_t* y) const {
  if (x == nullptr || y == nullptr || !m_GlobalCorrectionAvailable) return;
  // Turns about the origin first, then stretches, then shifts. With a skew of 90, a vertical
  // stretch of 2 and no shift, (10, 0) turns to (0, 10) and ends at (0, 20).
  const double angle = m_Skew * std::numbers::pi / 180.0;
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const double px = *x;
  const double py = *y;
  const double turned_x = px * c - py * s;
  const double turned_y = px * s + py * c;
  *x = RoundToInt32(turned_x * m_StretchH + m_ShiftCorrectionX);
  *y = RoundToInt32(turned_y * m_StretchV + m_ShiftCorrectionY);
}

}  // namespace Vyx
