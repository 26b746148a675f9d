// Tests of the byte-stream primitives: the byte layout of each item, the
// string limit, and how truncated or failing streams are reported.
#include "combase/stream_primitives.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "framework/error_ids.h"
#include "framework/exceptions.h"
#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Checks the binary format of shorts, longs, doubles and strings by comparing written bytes with
// literal ones and by reading hand-built bytes back. Numbers are plain little-endian, and a string
// is a 32-bit byte count followed by UTF-16LE units. The helpers build such items, LimitedBuffer
// makes a write fail after a chosen number of bytes, and ThrownId turns the outcome of a call into
// one number that fits in a table row. Items carry no type tags, so reads must follow the order of
// the writes.
Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }
std::string StringOf(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A stream over `bytes` for reading.
std::istringstream Input(const Bytes& bytes) { return std::istringstream(StringOf(bytes)); }

// The little-endian count of a string item followed by `payload`.
Bytes StringItem(uint32_t count, const Bytes& payload) {
  Bytes bytes;
  // Pushes the low byte first: a count of 1024 becomes 00 04 00 00. The count is not derived from
  // the payload, so a row can state a false one.
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(count >> shift));
  for (uint8_t byte : payload) bytes.push_back(byte);
  return bytes;
}

// UTF-16LE bytes of `units` characters 'a', 'b', 'c', ... (cycling).
Bytes LetterUnits(size_t units) {
  Bytes bytes;
  for (size_t i = 0; i < units; ++i) {
    // Letters fit in the low byte, so the high byte that follows is 0. After 'z' at index 25,
    // index 26 starts again at 'a'.
    bytes.push_back(static_cast<uint8_t>('a' + i % 26));
    bytes.push_back(0);
  }
  return bytes;
}

// Uses the same cycle as LetterUnits, so for equal lengths the two give the same text, once as
// characters and once as stream bytes.
std::u16string Letters(size_t units) {
  std::u16string text;
  for (size_t i = 0; i < units; ++i) text.push_back(static_cast<char16_t>(u'a' + i % 26));
  return text;
}

// An output buffer that accepts `capacity` bytes and then refuses, to make a
// write fail part way.
class LimitedBuffer : public std::streambuf {
 public:
  explicit LimitedBuffer(size_t capacity) : capacity_(capacity) {}
  const std::string& written() const { return written_; }

 protected:
  // No put area is set up, so single characters arrive here. An eof argument carries no character
  // and is answered with success. Returning eof for a real character is what tells the stream that
  // the write failed.
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (written_.size() >= capacity_) return traits_type::eof();
    written_.push_back(traits_type::to_char_type(c));
    return c;
  }
  // Takes what still fits and returns that number. An ostream that gets fewer characters than it
  // offered sets its bad bit, while the accepted part stays in written_.
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    std::streamsize taken = 0;
    while (taken < n && written_.size() < capacity_) written_.push_back(s[taken++]);
    return taken;
  }

 private:
  // The limit covers the total over the buffer's life, not one write, so a string item can fail in
  // its count, its text or its closing zero.
  size_t capacity_;
  std::string written_;
};

// Gives the id of a FileIOException as it is, a BaseException's id negated, and 0 when nothing was
// thrown. The FileIOException handler must stand first, because the base handler would catch it
// too. An id of 17 from the base class comes out as -17.
template <class Call>
int32_t ThrownId(Call&& call) {
  try {
    call();
  } catch (Vyx::FileIOException& e) {
    return e.GetErrorId();
  } catch (Vyx::BaseException& e) {
    return -e.GetErrorId();  // negative: the base class itself, not a FileIOException
  }
  return 0;
}

