// `StreamHelper`: the framework's readers and writers of the values that the
// plug-in libraries' definition streams share: little-endian 32-bit numbers
// and strings (unsigned 32-bit byte count n = 2 x UTF-16 units + 2, then the
// UTF-16LE text and one zero unit). Like the framework's own class it stands
// outside the namespace Vyx. Defined in VyxBase20_8
// (platform/vyx/base/stream_helper.cc); tested in
// tests/platform/vyx/base/stream_helper_test.cc.
//
// Characters above U+FFFF are written as surrogate pairs and read back as one
// character; counts are in UTF-16 units.
#ifndef FRAMEWORK_STREAM_HELPER_H_
#define FRAMEWORK_STREAM_HELPER_H_

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

class StreamHelper {
 public:
  // Write the value; a stream that has failed afterwards throws
  // Vyx::FileIOException 2001. The bytes written so far stay in the stream.
  static void WriteLong(std::ostream* stream, int32_t value);
  static void WriteString(std::ostream* stream, const std::wstring& text);

  // Read the value; a short or failed stream throws Vyx::FileIOException
  // 2004 and leaves `value` unchanged.
  static void ReadLong(std::istream* stream, int32_t& value);
  // Also throws 2004 for a byte count that no written string has (below 2,
  // odd) and for a text whose last unit is not the zero terminator. The
  // text is read piece by piece as the bytes arrive, so a corrupt count on a
  // short stream fails when the stream ends, never by allocating the count.
  // Zero units before the terminator are kept.
  static void ReadString(std::istream* stream, std::wstring& text);
};

#endif  // FRAMEWORK_STREAM_HELPER_H_
