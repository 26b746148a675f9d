// Defaults, accessors and copy semantics of the image classes: the match
// result's global correction, the parameter block, the rectangle, and images
// that share their pixels.
#include "framework/image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <tuple>

#include "framework/error_ids.h"
#include "framework/exceptions.h"

namespace Vyx {
namespace {

// Checks that the image classes start with known defaults, return what was set, and copy as their
// owners expect. Counted objects come from Create or new with one reference, and most tests end by
// releasing them, often checking the count that Release returns. Read collects the nine outputs of
// a match result into a Correction. Its fields start at values a new result must not report, so an
// output that is left unwritten fails the defaults test. The image tests then show that copies
// share pixels while each object keeps its own count.
struct Correction {
  bool available = true;
  double skew1 = -1, skew2 = -1, stretch1 = -1, stretch2 = -1, stretch3 = -1, stretch4 = -1;
  int32_t shift1 = -1, shift2 = -1;
};

// All nine outputs are filled by reference in one call, so their order matters: flag, two skews,
// four stretches, two shifts.
Correction Read(const MatchResult& result) {
  Correction c;
  result.GetGlobalCorrection(c.available, c.skew1, c.skew2, c.stretch1, c.stretch2, c.stretch3,
                             c.stretch4, c.shift1, c.shift2);
  return c;
}

TEST(MatchResultTest, NewResultHasTheIdentityCorrection) {
  MatchResult* result = MatchResult::Create();
  EXPECT_EQ(result->GetMatchConfidence(), 0.0);
  EXPECT_EQ(result->GetMatchRegionCount(), 0u);
  EXPECT_FALSE(result->GetUseLocalVectors());
  EXPECT_TRUE(result->GetFilename().empty());
  EXPECT_EQ(result->GetUsedRegMode(), RegTypeNone);
  const Correction c = Read(*result);
  EXPECT_FALSE(c.available);
  EXPECT_EQ(c.skew1, 0.0);
  EXPECT_EQ(c.skew2, 0.0);
  EXPECT_EQ(c.stretch1, 1.0);
  EXPECT_EQ(c.stretch2, 1.0);
  EXPECT_EQ(c.stretch3, 1.0);
  EXPECT_EQ(c.stretch4, 1.0);
  EXPECT_EQ(c.shift1, 0);
  EXPECT_EQ(c.shift2, 0);
  EXPECT_EQ(result->Release(), 0);
}

// Each number of the correction differs from the others, so two values swapped on the way in or
// out would fail a comparison.
TEST(MatchResultTest, SettersComeBackInTheirOrder) {
  MatchResult* result = MatchResult::Create();
  result->SetGlobalCorrectionAvailable(true);
  result->SetGlobalCorrectionSkew(0.5, 0.25);
  result->SetGlobalCorrectionStretch(1.1, 1.2, 1.3, 1.4);
  result->SetGlobalCorrectionShift(-3, 7);
  const Correction c = Read(*result);
  EXPECT_TRUE(c.available);
  EXPECT_EQ(c.skew1, 0.5);
  EXPECT_EQ(c.skew2, 0.25);
  EXPECT_EQ(c.stretch1, 1.1);
  EXPECT_EQ(c.stretch2, 1.2);
  EXPECT_EQ(c.stretch3, 1.3);
  EXPECT_EQ(c.stretch4, 1.4);
  EXPECT_EQ(c.shift1, -3);
  EXPECT_EQ(c.shift2, 7);

  result->SetUseLocalVectors(true, 2480, 3508);
  EXPECT_TRUE(result->GetUseLocalVectors());
  result->SetMatchConfidence(0.8);
  result->SetFilename(L"f.tif");
  result->SetUsedRegMode(RegTypeOCR);
  EXPECT_EQ(result->GetMatchConfidence(), 0.8);
  EXPECT_EQ(result->GetFilename(), L"f.tif");
  EXPECT_EQ(result->GetUsedRegMode(), RegTypeOCR);

  // The count was one since Create, so adding gives 2 and releasing gives 1. The last Release
  // gives up the test's own reference.
  EXPECT_EQ(result->AddRefCount(), 2);
  EXPECT_EQ(result->Release(), 1);
  result->Release();
}

// With one region stored, index 0 is the only valid one. Asking for index 1 must throw, and the
// reported maximum is the last valid index, 0, not the count of 1.
TEST(MatchResultTest, MatchRegionsAreCheckedByIndex) {
  MatchResult* result = MatchResult::Create();
  MatchRegion region;
  region.CenterX = 10;
  region.Confidence = 0.9;
  result->AddMatchRegion(region);
  EXPECT_EQ(result->GetMatchRegionCount(), 1u);
  EXPECT_EQ(result->GetMatchRegion(0).CenterX, 10);
  try {
    result->GetMatchRegion(1);
    FAIL() << "read past the end";
  } catch (const OutOfBoundsException& e) {
    EXPECT_EQ(e.GetErrorId(), ErrorId::kIndexOutOfRange);
    EXPECT_EQ(e.GetCurrentIndex(), 1);
    EXPECT_EQ(e.GetMaximumIndex(), 0);
  }
  result->Release();
}

TEST(CColRectTest, DefaultIsUnsetAndCopiesCopyAllFour) {
  CColRect rect;
  EXPECT_EQ(rect.left, -1);
  EXPECT_EQ(rect.top, -1);
  EXPECT_EQ(rect.right, -1);
  EXPECT_EQ(rect.bottom, -1);
  rect.left = 1;
  rect.top = 2;
  rect.right = 3;
  rect.bottom = 4;
  CColRect copy(rect);
  CColRect assigned;
  assigned = rect;
  // Copy construction and assignment run through the same four checks.
  for (const CColRect* r : {&copy, &assigned}) {
    EXPECT_EQ(r->left, 1);
    EXPECT_EQ(r->top, 2);
    EXPECT_EQ(r->right, 3);
    EXPECT_EQ(r->bottom, 4);
  }
}

TEST(ImgProcParamsTest, DefaultsAndTables) {
  ImgProcParams* defaults = ImgProcParams::Create();
  ASSERT_NE(defaults, nullptr);
  EXPECT_EQ(defaults->GetMaxVal(), 255);
  EXPECT_EQ(defaults->GetBlockWidth(), 1);
  EXPECT_EQ(defaults->GetBlockHeight(), 1);
  EXPECT_EQ(defaults->GetMaxTics(), 1);
  EXPECT_EQ(defaults->GetClips(), 5);
  EXPECT_EQ(defaults->GetSumTable1()[200], 200);  // 0..255 onto 0..255
  defaults->Release();

  // The first argument is the top of the second table's range, here 16, and the fourth is the
  // number of tics.
  ImgProcParams* params = ImgProcParams::Create(16, 1, 1, 4, 5);
  ASSERT_NE(params, nullptr);
  EXPECT_EQ(params->GetSumTable0()[0x00], 0);
  // The first table gives the number of set bits in a byte: 0xA5 is 1010 0101, so 4, and 0xFF
  // gives 8.
  EXPECT_EQ(params->GetSumTable0()[0xA5], 4);
  EXPECT_EQ(params->GetSumTable0()[0xFF], 8);
  EXPECT_EQ(params->GetSumTable1()[0], 0);
  EXPECT_EQ(params->GetSumTable1()[255], 16);
  // The second table scales 0..255 onto 0..16: 128 * 16 / 255 is about 8.03, stored as 8.
  EXPECT_EQ(params->GetSumTable1()[128], 8);
  // Each row holds a cosine and then a sine. With four tics the checked rows lie 22.5 degrees
  // apart, so row 2 is 45 degrees and row 3 is 67.5.
  double** trig = params->GetTrigTable();
  EXPECT_DOUBLE_EQ(trig[0][0], 1.0);
  EXPECT_DOUBLE_EQ(trig[0][1], 0.0);
  EXPECT_NEAR(trig[2][0], std::sqrt(0.5), 1e-12);  // 45 degrees
  EXPECT_NEAR(trig[3][1], std::sin(67.5 * std::numbers::pi / 180.0), 1e-12);
  EXPECT_EQ(params->AddRefCount(), 2);
  EXPECT_EQ(params->Release(), 1);
  params->Release();
}

TEST(ImgProcParamsTest, ZeroSizesAreRefused) {
  // Each row sets one size to zero and leaves the others at 1, so each check has to refuse on its
  // own. The values stay int until the call so that the trace prints numbers, not characters.
  for (const auto& [w, h, tics] : {std::tuple{0, 1, 1}, std::tuple{1, 0, 1}, std::tuple{1, 1, 0}}) {
    SCOPED_TRACE(testing::Message() << w << " " << h << " " << tics);
    EXPECT_THROW(ImgProcParams::Create(255, static_cast<unsigned char>(w),
                                       static_cast<unsigned char>(h),
                                       static_cast<unsigned char>(tics)),
                 ImageException);
  }
}

TEST(ImageTest, CopiesShareThePixelsButNotTheCount) {
  Image* image = Image::Create();
  image->CreateBinaryImage(16, 4, 200.0f, 300.0f);
  image->SetScalingFlags(3);
  // Raises the count to 2 before copying, so that a copied count would show when the copy is
  // released.
  image->AddRefCount();

  Image* copy = new Image(*image);
  EXPECT_EQ(copy->GetData(), image->GetData());
  EXPECT_EQ(copy->GetImageWidth(), 16u);
  // Sixteen binary pixels at eight to a byte take 2 bytes.
  EXPECT_EQ(copy->GetByteWidth(), 2u);
  EXPECT_EQ(copy->GetXResolution(), 200.0f);
  EXPECT_EQ(copy->GetYResolution(), 300.0f);
  copy->SetBlack(3, 1, true);
  EXPECT_TRUE(image->IsBlack(3, 1));  // one set of pixels

  // The pixels outlive the image they were made for.
  image->Release();
  EXPECT_EQ(image->Release(), 0);
  EXPECT_TRUE(copy->IsBlack(3, 1));

  Image* other = Image::Create();
  // Starts with a smaller image of its own, which the assignment must replace. Pixel (3, 1) lies
  // outside 2 by 2, so reading it later proves that the size came along too.
  other->CreateBinaryImage(2, 2, 100.0f, 100.0f);
  *other = *copy;
  *other = *other;
  EXPECT_EQ(other->GetData(), copy->GetData());
  // One Release reaches zero although the source had two references when this copy was made. The
  // pixels must now live on through the last image alone.
  EXPECT_EQ(copy->Release(), 0);
  EXPECT_TRUE(other->IsBlack(3, 1));
  EXPECT_EQ(other->Release(), 0);  // assignment kept its own single count
}

TEST(ImageTest, NewImageIsEmpty) {
  Image* image = Image::Create();
  EXPECT_EQ(image->GetData(), nullptr);
  EXPECT_EQ(image->GetImageWidth(), 0u);
  EXPECT_EQ(image->GetImageByteSize(), 0);
  EXPECT_TRUE(image->GetFileName().empty());
  // Without pixel data, an area reads as fully white and a single pixel as not black, with no
  // access to the null data.
  EXPECT_EQ(image->GetBlackness(0, 0, 10, 10), 0.0);
  EXPECT_FALSE(image->IsBlack(0, 0));
  image->Release();
}

TEST(ThumbnailRepTest, CopiesHaveTheirOwnCount) {
  ImageThumbnailRep* image_rep = ImageThumbnailRep::Create();
  // The source holds two references here. The copy still goes at its first Release, and the source
  // then drops from 2 to 1, so neither count affects the other.
  image_rep->AddRefCount();
  ImageThumbnailRep* copy = new ImageThumbnailRep(*image_rep);
  EXPECT_EQ(copy->Release(), 0);
  EXPECT_EQ(image_rep->Release(), 1);
  image_rep->Release();

  ClassThumbnailRep* class_rep = ClassThumbnailRep::Create();
  ClassThumbnailRep* class_copy = new ClassThumbnailRep(*class_rep);
  EXPECT_EQ(class_copy->Release(), 0);
  EXPECT_EQ(class_rep->Release(), 0);
}

}  // namespace
}  // namespace Vyx
