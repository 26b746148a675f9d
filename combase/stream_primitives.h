// The byte-stream primitives: the four item kinds (16-bit and 32-bit
// integers, doubles, strings) that the zone locator's definition stream and
// its configuration objects are made of, written to and read from narrow
// byte streams used unformatted. The byte layout of each item is in
// docs/stream-primitives-format.md; the limits are the constants below.
// Tested in tests/combase/stream_primitives_test.cc.
//
// Every function reports failure only by throwing: a write whose stream is
// left in its fail state throws Vyx::FileIOException 2001 (after the bytes
// the stream accepted), a read throws FileIOException 2004, and a string item
// whose byte count exceeds kStreamStringMaxBytes throws Vyx::BaseException 17
// before reading any of its text.
#ifndef COMBASE_STREAM_PRIMITIVES_H_
#define COMBASE_STREAM_PRIMITIVES_H_

#include <cstdint>
#include <istream>
#include <ostream>

#include "platform/com/com_types.h"

// Largest byte count of a string item: 511 UTF-16 units and the zero unit.
inline constexpr uint32_t kStreamStringMaxBytes = 1024;
// Most UTF-16 units a string item stores; longer texts are cut to these.
inline constexpr uint32_t kStreamStringMaxChars = (kStreamStringMaxBytes - 2) / 2;

// 2 bytes, little-endian two's complement (a VARIANT_BOOL is written as this:
// -1 true, 0 false).
void StreamWriteShort(std::ostream& stream, int16_t value);
// 4 bytes, little-endian two's complement.
void StreamWriteLong(std::ostream& stream, int32_t value);
// 8 bytes, IEEE 754 binary64, little-endian.
void StreamWriteDouble(std::ostream& stream, double value);
// A 4-byte byte count N, then the UTF-16LE units of `text` up to its first
// zero unit and one zero unit (N = 2 x units + 2). A null BSTR is the empty
// text. A text of more than kStreamStringMaxChars units is stored cut to its
// first kStreamStringMaxChars units.
void StreamWriteBstr(std::ostream& stream, BSTR text);

// The number readers read straight into `value`: after a failed read it may
// hold the bytes that arrived before the stream ended.
void StreamReadShort(std::istream& stream, int16_t& value);
void StreamReadLong(std::istream& stream, int32_t& value);
void StreamReadDouble(std::istream& stream, double& value);
// Reads one string item and replaces *text (freeing the BSTR it held) with a
// new BSTR of the item's text up to its first zero unit; an odd byte count
// reads its last byte as the low byte of a unit whose high byte is zero. *text
// is replaced only after a complete read; on failure it keeps its old value.
// The caller owns and frees the new BSTR. A null `text` throws
// BaseException 17 before anything is read.
void StreamReadBstr(std::istream& stream, BSTR* text);

#endif  // COMBASE_STREAM_PRIMITIVES_H_