TEST(StreamPrimitivesTest, NumbersAreLittleEndianAndRoundTrip) {
  std::ostringstream out;
  StreamWriteShort(out, static_cast<int16_t>(-2));
  StreamWriteShort(out, VARIANT_TRUE);
  StreamWriteLong(out, 0x12345678);
  StreamWriteLong(out, -1);
  StreamWriteDouble(out, 1.5);
  // -2 is FE FF, and VARIANT_TRUE is -1 as a short, so FF FF. The double 1.5 is
  // 0x3FF8000000000000, whose two nonzero bytes come last.
  const Bytes expected = {0xFE, 0xFF, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF,
                          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F};
  EXPECT_EQ(BytesOf(out.str()), expected);

  std::istringstream in(out.str());
  int16_t a = 0, b = 0;
  int32_t c = 0, d = 0;
  double e = 0;
  StreamReadShort(in, a);
  StreamReadShort(in, b);
  StreamReadLong(in, c);
  StreamReadLong(in, d);
  StreamReadDouble(in, e);
  EXPECT_EQ(a, -2);
  EXPECT_EQ(b, VARIANT_TRUE);
  EXPECT_EQ(c, 0x12345678);
  EXPECT_EQ(d, -1);
  EXPECT_EQ(e, 1.5);
}

TEST(StreamPrimitivesTest, StringLayouts) {
  struct Row {
    const char* name;
    std::u16string text;
    bool null_bstr;
    Bytes expected;
  };
  // The longest item that is written: 511 units and a zero unit make 512 units, so the count is
  // 1024 bytes. Longer texts give these same bytes.
  Bytes cut = StringItem(1024, LetterUnits(511));
  cut.push_back(0);
  cut.push_back(0);
  // The count includes the terminating zero unit: "abc" is 4 units and so 8 bytes. A null BSTR is
  // written like an empty one, so a reader can't tell them apart. The surrogate pair counts as two
  // units.
  const Row rows[] = {
      {"empty", u"", false, {0x02, 0, 0, 0, 0, 0}},
      {"null BSTR", u"", true, {0x02, 0, 0, 0, 0, 0}},
      {"abc", u"abc", false, {0x08, 0, 0, 0, 0x61, 0, 0x62, 0, 0x63, 0, 0, 0}},
      {"surrogate pair", u"\U0001F600", false, {0x06, 0, 0, 0, 0x3D, 0xD8, 0x00, 0xDE, 0, 0}},
      {"511 units fit", Letters(511), false, cut},
      {"512 units are cut to 511", Letters(512), false, cut},
      {"2000 units are cut to 511", Letters(2000), false, cut},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ComBstr text(row.null_bstr ? nullptr : row.text.c_str());
    std::ostringstream out;
    StreamWriteBstr(out, text.Get());
    EXPECT_EQ(BytesOf(out.str()), row.expected);
  }
}

TEST(StreamPrimitivesTest, WriteStopsAtTheFirstZeroUnit) {
  ComBstr text;
  *text.Receive() = SysAllocStringLen(u"ab\0cd", 5);
  // The BSTR holds five units, but the text is taken up to the embedded zero: two letters and a
  // terminator, count 6. "cd" is lost.
  std::ostringstream out;
  StreamWriteBstr(out, text.Get());
  EXPECT_EQ(BytesOf(out.str()), (Bytes{0x06, 0, 0, 0, 0x61, 0, 0x62, 0, 0, 0}));
}

