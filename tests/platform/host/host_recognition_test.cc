// Tests of the scripted zone text recognizer: the readings it takes from the
// script in order, a failure that writes nothing, the empty reading when the
// script has nothing left, and the record of what each call saw.
#include <gtest/gtest.h>

#include "framework/image.h"
#include "interfaces/host_subfield.h"
#include "interfaces/host_zone_recognition.h"
#include "platform/com/bstr.h"
#include "tests/platform/host/host_fixture.h"

namespace {

// The top bit is set, which makes this a failure code; PushFailure refuses success codes.
constexpr HRESULT kRecognitionFailed = MakeHResult(0x80040400u);

class HostRecognitionTest : public HostModuleTest {
 protected:
  void SetUp() override {
    script_ = Create<IQelZoneTextRecognizerScript>(CLSID_QelZoneTextRecognizerScript);
    ASSERT_TRUE(script_);
    // The script is shared by all recognizers, so readings or recorded calls left by an earlier
    // test would otherwise turn up in this one.
    ASSERT_EQ(script_->Reset(), S_OK);
    settings_ = Create<INuvOCRFRZoneSettings>(CLSID_QelZoneRecogSettings);
    result_ = Create<IQelXDocSubField>(CLSID_QelXDocSubField);
    image_ = Vyx::Image::Create();
    image_->CreateBinaryImage(640, 480, 300.0f, 300.0f);
  }
  void TearDown() override { image_->Release(); }

  // Changes the one settings object that all calls of a test share. The zone stays in force until
  // the next SetZone.
  void SetZone(LONG page, LONG left, LONG top, LONG width, LONG height) {
    settings_->put_PageIndex(page);
    settings_->put_ZoneLeft(left);
    settings_->put_ZoneTop(top);
    settings_->put_ZoneWidth(width);
    settings_->put_ZoneHeight(height);
  }
  std::wstring Text() {
    ComBstr text;
    result_->get_Text(text.Receive());
    return text.ToWString();
  }
  double Confidence() {
    // Starts at a value no reading here uses, so a get that writes nothing is not mistaken for
    // confidence 0.
    double confidence = -1;
    result_->get_Confidence(&confidence);
    return confidence;
  }

  ComPtr<IQelZoneTextRecognizerScript> script_;
  ComPtr<INuvOCRFRZoneSettings> settings_;
  ComPtr<IQelXDocSubField> result_;
  // The fixture holds one reference, given back in TearDown.
  Vyx::Image* image_ = nullptr;
};

TEST_F(HostRecognitionTest, ReadingsComeFromTheScriptInOrder) {
  ComBstr amount(L"12.50");
  // Two entries are queued for three calls: the first call takes the reading, the second the
  // failure, and the third finds the script empty.
  ASSERT_EQ(script_->PushResult(amount.Get(), 0.8), S_OK);
  ASSERT_EQ(script_->PushFailure(kRecognitionFailed), S_OK);
  // Recognizers share the one script, also those a component makes itself.
  ComPtr<IQelZoneTextRecognizer> first = Create<IQelZoneTextRecognizer>(CLSID_QelZoneTextRecognizer);
  ComPtr<IQelZoneTextRecognizer> second =
      Create<IQelZoneTextRecognizer>(CLSID_QelZoneTextRecognizer);

  SetZone(0, 10, 20, 300, 40);
  EXPECT_EQ(first->RecognizeZone(image_, settings_.Get(), result_.Get()), S_OK);
  EXPECT_EQ(Text(), L"12.50");
  EXPECT_EQ(Confidence(), 0.8);

  SetZone(1, 5, 6, 7, 8);
  // The failure reaches a different recognizer object from the one that took the first reading,
  // which shows that the queue does not belong to a single object.
  EXPECT_EQ(second->RecognizeZone(image_, settings_.Get(), result_.Get()), kRecognitionFailed);
  EXPECT_EQ(Text(), L"12.50");  // nothing written
  EXPECT_EQ(Confidence(), 0.8);

  // Nothing left: the empty text with confidence 0.
  EXPECT_EQ(first->RecognizeZone(image_, settings_.Get(), result_.Get()), S_OK);
  ComBstr text;
  result_->get_Text(text.Receive());
  // The raw string is examined because an empty reading is a non-null BSTR of length 0, a
  // difference that a converted string may not show.
  EXPECT_NE(text.Get(), nullptr);
  EXPECT_EQ(text.Length(), 0u);
  EXPECT_EQ(Confidence(), 0.0);

  LONG count = 0;
  EXPECT_EQ(script_->GetCallCount(&count), S_OK);
  // Failed and empty readings are recorded like successful ones.
  EXPECT_EQ(count, 3);
  struct Seen {
    LONG page, left, top, width, height, image_width, image_height;
  };
  // The last two rows are equal because the zone was not changed between the second and third
  // call. The final two columns are the pixel size of the image from SetUp.
  const Seen expected[] = {{0, 10, 20, 300, 40, 640, 480}, {1, 5, 6, 7, 8, 640, 480},
                           {1, 5, 6, 7, 8, 640, 480}};
  for (LONG i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    Seen seen{};
    ASSERT_EQ(script_->GetCall(i, &seen.page, &seen.left, &seen.top, &seen.width, &seen.height,
                               &seen.image_width, &seen.image_height),
              S_OK);
    const Seen& want = expected[i];
    EXPECT_EQ(seen.page, want.page);
    EXPECT_EQ(seen.left, want.left);
    EXPECT_EQ(seen.top, want.top);
    EXPECT_EQ(seen.width, want.width);
    EXPECT_EQ(seen.height, want.height);
    EXPECT_EQ(seen.image_width, want.image_width);
    EXPECT_EQ(seen.image_height, want.image_height);
  }
  LONG v = 0;
  // Three calls were recorded, so 2 is the last valid index and 3 the first one beyond it.
  EXPECT_EQ(script_->GetCall(3, &v, &v, &v, &v, &v, &v, &v), DISP_E_BADINDEX);
  EXPECT_EQ(script_->GetCall(0, nullptr, &v, &v, &v, &v, &v, &v), E_POINTER);

  EXPECT_EQ(script_->Reset(), S_OK);
  EXPECT_EQ(script_->GetCallCount(&count), S_OK);
  EXPECT_EQ(count, 0);
}

TEST_F(HostRecognitionTest, Refusals) {
  ComPtr<IQelZoneTextRecognizer> recognizer =
      Create<IQelZoneTextRecognizer>(CLSID_QelZoneTextRecognizer);
  // Each argument is null in turn while the other two are valid, so every refusal can be traced to
  // a single pointer.
  EXPECT_EQ(recognizer->RecognizeZone(nullptr, settings_.Get(), result_.Get()), E_POINTER);
  EXPECT_EQ(recognizer->RecognizeZone(image_, nullptr, result_.Get()), E_POINTER);
  EXPECT_EQ(recognizer->RecognizeZone(image_, settings_.Get(), nullptr), E_POINTER);
  LONG count = -1;
  EXPECT_EQ(script_->GetCallCount(&count), S_OK);
  EXPECT_EQ(count, 0);  // refused calls are not recorded
  EXPECT_EQ(script_->PushFailure(S_OK), E_INVALIDARG);
  // S_FALSE is not S_OK but is still a success code, so the refusal has to test for failure and
  // not merely for a value other than S_OK.
  EXPECT_EQ(script_->PushFailure(S_FALSE), E_INVALIDARG);
  EXPECT_EQ(script_->GetCallCount(nullptr), E_POINTER);
}

}  // namespace
