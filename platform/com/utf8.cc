// UTF-8 encoding and decoding; see utf8.h.
#include "platform/com/utf8.h"

#include <cstdint>

namespace lumora_com {

namespace {

// Decodes one sequence at text[i]; answers the code point and advances i,
// or answers -1 (i advanced by one byte) for a malformed sequence.
int32_t DecodeOne(std::string_view text, size_t* i) {
  // char may be signed, so bytes are made unsigned before the mask and range tests.
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  const uint8_t b0 = byte(*i);
  if (b0 < 0x80) {
    ++*i;
    return b0;
  }
  int length = 0;
  uint32_t value = 0;
  uint32_t minimum = 0;
  // The lead byte's high bits give the sequence length and its low bits start the value. minimum
  // is the smallest code point that needs this length.
  if ((b0 & 0xE0) == 0xC0) {
    length = 2; value = b0 & 0x1F; minimum = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3; value = b0 & 0x0F; minimum = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4; value = b0 & 0x07; minimum = 0x10000;
  } else {
    ++*i;
    return -1;
  }
  // Checked before any continuation byte is read, so a sequence cut off at the end never reads
  // past the text.
  if (*i + length > text.size()) {
    ++*i;
    return -1;
  }
  for (int k = 1; k < length; ++k) {
    const uint8_t b = byte(*i + k);
    if ((b & 0xC0) != 0x80) {
      // Only the lead byte is skipped, so decoding resumes at the byte that broke the sequence: E2
      // 41 gives one error and then "A".
      ++*i;
      return -1;
    }
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    value = (value << 6) | (b & 0x3F);
  }
  // Refuses overlong forms, such as C0 80 for zero, values past the Unicode range, and encoded
  // surrogates such as ED A0 80.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++*i;
    return -1;
  }
  *i += length;
  return static_cast<int32_t>(value);
}

}  // namespace

std::string WideToUtf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t wc : text) {
    uint32_t c = static_cast<uint32_t>(wc);
    // Replaced before the length is chosen, so the replacement takes the three-byte branch.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      // For example, U+1F600 becomes F0 9F 98 80.
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

bool Utf8ToWide(std::string_view text, std::wstring* out) {
  std::wstring result;
  result.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const int32_t c = DecodeOne(text, &i);
    // Decoding fills a local string, so leaving here does not disturb the caller's.
    if (c < 0) return false;
    result.push_back(static_cast<wchar_t>(c));
  }
  *out = std::move(result);
  return true;
}

std::wstring Utf8ToWideLenient(std::string_view text) {
  std::wstring result;
  result.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const int32_t c = DecodeOne(text, &i);
    // DecodeOne advances even on an error, so the loop ends. E2 82 at the end of the text yields
    // two replacement characters, one for each byte.
    result.push_back(c < 0 ? L'\uFFFD' : static_cast<wchar_t>(c));
  }
  return result;
}

}  // namespace lumora_com
