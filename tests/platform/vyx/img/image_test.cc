// Image storage and pixel operations: layouts, clipping rectangle copy,
// erase, blackness, and reading PBM/PGM pages with every kind of damage.
#include "framework/image.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "framework/error_ids.h"
#include "framework/exceptions.h"
#include "platform/vyx/base/xml_text.h"

namespace Vyx {
namespace {

// Images are compared as pictures: one string per row, '#' black, '.' white.
using Picture = std::vector<std::string>;

// Releases the image when the test ends.
struct ImageHolder {
  // The holder owns the reference that Create returns and gives it back in the destructor, so the
  // image is also released when FAIL or an exception leaves the test early.
  Image* image = Image::Create();
  ~ImageHolder() { image->Release(); }
  Image* operator->() const { return image; }
};

// The image must already have its size, because SetBlack ignores pixels outside it. White pixels
// are written as well as black ones, so the earlier content under the picture does not matter.
void Draw(Image* image, const Picture& picture) {
  for (uint32_t y = 0; y < picture.size(); ++y) {
    for (uint32_t x = 0; x < picture[y].size(); ++x) image->SetBlack(x, y, picture[y][x] == '#');
  }
}

// Starts from an all-white picture and marks the black pixels. Going through IsBlack makes the
// result independent of the storage layout, so binary and gray images can be compared with the
// same pictures.
Picture Look(const Image& image) {
  Picture picture(image.GetImageHeight(), std::string(image.GetImageWidth(), '.'));
  for (uint32_t y = 0; y < image.GetImageHeight(); ++y) {
    for (uint32_t x = 0; x < image.GetImageWidth(); ++x) {
      if (image.IsBlack(x, y)) picture[y][x] = '#';
    }
  }
  return picture;
}

// The width comes from the first row, so the picture needs at least one row and all rows should be
// equally long.
void MakeBinary(Image* image, const Picture& picture) {
  image->CreateBinaryImage(static_cast<unsigned>(picture[0].size()),
                           static_cast<unsigned>(picture.size()), 300.0f, 300.0f);
  Draw(image, picture);
}

TEST(ImageTest, SetupImageAcceptsOnlySupportedLayouts) {
  struct Case {
    const char* name;
    // A byte_width of 0 asks for the smallest row that fits. Otherwise it must hold the pixels: 17
    // pixels need 3 bytes at 1 bit and 17 bytes at 8 bits, so 2 and 16 are refused. The two size
    // cases would wrap in 32 bits: 65536 x 65536 is 2^32, which becomes 0, so the size has to be
    // computed in a wider type.
    unsigned width, height, byte_width;
    unsigned char bits, samples;
    ePhotometricInterpretation photometric;
  } const cases[] = {
      {"4 bits", 10, 10, 0, 4, 1, PhotometricMinIsBlack},
      {"three samples", 10, 10, 0, 8, 3, PhotometricRGB},
      {"palette", 10, 10, 0, 8, 1, PhotometricPalette},
      {"row too small for 1 bit", 17, 10, 2, 1, 1, PhotometricMinIsWhite},
      {"row too small for 8 bits", 17, 10, 16, 8, 1, PhotometricMinIsBlack},
      {"larger than 2 GB", 65536, 65536, 0, 8, 1, PhotometricMinIsBlack},
      {"huge row", 1, 3, 0xFFFFFFFFu, 1, 1, PhotometricMinIsWhite},
  };
  ImageHolder image;
  image->CreateBinaryImage(3, 2, 200.0f, 200.0f);
  // The address of the old pixels. Finding it unchanged after each refusal shows that the checks
  // run before the storage is replaced.
  const unsigned char* before = image->GetData();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      image->SetupImage(c.width, c.height, c.byte_width, c.bits, c.samples, 300.0f, 300.0f,
                        c.photometric, ImageFileFormatNone, PlanarConfigContiguous, true);
      ADD_FAILURE() << "accepted";
    } catch (const ImageException& e) {
      EXPECT_EQ(e.GetErrorId(), ErrorId::kImageLayout);
    }
    EXPECT_EQ(image->GetData(), before);  // unchanged
    EXPECT_EQ(image->GetImageWidth(), 3u);
  }
}

