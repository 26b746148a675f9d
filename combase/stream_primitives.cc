// The byte-stream primitives (see stream_primitives.h and
// docs/stream-primitives-format.md). Values are composed byte by byte in
// little-endian order, so the layout does not depend on the host's order.
#include "combase/stream_primitives.h"

#include <array>
#include <bit>
#include <string>
#include <vector>

#include "framework/error_ids.h"
#include "framework/exceptions.h"
#include "platform/com/bstr.h"

namespace {

[[noreturn]] void ThrowWriteFailed() {
  throw Vyx::FileIOException(Vyx::ErrorId::kStreamWriteFailed, std::wstring());
}
[[noreturn]] void ThrowReadFailed() {
  throw Vyx::FileIOException(Vyx::ErrorId::kStreamReadFailed, std::wstring());
}

// Writes `size` bytes and tests the stream at once, so a failure is reported
// after exactly the bytes the stream took.
void WriteBytes(std::ostream& stream, const unsigned char* bytes, size_t size) {
  stream.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
  if (stream.fail()) ThrowWriteFailed();
}

void ReadBytes(std::istream& stream, unsigned char* bytes, size_t size) {
  stream.read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(size));
  if (stream.fail()) ThrowReadFailed();
}

template <size_t N>
std::array<unsigned char, N> ToLittleEndian(uint64_t value) {
  std::array<unsigned char, N> bytes{};
  for (size_t i = 0; i < N; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
  return bytes;
}

template <size_t N>
uint64_t FromLittleEndian(const unsigned char* bytes) {
  uint64_t value = 0;
  for (size_t i = 0; i < N; ++i) value |= uint64_t{bytes[i]} << (8 * i);
  return value;
}

template <size_t N>
void WriteUnsigned(std::ostream& stream, uint64_t value) {
  const auto bytes = ToLittleEndian<N>(value);
  WriteBytes(stream, bytes.data(), N);
}

// Reads into `bytes` as far as the stream goes, then composes the value from
// what arrived (zero bytes for the missing ones) before reporting a failure.
template <size_t N>
uint64_t ReadUnsigned(std::istream& stream, bool* ok) {
  unsigned char bytes[N] = {};
  stream.read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(N));
  *ok = !stream.fail();
  return FromLittleEndian<N>(bytes);
}

}  // namespace

void StreamWriteShort(std::ostream& stream, int16_t value) {
  WriteUnsigned<2>(stream, static_cast<uint16_t>(value));
}

void StreamWriteLong(std::ostream& stream, int32_t value) {
  WriteUnsigned<4>(stream, static_cast<uint32_t>(value));
}

void StreamWriteDouble(std::ostream& stream, double value) {
  WriteUnsigned<8>(stream, std::bit_cast<uint64_t>(value));
}

void StreamWriteBstr(std::ostream& stream, BSTR text) {
  const size_t units = text == nullptr ? 0 : std::char_traits<char16_t>::length(text);
  const size_t stored = units <= kStreamStringMaxChars ? units : kStreamStringMaxChars;
  WriteUnsigned<4>(stream, 2 * stored + 2);
  std::vector<unsigned char> bytes;
  bytes.reserve(2 * stored + 2);
  for (size_t i = 0; i < stored; ++i) {
    bytes.push_back(static_cast<unsigned char>(text[i] & 0xFF));
    bytes.push_back(static_cast<unsigned char>(text[i] >> 8));
  }
  if (units <= kStreamStringMaxChars) {
    bytes.push_back(0);
    bytes.push_back(0);
    WriteBytes(stream, bytes.data(), bytes.size());
  } else {
    // The cut text and its zero unit go as two writes, each tested.
    WriteBytes(stream, bytes.data(), bytes.size());
    WriteUnsigned<2>(stream, 0);
  }
}

void StreamReadShort(std::istream& stream, int16_t& value) {
  bool ok = false;
  value = static_cast<int16_t>(static_cast<uint16_t>(ReadUnsigned<2>(stream, &ok)));
  if (!ok) ThrowReadFailed();
}

void StreamReadLong(std::istream& stream, int32_t& value) {
  bool ok = false;
  value = static_cast<int32_t>(static_cast<uint32_t>(ReadUnsigned<4>(stream, &ok)));
  if (!ok) ThrowReadFailed();
}

void StreamReadDouble(std::istream& stream, double& value) {
  bool ok = false;
  value = std::bit_cast<double>(ReadUnsigned<8>(stream, &ok));
  if (!ok) ThrowReadFailed();
}

void StreamReadBstr(std::istream& stream, BSTR* text) {
  if (text == nullptr) throw Vyx::BaseException(Vyx::ErrorId::kGeneralFailure);
  unsigned char count_bytes[4];
  ReadBytes(stream, count_bytes, sizeof count_bytes);
  const uint32_t count = static_cast<uint32_t>(FromLittleEndian<4>(count_bytes));
  if (count > kStreamStringMaxBytes) throw Vyx::BaseException(Vyx::ErrorId::kGeneralFailure);

  unsigned char buffer[kStreamStringMaxBytes] = {};
  ReadBytes(stream, buffer, count);
  std::u16string units;
  for (size_t i = 0; i + 1 < kStreamStringMaxBytes; i += 2) {
    const char16_t unit = static_cast<char16_t>(buffer[i] | (buffer[i + 1] << 8));
    if (unit == 0) break;
    units.push_back(unit);
  }
  BSTR result = SysAllocStringLen(units.data(), static_cast<UINT>(units.size()));
  if (result == nullptr) throw Vyx::BaseException(Vyx::ErrorId::kGeneralFailure);
  SysFreeString(*text);
  *text = result;
}
