// BSTR allocation and the UTF-16 / wide text conversions; see bstr.h.
#include "platform/com/bstr.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// The allocation holds the 4-byte count, the characters and a zero
// character; the BSTR points just after the count.
constexpr size_t kPrefix = sizeof(uint32_t);

// Builds the one block layout behind every BSTR here and returns a pointer 4 bytes into the malloc
// block, so only SysFreeString, which steps back by the same 4 bytes, can free it. For three
// characters, bytes is 6: the block takes 4 + 6 + 3 = 13 bytes and the text starts at offset 4.
BSTR AllocateBytes(const void* data, size_t bytes) {
  // The margin keeps the count inside its 32-bit prefix and covers the 7 extra bytes added below,
  // so the sum cannot wrap even where size_t has 32 bits.
  if (bytes > std::numeric_limits<uint32_t>::max() - 16) return nullptr;
  auto* block = static_cast<char*>(std::malloc(kPrefix + bytes + sizeof(OLECHAR) + 1));
  if (block == nullptr) return nullptr;
  const uint32_t count = static_cast<uint32_t>(bytes);
  std::memcpy(block, &count, kPrefix);
  char* text = block + kPrefix;
  if (data != nullptr) {
    std::memcpy(text, data, bytes);
  } else {
    std::memset(text, 0, bytes);
  }
  // Two zero bytes after the data (three for an odd count), so the text is
  // terminated whatever the byte count.
  std::memset(text + bytes, 0, sizeof(OLECHAR) + 1);
  return reinterpret_cast<BSTR>(text);
}

size_t Length(const OLECHAR* text) {
  size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

}  // namespace

BSTR SysAllocString(const OLECHAR* text) {
  if (text == nullptr) return nullptr;
  return AllocateBytes(text, Length(text) * sizeof(OLECHAR));
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  return AllocateBytes(text, size_t{length} * sizeof(OLECHAR));
}

BSTR SysAllocStringByteLen(const char* data, UINT bytes) { return AllocateBytes(data, bytes); }

BOOL SysReAllocString(BSTR* bstr, const OLECHAR* text) {
  if (bstr == nullptr) return 0;
  // Null text gives an empty BSTR, not null, so a null result here can only mean that the
  // allocation failed.
  BSTR fresh = text == nullptr ? SysAllocStringLen(nullptr, 0) : SysAllocString(text);
  if (fresh == nullptr) return 0;
  // The old block is freed only after the copy exists, because text may lie inside it.
  SysFreeString(*bstr);
  *bstr = fresh;
  return 1;
}

BOOL SysReAllocStringLen(BSTR* bstr, const OLECHAR* text, UINT length) {
  if (bstr == nullptr) return 0;
  BSTR fresh = SysAllocStringLen(text, length);
  if (fresh == nullptr) return 0;
  SysFreeString(*bstr);
  *bstr = fresh;
  return 1;
}

void SysFreeString(BSTR bstr) {
  if (bstr == nullptr) return;
  std::free(reinterpret_cast<char*>(bstr) - kPrefix);
}

UINT SysStringByteLen(BSTR bstr) {
  if (bstr == nullptr) return 0;
  uint32_t count = 0;
  std::memcpy(&count, reinterpret_cast<const char*>(bstr) - kPrefix, kPrefix);
  return count;
}

// The division rounds down: a BSTR of 5 bytes has 2 characters.
UINT SysStringLen(BSTR bstr) { return SysStringByteLen(bstr) / sizeof(OLECHAR); }

namespace lumora_com {

std::wstring Utf16ToWide(std::u16string_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t unit = text[i];
    // The bound is tested before text[i + 1] is read, so a high surrogate at the very end falls
    // through to the lone-unit branch.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      const char32_t low = text[++i];
      // Each half carries 10 bits. For D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      out.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)));
    } else {
      out.push_back(static_cast<wchar_t>(unit));
    }
  }
  return out;
}

std::u16string WideToUtf16(std::wstring_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (wchar_t wc : text) {
    const uint32_t c = static_cast<uint32_t>(wc);
    // Surrogate code points pass through here too, so a lone one kept by Utf16ToWide comes back
    // unchanged.
    if (c <= 0xFFFF) {
      out.push_back(static_cast<char16_t>(c));
    } else if (c <= 0x10FFFF) {
      const uint32_t v = c - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      out.push_back(u'\uFFFD');
    }
  }
  return out;
}

}  // namespace lumora_com

std::wstring BstrToWString(BSTR bstr) {
  if (bstr == nullptr) return std::wstring();
  const size_t length = SysStringLen(bstr);
  size_t end = 0;
  while (end < length && bstr[end] != 0) ++end;
  return lumora_com::Utf16ToWide(std::u16string_view(bstr, end));
}

BSTR WStringToBstr(std::wstring_view text) {
  const std::u16string units = lumora_com::WideToUtf16(text);
  // Keeps the cast to UINT and the doubling to a byte count from overflowing.
  if (units.size() > std::numeric_limits<UINT>::max() / 2) return nullptr;
  return SysAllocStringLen(units.data(), static_cast<UINT>(units.size()));
}
