// Raster images and what the zone locator's registration and preparation
// work with: Image (VyxImg20_8, platform/vyx/img/image.cc), the registration
// result MatchResult (VyxXDoc20_8, platform/vyx/xdoc/match_result.cc), the
// image-processing parameters and the thumbnail representations
// (VyxImgProc20_8, platform/vyx/imgproc/) and the rectangle CColRect
// (VyxImg20_8). Tested in tests/framework/image_test.cc and
// tests/platform/vyx/image_test.cc.
#ifndef FRAMEWORK_IMAGE_H_
#define FRAMEWORK_IMAGE_H_

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace Vyx {

// How sample values map to brightness (the values of the TIFF tag).
enum ePhotometricInterpretation : int32_t {
  PhotometricMinIsWhite = 0,  // 0 is white: a set bit of a bilevel image is black
  PhotometricMinIsBlack = 1,  // 0 is black: gray images
  PhotometricRGB = 2,
  PhotometricPalette = 3,
};

// Where an image's pixels came from.
enum eImageFileFormat : int32_t {
  ImageFileFormatNone = 0,  // made in memory
  ImageFileFormatPBM = 1,
  ImageFileFormatPGM = 2,
  ImageFileFormatTIFF = 3,
};

// How samples of one pixel are stored (the values of the TIFF tag).
enum ePlanarConfig : int32_t {
  PlanarConfigContiguous = 1,
  PlanarConfigSeparate = 2,
};

// The registration a match result was computed with; the values follow the
// zone locator's registration types.
enum RegType : int32_t {
  RegTypeNone = 0,
  RegTypeAuto = 1,  // against a template image
  RegTypeOCR = 2,   // against a sample document's recognised content
};

// A raster image: 1-bit bilevel (rows of ByteWidth bytes, the leftmost pixel
// in the most significant bit, a set bit black under PhotometricMinIsWhite)
// or 8-bit gray (one byte per pixel, 0 black under PhotometricMinIsBlack).
//
// Counted by references: Create gives one, AddRefCount adds one, Release
// destroys the image at the last one. Copies (construction and assignment)
// copy every member and share the pixels with the source (a change through
// one is seen through the other); the pixels go with the last image that
// shares them. A copy has its own reference count.
//
// Rectangles are given as left, top, width, height in pixels and are clipped
// to the image: parts outside are ignored, and a width or height below 1
// selects nothing.
class Image {
 public:
  static Image* Create();
  // Both return the count after the change.
  int32_t AddRefCount();
  int32_t Release();

  Image(const Image& other);
  Image& operator=(const Image& other);

  unsigned char* GetData() { return m_Data; }
  const unsigned char* GetData() const { return m_Data; }
  uint32_t GetImageWidth() const { return m_ImageWidth; }
  uint32_t GetImageHeight() const { return m_ImageHeight; }
  uint32_t GetByteWidth() const { return m_ByteWidth; }
  uint8_t GetBitsPerSample() const { return m_BitsPerSample; }
  uint8_t GetSamplesPerPixel() const { return m_SamplesPerPixel; }
  ePhotometricInterpretation GetPhotometricInterpretation() const {
    return m_PhotometricInterpretation;
  }
  eImageFileFormat GetImageFileFormat() const { return m_ImageFileFormat; }
  ePlanarConfig GetPlanarConfig() const { return m_PlanarConfig; }
  float GetXResolution() const { return m_XResolution; }
  float GetYResolution() const { return m_YResolution; }
  int32_t GetImageByteSize() const { return m_ImageByteSize; }
  void SetScalingFlags(int32_t flags) { m_ScalingFlags = flags; }
  std::wstring GetFileName() const { return m_FileName; }

  // Reads image `page` (0 = the first) of a Netpbm file: PBM (P1, P4) as a
  // bilevel image, PGM (P2, P5, maximum value up to 255, scaled to 0..255)
  // as a gray image. A file may hold several images one after another (one
  // page each). The resolution is 300 dpi unless a header comment
  // "# dpi <x> [<y>]" gives it (docs/pnm-image-format.md). Returns the number
  // of pages of the file. The image is replaced only on success; failures
  // throw ImageException: kImageFile (cannot open, not PBM/PGM, damaged or
  // truncated), kImagePage (no page of that index), kImageLayout (too
  // large).
  int Load(std::wstring path, int32_t page);

  // Gives the image new pixel storage of `byte_width` x `height` bytes
  // (`byte_width` 0: the smallest row size) and the given description.
  // Supported layouts: 1 bit or 8 bits per sample, one sample per pixel,
  // photometric MinIsWhite or MinIsBlack. `fill_white` fills the storage
  // with white; otherwise every byte is 0. A width or height of 0 gives an
  // image without pixels. Anything else, a row size below the smallest one,
  // or a storage size above 2^31 - 1 bytes throws ImageException kImageLayout
  // and leaves the image unchanged.
  void SetupImage(unsigned width, unsigned height, unsigned byte_width,
                  unsigned char bits_per_sample, unsigned char samples_per_pixel,
                  float x_resolution, float y_resolution,
                  ePhotometricInterpretation photometric, eImageFileFormat file_format,
                  ePlanarConfig planar_config, bool fill_white);
  // A white bilevel image (MinIsWhite) of that size and resolution.
  void CreateBinaryImage(unsigned width, unsigned height, float x_resolution,
                         float y_resolution);

  // Copies the `width` x `height` pixels at (`source_left`, `source_top`) of
  // `source` to (`left`, `top`) of this image. Pixels that fall outside this
  // image are dropped. Pixels of the rectangle whose source lies outside
  // `source` are made white when `blank_outside` is true and left as they are
  // otherwise. Between equal layouts the values are copied unchanged;
  // otherwise each pixel is copied as black or white (gray: black below half
  // brightness). `source` may be this image, and the rectangles may overlap.
  // A null source throws ImageException kImageLayout.
  void CopyRectSafe(Image* source, int32_t source_left, int32_t source_top, int32_t left,
                    int32_t top, int32_t width, int32_t height, bool blank_outside);
  // Makes the rectangle white.
  void EraseRect(int32_t left, int32_t top, int32_t width, int32_t height);
  // The share (0.0 to 1.0) of black pixels among the pixels of the rectangle
  // that lie inside the image; 0.0 when none does.
  double GetBlackness(int32_t left, int32_t top, int32_t width, int32_t height) const;

  // One pixel; coordinates outside the image read as white and are ignored
  // when set.
  bool IsBlack(uint32_t x, uint32_t y) const;
  void SetBlack(uint32_t x, uint32_t y, bool black);

 protected:
  Image() = default;
  virtual ~Image();

 private:
  unsigned char* m_Data = nullptr;
  uint32_t m_ImageWidth = 0;
  uint32_t m_ImageHeight = 0;
  uint32_t m_ByteWidth = 0;
  uint8_t m_BitsPerSample = 0;
  uint8_t m_SamplesPerPixel = 0;
  ePhotometricInterpretation m_PhotometricInterpretation = PhotometricMinIsWhite;
  eImageFileFormat m_ImageFileFormat = ImageFileFormatNone;
  ePlanarConfig m_PlanarConfig = PlanarConfigContiguous;
  float m_XResolution = 0.0f;
  float m_YResolution = 0.0f;
  int32_t m_ImageByteSize = 0;
  int32_t m_ScalingFlags = 0;
  int32_t m_RefCount = 1;
  std::wstring m_FileName;
  std::shared_ptr<unsigned char[]> m_Pixels;  // owns m_Data, shared by copies
};

// One region of the page that registration matched against the sample: its
// centre on the sample, the shift found, and the match confidence and
// blackness of the sample's and the page's region.
struct MatchRegion {
  int32_t CenterX = 0;
  int32_t CenterY = 0;
  int32_t ShiftX = 0;
  int32_t ShiftY = 0;
  double Confidence = 0.0;
  double BlacknessRef = 0.0;
  double BlacknessDoc = 0.0;
};

// How a page image maps onto a reference form, as registration found it.
// Counted by references: Create gives one, Release destroys it at the last
// one. Not copyable.
//
// The global correction is (available, skew angle in degrees, skew
// variance, horizontal and vertical stretch, their two variances, shift x,
// shift y); it defaults to "not available" with the identity values.
// ProjectCoordinates maps a point of the sample onto the page: when the
// correction is available it turns the point by the skew angle about the
// origin, stretches it horizontally and vertically, then adds the shift,
// rounding half away from zero (and limiting to the 32-bit range); otherwise
// the point stays. A null pointer leaves both values unchanged. The
// variances, the local vectors and the match regions are recorded for the
// caller; the projection does not use them.
class MatchResult {
 public:
  static MatchResult* Create();
  int32_t AddRefCount();
  int32_t Release();

  MatchResult(const MatchResult&) = delete;
  MatchResult& operator=(const MatchResult&) = delete;

  double GetMatchConfidence() const { return m_MatchConfidence; }
  void SetMatchConfidence(double confidence) { m_MatchConfidence = confidence; }
  const std::wstring& GetFilename() const { return m_Filename; }
  void SetFilename(const std::wstring& filename) { m_Filename = filename; }

  bool GetUseLocalVectors() const { return m_UseLocalVectors; }
  // The flag and the image size the local vectors refer to.
  void SetUseLocalVectors(bool use, int32_t image_width, int32_t image_height) {
    m_UseLocalVectors = use;
    m_LocalVectorWidth = image_width;
    m_LocalVectorHeight = image_height;
  }

  uint32_t GetMatchRegionCount() const { return static_cast<uint32_t>(m_MatchRegions.size()); }
  void AddMatchRegion(const MatchRegion& region);
  // Throws OutOfBoundsException kIndexOutOfRange for an index at or beyond
  // the count.
  const MatchRegion& GetMatchRegion(uint32_t index) const;

  void SetGlobalCorrectionAvailable(bool available) { m_GlobalCorrectionAvailable = available; }
  void SetGlobalCorrectionSkew(double skew, double skew_variance) {
    m_Skew = skew;
    m_SkewVariance = skew_variance;
  }
  void SetGlobalCorrectionStretch(double stretch_h, double stretch_v, double h_variance,
                                  double v_variance) {
    m_StretchH = stretch_h;
    m_StretchV = stretch_v;
    m_HStretchVariance = h_variance;
    m_VStretchVariance = v_variance;
  }
  void SetGlobalCorrectionShift(int32_t shift_x, int32_t shift_y) {
    m_ShiftCorrectionX = shift_x;
    m_ShiftCorrectionY = shift_y;
  }
  void GetGlobalCorrection(bool& available, double& skew1, double& skew2, double& stretch1,
                           double& stretch2, double& stretch3, double& stretch4, int32_t& shift1,
                           int32_t& shift2) const {
    available = m_GlobalCorrectionAvailable;
    skew1 = m_Skew;
    skew2 = m_SkewVariance;
    stretch1 = m_StretchH;
    stretch2 = m_StretchV;
    stretch3 = m_HStretchVariance;
    stretch4 = m_VStretchVariance;
    shift1 = m_ShiftCorrectionX;
    shift2 = m_ShiftCorrectionY;
  }

  RegType GetUsedRegMode() const { return m_UsedRegMode; }
  void SetUsedRegMode(RegType mode) { m_UsedRegMode = mode; }

  void ProjectCoordinates(int32_t* x, int32_t* y) const;
  void ProjectCoordinates(int32_t& x, int32_t& y) const { ProjectCoordinates(&x, &y); }

 protected:
  MatchResult() = default;
  ~MatchResult() = default;

 private:
  double m_MatchConfidence = 0.0;
  [[maybe_unused]] double m_RotationAngle = 0.0;
  std::wstring m_Filename;
  [[maybe_unused]] int32_t m_ShiftX = 0;
  [[maybe_unused]] int32_t m_ShiftY = 0;
  [[maybe_unused]] int32_t m_CenterX = 0;
  [[maybe_unused]] int32_t m_CenterY = 0;
  int32_t m_LocalVectorWidth = 0;
  int32_t m_LocalVectorHeight = 0;
  [[maybe_unused]] double m_ScaleX = 1.0;
  [[maybe_unused]] double m_ScaleY = 1.0;
  [[maybe_unused]] bool m_Rotated = false;
  bool m_UseLocalVectors = false;
  std::vector<MatchRegion> m_MatchRegions;
  bool m_GlobalCorrectionAvailable = false;
  double m_Skew = 0.0;
  double m_SkewVariance = 0.0;
  double m_StretchH = 1.0;
  double m_StretchV = 1.0;
  double m_HStretchVariance = 1.0;
  double m_VStretchVariance = 1.0;
  int32_t m_ShiftCorrectionX = 0;
  int32_t m_ShiftCorrectionY = 0;
  RegType m_UsedRegMode = RegTypeNone;
  int32_t m_RefCount = 0;
};

// Parameters and lookup tables of the image-processing routines. Counted by
// references: Create gives one, Release destroys it at the last one. Not
// copyable (it owns its tables).
//
// Tables, built by the constructor and owned by the object:
//   SumTable0[b], b = 0..255: the number of set bits of byte b (black pixels
//     of a packed bilevel byte).
//   SumTable1[v], v = 0..255: gray value v quantised to 0..MaxVal,
//     (v * MaxVal + 127) / 255.
//   TrigTable[k], k = 0..MaxTics-1: two doubles, the cosine and the sine of
//     k x 90 / MaxTics degrees.
// A block width, block height or MaxTics of 0 throws ImageException
// kImageLayout.
class ImgProcParams {
 public:
  // Null only when memory runs out.
  static ImgProcParams* Create(unsigned char max_val = 255, unsigned char block_width = 1,
                               unsigned char block_height = 1, unsigned char max_tics = 1,
                               unsigned char clips = 5);
  explicit ImgProcParams(unsigned char max_val = 255, unsigned char block_width = 1,
                         unsigned char block_height = 1, unsigned char max_tics = 1,
                         unsigned char clips = 5);
  ImgProcParams(const ImgProcParams&) = delete;
  ImgProcParams& operator=(const ImgProcParams&) = delete;

  int32_t AddRefCount();
  int32_t Release();

  unsigned char GetMaxVal() const { return m_MaxVal; }
  unsigned char GetBlockWidth() const { return m_BlockWidth; }
  unsigned char GetBlockHeight() const { return m_BlockHeight; }
  unsigned char GetMaxTics() const { return m_MaxTics; }
  unsigned char GetClips() const { return m_Clips; }
  const uint16_t* GetSumTable0() const { return m_SumTable0; }
  const uint16_t* GetSumTable1() const { return m_SumTable1; }
  double** GetTrigTable() const { return m_TrigTable; }

 protected:
  ~ImgProcParams();

 private:
  unsigned char m_MaxVal;
  unsigned char m_BlockWidth;
  unsigned char m_BlockHeight;
  unsigned char m_MaxTics;
  unsigned char m_Clips;
  const uint16_t* m_SumTable0 = nullptr;
  const uint16_t* m_SumTable1 = nullptr;
  double** m_TrigTable = nullptr;

  int32_t m_RefCount = 1;
  std::vector<uint16_t> m_SumStorage0;
  std::vector<uint16_t> m_SumStorage1;
  std::vector<double> m_TrigValues;
  std::vector<double*> m_TrigRows;
};

// Compact description of a page image for quick comparison. Counted by
// references: Create gives one (every value 0), Release destroys it at the
// last one. Copies copy every value and have their own count.
class ImageThumbnailRep {
 public:
  static ImageThumbnailRep* Create();
  int32_t AddRefCount();
  int32_t Release();

  ImageThumbnailRep(const ImageThumbnailRep& other) { CopyValues(other); }
  ImageThumbnailRep& operator=(const ImageThumbnailRep& other) {
    CopyValues(other);
    return *this;
  }

 protected:
  ImageThumbnailRep() = default;
  virtual ~ImageThumbnailRep();

 private:
  void CopyValues(const ImageThumbnailRep& other);

  float m_ScaleX = 0.0f;
  float m_ScaleY = 0.0f;
  uint16_t m_Cells[8] = {};
  uint8_t m_Bytes[5] = {};
  int32_t m_Values[3] = {};
  uint8_t m_Flags[3] = {};
  int32_t m_Tag = 0;

  int32_t m_RefCount = 1;
};

// Compact description of a class (of its sample images) for quick
// comparison; counted and copied like ImageThumbnailRep.
class ClassThumbnailRep {
 public:
  static ClassThumbnailRep* Create();
  int32_t AddRefCount();
  int32_t Release();

  ClassThumbnailRep(const ClassThumbnailRep& other) { CopyValues(other); }
  ClassThumbnailRep& operator=(const ClassThumbnailRep& other) {
    CopyValues(other);
    return *this;
  }

 protected:
  ClassThumbnailRep() = default;
  virtual ~ClassThumbnailRep();

 private:
  void CopyValues(const ClassThumbnailRep& other);

  uint8_t m_Kind = 0;
  uint16_t m_Cells[8] = {};
  int32_t m_Values[4] = {};

  int32_t m_RefCount = 1;
};

inline void ImageThumbnailRep::CopyValues(const ImageThumbnailRep& other) {
  // Every value but the reference count.
  m_ScaleX = other.m_ScaleX;
  m_ScaleY = other.m_ScaleY;
  std::copy(std::begin(other.m_Cells), std::end(other.m_Cells), m_Cells);
  std::copy(std::begin(other.m_Bytes), std::end(other.m_Bytes), m_Bytes);
  std::copy(std::begin(other.m_Values), std::end(other.m_Values), m_Values);
  std::copy(std::begin(other.m_Flags), std::end(other.m_Flags), m_Flags);
  m_Tag = other.m_Tag;
}

inline void ClassThumbnailRep::CopyValues(const ClassThumbnailRep& other) {
  // Every value but the reference count.
  m_Kind = other.m_Kind;
  std::copy(std::begin(other.m_Cells), std::end(other.m_Cells), m_Cells);
  std::copy(std::begin(other.m_Values), std::end(other.m_Values), m_Values);
}

// A rectangle whose four values are -1 ("not set") until given.
class CColRect {
 public:
  CColRect() = default;
  CColRect(const CColRect&) = default;
  CColRect& operator=(const CColRect&) = default;
  virtual ~CColRect();

  int32_t left = -1;
  int32_t top = -1;
  int32_t right = -1;
  int32_t bottom = -1;
};

}  // namespace Vyx

#endif  // FRAMEWORK_IMAGE_H_
