// Reading record files by byte position: the encoding comes from the
// byte-order mark, a line is read in blocks from the position up to its line
// feed, and the descriptor's offset is left just after it.
#include "framework/text_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <string>

#include "framework/error_ids.h"
#include "framework/exceptions.h"
#include "framework/string_helpers.h"
#include "platform/vyx/base/file_path.h"

namespace Vyx {

namespace {

// Lines are read in blocks that start small (most record lines are short)
// and grow for long lines.
constexpr size_t kFirstBlock = 256;
// Growth by a factor of four from 256 gives 1024, 4096, 16384 and then exactly this value, where
// it stops.
constexpr size_t kLargestBlock = 65536;

// Returns -1 when the open fails for a reason other than an interrupting signal, which is simply
// retried. The caller owns the descriptor.
int OpenFile(const std::wstring& file_name) {
  int handle = -1;
  do {
    handle = ::open(NativePath(file_name).c_str(), O_RDONLY | O_CLOEXEC);
  } while (handle < 0 && errno == EINTR);
  return handle;
}

// May deliver fewer bytes than asked for, and 0 at the end of the file, so callers have to go by
// the returned count.
ssize_t ReadSome(int handle, unsigned char* buffer, size_t size) {
  ssize_t got = -1;
  do {
    got = ::read(handle, buffer, size);
  } while (got < 0 && errno == EINTR);
  return got;
}

// Decodes UTF-8; each byte of an invalid sequence becomes U+FFFD.
void DecodeUtf8(const std::string& bytes, std::wstring& text) {
  const size_t size = bytes.size();
  size_t i = 0;
  while (i < size) {
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    uint32_t value = 0;
    size_t length = 0;
    // Smallest value that needs this sequence length; the check further down uses it to reject
    // overlong forms.
    uint32_t minimum = 0;
    if (lead < 0x80) {
      text.push_back(static_cast<wchar_t>(lead));
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      value = lead & 0x1F;
      length = 2;
      minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      value = lead & 0x0F;
      length = 3;
      minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      value = lead & 0x07;
      length = 4;
      minimum = 0x10000;
    }
    // A length of 0 means the lead byte was a stray continuation byte or 0xF8 and above. The
    // second test keeps the loop from reading past the end when the sequence is cut off.
    bool valid = length != 0 && i + length <= size;
    for (size_t k = 1; valid && k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) {
        valid = false;
      } else {
        // Each continuation byte adds six bits: E2 82 AC starts as 0x02, becomes 0x82 and ends as
        // 0x20AC.
        value = value << 6 | (next & 0x3F);
      }
    }
    // Well-formed bits can still be invalid: C0 AF yields 0x2F, below the minimum of 0x80, and
    // surrogate values have no place in UTF-8.
    if (valid && (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))) {
      valid = false;
    }
    if (!valid) {
      text.push_back(static_cast<wchar_t>(0xFFFD));
      // Step over one byte only, so that a valid character starting right after a broken lead byte
      // is still decoded.
      ++i;
      continue;
    }
    text.push_back(static_cast<wchar_t>(value));
    i += length;
  }
}

// Decodes UTF-16 units (already in host order); unpaired surrogates become
// U+FFFD.
void DecodeUtf16(const std::u16string& units, std::wstring& text) {
  for (size_t i = 0; i < units.size(); ++i) {
    const uint32_t unit = units[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size()) {
      const uint32_t low = units[i + 1];
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra increment skips the
        // low half, which is already used.
        text.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)));
        ++i;
        continue;
      }
    }
    // A high surrogate without its partner ends up here too; the unit after it is then decoded on
    // its own.
    text.push_back(static_cast<wchar_t>((unit >= 0xD800 && unit <= 0xDFFF) ? 0xFFFD : unit));
  }
}

}  // namespace

// The constructor reports a failed open only through a negative m_Handle, so it is checked here
// and turned into an exception after the object is deleted.
TextReader* TextReader::Create(const std::wstring& file_name) {
  TextReader* reader = new TextReader(file_name);
  if (reader->m_Handle < 0) {
    delete reader;
    throw FileIOException(ErrorId::kStreamReadFailed, file_name);
  }
  return reader;
}

// Reading the mark moves the offset, so it is set again afterwards to the first byte of text.
// m_Encoding must be settled before that, because BomSize depends on it.
TextReader::TextReader(const std::wstring& file_name) : m_FileName(file_name) {
  m_Handle = OpenFile(file_name);
  if (m_Handle < 0) return;
  unsigned char mark[3] = {};
  const ssize_t got = ReadSome(m_Handle, mark, sizeof(mark));
  m_Encoding = kUtf8;
  // The count is tested because a file shorter than two bytes cannot hold this mark; it stays
  // UTF-8.
  if (got >= 2 && mark[0] == 0xFF && mark[1] == 0xFE) {
    m_Encoding = kUtf16LE;
  } else if (got >= 2 && mark[0] == 0xFE && mark[1] == 0xFF) {
    m_Encoding = kUtf16BE;
  }
  ::lseek(m_Handle, static_cast<off_t>(BomSize()), SEEK_SET);
  // A UTF-8 file without mark: BomSize tells by reading the first bytes again.
}

TextReader::~TextReader() { Close(); }

int32_t TextReader::Release() {
  const int32_t count = --m_RefCount;
  if (count <= 0) delete this;
  return count;
}

// kUtf8 covers files with and without a mark, so the first bytes are looked at again. pread leaves
// the offset alone, which allows calls in the middle of reading.
unsigned TextReader::BomSize() const {
  if (m_Handle < 0) return 0;
  if (m_Encoding != kUtf8) return 2;
  unsigned char mark[3] = {};
  const ssize_t got = ::pread(m_Handle, mark, sizeof(mark), 0);
  return (got == 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF) ? 3 : 0;
}

