// The framework's stream readers and writers of 32-bit numbers and strings.
#include "framework/stream_helper.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "framework/error_ids.h"
#include "framework/exceptions.h"

namespace {

// Bytes read at a time; a string grows only by what the stream delivered.
constexpr uint32_t kReadPiece = 64 * 1024;

[[noreturn]] void ReadFailed() { throw Vyx::FileIOException(Vyx::ErrorId::kStreamReadFailed); }

void CheckWritten(const std::ostream& stream) {
  if (!stream) throw Vyx::FileIOException(Vyx::ErrorId::kStreamWriteFailed);
}

// The low byte goes first, so the unit 0x20AC is stored as AC 20.
void AppendUnit(std::string& bytes, uint16_t unit) {
  bytes.push_back(static_cast<char>(unit & 0xFF));
  bytes.push_back(static_cast<char>(unit >> 8));
}

}  // namespace

// The bytes are taken out by shifts, lowest first, so the stored order does not depend on the
// machine: 258 is written as 02 01 00 00.
void StreamHelper::WriteLong(std::ostream* stream, int32_t value) {
  if (stream == nullptr) throw Vyx::FileIOException(Vyx::ErrorId::kStreamWriteFailed);
  const uint32_t bits = static_cast<uint32_t>(value);
  const char bytes[4] = {static_cast<char>(bits & 0xFF), static_cast<char>((bits >> 8) & 0xFF),
                         static_cast<char>((bits >> 16) & 0xFF),
                         static_cast<char>((bits >> 24) & 0xFF)};
  stream->write(bytes, sizeof bytes);
  CheckWritten(*stream);
}

// The stored form is a count in bytes, then the UTF-16 units, then a zero unit that the count
// includes. "Hi" gives the count 6 and the bytes 48 00 69 00 00 00.
void StreamHelper::WriteString(std::ostream* stream, const std::wstring& text) {
  if (stream == nullptr) throw Vyx::FileIOException(Vyx::ErrorId::kStreamWriteFailed);
  std::string bytes;
  bytes.reserve(text.size() * 2 + 2);
  for (wchar_t character : text) {
    const uint32_t code = static_cast<uint32_t>(character);
    if (code > 0xFFFF && code <= 0x10FFFF) {
      // A character above U+FFFF becomes a surrogate pair. For U+1F600 the offset is 0xF600; its
      // upper bits, 0x3D, give 0xD83D and its low ten bits, 0x200, give 0xDE00.
      const uint32_t offset = code - 0x10000;
      AppendUnit(bytes, static_cast<uint16_t>(0xD800 + (offset >> 10)));
      AppendUnit(bytes, static_cast<uint16_t>(0xDC00 + (offset & 0x3FF)));
    } else {
      // Values past U+10FFFF cannot be encoded; they are kept to 16 bits
      // rather than dropped so that positions stay as written.
      AppendUnit(bytes, static_cast<uint16_t>(code & 0xFFFF));
    }
  }
  AppendUnit(bytes, 0);
  // The count must fit the 32-bit prefix. The check comes before the first write, so a text that
  // is too long leaves the stream untouched.
  if (bytes.size() > UINT32_MAX) throw Vyx::FileIOException(Vyx::ErrorId::kStreamWriteFailed);
  WriteLong(stream, static_cast<int32_t>(static_cast<uint32_t>(bytes.size())));
  stream->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  CheckWritten(*stream);
}

// The value is assigned only once all four bytes have arrived; after a short read the caller's
// variable is unchanged.
void StreamHelper::ReadLong(std::istream* stream, int32_t& value) {
  if (stream == nullptr) ReadFailed();
  unsigned char bytes[4];
  stream->read(reinterpret_cast<char*>(bytes), sizeof bytes);
  if (!*stream || stream->gcount() != static_cast<std::streamsize>(sizeof bytes)) ReadFailed();
  value = static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) |
                               (static_cast<uint32_t>(bytes[1]) << 8) |
                               (static_cast<uint32_t>(bytes[2]) << 16) |
                               (static_cast<uint32_t>(bytes[3]) << 24));
}

void StreamHelper::ReadString(std::istream* stream, std::wstring& text) {
  int32_t raw_count = 0;
  ReadLong(stream, raw_count);
  const uint32_t count = static_cast<uint32_t>(raw_count);
  // The smallest legal string is the terminator alone, two bytes. An odd count would cut a unit in
  // half, and a zero count would leave no last unit to check below.
  if (count < 2 || count % 2 != 0) ReadFailed();

  std::vector<uint16_t> units;
  std::vector<unsigned char> piece;
  uint32_t remaining = count;
  while (remaining > 0) {
    // Both the count and kReadPiece are even, so every piece is even too and no unit is split
    // between two pieces.
    const uint32_t size = std::min(remaining, kReadPiece);
    piece.resize(size);
    stream->read(reinterpret_cast<char*>(piece.data()), size);
    if (!*stream || stream->gcount() != static_cast<std::streamsize>(size)) ReadFailed();
    for (uint32_t i = 0; i + 1 < size; i += 2) {
      units.push_back(static_cast<uint16_t>(piece[i] | (piece[i + 1] << 8)));
    }
    remaining -= size;
  }
  // Only the last unit must be zero, and it is dropped from the text. Zero units before it stay in
  // the string as characters.
  if (units.back() != 0) ReadFailed();
  units.pop_back();

  std::wstring result;
  result.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    const uint16_t unit = units[i];
    // Two units are joined only when a high surrogate is followed directly by a low one: D83D DE00
    // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step of the index then passes over
    // the second half.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      const uint32_t code = 0x10000 + ((static_cast<uint32_t>(unit) - 0xD800) << 10) +
                            (static_cast<uint32_t>(units[i + 1]) - 0xDC00);
      result.push_back(static_cast<wchar_t>(code));
      ++i;
    } else {
      // A lone surrogate is kept as it was stored.
      result.push_back(static_cast<wchar_t>(unit));
    }
  }
  // The caller's text is replaced only here, so a failed read leaves it as it was.
  text = std::move(result);
}
