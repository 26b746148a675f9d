// The record search's character filter: one byte per 16-bit character, built
// once per filter from the shared lower-casing and a folding of the Latin
// accented letters to their base letter.
#include "framework/text_filter.h"

#include <cstring>

#include "framework/string_helpers.h"

namespace Vyx {

TextFilter::~TextFilter() = default;

namespace {

// Base letters of U+00C0 to U+00FF after lower-casing (0: not a letter).
constexpr char kLatin1Fold[64] = {
    'a', 'a', 'a', 'a', 'a', 'a', 'a', 'c', 'e', 'e', 'e', 'e', 'i', 'i', 'i', 'i',  // C0
    'd', 'n', 'o', 'o', 'o', 'o', 'o', 0,   'o', 'u', 'u', 'u', 'u', 'y', 't', 's',  // D0
    'a', 'a', 'a', 'a', 'a', 'a', 'a', 'c', 'e', 'e', 'e', 'e', 'i', 'i', 'i', 'i',  // E0
    'd', 'n', 'o', 'o', 'o', 'o', 'o', 0,   'o', 'u', 'u', 'u', 'u', 'y', 't', 'y',  // F0
};

// Base letters of U+0100 to U+017F, as ranges.
struct FoldRange {
  uint16_t first;
  uint16_t last;
  char base;
};
constexpr FoldRange kLatinExtendedA[] = {
    {0x0100, 0x0105, 'a'}, {0x0106, 0x010D, 'c'}, {0x010E, 0x0111, 'd'}, {0x0112, 0x011B, 'e'},
    {0x011C, 0x0123, 'g'}, {0x0124, 0x0127, 'h'}, {0x0128, 0x0133, 'i'}, {0x0134, 0x0135, 'j'},
    {0x0136, 0x0138, 'k'}, {0x0139, 0x0142, 'l'}, {0x0143, 0x014B, 'n'}, {0x014C, 0x0153, 'o'},
    {0x0154, 0x0159, 'r'}, {0x015A, 0x0161, 's'}, {0x0162, 0x0167, 't'}, {0x0168, 0x0173, 'u'},
    {0x0174, 0x0175, 'w'}, {0x0176, 0x0178, 'y'}, {0x0179, 0x017E, 'z'}, {0x017F, 0x017F, 's'},
};

// The symbol of a character outside the ASCII and Latin letter ranges: one of
// the 127 values from 0x80, spread by the character's value.
uint8_t SpreadSymbol(uint32_t code) { return static_cast<uint8_t>(0x80 + code % 0x7F); }

// The symbol of one 16-bit character, digits kept.
uint8_t ComputeSymbol(uint32_t code) {
  if (code >= 0xD800 && code <= 0xDFFF) return SpreadSymbol(code);  // a lone surrogate
  const uint32_t lower = static_cast<uint32_t>(VyxChrToLower(static_cast<wchar_t>(code)));
  if (lower == '\t' || lower == 0xA0) return ' ';  // tab and no-break space count as blanks
  if (lower < 0x20 || lower == 0x7F) return 0;     // control characters carry nothing
  if (lower < 0x80) return static_cast<uint8_t>(lower);
  if (lower >= 0xC0 && lower <= 0xFF) {
    const char base = kLatin1Fold[lower - 0xC0];
    return base != 0 ? static_cast<uint8_t>(base) : SpreadSymbol(lower);
  }
  if (lower >= 0x100 && lower <= 0x17F) {
    for (const FoldRange& range : kLatinExtendedA) {
      if (lower >= range.first && lower <= range.last) return static_cast<uint8_t>(range.base);
    }
  }
  return SpreadSymbol(lower);
}

}  // namespace

AsciiTextFilter* AsciiTextFilter::Create(uint8_t min_word_length, bool use_digits) {
  return new AsciiTextFilter(min_word_length, use_digits);
}

AsciiTextFilter::AsciiTextFilter(uint8_t min_word_length, bool use_digits)
    : m_UseDigits(use_digits), m_MinWordLen(min_word_length) {
  m_SymbolCountA = InitFilter(use_digits);
  m_SymbolCount = m_SymbolCountA;
}

AsciiTextFilter::~AsciiTextFilter() = default;

namespace {

// The symbol of every 16-bit character, with digits kept or dropped, and
// the facts a filter derives from it: built once per process (the filter of
// every store copies the table; a small store is built in microseconds).
struct BaseTable {
  uint8_t symbols[65536];
  unsigned symbol_count = 0;
  uint8_t min_symbol = 0;
};

void FillBaseTable(bool use_digits, BaseTable& base) {
  for (uint32_t code = 0; code <= 0xFFFF; ++code) base.symbols[code] = ComputeSymbol(code);
  if (!use_digits) {
    for (wchar_t c = L'0'; c <= L'9'; ++c) base.symbols[c] = 0;
  }
  bool used[256] = {};
  for (uint32_t code = 0; code <= 0xFFFF; ++code) used[base.symbols[code]] = true;
  // Characters above U+FFFF reach every value of the upper half.
  for (uint32_t s = 0x80; s < 0xFF; ++s) used[s] = true;
  for (uint32_t s = 1; s < 256; ++s) {
    if (!used[s]) continue;
    ++base.symbol_count;
    if (base.min_symbol == 0) base.min_symbol = static_cast<uint8_t>(s);
  }
}

const BaseTable& BaseTableFor(bool use_digits) {
  static BaseTable tables[2];
  static const bool built = [] {
    FillBaseTable(false, tables[0]);
    FillBaseTable(true, tables[1]);
    return true;
  }();
  (void)built;
  return tables[use_digits ? 1 : 0];
}

}  // namespace

unsigned AsciiTextFilter::InitFilter(bool use_digits) {
  const BaseTable& base = BaseTableFor(use_digits);
  static_assert(sizeof(m_CharTable) == sizeof(base.symbols), "one symbol per 16-bit character");
  std::memcpy(m_CharTable, base.symbols, sizeof(m_CharTable));
  m_MinSymbol = base.min_symbol;
  for (uint32_t s = 1; s < 256; ++s) {
    m_SymbolChars[s] = s < 0x80 ? static_cast<uint8_t>(s) : static_cast<uint8_t>('?');
    const bool letter = (s >= 'a' && s <= 'z') || (s >= '0' && s <= '9') || s >= 0x80;
    m_AlphaNum[s] = letter ? 1 : 0;
  }
  return base.symbol_count;
}

unsigned AsciiTextFilter::FilterTextW(const wchar_t* text, unsigned length, char* output,
                                      unsigned output_size, std::vector<int32_t>& positions) {
  positions.clear();
  ++m_Calls;
  unsigned written = 0;
  uint32_t dropped = 0;
  for (unsigned i = 0; text != nullptr && i < length; ++i) {
    const uint8_t symbol = MapChar(text[i]);
    if (symbol == 0) {
      ++dropped;
      continue;
    }
    if (written == output_size) {
      ++m_Truncations;
      break;
    }
    output[written++] = static_cast<char>(symbol);
    positions.push_back(static_cast<int32_t>(i));
  }
  m_LastInput = length;
  m_LastOutput = written;
  m_LastDropped = dropped;
  return written;
}

unsigned AsciiTextFilter::FilterTextW(const wchar_t* text, unsigned length, char* output,
                                      unsigned output_size) {
  ++m_Calls;
  unsigned written = 0;
  uint32_t dropped = 0;
  for (unsigned i = 0; text != nullptr && i < length; ++i) {
    const uint8_t symbol = MapChar(text[i]);
    if (symbol == 0) {
      ++dropped;
      continue;
    }
    if (written == output_size) {
      ++m_Truncations;
      break;
    }
    output[written++] = static_cast<char>(symbol);
  }
  m_LastInput = length;
  m_LastOutput = written;
  m_LastDropped = dropped;
  return written;
}

// Narrow texts are read as Latin-1: each byte is the character of that value.
unsigned AsciiTextFilter::FilterTextA(const char* text, unsigned length, char* output,
                                      unsigned output_size, std::vector<int32_t>& positions) {
  std::wstring wide;
  for (unsigned i = 0; text != nullptr && i < length; ++i) {
    wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(text[i])));
  }
  return FilterTextW(wide.data(), static_cast<unsigned>(wide.size()), output, output_size,
                     positions);
}

unsigned AsciiTextFilter::FilterTextA(const char* text, unsigned length, char* output,
                                      unsigned output_size) {
  std::wstring wide;
  for (unsigned i = 0; text != nullptr && i < length; ++i) {
    wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(text[i])));
  }
  return FilterTextW(wide.data(), static_cast<unsigned>(wide.size()), output, output_size);
}

}  // namespace Vyx
