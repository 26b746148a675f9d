// Corruptions for loader tests (see byte_corruption.h).
#include "tests/support/byte_corruption.h"

#include <stdexcept>

namespace test_support {

// Makes damaged copies of a byte string or text for reader tests; inputs come by value or const
// reference, so the caller's original stays intact, and a position or text that is not there
// throws.
void ForEachTruncation(const std::string& bytes, size_t step,
                       const std::function<void(const std::string& prefix, size_t length)>& check) {
  if (step == 0) step = 1;
  for (size_t length = 0; length < bytes.size(); length += step) {
    check(bytes.substr(0, length), length);
  }
}

std::string FlipByte(std::string bytes, size_t position, uint8_t mask) {
  if (position >= bytes.size()) throw std::out_of_range("FlipByte: position past the end");
  bytes[position] = static_cast<char>(static_cast<uint8_t>(bytes[position]) ^ mask);
  return bytes;
}

std::string ReplaceFirst(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  // find reports an empty text at position 0, so emptiness needs its own test.
  if (from.empty() || at == std::string::npos) {
    throw std::invalid_argument("ReplaceFirst: \"" + from + "\" does not occur");
  }
  text.replace(at, from.size(), to);
  return text;
}

}  // namespace test_support
