// Pattern preparation and part trimming of the format locator's pattern
// matching; the matching itself is tested through Locate in locate_test.cc.
#include "regexploc/pattern_matching.h"

#include <gtest/gtest.h>

#include <string>

namespace Vyx {
namespace {

constexpr wchar_t kTab = L'\u00B1';

TEST(PatternMatchingTest, EscapedTabsBecomeTheTabMarker) {
  struct Row {
    std::wstring pattern;
    std::wstring prepared;
  };
  const Row rows[] = {
      {L"\\t\\d+", L"\u00B1\\d+"},
      {L"a\\tb\\t", L"a\u00B1b\u00B1"},
      // An escaped backslash and a t: a backslash and the letter t.
      {L"\\\\t", L"\\\\t"},
      {L"\\\\\\t", L"\\\\\u00B1"},
      {L"[\\t ]", L"[\u00B1 ]"},
      {L"\\T\\D\\S", L"\\T\\D\\S"},
      {L"ends with \\", L"ends with \\"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.pattern.begin(), row.pattern.end()));
    EXPECT_EQ(ReplaceEscapedTabs(row.pattern, kTab), row.prepared);
  }
}

TEST(PatternMatchingTest, OneSeparatorIsTrimmedAtTheEdgeOfAPart) {
  struct Row {
    std::wstring part;
    int32_t start, length;
    int32_t expected_start, expected_length;
  };
  const Row rows[] = {
      {L"No", 4, 2, 4, 2},
      {L" No", 3, 3, 4, 2},
      {L"No ", 4, 3, 4, 2},
      {L"\u00B1No", 3, 3, 4, 2},
      {L"No\u00B1", 4, 3, 4, 2},
      {L" No ", 3, 4, 4, 3},  // only the first one goes
      {L"", 5, 0, 5, 0},
      {L" ", 5, 1, 6, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.part.begin(), row.part.end()));
    int32_t start = -9, length = -9;
    CorrectStartAndLength(row.part, row.start, row.length, kTab, &start, &length);
    EXPECT_EQ(start, row.expected_start);
    EXPECT_EQ(length, row.expected_length);
  }
}

}  // namespace
}  // namespace Vyx
