// A short text kept inside the object that holds it: the word's text and
// the text of a field alternative. Header only; tested in
// tests/framework/inline_text_test.cc.
#ifndef FRAMEWORK_INLINE_TEXT_H_
#define FRAMEWORK_INLINE_TEXT_H_

#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string_view>

namespace Vyx {

// A text of up to `N` characters lies in the object itself; a longer one
// lies in one heap block of its own, whose address and capacity then take
// the first bytes of the character array. A search that reads many such
// objects in order so finds most texts beside the object's other members,
// and making one costs no allocation of its own for a short text.
//
// The object is 4 + 4 N bytes with 4-byte alignment, so that it fills the
// gaps between 4-byte members. A copy holds a text of its own; a text moved
// from is empty. A text of more than 2^32 - 1 characters throws
// std::length_error.
template <uint32_t N>
class InlineText {
 public:
  static constexpr uint32_t kInlineChars = N;

  InlineText() = default;
  InlineText(const InlineText& other) { assign(other.view()); }
  InlineText(InlineText&& other) noexcept { TakeFrom(&other); }
  InlineText& operator=(const InlineText& other) {
    assign(other.view());
    return *this;
  }
  InlineText& operator=(InlineText&& other) noexcept {
    if (this != &other) {
      clear();
      TakeFrom(&other);
    }
    return *this;
  }
  ~InlineText() { clear(); }

  // Valid while the object lives and its text is not set again.
  std::wstring_view view() const { return {data(), m_Length}; }
  const wchar_t* data() const { return OnHeap() ? GetHeap().data : m_Chars; }
  uint32_t size() const { return m_Length; }
  bool empty() const { return m_Length == 0; }
  // True when the text lies in a heap block rather than in the object.
  bool OnHeap() const { return m_Length > N; }

  // `text` may be a view of this object's own text, whole or in part. Not
  // inlined: a caller's literal would let the compiler see a copy of up to
  // N characters from a shorter array in a branch it cannot rule out.
  [[gnu::noinline]] void assign(std::wstring_view text) {
    if (text.size() > std::numeric_limits<uint32_t>::max()) {
      throw std::length_error("InlineText::assign: the text is too long");
    }
    const auto length = static_cast<uint32_t>(text.size());
    if (length <= N) {
      if (OnHeap()) {
        // The source may be the heap block: copy before freeing it.
        const HeapText heap = GetHeap();
        std::memcpy(m_Chars, text.data(), length * sizeof(wchar_t));
        delete[] heap.data;
      } else {
        // The source may overlap the characters.
        std::memmove(m_Chars, text.data(), length * sizeof(wchar_t));
      }
    } else if (OnHeap() && GetHeap().capacity >= length) {
      std::memmove(GetHeap().data, text.data(), length * sizeof(wchar_t));
    } else {
      const HeapText heap{new wchar_t[length], length};
      std::memcpy(heap.data, text.data(), length * sizeof(wchar_t));
      if (OnHeap()) delete[] GetHeap().data;
      PutHeap(heap);
    }
    m_Length = length;
  }

  // Frees the heap block, if any, and leaves the text empty.
  void clear() noexcept {
    if (OnHeap()) delete[] GetHeap().data;
    m_Length = 0;
  }

 private:
  struct HeapText {
    wchar_t* data;
    uint32_t capacity;  // in characters, at least the length
  };
  static_assert(sizeof(HeapText) <= sizeof(wchar_t) * N,
                "the characters must have room for the heap block's address");

  // Copied byte by byte: the characters are only 4-byte aligned.
  HeapText GetHeap() const {
    HeapText heap;
    std::memcpy(&heap, m_Chars, sizeof heap);
    return heap;
  }
  void PutHeap(HeapText heap) { std::memcpy(m_Chars, &heap, sizeof heap); }
  // Takes the characters or the heap block of `other` and leaves `other`
  // empty; this object must hold no heap block.
  void TakeFrom(InlineText* other) noexcept {
    std::memcpy(m_Chars, other->m_Chars, sizeof m_Chars);
    m_Length = other->m_Length;
    other->m_Length = 0;
  }

  uint32_t m_Length = 0;
  wchar_t m_Chars[N] = {};
};

}  // namespace Vyx

#endif  // FRAMEWORK_INLINE_TEXT_H_
