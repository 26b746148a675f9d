// Internal to platform/host: the zone text recognizer of the host module
// (QelZoneTextRecognizer) and the script that decides what it reads
// (QelZoneTextRecognizerScript). Every recognizer of the module takes its
// answers from one process-wide script, so a test can prepare the readings
// of recognizers that a component creates for itself. The recognizer that
// reads pixels comes with the zone locator. Interfaces in
// interfaces/host_zone_recognition.h; tested in
// tests/platform/host/host_recognition_test.cc.
#ifndef PLATFORM_HOST_ZONE_TEXT_RECOGNIZER_H_
#define PLATFORM_HOST_ZONE_TEXT_RECOGNIZER_H_

#include <span>

#include "combase/com_module.h"
#include "interfaces/host_zone_recognition.h"
#include "platform/com/com_object.h"

class CQelZoneTextRecognizer
    : public ComObjectRootEx<ComMultiThreadModel>,
      public ComCoClass<CQelZoneTextRecognizer, &CLSID_QelZoneTextRecognizer>,
      public IQelZoneTextRecognizer {
 public:
  static const ComBaseClassInfo& ClassInfo();
  static std::span<const ComMapEntry> GetComMap();

  HRESULT RecognizeZone(Vyx::Image* image, INuvOCRFRZoneSettings* settings,
                        IQelXDocSubField* result) override;
};

class CQelZoneTextRecognizerScript
    : public ComObjectRootEx<ComMultiThreadModel>,
      public ComCoClass<CQelZoneTextRecognizerScript, &CLSID_QelZoneTextRecognizerScript>,
      public IQelZoneTextRecognizerScript {
 public:
  static const ComBaseClassInfo& ClassInfo();
  static std::span<const ComMapEntry> GetComMap();

  HRESULT PushResult(BSTR text, double confidence) override;
  HRESULT PushFailure(HRESULT failure) override;
  HRESULT Reset() override;
  HRESULT GetCallCount(LONG* count) override;
  HRESULT GetCall(LONG index, LONG* page_index, LONG* left, LONG* top, LONG* width, LONG* height,
                  LONG* image_width, LONG* image_height) override;
};

#endif  // PLATFORM_HOST_ZONE_TEXT_RECOGNIZER_H_