TEST(ImageTest, SetupImageSizesAndFills) {
  ImageHolder gray;
  // A row may be wider than its pixels: 5 pixels in 8 bytes leave 3 bytes of padding, and the
  // image size counts them, 3 x 8 = 24.
  gray->SetupImage(5, 3, 8, 8, 1, 150.0f, 100.0f, PhotometricMinIsBlack, ImageFileFormatPGM,
                   PlanarConfigContiguous, true);
  EXPECT_EQ(gray->GetByteWidth(), 8u);
  EXPECT_EQ(gray->GetImageByteSize(), 24);
  EXPECT_EQ(gray->GetBitsPerSample(), 8);
  EXPECT_EQ(gray->GetSamplesPerPixel(), 1);
  EXPECT_EQ(gray->GetImageFileFormat(), ImageFileFormatPGM);
  EXPECT_EQ(gray->GetPlanarConfig(), PlanarConfigContiguous);
  EXPECT_EQ(gray->GetXResolution(), 150.0f);
  EXPECT_EQ(gray->GetData()[0], 0xFF);  // white under MinIsBlack
  EXPECT_EQ(gray->GetBlackness(0, 0, 5, 3), 0.0);

  // With a byte width of 0 the row shrinks to 5 bytes. The last argument now asks for no white
  // fill, which leaves zero bytes.
  gray->SetupImage(5, 3, 0, 8, 1, 150.0f, 100.0f, PhotometricMinIsBlack, ImageFileFormatPGM,
                   PlanarConfigContiguous, false);
  EXPECT_EQ(gray->GetByteWidth(), 5u);
  EXPECT_EQ(gray->GetBlackness(0, 0, 5, 3), 1.0);  // zero bytes are black here

  ImageHolder binary;
  binary->CreateBinaryImage(10, 2, 300.0f, 300.0f);
  EXPECT_EQ(binary->GetByteWidth(), 2u);
  EXPECT_EQ(binary->GetPhotometricInterpretation(), PhotometricMinIsWhite);
  EXPECT_EQ(binary->GetData()[0], 0x00);
  binary->SetBlack(0, 0, true);
  // Row 1 starts at byte 2. Pixel 9 is in the second byte of its row, at bit 9 % 8 = 1 from the
  // top, so byte 3 becomes 0x80 >> 1 = 0x40.
  binary->SetBlack(9, 1, true);
  // Column 10 still falls into the padding bits of the last byte, so the access would stay inside
  // the buffer. If it were not ignored, byte 3 would read 0x60.
  binary->SetBlack(10, 1, true);  // outside: ignored
  EXPECT_EQ(binary->GetData()[0], 0x80);  // the leftmost pixel is the top bit
  EXPECT_EQ(binary->GetData()[3], 0x40);

  ImageHolder empty;
  // One zero side makes the whole image empty: no storage, and the height becomes 0 too.
  empty->CreateBinaryImage(0, 5, 300.0f, 300.0f);
  EXPECT_EQ(empty->GetData(), nullptr);
  EXPECT_EQ(empty->GetImageWidth(), 0u);
  EXPECT_EQ(empty->GetImageHeight(), 0u);
}

const Picture kSource = {
    "#..#",
    ".##.",
    "#...",
};

