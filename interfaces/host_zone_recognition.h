// The host's zone text recognition as the zone locator uses it: the
// recognizer (coclass QelZoneTextRecognizer, IQelZoneTextRecognizer), the
// recognition settings (QelZoneRecogSettings, INuvOCRFRZoneSettings), the
// regions left out of recognition (QelZoneRecogRegion, INuvOCRFRRegion), and
// the script through which tests decide what the recognizer reads
// (QelZoneTextRecognizerScript, IQelZoneTextRecognizerScript). Implemented by
// the host module (platform/host); tested in
// tests/platform/host/host_recognition_test.cc.
#ifndef INTERFACES_HOST_ZONE_RECOGNITION_H_
#define INTERFACES_HOST_ZONE_RECOGNITION_H_

#include <array>
#include <span>

#include "interfaces/host_subfield.h"
#include "interfaces/interface_tables.h"
#include "platform/com/com_interfaces.h"

namespace Vyx {
class Image;
}  // namespace Vyx

inline constexpr IID IID_INuvOCRFRZoneSettings = MakeGuid("C7634739-49A6-485B-8146-BD58FAE6E57C");
inline constexpr IID IID_INuvOCRFRRegion = MakeGuid("FCA689D0-CCC2-4E4D-B6C1-EF93C0B7F5B7");
inline constexpr IID IID_IQelZoneTextRecognizer = MakeGuid("4F52A950-90F4-4541-AE5E-B729A4FEDE27");
inline constexpr IID IID_IQelZoneTextRecognizerScript =
    MakeGuid("657CE984-9EF4-4126-A04F-6B8BE19D3B20");

inline constexpr CLSID CLSID_QelZoneRecogSettings = MakeGuid("F2ABB3AE-1B19-4F93-BE1E-BE6D2E0A797C");
inline constexpr CLSID CLSID_QelZoneRecogRegion = MakeGuid("009F4227-6CFA-4E9E-BBF3-1CB2A3E53E4A");
inline constexpr CLSID CLSID_QelZoneTextRecognizer =
    MakeGuid("9BAC650E-DEDD-41EF-B577-0C058521A5B8");
inline constexpr CLSID CLSID_QelZoneTextRecognizerScript =
    MakeGuid("8AC447E9-D4EB-4C28-A7AF-AC989A4A6E3D");

// One corner set of a region, in pixels relative to the zone's top-left
// corner. Stores what is put; a new region has every corner at 0.
#define QEL_ZONE_RECOG_REGION_PROPERTIES(P) \
  P(1, LONG, P1X)                           \
  P(2, LONG, P1Y)                           \
  P(3, LONG, P2X)                           \
  P(4, LONG, P2Y)                           \
  P(5, LONG, P3X)                           \
  P(6, LONG, P3Y)                           \
  P(7, LONG, P4X)                           \
  P(8, LONG, P4Y)

struct INuvOCRFRRegion : IDispatch {
  QEL_ZONE_RECOG_REGION_PROPERTIES(QEL_DECLARE_PROPERTY)
};

// The settings of one zone recognition. Every property stores what is put
// and answers it on get; a new object has numbers 0, flags VARIANT_FALSE and
// texts null.
#define QEL_ZONE_RECOG_SETTINGS_PROPERTIES(P)   \
  P(1, LONG, PageIndex)                         \
  P(2, LONG, ZoneLeft)                          \
  P(3, LONG, ZoneTop)                           \
  P(4, LONG, ZoneWidth)                         \
  P(5, LONG, ZoneHeight)                        \
  P(6, VARIANT_BOOL, TTNormal)                  \
  P(7, VARIANT_BOOL, TTTypewriter)              \
  P(8, VARIANT_BOOL, TTMatrix)                  \
  P(9, VARIANT_BOOL, TTIndex)                   \
  P(10, VARIANT_BOOL, TTHandprint)              \
  P(11, VARIANT_BOOL, TTOCRA)                   \
  P(12, VARIANT_BOOL, TTOCRB)                   \
  P(13, VARIANT_BOOL, TTMicrE13B)               \
  P(14, VARIANT_BOOL, TTGothic)                 \
  P(15, VARIANT_BOOL, ReadPageAsSingleColumn)   \
  P(16, VARIANT_BOOL, OneWordPerLine)           \
  P(17, VARIANT_BOOL, OneLinePerBlock)          \
  P(18, VARIANT_BOOL, ProhibitSuperscript)      \
  P(19, VARIANT_BOOL, ProhibitSubscript)        \
  P(20, VARIANT_BOOL, ProhibitItalic)           \
  P(21, VARIANT_BOOL, ProhibitHyphenation)      \
  P(22, LONG, CaseRecognitionMode)              \
  P(23, LONG, FieldMarkingType)                 \
  P(24, LONG, CellsCount)                       \
  P(25, LONG, WritingStyle)                     \
  P(26, VARIANT_BOOL, FastMode)                 \
  P(27, LONG, ImpliedTextCategory)              \
  P(28, BSTR, LetterSetInterwordPunctuators)    \
  P(29, BSTR, LetterSetProhibitedLetters)       \
  P(30, BSTR, LetterSetPrefixes)                \
  P(31, BSTR, LetterSetSuffixes)                \
  P(32, BSTR, TextLanguage)                     \
  P(33, VARIANT_BOOL, Numeric)                  \
  P(34, VARIANT_BOOL, SingleLine)               \
  P(35, LONG, Rotation)                         \
  P(36, VARIANT_BOOL, RemoveNoise)

