// Image::Load: Netpbm PBM and PGM files, several pages one after another,
// with the resolution taken from a "# dpi" header comment
// (docs/pnm-image-format.md).
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/error_ids.h"
#include "framework/exceptions.h"
#include "framework/image.h"
#include "platform/vyx/base/file_path.h"

namespace Vyx {

namespace {

// Reads the whole file into memory, walks its images in order and copies the wanted one into an
// Image. Image::Load drives one PnmReader, whose methods share a read position, so the calls must
// follow the file: ReadHeader, ReadPixels, then AtEnd before the next header. Images that are not
// wanted are still read to their end, because the next one starts there and Load returns the page
// count.
constexpr float kDefaultResolution = 300.0f;

bool IsSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' ||
                                       c == '\v' || c == '\f'; }

// The header of one image of the file.
struct Header {
  char kind = 0;  // '1', '2', '4' or '5'
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t max_value = 1;
  float x_resolution = kDefaultResolution;
  float y_resolution = kDefaultResolution;
};

// A cursor over the bytes of the file. It keeps references to the bytes and the path, so both must
// outlive it.
class PnmReader {
 public:
  PnmReader(const std::vector<unsigned char>& bytes, const std::wstring& path)
      : m_Bytes(bytes), m_Path(path) {}

  // Skips white space and comments first, so that trailing line ends do not count as another page.
  // Any other byte left over makes this false and has to start a new header.
  bool AtEnd() {
    SkipSpace(nullptr);
    return m_Pos >= m_Bytes.size();
  }

  // The position must be at the 'P' itself: nothing is skipped first, so an empty file or one that
  // starts with a blank fails.
  Header ReadHeader() {
    Header header;
    if (m_Pos + 2 > m_Bytes.size() || m_Bytes[m_Pos] != 'P') Fail(L"not a PBM or PGM file");
    header.kind = static_cast<char>(m_Bytes[m_Pos + 1]);
    if (header.kind != '1' && header.kind != '2' && header.kind != '4' && header.kind != '5') {
      Fail(L"not a PBM or PGM file (only P1, P2, P4 and P5 are read)");
    }
    m_Pos += 2;
    // Passing the header lets a dpi comment before any of these numbers set the resolution; a
    // later one replaces an earlier one.
    header.width = ReadNumber(&header);
    header.height = ReadNumber(&header);
    if (header.kind == '2' || header.kind == '5') {
      header.max_value = ReadNumber(&header);
      if (header.max_value == 0) Fail(L"a gray maximum of 0");
      if (header.max_value > 255) Fail(L"16-bit gray images are not read");
    }
    if (header.width == 0 || header.height == 0) Fail(L"an image without pixels");
    if (header.kind == '4' || header.kind == '5') {
      // Exactly one white-space character separates the header from the data.
      if (m_Pos >= m_Bytes.size() || !IsSpace(m_Bytes[m_Pos])) Fail(L"a damaged header");
      // Only one byte is skipped, as the first pixel byte may itself look like white space or '#':
      // a gray value of 32 is a blank.
      ++m_Pos;
    }
    return header;
  }

  // Fails unless the rest of the file can hold the pixels the header
  // announces (raw formats: their exact size; plain formats: at least one
  // character per pixel), so no storage is made for data that is not there.
  void CheckSize(const Header& header) const {
    const uint64_t count = uint64_t{header.width} * header.height;
    const uint64_t needed = header.kind == '4' ? (uint64_t{header.width} + 7) / 8 * header.height
                                               : count;
    if (needed > m_Bytes.size() - m_Pos) Fail(L"truncated pixel data");
  }

  // Reads the pixels of an image into `image` (already set up for it), or
  // steps over them when `image` is null.
  void ReadPixels(const Header& header, Image* image) {
    // After this check the raw cases can index from m_Pos without a test per byte. The plain case
    // still tests, since white space and longer numbers use up bytes too.
    CheckSize(header);
    const uint64_t count = uint64_t{header.width} * header.height;
    switch (header.kind) {
      case '4': {
        const uint64_t row = (header.width + 7) / 8;
        if (image != nullptr) {
          // For width 10 a row has 2 bytes and pad is 6, so keep is 0xC0: the two high bits of the
          // last byte are pixels, the six low ones padding.
          const unsigned pad = static_cast<unsigned>(row * 8 - header.width);
          const auto keep = static_cast<unsigned char>(0xFF << pad);
          for (uint32_t y = 0; y < header.height; ++y) {
            unsigned char* target = image->GetData() + size_t{y} * image->GetByteWidth();
            const unsigned char* from = m_Bytes.data() + m_Pos + y * row;
            std::copy(from, from + row, target);
            target[row - 1] &= keep;  // padding bits stay white
          }
        }
        m_Pos += row * header.height;
        return;
      }
      case '5': {
        for (uint64_t i = 0; i < count; ++i) {
          const unsigned value = m_Bytes[m_Pos + i];
          // Also tested for images that are stepped over, so a bad value on any page fails the
          // load.
          if (value > header.max_value) Fail(L"a gray value above the maximum");
          if (image != nullptr) {
            image->GetData()[(i / header.width) * image->GetByteWidth() + i % header.width] =
                Scale(value, header.max_value);
          }
        }
        m_Pos += count;
        return;
      }
      default: {
        for (uint64_t i = 0; i < count; ++i) {
          const uint32_t x = static_cast<uint32_t>(i % header.width);
          const uint32_t y = static_cast<uint32_t>(i / header.width);
          if (header.kind == '1') {
            // Plain bilevel digits may stand without blanks between them, so one character is
            // taken per pixel; ReadNumber would take 0110 as one number.
            SkipSpace(nullptr);
            if (m_Pos >= m_Bytes.size()) Fail(L"truncated pixel data");
            const unsigned char c = m_Bytes[m_Pos++];
            if (c != '0' && c != '1') Fail(L"a bilevel pixel that is neither 0 nor 1");
            // White pixels are not written, so the image has to come in white.
            if (image != nullptr && c == '1') image->SetBlack(x, y, true);
          } else {
            const uint32_t value = ReadNumber(nullptr);
            if (value > header.max_value) Fail(L"a gray value above the maximum");
            if (image != nullptr) {
              image->GetData()[size_t{y} * image->GetByteWidth() + x] =
                  Scale(value, header.max_value);
            }
          }
        }
        return;
      }
    }
  }