// Opens the file again by name instead of duplicating the descriptor, because a duplicate would
// share its offset with the other reader. The new descriptor starts at the same position, then
// moves independently, and the caller has to close it; -1 means there is none.
int32_t TextReader::Reopen(const TextReader& other) {
  if (other.m_Handle < 0) return -1;
  const int handle = OpenFile(other.m_FileName);
  if (handle < 0) return -1;
  const off_t position = ::lseek(other.m_Handle, 0, SEEK_CUR);
  ::lseek(handle, position < 0 ? 0 : position, SEEK_SET);
  return handle;
}

// Positions are bytes from the start of the file, mark included. One inside the mark is moved
// behind it: 0 becomes 3 in a UTF-8 file with a mark. Whether the position is the start of a line
// is not checked.
void TextReader::SetCurrentFilePos(unsigned position) {
  if (m_Handle < 0) return;
  const unsigned start = BomSize();
  ::lseek(m_Handle, static_cast<off_t>(position < start ? start : position), SEEK_SET);
  m_AtEnd = false;
}

unsigned TextReader::GetCurrentFilePos() const {
  if (m_Handle < 0) return 0;
  const off_t position = ::lseek(m_Handle, 0, SEEK_CUR);
  return position < 0 ? 0 : static_cast<unsigned>(position);
}

// An empty result can be a blank line or the end; only m_AtEnd tells them apart. It is set by the
// call that finds nothing left, not by the one that returns the last line.
std::wstring TextReader::GetNextLine() {
  std::wstring line;
  if (m_Handle < 0) {
    m_AtEnd = true;
    return line;
  }
  // Blocks usually read beyond the line feed, so the start is kept to compute where the next line
  // begins. With "ab\ncd" at offset 0, all five bytes are read, consumed is 3 and the offset goes
  // back to 3.
  const off_t start = ::lseek(m_Handle, 0, SEEK_CUR);
  if (start < 0) throw FileIOException(ErrorId::kStreamReadFailed, m_FileName);
  const bool wide = m_Encoding != kUtf8;
  std::string bytes;
  std::string block(kFirstBlock, '\0');
  bool found_end = false;
  size_t consumed = 0;  // bytes of the line including its line feed
  while (!found_end) {
    const ssize_t got =
        ReadSome(m_Handle, reinterpret_cast<unsigned char*>(block.data()), block.size());
    if (got < 0) throw FileIOException(ErrorId::kStreamReadFailed, m_FileName);
    if (got == 0) break;
    const size_t before = bytes.size();
    bytes.append(block.data(), static_cast<size_t>(got));
    if (block.size() < kLargestBlock) block.resize(block.size() * 4);
    // Look for the line feed in the new bytes (on unit boundaries for UTF-16).
    size_t from = before;
    // An odd count means the last block ended in the middle of a unit; go back to its first byte
    // so that a line feed split across two blocks is found.
    if (wide && from % 2 != 0) --from;
    for (size_t i = from; i < bytes.size(); i += wide ? 2 : 1) {
      if (!wide) {
        if (bytes[i] == '\n') {
          found_end = true;
          consumed = i + 1;
          break;
        }
      } else if (i + 1 < bytes.size()) {
        const unsigned char lo = static_cast<unsigned char>(bytes[i]);
        const unsigned char hi = static_cast<unsigned char>(bytes[i + 1]);
        // Both bytes have to match: in little-endian text 0A 00 is a line feed, while 00 0A is the
        // character U+0A00.
        const bool feed =
            m_Encoding == kUtf16LE ? (lo == 0x0A && hi == 0) : (lo == 0 && hi == 0x0A);
        if (feed) {
          found_end = true;
          consumed = i + 2;
          break;
        }
      }
    }
  }
  // The last line may lack a line feed; it then takes up everything read.
  if (!found_end) consumed = bytes.size();
  if (consumed == 0) {
    m_AtEnd = true;
    return line;
  }
  ::lseek(m_Handle, start + static_cast<off_t>(consumed), SEEK_SET);
  // Drop what was read beyond this line; the next call reads it again from the new offset.
  bytes.resize(consumed);
  if (!wide) {
    if (!bytes.empty() && bytes.back() == '\n') bytes.pop_back();
    DecodeUtf8(bytes, line);
  } else {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
      const unsigned char a = static_cast<unsigned char>(bytes[i]);
      const unsigned char b = static_cast<unsigned char>(bytes[i + 1]);
      // Combined as little-endian first. The big-endian bytes 00 41 give 0x4100 here, so that
      // encoding needs the swap below.
      const wchar_t unit = static_cast<wchar_t>(a | (b << 8));
      units.push_back(static_cast<char16_t>(m_Encoding == kUtf16BE ? SwapShort(unit) : unit));
    }
    if (bytes.size() % 2 != 0) units.push_back(u'\xFFFD');  // a cut-off last unit
    if (!units.empty() && units.back() == u'\n') units.pop_back();
    DecodeUtf16(units, line);
  }
  // Removed after decoding, so one check serves both encodings. Only one carriage return is
  // dropped, also from a last line that has no line feed.
  if (!line.empty() && line.back() == L'\r') line.pop_back();
  if (m_ConvertToLowerCase) line = VyxStrToLower(line);
  return line;
}

// Can be called repeatedly, as the destructor does after an explicit call: the handle is closed
// once and then set to -1, which the other methods test for.
void TextReader::Close() {
  if (m_Handle >= 0) ::close(m_Handle);
  m_Handle = -1;
  m_AtEnd = true;
}

}  // namespace Vyx
