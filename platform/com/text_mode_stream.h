// Text-mode file streams, as the platform's C library opens a file in text
// mode: writing turns each line feed (0x0A) into carriage return and line
// feed (0x0D 0x0A); reading turns each 0x0D 0x0A pair back into 0x0A. Every
// other byte passes unchanged, a lone 0x0D included, and no byte ends the
// data early (0x1A is an ordinary byte here). So any byte sequence written
// is read back as it was. Used by the OCR profile's Export / Import; tested
// in tests/platform/com/text_mode_stream_test.cc.
#ifndef PLATFORM_COM_TEXT_MODE_STREAM_H_
#define PLATFORM_COM_TEXT_MODE_STREAM_H_

#include <fstream>
#include <istream>
#include <ostream>
#include <streambuf>
#include <string>

namespace lumora_com {

// Filters writes into `target` (borrowed).
class TextModeWriteBuffer final : public std::streambuf {
 public:
  explicit TextModeWriteBuffer(std::streambuf* target) : target_(target) {}

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* data, std::streamsize count) override;
  int sync() override;

 private:
  std::streambuf* target_;
};

// Filters reads from `source` (borrowed).
class TextModeReadBuffer final : public std::streambuf {
 public:
  explicit TextModeReadBuffer(std::streambuf* source) : source_(source) {}

 protected:
  int_type underflow() override;

 private:
  std::streambuf* source_;
  char current_ = 0;
};

// A file opened for writing in text mode (truncated). `path` is a
// file-system path (the platform's backslashes already mapped). Check the
// stream state after construction: a file that cannot be opened leaves it
// failed.
class TextModeOfstream final : public std::ostream {
 public:
  explicit TextModeOfstream(const std::string& path);
  ~TextModeOfstream() override;
  bool is_open() const { return file_.is_open(); }
  void close();

 private:
  std::filebuf file_;
  TextModeWriteBuffer filter_;
};

// A file opened for reading in text mode.
class TextModeIfstream final : public std::istream {
 public:
  explicit TextModeIfstream(const std::string& path);
  ~TextModeIfstream() override;
  bool is_open() const { return file_.is_open(); }
  void close() { file_.close(); }

 private:
  std::filebuf file_;
  TextModeReadBuffer filter_;
};

}  // namespace lumora_com

#endif  // PLATFORM_COM_TEXT_MODE_STREAM_H_
