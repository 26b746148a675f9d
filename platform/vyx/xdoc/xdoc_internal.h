// Internal to VyxXDoc20_8: checked list access and reference helpers shared
// by the document-model sources. Not for use outside platform/vyx/xdoc.
#ifndef PLATFORM_VYX_XDOC_XDOC_INTERNAL_H_
#define PLATFORM_VYX_XDOC_XDOC_INTERNAL_H_

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <type_traits>
#include <vector>

#include "framework/error_ids.h"
#include "framework/exceptions.h"

namespace Vyx::xdoc_internal {

inline int32_t ClampIndex(size_t value) {
  return value > static_cast<size_t>(std::numeric_limits<int32_t>::max())
             ? std::numeric_limits<int32_t>::max()
             : static_cast<int32_t>(value);
}

// Throws OutOfBoundsException 8 (index, count) unless 0 <= index < count.
template <typename I>
void CheckIndex(I index, size_t count) {
  static_assert(std::is_integral_v<I>);
  bool inside;
  if constexpr (std::is_signed_v<I>) {
    inside = index >= 0 && static_cast<size_t>(index) < count;
  } else {
    inside = static_cast<size_t>(index) < count;
  }
  if (!inside) {
    const int32_t reported = std::is_signed_v<I> ? static_cast<int32_t>(index)
                                                 : ClampIndex(static_cast<size_t>(index));
    throw OutOfBoundsException(ErrorId::kIndexOutOfRange, reported, ClampIndex(count));
  }
}

template <typename T, typename I>
T* CheckedItem(const std::vector<T*>& list, I index) {
  CheckIndex(index, list.size());
  return list[static_cast<size_t>(index)];
}

// Hands out the first reference of a counted object just made with
// `new (std::nothrow)`; no object: BaseException 5.
template <typename T>
T* Adopt(T* object) {
  if (object == nullptr) throw BaseException(ErrorId::kCreateFailed);
  object->AddRefCount();
  return object;
}

// Makes room for one more item, so that the push_back that follows cannot
// fail: a failed allocation throws here, before anything has changed. The
// list grows by doubling; reserving one more slot each time would copy the
// whole list on every append.
template <typename T>
void ReserveForAppend(std::vector<T>& list) {
  if (list.size() == list.capacity()) list.reserve(list.empty() ? 4 : 2 * list.size());
}

// Appends `item` to `list` with a reference of the list's own; the list grows
// first, so a failed allocation leaves both unchanged.
template <typename T>
void AppendCounted(std::vector<T*>& list, T* item) {
  ReserveForAppend(list);
  item->AddRefCount();
  list.push_back(item);
}

// Empties `list` first and then releases its items, first to last, so a
// release that reaches back into the owner sees the list already empty.
template <typename T>
void ReleaseAll(std::vector<T*>& list) {
  std::vector<T*> items;
  items.swap(list);
  for (T* item : items) item->Release();
}

// Takes a reference on every item of `list` (for a copy that shares them).
template <typename T>
void AddRefAll(const std::vector<T*>& list) {
  for (T* item : list) item->AddRefCount();
}

}  // namespace Vyx::xdoc_internal

#endif  // PLATFORM_VYX_XDOC_XDOC_INTERNAL_H_
