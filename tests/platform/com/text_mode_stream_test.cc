// Text-mode file streams; tests text_mode_stream.cc.
#include "platform/com/text_mode_stream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

// Checks streams that store a line feed as carriage return and line feed and undo this on reading.
// Each row is written in text mode, viewed raw through an ordinary binary stream, then read back
// in text mode. The raw view is needed because an error made alike in both directions would cancel
// out.
class TextModeStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = ::testing::TempDir() + "text_mode_" + std::to_string(::getpid()) + ".bin";
  }
  void TearDown() override { std::remove(path_.c_str()); }
  std::string Raw() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string path_;
};

TEST_F(TextModeStreamTest, LineFeedsGainCarriageReturnsAndEveryByteComesBack) {
  struct Row {
    const char* name;
    std::string bytes;
    std::string stored;
  };
  // Lengths are given where the data holds zero bytes, since a plain literal would end at the
  // first one. There 4 bytes become 5.
  const Row rows[] = {
      {"id 10 as a long", std::string("\x0a\0\0\0", 4), std::string("\x0d\x0a\0\0\0", 5)},
      {"carriage return before a line feed", "\r\n", "\r\r\n"},
      {"lone carriage return", "a\rb", "a\rb"},
      {"end-of-file byte is data", "x\x1ay", "x\x1ay"},
      {"no line feed", "plain", "plain"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    {
      // The block closes the stream, so buffered bytes are in the file before Raw reads it.
      lumora_com::TextModeOfstream out(path_);
      ASSERT_TRUE(out.good());
      out.write(row.bytes.data(), static_cast<std::streamsize>(row.bytes.size()));
      ASSERT_TRUE(out.good());
    }
    EXPECT_EQ(Raw(), row.stored);
    lumora_com::TextModeIfstream in(path_);
    // The filler makes a short read visible in the comparison.
    std::string back(row.bytes.size(), '?');
    in.read(back.data(), static_cast<std::streamsize>(back.size()));
    EXPECT_EQ(in.gcount(), static_cast<std::streamsize>(row.bytes.size()));
    EXPECT_EQ(back, row.bytes);
    EXPECT_EQ(in.get(), std::char_traits<char>::eof());  // nothing more
  }
}

TEST_F(TextModeStreamTest, MissingFileFails) {
  lumora_com::TextModeIfstream in("/no/such/file");
  EXPECT_TRUE(in.fail());
  lumora_com::TextModeOfstream out("/no/such/folder/file");
  EXPECT_TRUE(out.fail());
}

}  // namespace
