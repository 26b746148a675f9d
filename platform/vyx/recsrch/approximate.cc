// The approximate-string engine and the overlap scorer.
//
// HorizACE decides whether two words match at all: both are normalised for
// the usual OCR confusions (0/o, 1/l/i, 5/s, 8/b, 2/z become one symbol, m is
// written rn and w vv), and the normalised forms must be within the edits
// allowed for the shorter one's length (insertions, deletions and
// substitutions of one symbol each). The test is the bit-parallel edit
// distance of Myers in Hyyrö's form, one machine word per pattern of up to 64
// symbols, with an early stop once the distance cannot come back under the
// bound; longer patterns use the plain dynamic programme.
//
// StrOvrlp says how well they match: the least weighted cost of turning one
// word's filter symbols into the other's, in half edits, where an OCR
// confusion costs half a plain edit and punctuation is cheap to add or drop.
#include <algorithm>
#include <cstring>

#include "framework/record_store.h"
#include "platform/vyx/recsrch/search_engine.h"

namespace Vyx {

namespace {

// OCR confusion classes of filter symbols, shared by the normalisation and
// the scorer.
struct Confusion {
  char symbol;
  char representative;
  uint16_t cls;
};
constexpr Confusion kConfusions[] = {
    {'o', 'o', 1}, {'0', 'o', 1}, {'l', 'l', 2}, {'1', 'l', 2}, {'i', 'l', 2}, {'s', 's', 3},
    {'5', 's', 3}, {'b', 'b', 4}, {'8', 'b', 4}, {'z', 'z', 5}, {'2', 'z', 5},
};

// Allowed edits of a preset: 0 below `min_length`, then one more edit at
// each of the lengths in `steps`, never more than `max_edits`.
void FillPreset(uint8_t* table, uint32_t min_length, const uint32_t* steps, size_t step_count,
                uint32_t max_edits) {
  for (uint32_t length = 0; length < 256; ++length) {
    uint32_t edits = 0;
    if (length >= min_length && length > 0) {
      edits = 1;
      for (size_t s = 0; s < step_count; ++s) {
        if (length >= steps[s]) ++edits;
      }
    }
    table[length] = static_cast<uint8_t>(std::min(edits, max_edits));
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// HorizACE

HorizACE::HorizACE() {
  m_Filter = AsciiTextFilter::Create(m_MinExactSubstr, m_UseNumbers);
  m_Row.reserve(static_cast<size_t>(m_MaxStrLen) + 1);
  m_Level = 1;
  InitSumTable();
  InitErrors();
}

HorizACE::~HorizACE() {
  delete m_Filter;
  m_Filter = nullptr;
}

void HorizACE::InitSumTable() {
  for (uint32_t s = 0; s < 256; ++s) m_ClassTable[s] = static_cast<uint8_t>(s);
  for (const Confusion& c : kConfusions) {
    m_ClassTable[static_cast<uint8_t>(c.symbol)] = static_cast<uint8_t>(c.representative);
  }
}

// The presets, by the shorter normalised length L: strict allows 1 edit from
// L = MinExactSubstr and 2 from 10; normal 1 from MinExactSubstr, 2 from 6, 3
// from 24 and 4 from 40; tolerant 1 from 3, 2 from 5, 3 from 10 and 4 from
// 16. MaxStrDiff caps all of them.
void HorizACE::InitErrors() {
  const uint32_t strict_steps[] = {10};
  const uint32_t normal_steps[] = {6, 24, 40};
  const uint32_t tolerant_steps[] = {5, 10, 16};
  FillPreset(m_Preset0, m_MinExactSubstr, strict_steps, 1, m_MaxStrDiff);
  FillPreset(m_Preset1, m_MinExactSubstr, normal_steps, 3, m_MaxStrDiff);
  FillPreset(m_Preset2, std::min<uint32_t>(3, m_MinExactSubstr), tolerant_steps, 3, m_MaxStrDiff);
  const uint8_t* preset = m_Level == 0 ? m_Preset0 : m_Level == 2 ? m_Preset2 : m_Preset1;
  std::memcpy(m_Active, preset, sizeof(m_Active));
}

uint32_t HorizACE::Normalize(const uint8_t* symbols, uint32_t count, uint8_t* output,
                             uint32_t output_size) const {
  uint32_t written = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t s = symbols[i];
    if (s == 'm' || s == 'w') {
      if (written + 2 > output_size) break;
      output[written++] = s == 'm' ? 'r' : 'v';
      output[written++] = s == 'm' ? 'n' : 'v';
    } else {
      if (written == output_size) break;
      output[written++] = m_ClassTable[s];
    }
  }
  return written;
}

void HorizACE::SetPattern(const uint8_t* normalized, uint32_t count) {
  // Only the masks of the previous pattern's symbols can be set.
  if (m_PatternMasks.size() != 256) {
    m_PatternMasks.assign(256, 0);
  } else if (m_Pattern.size() <= 64) {
    for (const uint8_t symbol : m_Pattern) m_PatternMasks[symbol] = 0;
  }
  m_Pattern.assign(normalized, normalized + count);
  if (count <= 64) {
    for (uint32_t i = 0; i < count; ++i) m_PatternMasks[normalized[i]] |= 1ull << i;
  }
}

bool HorizACE::Within(const uint8_t* text, uint32_t n, uint32_t max_edits) {
  const uint32_t m = static_cast<uint32_t>(m_Pattern.size());
  const uint32_t gap = m > n ? m - n : n - m;
  if (gap > max_edits) return false;
  if (m == 0) return n <= max_edits;
  if (n == 0) return m <= max_edits;
  if (m <= 64) return recsrch_internal::WithinEdits(m_PatternMasks.data(), m, text, n, max_edits);
  // Long patterns: rows of the plain programme, stopping when a whole row is
  // over the bound.
  m_Row.resize(static_cast<size_t>(m) + 1);
  for (uint32_t i = 0; i <= m; ++i) m_Row[i] = i;
  for (uint32_t j = 1; j <= n; ++j) {
    uint32_t diagonal = m_Row[0];
    m_Row[0] = j;
    uint32_t row_min = m_Row[0];
    for (uint32_t i = 1; i <= m; ++i) {
      const uint32_t above = m_Row[i];
      const uint32_t cost = m_Pattern[i - 1] == text[j - 1] ? 0 : 1;
      m_Row[i] = std::min({above + 1, m_Row[i - 1] + 1, diagonal + cost});
      diagonal = above;
      row_min = std::min(row_min, m_Row[i]);
    }
    if (row_min > max_edits) return false;
  }
  return m_Row[m] <= max_edits;
}

// ---------------------------------------------------------------------------
// StrOvrlp

StrOvrlp::StrOvrlp() {
  m_QueryCount = 0;
  m_CostCount = 0;
  SetScenario(1);
  m_WildSymbols = 0;
  m_Flag1 = false;
  m_Flag2 = false;
  InitArrays();
}

StrOvrlp::~StrOvrlp() = default;

void StrOvrlp::SetScenario(int scenario) {
  // The OCR scenario: a plain edit costs two half edits.
  (void)scenario;
  m_ScoreFactor = 2;
  m_BeginChar = L'<';
  m_EndChar = L'>';
  m_DontCare = L'?';
}

void StrOvrlp::InitArrays() {
  for (uint32_t s = 0; s < 256; ++s) {
    m_ClassTable[s] = 0;
    m_IndelTable[s] = recsrch_internal::IsAlphaNumSymbol(s) ? 2 : 1;
  }
  for (const Confusion& c : kConfusions) m_ClassTable[static_cast<uint8_t>(c.symbol)] = c.cls;
}

uint32_t StrOvrlp::Cost(const uint8_t* symbols, uint32_t n) {
  ++m_CostCount;
  const wchar_t* query = m_Query.GetExpStrPointer();
  const uint32_t m = m_Query.GetExpStrLen();
  // Words are at most 255 symbols (the key length is one byte), so no cost
  // passes 2 x (256 + 255) and 16 bits hold every cell.
  if (n > 255) n = 255;
  // The text's symbols with their indel costs and classes, and per position
  // j the letter that the pair ending there ("rn" or "vv") stands for.
  uint8_t text_indel[256];
  uint16_t text_class[256];
  uint8_t pair_for[256];
  bool text_pairs = false;
  pair_for[0] = 0;
  for (uint32_t j = 1; j <= n; ++j) {
    const uint8_t b = symbols[j - 1];
    text_indel[j] = static_cast<uint8_t>(m_IndelTable[b]);
    text_class[j] = m_ClassTable[b];
    uint8_t pair = 0;
    if (j >= 2) {
      const uint8_t first = symbols[j - 2];
      if (first == 'r' && b == 'n') pair = 'm';
      if (first == 'v' && b == 'v') pair = 'w';
    }
    pair_for[j] = pair;
    text_pairs = text_pairs || pair != 0;
  }
  // Three rows of the cost table (the rn/m pair reaches two rows back).
  uint16_t rows[3][256];
  uint16_t* before = rows[0];
  uint16_t* previous = rows[1];
  uint16_t* current = rows[2];
  previous[0] = 0;
  for (uint32_t j = 1; j <= n; ++j)
    previous[j] = static_cast<uint16_t>(previous[j - 1] + text_indel[j]);
  for (uint32_t i = 1; i <= m; ++i) {
    const uint8_t a = static_cast<uint8_t>(query[i - 1]);
    const uint32_t indel_a = m_IndelTable[a];
    const uint16_t class_a = m_ClassTable[a];
    const bool punctuation_a = indel_a == 1;
    // The query's pair ending at i, and the letter it stands for.
    uint8_t query_pair = 0;
    if (i >= 2) {
      const uint8_t first = static_cast<uint8_t>(query[i - 2]);
      if (first == 'r' && a == 'n') query_pair = 'm';
      if (first == 'v' && a == 'v') query_pair = 'w';
    }
    current[0] = static_cast<uint16_t>(previous[0] + indel_a);
    // Substitution: 0 for the same symbol, 1 within an OCR class or between
    // punctuation, else 2; then the cheapest of the three moves.
    auto cell = [&](uint32_t j) {
      const uint8_t b = symbols[j - 1];
      uint32_t substitute = 2;
      if (a == b) {
        substitute = 0;
      } else if ((class_a != 0 && class_a == text_class[j]) ||
                 (punctuation_a && text_indel[j] == 1)) {
        substitute = 1;
      }
      uint32_t best = previous[j - 1] + substitute;
      const uint32_t down = previous[j] + indel_a;
      const uint32_t right = current[j - 1] + static_cast<uint32_t>(text_indel[j]);
      if (down < best) best = down;
      if (right < best) best = right;
      return best;
    };
    if (query_pair == 0 && !text_pairs) {
      for (uint32_t j = 1; j <= n; ++j) current[j] = static_cast<uint16_t>(cell(j));
    } else {
      for (uint32_t j = 1; j <= n; ++j) {
        uint32_t best = cell(j);
        // The OCR pairs: rn read for m, vv for w, and the other way round.
        if (query_pair != 0 && query_pair == symbols[j - 1] && before[j - 1] + 1u < best)
          best = before[j - 1] + 1u;
        if (pair_for[j] != 0 && pair_for[j] == a && previous[j - 2] + 1u < best)
          best = previous[j - 2] + 1u;
        current[j] = static_cast<uint16_t>(best);
      }
    }
    uint16_t* spare = before;
    before = previous;
    previous = current;
    current = spare;
  }
  return previous[n];
}

uint32_t StrOvrlp::AlignedCost(const uint8_t* symbols, uint32_t n) const {
  const wchar_t* query = m_Query.GetExpStrPointer();
  uint32_t m = m_Query.GetExpStrLen();
  if (n > 255) n = 255;
  if (m > 255) m = 255;
  auto substitute = [this](uint8_t a, uint8_t b) -> uint32_t {
    if (a == b) return 0;
    if (m_ClassTable[a] != 0 && m_ClassTable[a] == m_ClassTable[b]) return 1;
    if (m_IndelTable[a] == 1 && m_IndelTable[b] == 1) return 1;
    return 2;
  };
  if (m == n) {
    // Words of one length: no run to place, each symbol substituted by the
    // one in its place.
    uint32_t cost = 0;
    for (uint32_t i = 0; i < n; ++i) cost += substitute(static_cast<uint8_t>(query[i]), symbols[i]);
    return cost;
  }
  // The longer word loses a run of `gap` symbols at position k (0 to the
  // shorter length); the rest is substituted in order. With `before` the
  // cost of substituting the first k symbols in place and `shifted` that of
  // substituting them with the longer word's symbols `gap` later, the cost
  // at k is before + run + (shifted at the end - shifted): one pass keeps
  // the least of before + run - shifted.
  auto least = [&](const auto* longer, const auto* shorter, uint32_t short_length,
                   uint32_t gap) {
    int32_t run = 0;
    for (uint32_t i = 0; i < gap; ++i) run += m_IndelTable[static_cast<uint8_t>(longer[i])];
    int32_t before = 0;
    int32_t shifted = 0;
    int32_t best = run;
    for (uint32_t k = 0; k < short_length; ++k) {
      const uint8_t low = static_cast<uint8_t>(shorter[k]);
      const uint8_t at = static_cast<uint8_t>(longer[k]);
      const uint8_t later = static_cast<uint8_t>(longer[k + gap]);
      before += static_cast<int32_t>(substitute(at, low));
      shifted += static_cast<int32_t>(substitute(later, low));
      run += m_IndelTable[later] - m_IndelTable[at];
      best = std::min(best, before + run - shifted);
    }
    return static_cast<uint32_t>(best + shifted);
  };
  return m >= n ? least(query, symbols, n, m - n) : least(symbols, query, m, n - m);
}

}  // namespace Vyx