// The blank regions, in the order they were added: `AddBlankRegion` keeps
// one reference on the region (E_POINTER for null); `BlankRegionCount` and
// `BlankRegion` (0-based, DISP_E_BADINDEX outside the list) read them back.
#define QEL_ZONE_RECOG_SETTINGS_METHODS(X)                                                 \
  X(100, METHOD, DISP, AddBlankRegion, (INuvOCRFRRegion* pRegion), -, -)                  \
  X(101, PROPGET, DISP, BlankRegionCount, (LONG* pVal), -, -)                             \
  X(102, METHOD_RETVAL, DISP, BlankRegion, (LONG Index, INuvOCRFRRegion** pVal), -, -)

struct INuvOCRFRZoneSettings : IDispatch {
  QEL_ZONE_RECOG_SETTINGS_PROPERTIES(QEL_DECLARE_PROPERTY)
  QEL_ZONE_RECOG_SETTINGS_METHODS(QEL_DECLARE_MEMBER)
};

// The recognizer. Not dual: it takes the framework image itself.
struct IQelZoneTextRecognizer : IUnknown {
  // Reads the text inside the settings' zone rectangle (ZoneLeft, ZoneTop,
  // ZoneWidth, ZoneHeight) of `image` and writes it with its confidence into
  // `result` (Text, Confidence). A failure answers its HRESULT and writes
  // nothing. E_POINTER for a null argument.
  virtual HRESULT RecognizeZone(Vyx::Image* image, INuvOCRFRZoneSettings* settings,
                                IQelXDocSubField* result) = 0;
};

// The script of every recognizer of the host module (one per process): a
// queue of answers that the recognitions take in order, and the record of
// the calls made. With an empty queue a recognition reads the empty text
// with confidence 0.0 and answers S_OK.
struct IQelZoneTextRecognizerScript : IUnknown {
  // Queues a successful reading of `text` (copied) with `confidence`.
  virtual HRESULT PushResult(BSTR text, double confidence) = 0;
  // Queues a failing recognition that answers `failure` (a failure code,
  // else E_INVALIDARG) and writes nothing.
  virtual HRESULT PushFailure(HRESULT failure) = 0;
  // Empties the queue and the record of calls.
  virtual HRESULT Reset() = 0;
  // Recognitions made since the last Reset.
  virtual HRESULT GetCallCount(LONG* count) = 0;
  // What call `index` (0-based) saw: the settings' page index and zone
  // rectangle, and the image's width and height in pixels.
  // DISP_E_BADINDEX outside the record, E_POINTER for a null out-pointer.
  virtual HRESULT GetCall(LONG index, LONG* page_index, LONG* left, LONG* top, LONG* width,
                          LONG* height, LONG* image_width, LONG* image_height) = 0;
};

LUMORA_COM_INTERFACE_ID(INuvOCRFRRegion, IID_INuvOCRFRRegion);
LUMORA_COM_INTERFACE_ID(INuvOCRFRZoneSettings, IID_INuvOCRFRZoneSettings);
LUMORA_COM_INTERFACE_ID(IQelZoneTextRecognizer, IID_IQelZoneTextRecognizer);
LUMORA_COM_INTERFACE_ID(IQelZoneTextRecognizerScript, IID_IQelZoneTextRecognizerScript);

inline std::span<const DispatchMember> QelZoneRecogRegionDispatch() {
  using QelTarget = INuvOCRFRRegion;
  using QelBase = INuvOCRFRRegion;
  static constexpr std::array<DispatchMember,
                              0 QEL_ZONE_RECOG_REGION_PROPERTIES(QEL_PROPERTY_DISPATCH_COUNT)>
      kMembers = {{QEL_ZONE_RECOG_REGION_PROPERTIES(QEL_DISPATCH_PROPERTY_IN_SCOPE)}};
  return kMembers;
}

inline std::span<const DispatchMember> QelZoneRecogSettingsDispatch() {
  using QelTarget = INuvOCRFRZoneSettings;
  using QelBase = INuvOCRFRZoneSettings;
  static constexpr std::array<DispatchMember,
                              0 QEL_ZONE_RECOG_SETTINGS_PROPERTIES(QEL_PROPERTY_DISPATCH_COUNT)
                                  QEL_ZONE_RECOG_SETTINGS_METHODS(QEL_DISPATCH_COUNT)>
      kMembers = {{QEL_ZONE_RECOG_SETTINGS_PROPERTIES(QEL_DISPATCH_PROPERTY_IN_SCOPE)
                       QEL_ZONE_RECOG_SETTINGS_METHODS(QEL_DISPATCH_ROW_IN_SCOPE)}};
  return kMembers;
}

#endif  // INTERFACES_HOST_ZONE_RECOGNITION_H_