TEST(ImageTest, CopyRectSafeClipsBothImages) {
  struct Case {
    const char* name;
    int32_t source_left, source_top, left, top, width, height;
    // Applies to target pixels whose source position lies outside the source image: true paints
    // them white, false leaves them alone. Target positions outside the target image are dropped
    // either way. With source_left -2 and width 4, target columns 0 and 1 have no source and
    // columns 2 and 3 receive source columns 0 and 1.
    bool blank_outside;
    Picture expected;
  } const cases[] = {
      {"whole source at the origin", 0, 0, 0, 0, 4, 3, true,
       {"#..#++", ".##.++", "#...++", "++++++"}},
      {"inner part to an offset", 1, 1, 3, 2, 2, 1, true,
       {"++++++", "++++++", "+++##+", "++++++"}},
      {"source partly left of its image, blanked", -2, 0, 0, 0, 4, 2, true,
       {"..#.++", "...#++", "++++++", "++++++"}},
      {"source partly outside, kept", -2, 0, 0, 0, 4, 2, false,
       {"++#.++", "++.#++", "++++++", "++++++"}},
      {"target partly outside", 0, 0, 4, 2, 4, 3, true,
       {"++++++", "++++++", "++++#.", "++++.#"}},
      {"target above and left", 2, 1, -1, -1, 3, 3, true,
       {"..++++", "..++++", "++++++", "++++++"}},
      {"source wholly outside, blanked", 10, 10, 1, 1, 2, 2, true,
       {"++++++", "+..+++", "+..+++", "++++++"}},
      {"target wholly outside", 0, 0, 6, 0, 4, 3, true,
       {"++++++", "++++++", "++++++", "++++++"}},
      {"no width", 0, 0, 0, 0, 0, 3, true, {"++++++", "++++++", "++++++", "++++++"}},
      {"negative height", 0, 0, 0, 0, 4, -1, true, {"++++++", "++++++", "++++++", "++++++"}},
  };
  ImageHolder source;
  MakeBinary(source.image, kSource);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The target starts black ('+' in the expectation: untouched black).
    ImageHolder target;
    // A black target shows each pixel that was wrongly blanked. The '+' marks keep untouched black
    // apart from copied black for the reader; the comparison sees both as '#'.
    MakeBinary(target.image, {"######", "######", "######", "######"});
    target->CopyRectSafe(source.image, c.source_left, c.source_top, c.left, c.top, c.width,
                         c.height, c.blank_outside);
    Picture expected = c.expected;
    for (std::string& row : expected) {
      for (char& pixel : row) {
        if (pixel == '+') pixel = '#';
      }
    }
    EXPECT_EQ(Look(*target.image), expected);
  }
}

TEST(ImageTest, CopyRectSafeIntoAZoneImageAsTheZoneReaderDoes) {
  // A zone hanging over the right edge of the page: the part outside is white.
  ImageHolder page;
  MakeBinary(page.image, {"......", "....##", "....##"});
  ImageHolder zone;
  zone->CreateBinaryImage(4, 2, 300.0f, 300.0f);
  // Source columns 4 to 7 are asked of a page 6 wide. Columns 4 and 5 are copied and 6 and 7 turn
  // white, so 4 of the 8 zone pixels are black.
  zone->CopyRectSafe(page.image, 4, 1, 0, 0, 4, 2, true);
  EXPECT_EQ(Look(*zone.image), (Picture{"##..", "##.."}));
  EXPECT_DOUBLE_EQ(zone->GetBlackness(0, 0, 4, 2), 0.5);
}

// Source and target overlap here. A plain left to right copy would read pixels it has just
// written: moving "#.#...." by one column would smear the first '#' over the whole row. The result
// must be as if the source had been saved beforehand.
TEST(ImageTest, CopyRectSafeWithinOneImageReadsTheOriginal) {
  ImageHolder image;
  MakeBinary(image.image, {"#.#...."});
  image->CopyRectSafe(image.image, 0, 0, 1, 0, 6, 1, true);
  EXPECT_EQ(Look(*image.image), (Picture{"##.#..."}));

  // A copy shares the pixels: copying from it is copying within one image.
  Image* shared = new Image(*image.image);
  // The two Image objects differ but their pixels are the same memory, so comparing object
  // addresses is not enough to notice the overlap. This copy moves the row back by one column and
  // restores the first picture.
  image->CopyRectSafe(shared, 1, 0, 0, 0, 6, 1, true);
  shared->Release();
  EXPECT_EQ(Look(*image.image), (Picture{"#.#...."}));
}

