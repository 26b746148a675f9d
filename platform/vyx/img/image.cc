// The raster image: storage, reference counting and the pixel operations of
// the zone locator (rectangle copy, erase, blackness), and the image
// library's exception texts.
#include "framework/image.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

#include "framework/error_ids.h"
#include "framework/exceptions.h"

namespace Vyx {

namespace {

// A rectangle clipped to an image: the pixels x0 <= x < x1, y0 <= y < y1.
struct Span {
  int64_t x0, y0, x1, y1;
  // A span whose upper edge does not lie beyond its lower edge holds no pixels, which is also what
  // Clip yields for a rectangle wholly outside the image.
  bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

// Cuts a rectangle down to the image. With left -5 and width 20 on an image 100 wide, x runs from
// 0 up to but not including 15. The edges are summed in 64 bits, since left plus width may exceed
// the 32-bit range.
Span Clip(int32_t left, int32_t top, int32_t width, int32_t height, uint32_t image_width,
          uint32_t image_height) {
  if (width <= 0 || height <= 0) return Span{0, 0, 0, 0};
  return Span{std::max<int64_t>(left, 0), std::max<int64_t>(top, 0),
              std::min<int64_t>(int64_t{left} + width, image_width),
              std::min<int64_t>(int64_t{top} + height, image_height)};
}

}  // namespace

ImageException::~ImageException() = default;

std::wstring ImageException::GetErrorDescription() {
  return ComposeDescription(L"Image error", L"");
}

ImgThumbrepUnsupportedFeatureException::~ImgThumbrepUnsupportedFeatureException() = default;

std::wstring ImgThumbrepUnsupportedFeatureException::GetErrorDescription() {
  return ComposeDescription(L"Thumbnail feature not supported", L"");
}

CColRect::~CColRect() = default;

Image* Image::Create() { return new Image(); }

int32_t Image::AddRefCount() { return ++m_RefCount; }

int32_t Image::Release() {
  // The count is copied to a local because m_RefCount no longer exists after the delete. The
  // object must not be used once this returns zero or less.
  const int32_t count = --m_RefCount;
  if (count <= 0) delete this;
  return count;
}

// Shares the pixel buffer instead of duplicating it: drawing into one image shows in the other
// until SetupImage gives one of them a new buffer. The copy starts with a reference count of its
// own, whatever the source's count is.
Image::Image(const Image& other)
    : m_Data(other.m_Data),
      m_ImageWidth(other.m_ImageWidth),
      m_ImageHeight(other.m_ImageHeight),
      m_ByteWidth(other.m_ByteWidth),
      m_BitsPerSample(other.m_BitsPerSample),
      m_SamplesPerPixel(other.m_SamplesPerPixel),
      m_PhotometricInterpretation(other.m_PhotometricInterpretation),
      m_ImageFileFormat(other.m_ImageFileFormat),
      m_PlanarConfig(other.m_PlanarConfig),
      m_XResolution(other.m_XResolution),
      m_YResolution(other.m_YResolution),
      m_ImageByteSize(other.m_ImageByteSize),
      m_ScalingFlags(other.m_ScalingFlags),
      m_RefCount(1),
      m_FileName(other.m_FileName),
      m_Pixels(other.m_Pixels) {}

Image& Image::operator=(const Image& other) {
  // Everything but the reference count, which belongs to this object.
  m_Pixels = other.m_Pixels;
  // m_Data is a plain pointer into the buffer that m_Pixels keeps alive, so the two must be
  // replaced together.
  m_Data = other.m_Data;
  m_ImageWidth = other.m_ImageWidth;
  m_ImageHeight = other.m_ImageHeight;
  m_ByteWidth = other.m_ByteWidth;
  m_BitsPerSample = other.m_BitsPerSample;
  m_SamplesPerPixel = other.m_SamplesPerPixel;
  m_PhotometricInterpretation = other.m_PhotometricInterpretation;
  m_ImageFileFormat = other.m_ImageFileFormat;
  m_PlanarConfig = other.m_PlanarConfig;
  m_XResolution = other.m_XResolution;
  m_YResolution = other.m_YResolution;
  m_ImageByteSize = other.m_ImageByteSize;
  m_ScalingFlags = other.m_ScalingFlags;
  m_FileName = other.m_FileName;
  return *this;
}

// The shared pointer frees the pixel buffer when the last image using it goes away.
Image::~Image() = default;

// Validates and allocates before changing a member, so if it throws the image keeps its old
// contents. On success it starts a new buffer, and images that shared the old one keep it.
void Image::SetupImage(unsigned width, unsigned height, unsigned byte_width,
                       unsigned char bits_per_sample, unsigned char samples_per_pixel,
                       float x_resolution, float y_resolution,
                       ePhotometricInterpretation photometric, eImageFileFormat file_format,
                       ePlanarConfig planar_config, bool fill_white) {
  if ((bits_per_sample != 1 && bits_per_sample != 8) || samples_per_pixel != 1) {
    throw ImageException(ErrorId::kImageLayout,
                         L"Only 1-bit and 8-bit images of one sample per pixel are supported.");
  }
  if (photometric != PhotometricMinIsWhite && photometric != PhotometricMinIsBlack) {
    throw ImageException(ErrorId::kImageLayout,
                         L"Only black-and-white and gray photometric interpretations are "
                         L"supported.");
  }
  // Bytes needed for one row, rounded up: 10 pixels take 2 bytes at 1 bit and 10 bytes at 8 bits.
  // A byte_width of 0 selects this size; a larger one adds padding at the end of the row.
  const uint64_t smallest_row = (uint64_t{width} * bits_per_sample + 7) / 8;
  const uint64_t row = byte_width == 0 ? smallest_row : byte_width;
  if (row < smallest_row) {
    throw ImageException(ErrorId::kImageLayout, L"The row size is too small for the width.");
  }
  const uint64_t size = width == 0 || height == 0 ? 0 : row * height;
  // m_ImageByteSize is a signed 32-bit field, so a larger size could not be stored. The product
  // itself is computed in 64 bits and does not wrap.
  if (size > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
    throw ImageException(ErrorId::kImageLayout, L"The image is too large.");
  }

  std::shared_ptr<unsigned char[]> pixels;
  if (size > 0) {
    pixels.reset(new unsigned char[size]);
    // White is the zero value except for gray with 0 as black.
    const bool white_is_zero = photometric == PhotometricMinIsWhite;
    // Without fill_white the buffer is zeroed, which is still white under PhotometricMinIsWhite
    // and black under PhotometricMinIsBlack.
    const unsigned char fill = fill_white && !white_is_zero ? 0xFF : 0x00;
    std::memset(pixels.get(), fill, size);
  }

  m_Pixels = std::move(pixels);
  m_Data = m_Pixels.get();
  // An image with one zero dimension gets both set to zero. The bounds checks then refuse all
  // coordinates, which keeps the null m_Data from being read.
  m_ImageWidth = size == 0 ? 0 : width;
  m_ImageHeight = size == 0 ? 0 : height;
  m_ByteWidth = static_cast<uint32_t>(row);
  m_BitsPerSample = bits_per_sample;
  m_SamplesPerPixel = samples_per_pixel;
  m_PhotometricInterpretation = photometric;
  m_ImageFileFormat = file_format;
  m_PlanarConfig = planar_config;
  m_XResolution = x_resolution;
  m_YResolution = y_resolution;
  m_ImageByteSize = static_cast<int32_t>(size);
  m_FileName.clear();
}

void Image::CreateBinaryImage(unsigned width, unsigned height, float x_resolution,
                              float y_resolution) {
  SetupImage(width, height, 0, 1, 1, x_resolution, y_resolution, PhotometricMinIsWhite,
             ImageFileFormatNone, PlanarConfigContiguous, true);
}

bool Image::IsBlack(uint32_t x, uint32_t y) const {
  // Pixels outside the image count as not black.
  if (x >= m_ImageWidth || y >= m_ImageHeight) return false;
  const unsigned char* row = m_Data + size_t{y} * m_ByteWidth;
  if (m_BitsPerSample == 1) {
    // The leftmost pixel is the highest bit of its byte. For x = 10 that is byte 1, shifted right
    // by 5.
    const bool set = (row[x >> 3] >> (7 - (x & 7))) & 1;
    return m_PhotometricInterpretation == PhotometricMinIsWhite ? set : !set;
  }
  const unsigned char value = row[x];
  // Gray is split in the middle: with 0 as black, 127 is black and 128 is not; with 0 as white,
  // 128 and above are black.
  return m_PhotometricInterpretation == PhotometricMinIsBlack ? value < 128 : value >= 128;
}

void Image::SetBlack(uint32_t x, uint32_t y, bool black) {
  // Writes outside the image are ignored.
  if (x >= m_ImageWidth || y >= m_ImageHeight) return;
  unsigned char* row = m_Data + size_t{y} * m_ByteWidth;
  if (m_BitsPerSample == 1) {
    const bool set = m_PhotometricInterpretation == PhotometricMinIsWhite ? black : !black;
    // The mask counterpart of the shift in IsBlack: x = 10 gives 0x20 in byte 1. The other seven
    // pixels of the byte stay unchanged.
    const auto mask = static_cast<unsigned char>(0x80u >> (x & 7));
    if (set) {
      row[x >> 3] |= mask;
    } else {
      row[x >> 3] &= static_cast<unsigned char>(~mask);
    }
    return;
  }
  // Gray pixels are set to one of the two extremes, so no intermediate level is produced here.
  const bool zero = m_PhotometricInterpretation == PhotometricMinIsBlack ? black : !black;
  row[x] = zero ? 0x00 : 0xFF;
}

void Image::CopyRectSafe(Image* source, int32_t source_left, int32_t source_top, int32_t left,
                         int32_t top, int32_t width, int32_t height, bool blank_outside) {
  if (source == nullptr) {
    throw ImageException(ErrorId::kImageLayout, L"No source image to copy from.");
  }
  // Only the target rectangle is clipped here; the source is tested pixel by pixel below, because
  // its outside pixels may have to be blanked. An image without pixels yields an empty span and
  // returns.
  const Span target = Clip(left, top, width, height, m_ImageWidth, m_ImageHeight);
  if (target.Empty()) return;

  // Reading from pixels this copy writes would read values already changed:
  // take the source from a snapshot of its own.
  Image snapshot(*source);
  // Compares buffers, not objects, so it also catches two images that share pixels through a copy.
  // Otherwise the snapshot just shares the source's buffer and costs no pixel copy.
  if (source->m_Data != nullptr && source->m_Data == m_Data) {
    std::shared_ptr<unsigned char[]> copy(new unsigned char[size_t(m_ImageByteSize)]);
    std::memcpy(copy.get(), m_Data, size_t(m_ImageByteSize));
    snapshot.m_Pixels = std::move(copy);
    snapshot.m_Data = snapshot.m_Pixels.get();
  }
  const Image& from = snapshot;
  // Raw gray values mean the same in both images only if depth and photometric interpretation
  // agree.
  const bool same_layout = from.m_BitsPerSample == m_BitsPerSample &&
                           from.m_PhotometricInterpretation == m_PhotometricInterpretation;

  for (int64_t y = target.y0; y < target.y1; ++y) {
    // Maps back from the unclipped corner, so clipping does not shift the picture: with left -3
    // and source_left 0, target column 0 takes source column 3. The 64-bit type lets the result go
    // negative and be tested.
    const int64_t sy = y - top + source_top;
    const bool row_inside = sy >= 0 && sy < from.m_ImageHeight;
    for (int64_t x = target.x0; x < target.x1; ++x) {
      const int64_t sx = x - left + source_left;
      const auto tx = static_cast<uint32_t>(x);
      const auto ty = static_cast<uint32_t>(y);
      if (!row_inside || sx < 0 || sx >= from.m_ImageWidth) {
        // With blank_outside the target pixel turns white where the source has none; otherwise it
        // keeps its old value.
        if (blank_outside) SetBlack(tx, ty, false);
        continue;
      }
      const auto fx = static_cast<uint32_t>(sx);
      const auto fy = static_cast<uint32_t>(sy);
      if (same_layout && m_BitsPerSample == 8) {
        // Copies the gray level itself. The other branch reduces it to black or white, so a level
        // of 100 with 0 as black arrives as full black.
        m_Data[size_t{ty} * m_ByteWidth + tx] = from.m_Data[size_t{fy} * from.m_ByteWidth + fx];
      } else {
        // Bilevel of one convention, or a change of layout: black or white.
        SetBlack(tx, ty, from.IsBlack(fx, fy));
      }
    }
  }
}

void Image::EraseRect(int32_t left, int32_t top, int32_t width, int32_t height) {
  const Span span = Clip(left, top, width, height, m_ImageWidth, m_ImageHeight);
  if (span.Empty()) return;
  if (m_BitsPerSample == 8) {
    const unsigned char white = m_PhotometricInterpretation == PhotometricMinIsBlack ? 0xFF : 0x00;
    for (int64_t y = span.y0; y < span.y1; ++y) {
      // Fills row by row, because the rectangle may be narrower than the image and rows may carry
      // padding.
      std::memset(m_Data + size_t(y) * m_ByteWidth + size_t(span.x0), white,
                  size_t(span.x1 - span.x0));
    }
    return;
  }
  for (int64_t y = span.y0; y < span.y1; ++y) {
    for (int64_t x = span.x0; x < span.x1; ++x) {
      // One-bit pixels are cleared singly, since the rectangle may begin or end inside a byte
      // whose other pixels must stay.
      SetBlack(static_cast<uint32_t>(x), static_cast<uint32_t>(y), false);
    }
  }
}

double Image::GetBlackness(int32_t left, int32_t top, int32_t width, int32_t height) const {
  const Span span = Clip(left, top, width, height, m_ImageWidth, m_ImageHeight);
  // Also keeps the division below from having a zero area.
  if (span.Empty()) return 0.0;
  uint64_t black = 0;
  for (int64_t y = span.y0; y < span.y1; ++y) {
    for (int64_t x = span.x0; x < span.x1; ++x) {
      if (IsBlack(static_cast<uint32_t>(x), static_cast<uint32_t>(y))) ++black;
    }
  }
  // The share refers to the clipped area, not the requested one: a 10 by 10 rectangle with left -5
  // covers 50 pixels, and 20 black ones give 0.4. The sides are converted before multiplying, so
  // the product is formed in floating point.
  const double area = static_cast<double>(span.x1 - span.x0) * static_cast<double>(span.y1 - span.y0);
  return static_cast<double>(black) / area;
}

}  // namespace Vyx
