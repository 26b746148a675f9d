// `TextReader`: reads the record file of a text database line by line from a
// byte position, the position being a record id of the database's record
// search. The file is UTF-8 (with or without byte-order mark) or UTF-16
// little- or big-endian with its byte-order mark; line ends (LF, CR LF) are
// stripped. Member layout, flag accessors, SwapShort and copying are inline
// here; opening and reading live in VyxRecSrch20_8
// (platform/vyx/recsrch/text_reader.cc). Tested in
// tests/platform/vyx/recsrch/text_reader_test.cc.
//
// Lifetime: reference counted. `Create` hands out one reference; Release
// drops one and destroys the reader with the last. A copy opens the file
// again, so each reader has its own position and Close affects only itself.
#ifndef FRAMEWORK_TEXT_READER_H_
#define FRAMEWORK_TEXT_READER_H_

#include <cstdint>
#include <string>

namespace Vyx {

class TextReader {
 public:
  // Encodings of the record file.
  static constexpr int32_t kUtf8 = 1;
  static constexpr int32_t kUtf16LE = 2;
  static constexpr int32_t kUtf16BE = 3;

  // A reader over `file_name` (backslashes are folder separators), holding
  // one reference, positioned at the first line, converting to lower case.
  // A file that cannot be opened throws FileIOException 2004.
  static TextReader* Create(const std::wstring& file_name);
  int32_t AddRefCount() { return ++m_RefCount; }
  // Drops one reference; the last closes the file and destroys the reader.
  int32_t Release();

  TextReader(const TextReader& other)
      : m_RefCount(1),
        m_FileName(other.m_FileName),
        m_Handle(-1),
        m_Encoding(other.m_Encoding),
        m_AtEnd(other.m_AtEnd),
        m_ConvertToLowerCase(other.m_ConvertToLowerCase) {
    m_Handle = Reopen(other);
  }
  TextReader& operator=(const TextReader& other) {
    if (this != &other) {
      Close();
      m_FileName = other.m_FileName;
      m_Encoding = other.m_Encoding;
      m_AtEnd = other.m_AtEnd;
      m_ConvertToLowerCase = other.m_ConvertToLowerCase;
      m_Handle = Reopen(other);
    }
    return *this;
  }

  const std::wstring& GetFileName() const { return m_FileName; }
  bool GetConvertToLowerCase() const { return m_ConvertToLowerCase; }
  void SetConvertToLowerCase(bool convert) { m_ConvertToLowerCase = convert; }
  int32_t GetEncoding() const { return m_Encoding; }

  // The next GetNextLine starts at byte `position` of the file (a position
  // inside the byte-order mark starts at the first line).
  void SetCurrentFilePos(unsigned position);
  // The byte position the next GetNextLine starts at.
  unsigned GetCurrentFilePos() const;
  // The line that starts at the current position, without its line end, and
  // the position moves past it. At the end of the file (or after Close) the
  // result is empty and AtEnd() is true. Bytes that are not valid in the
  // encoding read as U+FFFD; a failed read throws FileIOException 2004.
  std::wstring GetNextLine();
  bool AtEnd() const { return m_AtEnd; }
  void Close();

 protected:
  explicit TextReader(const std::wstring& file_name);
  virtual ~TextReader();

 private:
  friend class TextReaderTestPeer;

  static wchar_t SwapShort(wchar_t c) {
    return static_cast<wchar_t>(((c & 0xFF) << 8) | ((c & 0xFF00) >> 8));
  }
  // A descriptor of its own over the file of `other`, at `other`'s position
  // (-1 when `other` is closed or the file cannot be opened again).
  static int32_t Reopen(const TextReader& other);
  unsigned BomSize() const;

  int32_t m_RefCount = 1;
  std::wstring m_FileName;
  int32_t m_Handle = -1;  // the file descriptor, -1 when closed
  int32_t m_Encoding = kUtf8;
  bool m_AtEnd = false;
  bool m_ConvertToLowerCase = true;
};

}  // namespace Vyx

#endif  // FRAMEWORK_TEXT_READER_H_