TEST(ImageTest, CopyRectSafeBetweenLayouts) {
  ImageHolder gray;
  gray->SetupImage(4, 1, 0, 8, 1, 300.0f, 300.0f, PhotometricMinIsBlack, ImageFileFormatNone,
                   PlanarConfigContiguous, true);
  // The two middle values sit on either side of the limit: 127 becomes black and 128 white.
  const unsigned char values[4] = {0, 127, 128, 255};
  std::copy(values, values + 4, gray->GetData());

  ImageHolder binary;
  binary->CreateBinaryImage(4, 1, 300.0f, 300.0f);
  binary->CopyRectSafe(gray.image, 0, 0, 0, 0, 4, 1, true);
  EXPECT_EQ(Look(*binary.image), (Picture{"##.."}));  // black below half brightness

  ImageHolder back;
  back->SetupImage(4, 1, 0, 8, 1, 300.0f, 300.0f, PhotometricMinIsBlack, ImageFileFormatNone,
                   PlanarConfigContiguous, true);
  // From binary to gray there are only two levels to write, 0 for black and 255 for white, so the
  // original 127 and 128 do not come back.
  back->CopyRectSafe(binary.image, 0, 0, 0, 0, 4, 1, true);
  EXPECT_EQ(std::vector<int>(back->GetData(), back->GetData() + 4),
            (std::vector<int>{0, 0, 255, 255}));

  ImageHolder gray_copy;
  gray_copy->SetupImage(4, 1, 0, 8, 1, 300.0f, 300.0f, PhotometricMinIsBlack,
                        ImageFileFormatNone, PlanarConfigContiguous, true);
  // Equal layouts must not pass through the black and white decision, which would flatten 127 to 0
  // and 128 to 255.
  gray_copy->CopyRectSafe(gray.image, 0, 0, 0, 0, 4, 1, true);  // same layout: values kept
  EXPECT_EQ(std::vector<int>(gray_copy->GetData(), gray_copy->GetData() + 4),
            (std::vector<int>{0, 127, 128, 255}));

  EXPECT_THROW(binary->CopyRectSafe(nullptr, 0, 0, 0, 0, 1, 1, true), ImageException);
}

