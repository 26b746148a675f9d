// Tests of the text reader: encodings, line ends, reading by byte position,
// lower-casing, copies and damaged files.
#include "framework/text_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "framework/error_ids.h"
#include "framework/exceptions.h"

namespace Vyx {

class TextReaderTestPeer {
 public:
  static wchar_t SwapShort(wchar_t c) { return TextReader::SwapShort(c); }
};

namespace {

// Lets unique_ptr give back its reference through Release instead of deleting the reader, so the
// reference count decides when the object goes. It also runs when an ASSERT leaves a test early.
struct Released {
  void operator()(TextReader* reader) const { reader->Release(); }
};
using ReaderPtr = std::unique_ptr<TextReader, Released>;

// Binary mode keeps \n and \r\n exactly as given, which the byte positions checked below depend
// on. Truncation lets a name be used again without leftovers of a longer earlier file. The stream
// is closed on return, so the bytes are on file before a reader opens it. The path is widened one
// char at a time, which fits ASCII paths.
std::wstring WriteFile(const char* name, const std::string& bytes) {
  const std::string path = ::testing::TempDir() + "textreader_" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return std::wstring(path.begin(), path.end());
}

// The bytes of `text` (ASCII and BMP characters) in an encoding.
std::string Encode(const std::wstring& text, int32_t encoding) {
  // Both UTF-16 forms get their byte order mark here. UTF-8 gets none, so a test that wants one
  // has to put it in front itself.
  std::string bytes;
  if (encoding == TextReader::kUtf16LE) bytes = "\xFF\xFE";
  if (encoding == TextReader::kUtf16BE) bytes = "\xFE\xFF";
  for (wchar_t c : text) {
    // As an example, U+00FC becomes FC 00 in UTF-16LE and 00 FC in UTF-16BE. In UTF-8 it takes two
    // bytes: 0xC0 | 3 gives C3 and 0x80 | 0x3C gives BC.
    const uint32_t v = static_cast<uint32_t>(c);
    if (encoding == TextReader::kUtf16LE) {
      bytes += static_cast<char>(v & 0xFF);
      bytes += static_cast<char>(v >> 8);
    } else if (encoding == TextReader::kUtf16BE) {
      bytes += static_cast<char>(v >> 8);
      bytes += static_cast<char>(v & 0xFF);
    } else if (v < 0x80) {
      bytes += static_cast<char>(v);
    } else if (v < 0x800) {
      bytes += static_cast<char>(0xC0 | (v >> 6));
      bytes += static_cast<char>(0x80 | (v & 0x3F));
    } else {
      bytes += static_cast<char>(0xE0 | (v >> 12));
      bytes += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (v & 0x3F));
    }
  }
  return bytes;
}

TEST(TextReaderTest, SwapShort) {
  // The two bytes change places: 0x0041 becomes 0x4100, and the byte order mark 0xFEFF becomes
  // 0xFFFE, the value it shows when read in the wrong order.
  EXPECT_EQ(TextReaderTestPeer::SwapShort(0x0041), 0x4100);
  EXPECT_EQ(TextReaderTestPeer::SwapShort(0xFEFF), 0xFFFE);
}

TEST(TextReaderTest, ReadsLinesByPositionInEveryEncoding) {
  // One text covers a \r\n end, a bare \n and a last line with no end at all. The non-ASCII
  // letters make byte positions differ from character counts.
  const std::wstring text = L"M\u00FCller;Berlin\r\nSchmidt;K\u00F6ln\nLast";
  struct Row {
    const char* name;
    int32_t encoding;
    std::string prefix;
  };
  const Row rows[] = {
      {"utf8", TextReader::kUtf8, ""},
      {"utf8bom", TextReader::kUtf8, "\xEF\xBB\xBF"},
      {"utf16le", TextReader::kUtf16LE, ""},
      {"utf16be", TextReader::kUtf16BE, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::wstring path = WriteFile(row.name, row.prefix + Encode(text, row.encoding));
    ReaderPtr reader(TextReader::Create(path));
    EXPECT_EQ(reader->GetEncoding(), row.encoding);
    EXPECT_EQ(reader->GetFileName(), path);
    EXPECT_TRUE(reader->GetConvertToLowerCase());
    reader->SetConvertToLowerCase(false);

    // Sequential reading, noting where each line starts.
    std::vector<unsigned> starts;
    std::vector<std::wstring> lines;
    for (;;) {
      // The position has to be taken before the read, which moves it on. AtEnd is asked after the
      // read, since it turns true only when a read finds no further line. The unterminated "Last"
      // is therefore still collected.
      const unsigned start = reader->GetCurrentFilePos();
      std::wstring line = reader->GetNextLine();
      if (reader->AtEnd()) break;
      starts.push_back(start);
      lines.push_back(line);
    }
    ASSERT_EQ(lines,
              (std::vector<std::wstring>{L"M\u00FCller;Berlin", L"Schmidt;K\u00F6ln", L"Last"}));
    // The first line starts behind the mark: at 0 for plain UTF-8, at 3 with the UTF-8 mark, and
    // at 2 for UTF-16, whose mark comes from Encode and not from the prefix.
    EXPECT_EQ(starts[0], row.prefix.size() + (row.encoding == TextReader::kUtf8 ? 0 : 2));

    // Reading by position, in any order, as the record search returns them.
    reader->SetCurrentFilePos(starts[2]);
    EXPECT_EQ(reader->GetNextLine(), L"Last");
    reader->SetCurrentFilePos(starts[1]);
    EXPECT_EQ(reader->GetNextLine(), L"Schmidt;K\u00F6ln");
    reader->SetCurrentFilePos(0);  // inside the mark: the first line
    reader->SetConvertToLowerCase(true);
    EXPECT_EQ(reader->GetNextLine(), L"m\u00FCller;berlin");
    // A position far past the end is accepted. The read then gives an empty line and reports the
    // end.
    reader->SetCurrentFilePos(100000);
    EXPECT_EQ(reader->GetNextLine(), L"");
    EXPECT_TRUE(reader->AtEnd());
    reader->Close();
    EXPECT_EQ(reader->GetNextLine(), L"");
  }
}

TEST(TextReaderTest, LongLinesAndEmptyLines) {
  // At 70000 characters the line is longer than 64 KiB, so a reader working with blocks up to that
  // size has to join several of them.
  const std::string long_line(70000, 'x');
  const std::wstring path = WriteFile("long", long_line + "\n\n\nend");
  ReaderPtr reader(TextReader::Create(path));
  EXPECT_EQ(reader->GetNextLine().size(), long_line.size());
  EXPECT_EQ(reader->GetNextLine(), L"");
  // An empty line and the end of the file both return an empty string, and only AtEnd tells them
  // apart.
  EXPECT_FALSE(reader->AtEnd());
  EXPECT_EQ(reader->GetNextLine(), L"");
  EXPECT_EQ(reader->GetNextLine(), L"end");
  EXPECT_EQ(reader->GetNextLine(), L"");
  EXPECT_TRUE(reader->AtEnd());
}

TEST(TextReaderTest, DamagedFilesReadWithReplacementCharacters) {
  struct Row {
    const char* name;
    std::string bytes;
    std::wstring expected;
  };
  // Decoding goes on after each fault. An invalid UTF-8 sequence gives one U+FFFD per byte: two
  // for C0 AF, three for ED A0 80. In UTF-16 a lone surrogate or a single left-over byte gives
  // one. The UTF-16 rows pass their lengths, 6 and 5, because the string would otherwise stop at
  // the first zero byte.
  const Row rows[] = {
      {"stray continuation", "a\x80z", std::wstring(L"a\uFFFDz")},
      {"cut sequence", "a\xC3", std::wstring(L"a\uFFFD")},
      {"overlong", "\xC0\xAF", std::wstring(L"\uFFFD\uFFFD")},
      {"surrogate in utf8", "\xED\xA0\x80", std::wstring(L"\uFFFD\uFFFD\uFFFD")},
      {"lone surrogate in utf16",
       std::string("\xFF\xFE\x00\xD8"
                   "a\x00",
                   6),
       std::wstring(L"\uFFFDa")},
      {"odd utf16 length",
       std::string("\xFF\xFE"
                   "a\x00"
                   "b",
                   5),
       std::wstring(L"a\uFFFD")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ReaderPtr reader(TextReader::Create(WriteFile("damaged", row.bytes)));
    reader->SetConvertToLowerCase(false);
    EXPECT_EQ(reader->GetNextLine(), row.expected);
  }
  try {
    TextReader::Create(L"/nonexistent/folder/db.txt");
    FAIL() << "no exception";
  } catch (FileIOException& e) {
    EXPECT_EQ(e.GetErrorId(), ErrorId::kStreamReadFailed);
    EXPECT_EQ(e.GetPathName(), L"/nonexistent/folder/db.txt");
  }
}

TEST(TextReaderTest, CopiesReadOnTheirOwn) {
  const std::wstring path = WriteFile("copy", "one\ntwo\nthree\n");
  ReaderPtr reader(TextReader::Create(path));
  EXPECT_EQ(reader->GetNextLine(), L"one");
  // The copy is an object with a reference count of its own, starting at one whatever the source's
  // count is. That is why the single Release at the end returns 0.
  TextReader* copy = new TextReader(*reader);
  EXPECT_EQ(copy->GetFileName(), reader->GetFileName());
  EXPECT_EQ(copy->GetConvertToLowerCase(), reader->GetConvertToLowerCase());
  copy->SetConvertToLowerCase(false);
  EXPECT_TRUE(reader->GetConvertToLowerCase());
  // The copy starts where its source stood and moves on its own.
  EXPECT_EQ(copy->GetNextLine(), L"two");
  EXPECT_EQ(copy->GetNextLine(), L"three");
  EXPECT_EQ(reader->GetNextLine(), L"two");
  // Closing the copy must not close the file under the source, which still has its third line to
  // read.
  copy->Close();
  EXPECT_EQ(reader->GetNextLine(), L"three");
  EXPECT_EQ(copy->Release(), 0);
}

}  // namespace
}  // namespace Vyx
