// Projection of sample coordinates onto the page through the global
// correction, and its rounding and limits.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "framework/image.h"

namespace Vyx {
namespace {

struct Projected {
  int32_t x, y;
};

// ProjectCoordinates changes its arguments in place. Taking x and y by value keeps the caller's
// numbers intact and returns the changed pair.
Projected Project(const MatchResult& result, int32_t x, int32_t y) {
  result.ProjectCoordinates(x, y);
  return Projected{x, y};
}

TEST(MatchResultTest, ProjectionAppliesSkewStretchAndShift) {
  // The rows fix the order turn, stretch, shift. In the combined row (10, 0) turns by 90 degrees
  // to (0, 10), stretches by 2 and 3 to (0, 30) and shifts by (5, 7) to (5, 37). Stretching first
  // would give (5, 27). The half rows yield 2.5 and -2.5, and the last row reaches 2^32 in size,
  // which is held at the 32-bit limits instead of wrapping.
  struct Case {
    const char* name;
    bool available;
    double skew, stretch_h, stretch_v;
    int32_t shift_x, shift_y;
    int32_t x, y;
    Projected expected;
  } const cases[] = {
      {"identity defaults", true, 0.0, 1.0, 1.0, 0, 0, 120, -45, {120, -45}},
      {"not available: unchanged", false, 10.0, 2.0, 2.0, 50, 50, 120, 45, {120, 45}},
      {"shift", true, 0.0, 1.0, 1.0, -20, 35, 100, 200, {80, 235}},
      {"stretch", true, 0.0, 1.5, 0.5, 0, 0, 100, 200, {150, 100}},
      {"quarter turn", true, 90.0, 1.0, 1.0, 0, 0, 100, 0, {0, 100}},
      {"turn, stretch, then shift", true, 90.0, 2.0, 3.0, 5, 7, 10, 0, {5, 37}},
      {"half away from zero, positive", true, 0.0, 1.25, 1.0, 0, 0, 2, 0, {3, 0}},
      {"half away from zero, negative", true, 0.0, 1.25, 1.0, 0, 0, -2, 0, {-3, 0}},
      {"limited to 32 bits", true, 0.0, 4.0, -4.0, 0, 0, 1 << 30, 1 << 30,
       {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MatchResult* result = MatchResult::Create();
    result->SetGlobalCorrectionAvailable(c.available);
    // The remaining skew and stretch arguments stay at 0.0 and 1.0 in all rows, so a result
    // depends on the row's own values alone.
    result->SetGlobalCorrectionSkew(c.skew, 0.0);
    result->SetGlobalCorrectionStretch(c.stretch_h, c.stretch_v, 1.0, 1.0);
    result->SetGlobalCorrectionShift(c.shift_x, c.shift_y);
    const Projected p = Project(*result, c.x, c.y);
    EXPECT_EQ(p.x, c.expected.x);
    EXPECT_EQ(p.y, c.expected.y);
    result->Release();
  }
}

TEST(MatchResultTest, NullPointersLeaveBothValues) {
  MatchResult* result = MatchResult::Create();
  result->SetGlobalCorrectionAvailable(true);
  result->SetGlobalCorrectionShift(5, 5);
  int32_t x = 1;
  int32_t y = 2;
  // Both pointers are needed for a projection. With one null the other value stays as it is,
  // although a shift is set. The later call with both proves the shift was active: 1 and 2 become
  // 6 and 7.
  result->ProjectCoordinates(&x, nullptr);
  result->ProjectCoordinates(nullptr, &y);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 2);
  result->ProjectCoordinates(&x, &y);
  EXPECT_EQ(x, 6);
  EXPECT_EQ(y, 7);
  result->Release();
}

}  // namespace
}  // namespace Vyx