TEST(ImageTest, EraseRectClips) {
  struct Case {
    const char* name;
    // Left and top may be negative, and clipping then shortens the rectangle rather than shifting
    // it: from -3 with size 4 only row 0 and column 0 remain, so a single pixel is erased.
    int32_t left, top, width, height;
    Picture expected;
  } const cases[] = {
      {"inside", 1, 1, 2, 1, {"####", "#..#", "####"}},
      {"over the bottom right corner", 2, 1, 10, 10, {"####", "##..", "##.."}},
      {"over the top left corner", -3, -3, 4, 4, {".###", "####", "####"}},
      {"outside", 4, 0, 2, 2, {"####", "####", "####"}},
      {"no height", 0, 0, 4, 0, {"####", "####", "####"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageHolder image;
    MakeBinary(image.image, {"####", "####", "####"});
    image->EraseRect(c.left, c.top, c.width, c.height);
    EXPECT_EQ(Look(*image.image), c.expected);
  }
  ImageHolder gray;
  // Created without the white fill, so the zero bytes are black. Erasing means white rather than
  // zero, and under this layout it has to write high values.
  gray->SetupImage(3, 1, 0, 8, 1, 300.0f, 300.0f, PhotometricMinIsBlack, ImageFileFormatNone,
                   PlanarConfigContiguous, false);
  gray->EraseRect(1, 0, 5, 1);
  EXPECT_EQ(Look(*gray.image), (Picture{"#.."}));
}

TEST(ImageTest, BlacknessIsTheShareOfBlackAmongPixelsInside) {
  struct Case {
    const char* name;
    // The divisor is the number of pixels left after clipping. At left 8 with size 10 x 10, only 2
    // x 2 pixels are inside and 2 are black, giving 0.5; dividing by the requested 100 would give
    // 0.02. When nothing is left the answer is 0.0 instead of a division by zero.
    int32_t left, top, width, height;
    double blackness;
  } const cases[] = {
      {"whole image", 0, 0, 10, 2, 0.3},
      {"black block", 0, 0, 2, 2, 1.0},
      {"white block", 3, 0, 2, 2, 0.0},
      {"half", 1, 0, 2, 2, 0.5},
      {"partly outside: only pixels inside count", 8, 0, 10, 10, 0.5},
      {"wholly outside", 20, 20, 5, 5, 0.0},
      {"no width", 0, 0, 0, 2, 0.0},
  };
  ImageHolder image;
  // Width 10: the last byte of each row has six padding bits, set here on
  // purpose; they are not pixels and must not count.
  MakeBinary(image.image, {"##.......#", "##.......#"});
  // Each row takes two bytes, so bytes 1 and 3 are the row ends, and 0x3F covers their low six
  // bits. The OR keeps pixels 8 and 9. Counting bits over whole bytes would find 18 black pixels
  // where there are 6 of 20.
  image->GetData()[1] |= 0x3F;
  image->GetData()[3] |= 0x3F;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(image->GetBlackness(c.left, c.top, c.width, c.height), c.blackness);
  }
}

// A file name of this process only: test programs run side by side and share
// the temporary folder.
std::string TempPath(const std::string& name) {
  return testing::TempDir() + "/vyximg_" + std::to_string(::getpid()) + "_" + name;
}

// Returns the wide path that Load expects. An existing file of that name is overwritten, which
// lets the tables below reuse one name for all their cases.
std::wstring WriteFile(const std::string& name, const std::string& bytes) {
  const std::string path = TempPath(name);
  std::ofstream(path, std::ios::binary) << bytes;
  return Utf8ToWide(path);
}

TEST(ImageLoadTest, ReadsEveryFormatWithItsResolution) {
  struct Case {
    const char* name;
    std::string bytes;
    uint8_t bits;
    // A dpi comment in the header gives the resolution, with one number for both axes or two for x
    // and y. Without it 300 applies.
    float x_dpi, y_dpi;
    Picture picture;
  } const cases[] = {
      {"plain PBM", "P1\n# a comment\n3 2\n1 0 1\n011\n", 1, 300.0f, 300.0f, {"#.#", ".##"}},
      {"raw PBM with dpi", std::string("P4\n# dpi 200\n10 1\n") + "\xC0\x40", 1, 200.0f, 200.0f,
       {"##.......#"}},
      {"plain PGM scaled", "P2\n# dpi 150 75\n3 1\n4\n0 2 4\n", 8, 150.0f, 75.0f, {"#.."}},
      {"raw PGM", std::string("P5 2 1 255\n") + std::string("\x10\xF0", 2), 8, 300.0f, 300.0f,
       {"#."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageHolder image;
    // All the formats share one file name, so the type has to be found from the first bytes of the
    // content and not from the extension.
    const std::wstring path = WriteFile("load.pnm", c.bytes);
    // The result is the number of pages in the file, not the index of the page loaded.
    EXPECT_EQ(image->Load(path, 0), 1);
    EXPECT_EQ(image->GetBitsPerSample(), c.bits);
    EXPECT_EQ(image->GetXResolution(), c.x_dpi);
    EXPECT_EQ(image->GetYResolution(), c.y_dpi);
    EXPECT_EQ(image->GetFileName(), path);
    EXPECT_EQ(Look(*image.image), c.picture);
  }
  // Gray values are scaled to 0..255.
  ImageHolder gray;
  // With a maximum of 4 the value 2 scales to 2 x 255 / 4 = 127.5, which is rounded up to 128 and
  // therefore counts as white.
  gray->Load(WriteFile("gray.pgm", "P2 3 1 4 0 2 4"), 0);
  EXPECT_EQ(std::vector<int>(gray->GetData(), gray->GetData() + 3), (std::vector<int>{0, 128, 255}));
  EXPECT_EQ(gray->GetPhotometricInterpretation(), PhotometricMinIsBlack);
  EXPECT_EQ(gray->GetImageFileFormat(), ImageFileFormatPGM);
}

TEST(ImageLoadTest, PagesFollowOneAnother) {
  // Three pages of different types with no index between them: the reader has to work out where
  // each one ends. The raw page has a row of one byte, 0x20, whose third bit from the top is set,
  // so it reads "..#", and the next header follows directly after that byte.
  const std::wstring path =
      WriteFile("pages.pbm", "P1 2 1 10\nP4 # dpi 100\n 3 1\n" + std::string("\x20", 1) +
                                 "P2 1 1 255 0\n");
  ImageHolder image;
  // The count is 3 although page 1 is wanted, so the file is examined to its end and not just up
  // to that page.
  EXPECT_EQ(image->Load(path, 1), 3);
  EXPECT_EQ(Look(*image.image), (Picture{"..#"}));
  EXPECT_EQ(image->GetXResolution(), 100.0f);
  EXPECT_EQ(image->Load(path, 2), 3);
  EXPECT_EQ(image->GetBitsPerSample(), 8);
  try {
    image->Load(path, 3);
    FAIL() << "read a page that is not there";
  } catch (ImageException& e) {
    EXPECT_EQ(e.GetErrorId(), ErrorId::kImagePage);
    // The message names the number of pages found, which helps a caller who asked for one too
    // many.
    EXPECT_NE(e.GetErrorDescription().find(L"3 page(s)"), std::wstring::npos);
  }
  EXPECT_THROW(image->Load(path, -1), ImageException);
  // Page 2 was the last successful load and is gray, so 8 bits here means it is still in place.
  EXPECT_EQ(image->GetBitsPerSample(), 8);  // the failed loads changed nothing
}

TEST(ImageLoadTest, DamagedFilesAreRefusedAndChangeNothing) {
  // Eight pixels fill one byte per row, so this header calls for exactly two bytes of pixel data.
  const std::string raw_pixels = "P4\n8 2\n";
  struct Case {
    const char* name;
    std::string bytes;
    // The id separates a bad file from a bad layout. 60000 x 60000 gray pixels are 3,600,000,000
    // bytes, beyond the 2 GB limit that SetupImage reports as kImageLayout; kImageFile is expected
    // because the file is compared with its header first.
    int32_t id;
  } const cases[] = {
      {"empty", "", ErrorId::kImageFile},
      {"magic only", "P", ErrorId::kImageFile},
      {"no width", "P4", ErrorId::kImageFile},
      {"no height", "P4 8", ErrorId::kImageFile},
      {"no separator after the header", "P4 8 2", ErrorId::kImageFile},
      {"no pixel data", raw_pixels, ErrorId::kImageFile},
      {"one row of two", raw_pixels + "\xFF", ErrorId::kImageFile},
      {"plain pixels missing", "P1 2 2 1 0 1", ErrorId::kImageFile},
      {"plain pixel not a bit", "P1 2 1 1 2", ErrorId::kImageFile},
      {"gray value above maximum", "P2 1 1 10 11", ErrorId::kImageFile},
      {"raw gray value above maximum", std::string("P5 1 1 10\n") + "\x0B", ErrorId::kImageFile},
      {"gray maximum 0", "P2 1 1 0 0", ErrorId::kImageFile},
      {"16-bit gray", "P5 1 1 65535\n\x01\x02", ErrorId::kImageFile},
      {"colour image", "P6 1 1 255\nabc", ErrorId::kImageFile},
      {"not an image", "hello", ErrorId::kImageFile},
      {"zero width", "P1 0 1", ErrorId::kImageFile},
      {"number too large", "P1 99999999999 1", ErrorId::kImageFile},
      {"header larger than the file", "P4 65536 65536\n\x01", ErrorId::kImageFile},
      // Checked against the file before any storage is made for it.
      {"header beyond the size limit, file short", "P5 60000 60000 255\n\x01",
       ErrorId::kImageFile},
      {"trailing junk", "P1 1 1 1 junk", ErrorId::kImageFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageHolder image;
    // A size and a resolution that no case contains, and not the default of 300 either, so a
    // partial change by a failed load would show up.
    image->CreateBinaryImage(2, 2, 123.0f, 123.0f);
    try {
      image->Load(WriteFile("damaged.pnm", c.bytes), 0);
      ADD_FAILURE() << "loaded";
    } catch (const ImageException& e) {
      EXPECT_EQ(e.GetErrorId(), c.id);
    }
    EXPECT_EQ(image->GetImageWidth(), 2u);
    EXPECT_EQ(image->GetXResolution(), 123.0f);
  }
  // A file that cannot be opened gives the same id as a damaged one, so callers need one check for
  // both.
  ImageHolder image;
  try {
    image->Load(Utf8ToWide(TempPath("no_such_image.pbm")), 0);
    FAIL() << "loaded a missing file";
  } catch (const ImageException& e) {
    EXPECT_EQ(e.GetErrorId(), ErrorId::kImageFile);
  }
}

}  // namespace
}  // namespace Vyx
