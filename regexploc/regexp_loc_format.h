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

// The relation mask of an old relation code (versions 1 to 8). A switch
// rather than a table, so that no shared constant object is exported (one
// would keep the library from unloading).
inline constexpr int32_t kUnknownOldRelationMask = 21;

inline constexpr int32_t MapOldRelationCode(int32_t code) {
  switch (code) {
    case 0: return 1;     // left
    case 1: return 4;     // above
    case 2: return 2;     // right
    case 3: return 8;     // below
    case 4: return 21;    // left, above, left and above
    case 5: return 185;   // left, below, left and above, left and below, right and below
    case 6: return 214;   // right, above, left and above, right and above, right and below
    case 7: return 234;   // right, below, left and below, right and above, right and below
    case 8: return 16;    // left and above
    case 9: return 32;    // left and below
    case 10: return 64;   // right and above
    case 11: return 128;  // right and below
    case 12: return 3;    // left, right
    case 13: return 12;   // above, below
    case 14: return -1;   // every bit
    default: return kUnknownOldRelationMask;
  }
}

}  // namespace Vyx::RegExpLocFormat

#endif  // REGEXPLOC_REGEXP_LOC_FORMAT_H_
