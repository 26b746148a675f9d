// StreamHelper: the byte layout of numbers and strings, surrogate pairs, and
// the failures of short, corrupt and failing streams.
#include "framework/stream_helper.h"

#include <limits>
#include <sstream>
#include <string>

#include "framework/exceptions.h"
#include "gtest/gtest.h"

namespace {

// Returns the raw bytes WriteString makes for one text, so that a test can compare them or feed
// them back to ReadString.
std::string Written(const std::wstring& text) {
  std::ostringstream out(std::ios::binary);
  StreamHelper::WriteString(&out, text);
  return out.str();
}

TEST(StreamHelperTest, StringLayout) {
  struct Row {
    std::wstring text;
    std::string bytes;
  };
  // A string is a four-byte little-endian count, then UTF-16LE units and a two-byte terminator.
  // The count is in bytes and includes the terminator: "Ab" gives 2 * 2 + 2 = 6, and 10 bytes in
  // all. Lengths are passed to std::string because the literals contain zero bytes, at which it
  // would otherwise stop.
  const Row rows[] = {
      {L"", std::string("\x02\0\0\0\0\0", 6)},
      {L"Ab", std::string("\x06\0\0\0A\0b\0\0\0", 10)},
      {L"\u00E9", std::string("\x04\0\0\0\xE9\0\0\0", 8)},
      // Above U+FFFF: a surrogate pair, counted as two units.
      {L"\U0001F600", std::string("\x06\0\0\0\x3D\xD8\x00\xDE\0\0", 10)},
      // A NUL inside the text is kept.
      {std::wstring(L"a\0b", 3), std::string("\x08\0\0\0a\0\0\0b\0\0\0", 12)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.bytes.size());
    EXPECT_EQ(Written(row.text), row.bytes);
    std::istringstream in(row.bytes, std::ios::binary);
    // The old content shows that reading replaces the target, also when the stored string is
    // empty.
    std::wstring text = L"previous";
    StreamHelper::ReadString(&in, text);
    EXPECT_EQ(text, row.text);
    // Reading must stop right behind the terminator, since whatever is stored next in the stream
    // starts there.
    EXPECT_EQ(in.tellg(), static_cast<std::streamoff>(row.bytes.size()));
  }
}

TEST(StreamHelperTest, LongsAreLittleEndian) {
  std::ostringstream out(std::ios::binary);
  StreamHelper::WriteLong(&out, 0x01020304);
  StreamHelper::WriteLong(&out, -2);
  EXPECT_EQ(out.str(), std::string("\x04\x03\x02\x01\xFE\xFF\xFF\xFF", 8));
  std::istringstream in(out.str(), std::ios::binary);
  int32_t first = 0, second = 0;
  StreamHelper::ReadLong(&in, first);
  StreamHelper::ReadLong(&in, second);
  EXPECT_EQ(first, 0x01020304);
  EXPECT_EQ(second, -2);
}

TEST(StreamHelperTest, LongStringCrossesReadPieces) {
  // The count is 100000 * 2 + 2 = 200002 bytes, far more than the other strings here, so a fault
  // in joining pieces of a long read would show.
  const std::wstring text(100000, L'x');
  std::istringstream in(Written(text), std::ios::binary);
  std::wstring read;
  StreamHelper::ReadString(&in, read);
  EXPECT_EQ(read, text);
}

TEST(StreamHelperTest, BadStringsThrow2004AndLeaveTheTarget) {
  struct Row {
    const char* what;
    std::string bytes;
  };
  // A valid count is even and at least 2, the size of the terminator. The huge count 0xFFFFFFFE is
  // even, so parity does not rule it out; the stream simply ends after four more bytes. Its
  // literal is split because "a" is a hex digit and would extend the escape before it. In the last
  // row the unit in the terminator's place is "b", not zero.
  const Row rows[] = {
      {"no count", std::string("\x02\0", 2)},
      {"count 0", std::string("\0\0\0\0", 4)},
      {"count 1", std::string("\x01\0\0\0\0", 5)},
      {"odd count", std::string("\x05\0\0\0a\0b\0\0", 9)},
      {"text shorter than its count", std::string("\x08\0\0\0a\0", 6)},
      {"huge count on a short stream", std::string("\xFE\xFF\xFF\xFF" "a\0\0\0", 8)},
      {"no terminator", std::string("\x04\0\0\0a\0b\0", 8)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::istringstream in(row.bytes, std::ios::binary);
    std::wstring text = L"kept";
    try {
      StreamHelper::ReadString(&in, text);
      ADD_FAILURE() << "no exception";
    } catch (const Vyx::FileIOException& e) {
      EXPECT_EQ(e.GetErrorId(), 2004);
    }
    EXPECT_EQ(text, L"kept");
  }
  // Three bytes are one short of a number, and the target must keep its 7 instead of taking a
  // half-read value.
  int32_t value = 7;
  std::istringstream three(std::string("\x01\x02\x03", 3), std::ios::binary);
  EXPECT_THROW(StreamHelper::ReadLong(&three, value), Vyx::FileIOException);
  EXPECT_EQ(value, 7);
  EXPECT_THROW(StreamHelper::ReadLong(nullptr, value), Vyx::FileIOException);
}

TEST(StreamHelperTest, FailedOutputThrows2001) {
  std::ostringstream out(std::ios::binary);
  // The stream is already bad before the first write, so each write has to notice the stream's
  // state and throw. Failed output has the id 2001, failed input 2004.
  out.setstate(std::ios::badbit);
  try {
    StreamHelper::WriteString(&out, L"abc");
    ADD_FAILURE() << "no exception";
  } catch (const Vyx::FileIOException& e) {
    EXPECT_EQ(e.GetErrorId(), 2001);
  }
  EXPECT_THROW(StreamHelper::WriteLong(&out, 1), Vyx::FileIOException);
  EXPECT_THROW(StreamHelper::WriteLong(nullptr, 1), Vyx::FileIOException);
}

}  // namespace
