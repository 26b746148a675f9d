// Test support: the corruptions loader tests attack their readers with, named
// after the fault they make (truncated, flipped byte, replaced text). Part
// of test_support; used by the .xdc reader tests and every other loader test.
#ifndef TESTS_SUPPORT_BYTE_CORRUPTION_H_
#define TESTS_SUPPORT_BYTE_CORRUPTION_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace test_support {

// Calls `check(prefix, length)` with every prefix of `bytes` shorter than
// the whole, for lengths 0, step, 2 * step, ... (step 1: every length).
void ForEachTruncation(const std::string& bytes, size_t step,
                       const std::function<void(const std::string& prefix, size_t length)>& check);

// `bytes` with the byte at `position` XOR-ed with `mask` (0xFF by default).
std::string FlipByte(std::string bytes, size_t position, uint8_t mask = 0xFF);

// `text` with its first occurrence of `from` replaced by `to`; throws
// std::invalid_argument when `from` does not occur, so a corruption that
// misses its target fails the test instead of testing nothing.
std::string ReplaceFirst(std::string text, const std::string& from, const std::string& to);

}  // namespace test_support

#endif  // TESTS_SUPPORT_BYTE_CORRUPTION_H_
