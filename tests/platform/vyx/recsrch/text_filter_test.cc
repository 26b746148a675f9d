// Tests of the record search's character filter (its bodies are in
// VyxBase20_8).
#include "framework/text_filter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Vyx {
namespace {

// Output is capped at 64 symbols, the size of the array. The result is built from the returned
// count, so nothing here relies on a terminating zero in the output.
std::string Filter(AsciiTextFilter& filter, const std::wstring& text) {
  char output[64];
  const unsigned count =
      filter.FilterTextW(text.data(), static_cast<unsigned>(text.size()), output, sizeof(output));
  return std::string(output, count);
}

TEST(TextFilterTest, MapsCharactersToSymbols) {
  std::unique_ptr<AsciiTextFilter> filter(AsciiTextFilter::Create(4, true));
  struct Row {
    const wchar_t* input;
    const char* expected;
  };
  const Row rows[] = {
      {L"GmbH", "gmbh"},
      {L"M\u00FCller", "muller"},        // accents fold to the base letter
      {L"Stra\u00DFe", "strase"},        // sharp s is one s: lengths stay
      {L"\u0141\u00F3d\u017A", "lodz"},  // Latin Extended-A
      {L"DE-12/3", "de-12/3"},           // punctuation and digits stay
      {L"a\tb\u00A0c", "a b c"},         // blanks
      {L"x\x01y\x7F", "xy"},             // control characters are dropped
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.expected);
    EXPECT_EQ(Filter(*filter, row.input), row.expected);
  }
  // Letters outside the Latin ranges land in the upper half, case folded.
  const std::string greek = Filter(*filter, L"\u0391\u03B1");
  // This must be an ASSERT, because the next lines index both symbols and would read past a
  // shorter result.
  ASSERT_EQ(greek.size(), 2u);
  EXPECT_EQ(greek[0], greek[1]);
  EXPECT_GE(static_cast<uint8_t>(greek[0]), 0x80);
  // The alphanumeric table is indexed by the filter's output symbol. The cast to uint8_t matters
  // wherever char is signed: a symbol from 0x80 up would otherwise turn into a negative index.
  EXPECT_EQ(filter->GetAlphaNum()[static_cast<uint8_t>('a')], 1);
  EXPECT_EQ(filter->GetAlphaNum()[static_cast<uint8_t>('-')], 0);
}

TEST(TextFilterTest, CharactersAboveTheTableStayInRange) {
  std::unique_ptr<AsciiTextFilter> filter(AsciiTextFilter::Create(4, true));
  // The last two values lie outside Unicode altogether, and -5 stays negative where wchar_t is
  // signed, so a lookup that only checked an upper limit would read before its table.
  const wchar_t high[] = {static_cast<wchar_t>(0x1F600), static_cast<wchar_t>(0x10FFFF),
                          static_cast<wchar_t>(0x7FFFFFFF), static_cast<wchar_t>(-5)};
  for (wchar_t c : high) {
    SCOPED_TRACE(static_cast<long>(c));
    const uint8_t symbol = filter->MapChar(c);
    EXPECT_GE(symbol, 0x80);
    EXPECT_LT(symbol, 0xFF);
  }
}

TEST(TextFilterTest, DigitsPositionsAndTruncation) {
  std::unique_ptr<AsciiTextFilter> filter(AsciiTextFilter::Create(3, false));
  EXPECT_EQ(Filter(*filter, L"ab12c"), "abc");
  // Taken while digits are still off, so the later difference of 10 is exactly one symbol per
  // digit.
  const unsigned without = filter->GetSymbolCount();
  filter->SetUseDigits(true);
  EXPECT_TRUE(filter->GetUseDigits());
  EXPECT_EQ(filter->GetSymbolCount(), without + 10);
  EXPECT_EQ(Filter(*filter, L"ab12c"), "ab12c");

  std::vector<int32_t> positions;
  char output[3];
  // The literal is split because a hex escape takes every hex digit after it: written in one
  // piece, b, c and d would be read as part of \x01.
  const std::wstring text =
      L"a\x01"
      L"bcd";
  // Positions are input indexes, one per symbol written. The control character at index 1 is
  // dropped, so a, b and c come from 0, 2 and 3. The d at index 4 no longer fits into three
  // symbols and leaves no position either.
  EXPECT_EQ(
      filter->FilterText(text.data(), static_cast<unsigned>(text.size()), output, 3, positions),
      3u);
  EXPECT_EQ(std::string(output, 3), "abc");
  EXPECT_EQ(positions, (std::vector<int32_t>{0, 2, 3}));

  const char narrow[] =
      "M\xFC"
      "ller";  // Latin-1 bytes
  char wide_out[16];
  EXPECT_EQ(filter->FilterTextA(narrow, 6, wide_out, sizeof(wide_out)), 6u);
  EXPECT_EQ(std::string(wide_out, 6), "muller");
}

}  // namespace
}  // namespace Vyx