TEST(StreamPrimitivesTest, StringReads) {
  struct Row {
    const char* name;
    Bytes bytes;
    std::u16string expected;
  };
  // The reader accepts more than the writer produces: a count of 0, odd counts and texts without a
  // closing zero. With count 5 the bytes 61 00 62 00 63 give "abc", the missing high byte being
  // taken as 0.
  const Row rows[] = {
      {"empty item", {0x02, 0, 0, 0, 0, 0}, u""},
      {"count 0", {0, 0, 0, 0}, u""},
      {"count 1 reads one byte", {0x01, 0, 0, 0, 0x41}, u"A"},
      {"abc", {0x08, 0, 0, 0, 0x61, 0, 0x62, 0, 0x63, 0, 0, 0}, u"abc"},
      {"odd count: last byte is a low byte", {0x05, 0, 0, 0, 0x61, 0, 0x62, 0, 0x63}, u"abc"},
      {"first unit zero", {0x06, 0, 0, 0, 0, 0, 0x62, 0, 0, 0}, u""},
      {"text ends at the first zero unit", {0x08, 0, 0, 0, 0x61, 0, 0, 0, 0x63, 0, 0, 0}, u"a"},
      {"no terminating zero", {0x04, 0, 0, 0, 0x61, 0, 0x62, 0}, u"ab"},
      {"512 units without zero", StringItem(1024, LetterUnits(512)), Letters(512)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::istringstream in = Input(row.bytes);
    ComBstr text(u"old");
    StreamReadBstr(in, text.Receive());
    // An empty item must still yield a BSTR of length zero, not null.
    ASSERT_NE(text.Get(), nullptr);
    EXPECT_EQ(std::u16string(text.Get(), text.Length()), row.expected);
  }
}

TEST(StreamPrimitivesTest, LongTextsRoundTripAsTheirFirst511Units) {
  // 510 and 511 lie within the limit and come back whole, while 512 and 1500 are cut.
  for (size_t units : {size_t{510}, size_t{511}, size_t{512}, size_t{1500}}) {
    SCOPED_TRACE(units);
    const std::u16string original = Letters(units);
    ComBstr text(original.c_str());
    std::stringstream stream;
    StreamWriteBstr(stream, text.Get());
    StreamWriteLong(stream, 77);  // the next item starts right after the string
    ComBstr read;
    StreamReadBstr(stream, read.Receive());
    int32_t next = 0;
    StreamReadLong(stream, next);
    // For a text shorter than 511 units substr returns all of it, so one expectation serves both
    // sides of the limit.
    EXPECT_EQ(std::u16string(read.Get(), read.Length()), original.substr(0, 511));
    EXPECT_EQ(next, 77);
  }
}

TEST(StreamPrimitivesTest, ReadFailures) {
  struct Row {
    const char* name;
    Bytes bytes;
    int kind;  // 0 short, 1 long, 2 double, 3 string
    int32_t id;
  };
  // Truncated data gives a FileIOException with id 2004, a count above 1024 a plain BaseException
  // with id 17. The 1025 row supplies 1026 payload bytes, so its failure can't come from missing
  // data. The huge count has no payload at all and still gives 17, so the limit is checked before
  // the text is read.
  const Row rows[] = {
      {"short: empty stream", {}, 0, 2004},
      {"short: one byte", {0x01}, 0, 2004},
      {"long: three bytes", {1, 2, 3}, 1, 2004},
      {"double: seven bytes", {1, 2, 3, 4, 5, 6, 7}, 2, 2004},
      {"string: ends before the count", {}, 3, 2004},
      {"string: ends inside the count", {0x02, 0}, 3, 2004},
      {"string: ends inside the text", {0x08, 0, 0, 0, 0x61, 0, 0x62}, 3, 2004},
      {"string: count above 1024", StringItem(1025, LetterUnits(513)), 3, -17},
      {"string: huge count", StringItem(0xFFFFFFFFu, {}), 3, -17},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::istringstream in = Input(row.bytes);
    BSTR text = nullptr;
    const int32_t id = ThrownId([&] {
      int16_t s = 0;
      int32_t l = 0;
      double d = 0;
      switch (row.kind) {
        case 0: StreamReadShort(in, s); break;
        case 1: StreamReadLong(in, l); break;
        case 2: StreamReadDouble(in, d); break;
        default: StreamReadBstr(in, &text); break;
      }
    });
    EXPECT_EQ(id, row.id);
    // Holds for every row: a failed string read must not hand out a partial string that the caller
    // would have to free.
    EXPECT_EQ(text, nullptr);
  }
}

TEST(StreamPrimitivesTest, FailedStringReadKeepsTheCallersText) {
  std::istringstream in = Input({0x08, 0, 0, 0, 0x61, 0});
  // A raw BSTR, because the test must still own it after the failed read and free it itself. The
  // item promises 8 bytes and supplies 2.
  BSTR text = SysAllocString(u"kept");
  EXPECT_EQ(ThrownId([&] { StreamReadBstr(in, &text); }), 2004);
  EXPECT_EQ(BstrToWString(text), L"kept");
  SysFreeString(text);
}

TEST(StreamPrimitivesTest, TooLargeCountLeavesTheStreamAfterTheCount) {
  // The item has a count and no text. The two bytes after it form the short 0x2A, which can be
  // read next because the refused read consumed the four count bytes and left the stream usable.
  Bytes bytes = StringItem(1025, {});
  bytes.push_back(0x2A);
  bytes.push_back(0);
  std::istringstream in = Input(bytes);
  BSTR text = nullptr;
  EXPECT_EQ(ThrownId([&] { StreamReadBstr(in, &text); }), -17);
  EXPECT_EQ(text, nullptr);
  int16_t next = 0;
  StreamReadShort(in, next);
  EXPECT_EQ(next, 0x2A);
}

TEST(StreamPrimitivesTest, NumberReadsKeepTheBytesThatArrived) {
  std::istringstream in = Input({0x34, 0x12});
  // Starts with all bits set to show what happens to the bytes that did not arrive. The result
  // 0x1234 means the upper two were cleared. Had they been kept, the value would be 0xFFFF1234.
  int32_t value = -1;
  EXPECT_EQ(ThrownId([&] { StreamReadLong(in, value); }), 2004);
  EXPECT_EQ(value, 0x1234);
}

TEST(StreamPrimitivesTest, WriteFailuresReportAfterTheAcceptedBytes) {
  struct Row {
    const char* name;
    size_t capacity;
    int kind;  // 0 short, 1 long, 2 double, 3 string "abc", 4 string of 600 units
    size_t written;
  };
  // Nothing is rolled back: the bytes accepted before the failure stay in the output. In the last
  // row the count (4 bytes) and 511 units (1022 bytes) fit exactly, so the write of the closing
  // zero unit is what fails.
  const Row rows[] = {
      {"short, no room", 0, 0, 0},
      {"short, one byte of room", 1, 0, 1},
      {"long, two bytes of room", 2, 1, 2},
      {"double, seven bytes of room", 7, 2, 7},
      {"string, room for the count only", 4, 3, 4},
      {"string, ends inside the text", 7, 3, 7},
      {"cut string, no room for the zero unit", 4 + 1022, 4, 4 + 1022},
  };
  const std::u16string long_text = Letters(600);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    LimitedBuffer buffer(row.capacity);
    // A standard stream records a failed write in its state and by default throws nothing, so the
    // primitives must check that state to report id 2001.
    std::ostream out(&buffer);
    ComBstr text(row.kind == 4 ? long_text.c_str() : u"abc");
    const int32_t id = ThrownId([&] {
      switch (row.kind) {
        case 0: StreamWriteShort(out, 1); break;
        case 1: StreamWriteLong(out, 1); break;
        case 2: StreamWriteDouble(out, 1.0); break;
        default: StreamWriteBstr(out, text.Get()); break;
      }
    });
    EXPECT_EQ(id, 2001);
    EXPECT_EQ(buffer.written().size(), row.written);
  }
}

TEST(StreamPrimitivesTest, ExceptionsCarryAnEmptyPath) {
  std::istringstream in;
  int16_t value = 0;
  try {
    StreamReadShort(in, value);
    // FAIL returns from the test, so a read that throws nothing can't pass unnoticed.
    FAIL() << "no exception";
  } catch (Vyx::FileIOException& e) {
    EXPECT_EQ(e.GetErrorId(), Vyx::ErrorId::kStreamReadFailed);
    EXPECT_TRUE(e.GetPathName().empty());
  }
}

}  // namespace
