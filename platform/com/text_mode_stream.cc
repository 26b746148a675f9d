// Text-mode stream filters; see text_mode_stream.h.
#include "platform/com/text_mode_stream.h"

namespace lumora_com {

// Translates line ends between a stream and the bytes of its file. Writes reach the target buffer
// through overflow and xsputn, which put a carriage return before each line feed; reads go through
// underflow, which joins such a pair again and offers one character at a time. The stream classes
// open their file in binary mode, so the library adds no translation of its own on top of this
// one.
TextModeWriteBuffer::int_type TextModeWriteBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  if (traits_type::to_char_type(c) == '\n' &&
      traits_type::eq_int_type(target_->sputc('\r'), traits_type::eof())) {
    return traits_type::eof();
  }
  return target_->sputc(traits_type::to_char_type(c));
}

std::streamsize TextModeWriteBuffer::xsputn(const char* data, std::streamsize count) {
  std::streamsize done = 0;
  while (done < count) {
    // Pass the run up to the next line feed in one piece.
    std::streamsize run = 0;
    while (done + run < count && data[done + run] != '\n') ++run;
    if (run > 0) {
      const std::streamsize written = target_->sputn(data + done, run);
      done += written;
      // The count answered is in source characters, without the added carriage returns: "a\nb"
      // answers 3 although 4 bytes reach the target.
      if (written < run) return done;
    }
    if (done < count) {
      if (traits_type::eq_int_type(overflow('\n'), traits_type::eof())) return done;
      ++done;
    }
  }
  return done;
}

int TextModeWriteBuffer::sync() { return target_->pubsync(); }

TextModeReadBuffer::int_type TextModeReadBuffer::underflow() {
  int_type c = source_->sbumpc();
  if (traits_type::eq_int_type(c, traits_type::eof())) return c;
  if (traits_type::to_char_type(c) == '\r' &&
      traits_type::eq_int_type(source_->sgetc(), traits_type::to_int_type('\n'))) {
    // sgetc only peeked at the line feed, so it is consumed here. A carriage return followed by
    // anything else stays as it is: 0D 0D 0A reads as 0D, then 0A.
    source_->sbumpc();
    c = traits_type::to_int_type('\n');
  }
  current_ = traits_type::to_char_type(c);
  // The get area holds just this character, so the next read past it calls underflow again.
  setg(&current_, &current_, &current_ + 1);
  return traits_type::to_int_type(current_);
}

TextModeOfstream::TextModeOfstream(const std::string& path)
    : std::ostream(nullptr), filter_(&file_) {
  // The base class is built before the members and so starts without a buffer, in a bad state.
  // rdbuf clears that state, so it must run before a failed open sets failbit.
  rdbuf(&filter_);
  if (file_.open(path, std::ios::out | std::ios::binary | std::ios::trunc) == nullptr) {
    setstate(std::ios::failbit);
  }
}

TextModeOfstream::~TextModeOfstream() { close(); }

void TextModeOfstream::close() {
  if (!file_.is_open()) return;
  // Flushing goes through the filter's sync to the file buffer, so it has to happen while the file
  // is open.
  flush();
  if (file_.close() == nullptr) setstate(std::ios::failbit);
}

TextModeIfstream::TextModeIfstream(const std::string& path)
    : std::istream(nullptr), filter_(&file_) {
  rdbuf(&filter_);
  if (file_.open(path, std::ios::in | std::ios::binary) == nullptr) {
    setstate(std::ios::failbit);
  }
}

TextModeIfstream::~TextModeIfstream() = default;

}  // namespace lumora_com
