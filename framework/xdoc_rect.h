// The plain rectangle of the document model and its intersection. Words,
// sub-fields and text lines fill one from their geometry and intersect it with
// another (see xdoc headers). Tested in tests/framework/node_test.cc.
#ifndef FRAMEWORK_XDOC_RECT_H_
#define FRAMEWORK_XDOC_RECT_H_

#include <algorithm>
#include <cstdint>

namespace Vyx {

// Left, top, right, bottom in pixels.
struct XDocRECT {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// True when `a` and `b` overlap: a.top < b.bottom, a.bottom > b.top,
// a.right > b.left and a.left < b.right, all four strictly, so rectangles that
// only touch at an edge do not overlap. On overlap `result` (when not null)
// receives the common part; otherwise it is set to all zeros. `result` may be
// the same object as `a` or `b`.
inline bool IntersectRect(XDocRECT* result, const XDocRECT* a, const XDocRECT* b) {
  const bool overlap =
      a->top < b->bottom && a->bottom > b->top && a->right > b->left && a->left < b->right;
  if (result != nullptr) {
    if (overlap) {
      const XDocRECT common{std::max(a->left, b->left), std::max(a->top, b->top),
                            std::min(a->right, b->right), std::min(a->bottom, b->bottom)};
      *result = common;
    } else {
      *result = XDocRECT{};
    }
  }
  return overlap;
}

}  // namespace Vyx

#endif  // FRAMEWORK_XDOC_RECT_H_