  [[noreturn]] void Fail(const std::wstring& what) const {
    throw ImageException(ErrorId::kImageFile, L"Cannot read the image file " + m_Path + L": " + what);
  }

 private:
  // Maps 0..max_value to 0..255, rounding to the nearest: 50 of 100 gives (12750 + 50) / 100 =
  // 128. Needs max_value above 0 and value no larger than it, so that the result fits a byte.
  static unsigned char Scale(uint32_t value, uint32_t max_value) {
    return static_cast<unsigned char>((value * 255 + max_value / 2) / max_value);
  }

  // Skips white space and comments; a "# dpi <x> [<y>]" comment sets the
  // resolution of `header` when one is given.
  void SkipSpace(Header* header) {
    while (m_Pos < m_Bytes.size()) {
      const unsigned char c = m_Bytes[m_Pos];
      if (IsSpace(c)) {
        ++m_Pos;
      } else if (c == '#') {
        size_t end = m_Pos;
        while (end < m_Bytes.size() && m_Bytes[end] != '\n' && m_Bytes[end] != '\r') ++end;
        if (header != nullptr) ReadResolution(std::string(m_Bytes.begin() + m_Pos + 1,
                                                          m_Bytes.begin() + end), header);
        m_Pos = end;
      } else {
        return;
      }
    }
  }

  // "dpi 200 100" gives 200 by 100; with "dpi 200", or a second number not above 0, both become
  // 200. A comment without dpi and a positive number leaves the header as it was.
  static void ReadResolution(const std::string& comment, Header* header) {
    float x = 0.0f;
    float y = 0.0f;
    char word[4] = {};
    const int fields = std::sscanf(comment.c_str(), " %3s %f %f", word, &x, &y);
    if (fields < 2 || std::string(word) != "dpi" || !(x > 0.0f)) return;
    header->x_resolution = x;
    header->y_resolution = fields == 3 && y > 0.0f ? y : x;
  }

  uint32_t ReadNumber(Header* header) {
    SkipSpace(header);
    if (m_Pos >= m_Bytes.size() || !std::isdigit(m_Bytes[m_Pos])) {
      Fail(m_Pos >= m_Bytes.size() ? L"truncated" : L"a damaged header or pixel value");
    }
    uint64_t value = 0;
    while (m_Pos < m_Bytes.size() && std::isdigit(m_Bytes[m_Pos])) {
      value = value * 10 + (m_Bytes[m_Pos++] - '0');
      // Tested after each digit, so the 64-bit value cannot wrap however long the number is.
      if (value > 0xFFFFFFFFu) Fail(L"a number out of range");
    }
    return static_cast<uint32_t>(value);
  }

  const std::vector<unsigned char>& m_Bytes;
  const std::wstring& m_Path;
  size_t m_Pos = 0;
};

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

std::vector<unsigned char> ReadWholeFile(const std::wstring& path) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(NativePath(path).c_str(), "rb"));
  if (!file) throw ImageException(ErrorId::kImageFile, L"Cannot open the image file " + path);
  std::vector<unsigned char> bytes;
  unsigned char chunk[65536];
  for (;;) {
    const size_t count = std::fread(chunk, 1, sizeof chunk, file.get());
    bytes.insert(bytes.end(), chunk, chunk + count);
    // A short count means the end of the file or an error; ferror below tells them apart.
    if (count < sizeof chunk) break;
  }
  if (std::ferror(file.get())) {
    throw ImageException(ErrorId::kImageFile, L"Cannot read the image file " + path);
  }
  return bytes;
}

}  // namespace

// Pages count from 0. A negative page or one past the end matches nothing and is reported after
// the whole file is read.
int Image::Load(std::wstring path, int32_t page) {
  const std::vector<unsigned char> bytes = ReadWholeFile(path);
  PnmReader reader(bytes, path);
  // Filled apart from *this, so a failure on any page leaves the image as it was.
  Image loaded;
  bool found = false;
  int pages = 0;
  do {
    const Header header = reader.ReadHeader();
    Image* target = nullptr;
    if (pages == page) {
      // ReadPixels makes this check too, but only after SetupImage has been given the size.
      reader.CheckSize(header);
      const bool bilevel = header.kind == '1' || header.kind == '4';
      loaded.SetupImage(header.width, header.height, 0, bilevel ? 1 : 8, 1,
                        header.x_resolution, header.y_resolution,
                        bilevel ? PhotometricMinIsWhite : PhotometricMinIsBlack,
                        bilevel ? ImageFileFormatPBM : ImageFileFormatPGM,
                        PlanarConfigContiguous, true);
      target = &loaded;
      found = true;
    }
    reader.ReadPixels(header, target);
    ++pages;
  } while (!reader.AtEnd());

  if (!found) {
    throw ImageException(ErrorId::kImagePage, L"The image file " + path + L" has " +
                                                  std::to_wstring(pages) + L" page(s), no page " +
                                                  std::to_wstring(page));
  }
  loaded.m_FileName = path;
  *this = loaded;
  return pages;
}

}  // namespace Vyx
