// `SmallList`: a list of plain values whose first `Inline` live in the object
// itself; a longer list moves to one heap block, which grows by doubling. The
// document model keeps its short word lists in it (a text line's words, a
// result's words), so that most lines and results hold their words without
// a block of their own, beside the object's other members. Reads and grows
// like the few parts of a vector those lists use. Header-only; tested in
// tests/framework/small_list_test.cc.
#ifndef FRAMEWORK_SMALL_LIST_H_
#define FRAMEWORK_SMALL_LIST_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <type_traits>

namespace Vyx {

// T is copied as bytes (pointers, numbers). The inline values share their
// room with the pointer to the heap block, so the list costs 8 bytes of
// counts and max(Inline * sizeof(T), sizeof(T*)) bytes of values.
template <typename T, uint32_t Inline>
class SmallList {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>);
  static_assert(Inline > 0);

 public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;
  static constexpr uint32_t kInline = Inline;

  SmallList() noexcept {}
  SmallList(std::initializer_list<T> values) { Append(values.begin(), values.size()); }
  SmallList(const SmallList& other) { Append(other.data(), other.m_Size); }
  SmallList(SmallList&& other) noexcept { Take(&other); }
  // A failed allocation throws before anything changed.
  SmallList& operator=(const SmallList& other) {
    if (this != &other) {
      reserve(other.m_Size);
      std::copy_n(other.data(), other.m_Size, data());
      m_Size = other.m_Size;
    }
    return *this;
  }
  SmallList& operator=(SmallList&& other) noexcept {
    if (this != &other) {
      Free();
      Take(&other);
    }
    return *this;
  }
  SmallList& operator=(std::initializer_list<T> values) {
    reserve(values.size());
    std::copy_n(values.begin(), values.size(), data());
    m_Size = static_cast<uint32_t>(values.size());
    return *this;
  }
  ~SmallList() { Free(); }

  size_t size() const { return m_Size; }
  bool empty() const { return m_Size == 0; }
  size_t capacity() const { return m_Capacity; }
  // Whether the values lie in a heap block rather than in the object.
  bool spilled() const { return m_Capacity > Inline; }

  T* data() { return spilled() ? m_Heap : m_Inline; }
  const T* data() const { return spilled() ? m_Heap : m_Inline; }
  T* begin() { return data(); }
  T* end() { return data() + m_Size; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + m_Size; }
  T& operator[](size_t i) { return data()[i]; }
  const T& operator[](size_t i) const { return data()[i]; }
  T& front() { return data()[0]; }
  const T& front() const { return data()[0]; }
  T& back() { return data()[m_Size - 1]; }
  const T& back() const { return data()[m_Size - 1]; }

  // Room for `room` values in all; more room than that is never given back
  // until the list is destroyed or moved from.
  void reserve(size_t room) {
    if (room > m_Capacity) Grow(room);
  }
  void push_back(T value) {
    if (m_Size == m_Capacity) Grow(size_t{m_Capacity} * 2);
    data()[m_Size++] = value;
  }
  // Empties the list; a list in a heap block keeps its room.
  void clear() { m_Size = 0; }

  friend bool operator==(const SmallList& a, const SmallList& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  void Append(const T* values, size_t count) {
    reserve(m_Size + count);
    std::copy_n(values, count, data() + m_Size);
    m_Size += static_cast<uint32_t>(count);
  }
  void Grow(size_t room) {
    if (room > std::numeric_limits<uint32_t>::max()) throw std::length_error("SmallList");
    T* grown = new T[room];
    std::copy_n(data(), m_Size, grown);
    Free();
    m_Heap = grown;
    m_Capacity = static_cast<uint32_t>(room);
  }
  // Gives the heap block back; the list is inline afterwards, its values
  // left to the caller.
  void Free() {
    if (spilled()) delete[] m_Heap;
    m_Capacity = Inline;
  }
  // Takes the values (or the heap block) of `other`, which is left empty.
  void Take(SmallList* other) {
    m_Size = other->m_Size;
    m_Capacity = other->m_Capacity;
    if (other->spilled()) {
      m_Heap = other->m_Heap;
    } else {
      std::copy_n(other->m_Inline, m_Size, m_Inline);
    }
    other->m_Size = 0;
    other->m_Capacity = Inline;
  }

  uint32_t m_Size = 0;
  // Inline while the values are in the object, the block's room after.
  uint32_t m_Capacity = Inline;
  union {
    T* m_Heap;
    T m_Inline[Inline];
  };
};

}  // namespace Vyx

#endif  // FRAMEWORK_SMALL_LIST_H_
