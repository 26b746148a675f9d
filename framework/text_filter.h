// Text filters of the record search: they turn a text into a string of
// one-byte symbols, the form in which the approximate matcher compares words.
// `AsciiTextFilter` maps every 16-bit character through one table of 65,536
// bytes (lower-cased, Latin accents folded to their base letter, digits kept
// when asked); its bodies live in VyxBase20_8 (platform/vyx/base/
// text_filter.cc). Tested in tests/platform/vyx/recsrch/text_filter_test.cc.
//
// Characters above U+FFFF never index the table: they get a symbol of the
// upper half computed from their value, as the other characters outside the
// Latin ranges do.
#ifndef FRAMEWORK_TEXT_FILTER_H_
#define FRAMEWORK_TEXT_FILTER_H_

#include <cstdint>
#include <string_view>
#include <vector>

namespace Vyx {

class TextFilter {
 public:
  TextFilter() = default;
  TextFilter(const TextFilter&) = default;
  TextFilter& operator=(const TextFilter&) = default;

  // Filters `length` characters of `text` into at most `output_size` symbols
  // of `output` and returns how many were written; `positions` receives, per
  // symbol, the index of the character it came from. The output is not
  // terminated.
  virtual unsigned FilterText(const wchar_t* text, unsigned length, char* output,
                              unsigned output_size, std::vector<int32_t>& positions) {
    return FilterTextW(text, length, output, output_size, positions);
  }
  virtual unsigned FilterTextA(const char* text, unsigned length, char* output,
                               unsigned output_size, std::vector<int32_t>& positions) = 0;
  virtual unsigned FilterTextA(const char* text, unsigned length, char* output,
                               unsigned output_size) = 0;
  virtual unsigned FilterTextW(const wchar_t* text, unsigned length, char* output,
                               unsigned output_size, std::vector<int32_t>& positions) = 0;
  virtual unsigned FilterTextW(const wchar_t* text, unsigned length, char* output,
                               unsigned output_size) = 0;
  // Number of distinct symbols the filter produces.
  virtual unsigned GetSymbolCount() { return m_SymbolCount; }
  // Per symbol value, 1 when it stands for a letter or digit; null when the
  // filter has no such table.
  virtual const uint8_t* GetAlphaNum() { return nullptr; }
  virtual ~TextFilter();

  unsigned FilterText(const wchar_t* text, unsigned length, char* output, unsigned output_size) {
    return FilterTextW(text, length, output, output_size);
  }

 protected:
  uint32_t m_SymbolCount = 0;
};

class AsciiTextFilter final : public TextFilter {
 public:
  // A new filter (the caller deletes it). `min_word_length` is kept for the
  // matcher (words with fewer symbols are compared without edits); with
  // `use_digits` false digits are dropped from the output.
  static AsciiTextFilter* Create(uint8_t min_word_length, bool use_digits);

  unsigned FilterTextA(const char* text, unsigned length, char* output, unsigned output_size,
                       std::vector<int32_t>& positions) override;
  unsigned FilterTextA(const char* text, unsigned length, char* output,
                       unsigned output_size) override;
  unsigned FilterTextW(const wchar_t* text, unsigned length, char* output, unsigned output_size,
                       std::vector<int32_t>& positions) override;
  unsigned FilterTextW(const wchar_t* text, unsigned length, char* output,
                       unsigned output_size) override;
  unsigned GetSymbolCount() override { return m_SymbolCountA; }
  const uint8_t* GetAlphaNum() override { return m_AlphaNum; }
  ~AsciiTextFilter() override;

  unsigned GetMinSymbol() const { return m_MinSymbol; }
  bool GetUseDigits() const { return m_UseDigits; }
  void SetUseDigits(bool use_digits) {
    m_UseDigits = use_digits;
    m_SymbolCountA = InitFilter(use_digits);
  }
  uint8_t GetMinWordLen() const { return m_MinWordLen; }
  void SetMinWordLen(uint8_t length) { m_MinWordLen = length; }

  // The symbol of one character (0 when the character is dropped).
  uint8_t MapChar(wchar_t c) const {
    const uint32_t code = static_cast<uint32_t>(c);
    if (code <= 0xFFFF) return m_CharTable[code];
    return static_cast<uint8_t>(0x80 + code % 0x7F);
  }
  // The symbols of `text` as FilterTextW writes them (characters of no
  // symbol dropped, at most `output_size` written), without its counters
  // or a call: for a search that filters every word it is asked for.
  // Returns their number.
  template <typename Symbol>
  unsigned MapText(std::wstring_view text, Symbol* output, unsigned output_size) const {
    unsigned written = 0;
    for (const wchar_t c : text) {
      const uint8_t symbol = MapChar(c);
      if (symbol == 0) continue;
      if (written == output_size) break;
      output[written++] = static_cast<Symbol>(symbol);
    }
    return written;
  }
  // The printable representative of a symbol (used by debugging prints).
  char GetSymbolChar(uint8_t symbol) const { return static_cast<char>(m_SymbolChars[symbol]); }

 private:
  AsciiTextFilter(uint8_t min_word_length, bool use_digits);
  AsciiTextFilter(const AsciiTextFilter&) = delete;
  AsciiTextFilter& operator=(const AsciiTextFilter&) = delete;
  // Fills the tables and returns the number of distinct symbols.
  unsigned InitFilter(bool use_digits);

  uint8_t m_SymbolChars[256] = {};
  uint8_t m_AlphaNum[256] = {};
  unsigned m_SymbolCountA = 0;
  unsigned m_MinSymbol = 0;
  // Counters of the last filtering: characters read, symbols written,
  // characters dropped, output truncations, and calls.
  uint32_t m_LastInput = 0;
  uint32_t m_LastOutput = 0;
  uint32_t m_LastDropped = 0;
  uint32_t m_Truncations = 0;
  uint32_t m_Calls = 0;
  bool m_UseDigits = true;
  uint8_t m_MinWordLen = 0;
  uint8_t m_CharTable[65536] = {};
};

}  // namespace Vyx

#endif  // FRAMEWORK_TEXT_FILTER_H_
