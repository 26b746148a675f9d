// UTF-8 conversion, attribute lookup and the path seam.
#include "platform/vyx/base/xml_text.h"

#include <cstdint>
#include <cstring>

#include "platform/vyx/base/file_path.h"

namespace Vyx {

namespace {

// Converts between UTF-8 bytes and wide strings one code point at a time, and replaces what cannot
// be represented with U+FFFD instead of failing. The sized Utf8ToWide does the decoding and the
// null-terminated form measures its text and forwards to it. WideToUtf8 encodes through
// AppendUtf8, and NativePath builds on it to turn a wide path into the byte string with forward
// slashes that file calls take.
constexpr wchar_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Picks one to four bytes by the size of the value: 0xE9 becomes C3 A9 and 0x20AC becomes E2 82
// AC. The replacement happens first, so the last branch sees nothing above 0x10FFFF.
void AppendUtf8(std::string* out, uint32_t value) {
  if (value >= 0xD800 && (value <= 0xDFFF || value > 0x10FFFF)) value = kReplacement;
  if (value < 0x80) {
    out->push_back(static_cast<char>(value));
  } else if (value < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (value >> 6)));
    out->push_back(static_cast<char>(0x80 | (value & 0x3F)));
  } else if (value < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (value >> 12)));
    out->push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (value & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (value >> 18)));
    out->push_back(static_cast<char>(0x80 | ((value >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (value & 0x3F)));
  }
}

}  // namespace

std::wstring Utf8ToWide(const unsigned char* text) {
  if (text == nullptr) return std::wstring();
  return Utf8ToWide(text, std::strlen(reinterpret_cast<const char*>(text)));
}

std::wstring Utf8ToWide(const unsigned char* text, size_t size) {
  std::wstring out;
  if (text == nullptr) return out;
  // One wide character comes from at least one byte, so the byte count is an upper bound and the
  // string does not grow again.
  out.reserve(size);
  size_t i = 0;
  while (i < size) {
    const unsigned char lead = text[i];
    if (lead < 0x80) {
      out.push_back(static_cast<wchar_t>(lead));
      ++i;
      continue;
    }
    size_t length = 0;
    uint32_t value = 0;
    // Smallest value that needs this sequence length. C0 80 decodes to 0, below 0x80, and is
    // therefore rejected as overlong.
    uint32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
      length = 2;
      value = lead & 0x1F;
      minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      value = lead & 0x0F;
      minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      value = lead & 0x07;
      minimum = 0x10000;
    }
    // A length of 0 marks a byte that cannot start a sequence. The bounds test must come before
    // the loop, which would otherwise read past the end of a truncated sequence.
    bool valid = length != 0 && i + length <= size;
    for (size_t k = 1; valid && k < length; ++k) {
      if (!IsContinuation(text[i + k])) {
        valid = false;
      } else {
        value = (value << 6) | (text[i + k] & 0x3F);
      }
    }
    if (valid && (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))) {
      valid = false;
    }
    if (!valid) {
      out.push_back(kReplacement);
      // Moves on by one byte, not by the announced length, so a good character right after a
      // broken lead byte is still decoded.
      ++i;
      continue;
    }
    out.push_back(static_cast<wchar_t>(value));
    i += length;
  }
  return out;
}

std::string WideToUtf8(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t c : text) AppendUtf8(&out, static_cast<uint32_t>(c));
  return out;
}

const unsigned char* FindXmlAttribute(const unsigned char** attributes, const char* name) {
  if (attributes == nullptr || name == nullptr) return nullptr;
  // Steps by pairs so that a value equal to the wanted name is not mistaken for a name. The result
  // points into the parser's array and is not a copy.
  for (size_t i = 0; attributes[i] != nullptr; i += 2) {
    if (std::strcmp(reinterpret_cast<const char*>(attributes[i]), name) == 0) {
      return attributes[i + 1];
    }
  }
  return nullptr;
}

std::string NativePath(const std::wstring& path) {
  std::string native = WideToUtf8(path);
  // Works on the encoded bytes: in UTF-8 the bytes of a multi-byte character are 0x80 or higher,
  // so none of them can equal a backslash.
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  return native;
}

}  // namespace Vyx
