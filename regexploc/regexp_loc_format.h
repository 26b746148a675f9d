// Internal to regexploc; use regexploc/regexp_locator.h.
//
// The constants of the format locator's definition stream, the one place
// that names them. The layout of every version, a worked example and the
// failure behaviour are in docs/regexploc-format.md. Used by
// regexp_loc_stream.cc; tested in tests/regexploc/regexp_loc_stream_test.cc.
#ifndef REGEXPLOC_REGEXP_LOC_FORMAT_H_
#define REGEXPLOC_REGEXP_LOC_FORMAT_H_

#include <cstdint>

namespace Vyx::RegExpLocFormat {

// The version Save writes, and the range Load accepts.
inline constexpr int32_t kCurrentVersion = 11;
inline constexpr int32_t kOldestVersion = 1;

// Header after the version: int32 R, int32 K, then
//   versions 1 to 6:  28 uninterpreted bytes                          (36 bytes)
//   versions 7 to 10: 28 uninterpreted bytes, UseOCRErrors, 3 bytes   (40 bytes)
//   version 11:       UseOCRErrors, 3 reserved bytes                  (12 bytes)
inline constexpr int32_t kOldHeaderPadding = 28;
inline constexpr int32_t kFlagPadding = 3;

// The first version that stores each field.
inline constexpr int32_t kFirstWithRegExpSearchExact = 2;
inline constexpr int32_t kFirstWithKeywordSearchExact = 2;
inline constexpr int32_t kFirstWithIgnoreBlanks = 3;
inline constexpr int32_t kFirstWithIgnoreChars = 4;
inline constexpr int32_t kFirstWithTolerateOCRFault = 5;
inline constexpr int32_t kFirstWithDeleteIgnoreChars = 6;
inline constexpr int32_t kFirstWithUseOCRErrors = 7;
inline constexpr int32_t kFirstWithKeywordReplaceChars = 8;
inline constexpr int32_t kFirstWithRelationMask = 9;
inline constexpr int32_t kFirstWithWholePhrase = 10;
// Version 11 drops the 28 uninterpreted header bytes.
inline constexpr int32_t kFirstWithShortHeader = 11;

// The text of the LocatorException 305 that refuses a version.
inline constexpr const wchar_t* kVersionErrorText = L"Format Locator";

// Relation masks of the old relation codes 0 to 14 (versions 1 to 8); any
// other code reads as the default mask 21.
inline constexpr int32_t kOldRelationMasks[] = {
    1,    // 0: left
    4,    // 1: above
    2,    // 2: right
    8,    // 3: below
    21,   // 4: left, above, left and above
    185,  // 5: left, below, left and above, left and below, right and below
    214,  // 6: right, above, left and above, right and above, right and below
    234,  // 7: right, below, left and below, right and above, right and below
    16,   // 8: left and above
    32,   // 9: left and below
    64,   // 10: right and above
    128,  // 11: right and below
    3,    // 12: left, right
    12,   // 13: above, below
    -1,   // 14: every bit
};
inline constexpr int32_t kUnknownOldRelationMask = 21;

inline constexpr int32_t MapOldRelationCode(int32_t code) {
  return code >= 0 && code < static_cast<int32_t>(sizeof kOldRelationMasks / sizeof(int32_t))
             ? kOldRelationMasks[code]
             : kUnknownOldRelationMask;
}

}  // namespace Vyx::RegExpLocFormat

#endif  // REGEXPLOC_REGEXP_LOC_FORMAT_H_
