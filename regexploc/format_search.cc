// The format locator's search pipeline: from the call of Locate to the
// written alternatives and keyword records.
//
// Costs: the pipeline must stay linear in the number of pages. The steps that
// compare everything with everything in their plain form are therefore
// grouped: pruning compares only hits that start at the same word, scoring
// only the hits of the match's page within its reach (found through the
// page's hits sorted by top and by line), admission only the field's
// alternatives of the new one's page and bands (with a Fenwick tree that
// turns a deleted alternative's slot into its position in the field).
#include "regexploc/format_search.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>

#include "framework/extraction_method.h"
#include "framework/project.h"
#include "framework/record_filter.h"
#include "framework/record_search.h"
#include "framework/xdoc_fields.h"
#include "framework/xdoc_text_line.h"
#include "framework/xdoc_words.h"
#include "framework/xdocument.h"
#include "regexploc/line_texts.h"
#include "regexploc/pattern_matching.h"

namespace Vyx {

namespace {

constexpr double kQualityScale = 10000.0;
// Share of the larger rectangle from which two alternatives are at the same
// place.
constexpr double kSamePlaceOverlap = 0.1;
constexpr wchar_t kKeywordSeparator = L'\u00F0';
constexpr wchar_t kKeywordFieldSeparator = L'\u00A5';

double Clamp(double value) { return std::min(1.0, std::max(-1.0, value)); }

// A long tag from a quality: truncated toward zero, kept in the 32-bit range.
int32_t QualityTag(double quality) {
  if (std::isnan(quality)) return 0;
  const double truncated = std::trunc(quality);
  if (truncated >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
    return std::numeric_limits<int32_t>::max();
  }
  if (truncated <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
    return std::numeric_limits<int32_t>::min();
  }
  return static_cast<int32_t>(truncated);
}

const KeywordTraits* KeywordOf(const std::vector<KeywordTraits>& keywords, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= keywords.size()) return nullptr;
  return &keywords[static_cast<size_t>(index)];
}

template <typename Counted>
struct Releaser {
  void operator()(Counted* object) const { object->Release(); }
};
template <typename Counted>
using Held = std::unique_ptr<Counted, Releaser<Counted>>;

// Runs the pass rule on the hits of one first word (positions ascending).
void PruneGroup(std::vector<size_t>& group, const std::vector<SearchHit>& hits,
                const std::vector<KeywordTraits>& keywords, std::vector<bool>* erased) {
  for (;;) {
    bool erased_j = false;
    for (size_t gi = group.size(); gi-- > 0;) {
      const SearchHit& hit_i = hits[group[gi]];
      const KeywordTraits* keyword_i = KeywordOf(keywords, hit_i.keyword_index);
      bool erase_i = false;
      for (size_t gj = gi; gj-- > 0;) {
        const SearchHit& hit_j = hits[group[gj]];
        const KeywordTraits* keyword_j = KeywordOf(keywords, hit_j.keyword_index);
        if (keyword_i == nullptr || keyword_j == nullptr) continue;
        if (hit_i.keyword_index == hit_j.keyword_index) {
          const double w = keyword_i->weight;
          if (!keyword_i->dictionary.empty() && hit_i.record_id != hit_j.record_id &&
              w * hit_j.factor > w * hit_i.factor) {
            erase_i = true;
            break;
          }
          continue;
        }
        if (keyword_i->relation != keyword_j->relation ||
            !(keyword_j->weight * hit_j.factor > keyword_i->weight * hit_i.factor)) {
          continue;
        }
        if (keyword_i->distance > keyword_j->distance) {
          erase_i = true;
          break;
        }
        if (keyword_i->distance < keyword_j->distance) {
          (*erased)[group[gj]] = true;
          group.erase(group.begin() + static_cast<std::ptrdiff_t>(gj));
          erased_j = true;
          break;
        }
      }
      if (erased_j) break;
      if (erase_i) {
        (*erased)[group[gi]] = true;
        group.erase(group.begin() + static_cast<std::ptrdiff_t>(gi));
      }
    }
    if (!erased_j) return;
  }
}

// The value in hundredths, rounded to the nearest: false for a value it
// cannot give exactly (negative, not below 10^13, NaN) or exactly halfway
// between two hundredths. A double is m x 2^e with a whole m below 2^53, so
// 100 x m fits 64 bits and the rounding is one shift.
bool HundredthsOf(double value, uint64_t* hundredths) {
  if (!(value >= 0.0 && value < 1e13) || std::signbit(value)) return false;
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  const uint64_t scaled = (exponent == 0 ? fraction : fraction | uint64_t{1} << 52) * 100;
  // Below 10^13 the value is below 2^52: at least one bit is shifted out.
  const int shift = 1075 - (exponent == 0 ? 1 : exponent);
  if (shift >= 64) {
    *hundredths = 0;  // 100 x m is below 2^60, far below half of 2^shift
    return true;
  }
  const uint64_t remainder = scaled & ((uint64_t{1} << shift) - 1);
  const uint64_t half = uint64_t{1} << (shift - 1);
  if (remainder == half) return false;
  *hundredths = (scaled >> shift) + (remainder > half ? 1 : 0);
  return true;
}

// Writes the whole number in decimals, as std::to_chars does; returns the
// end of what it wrote (at most 21 characters).
wchar_t* WriteDecimal(wchar_t* out, int64_t value) {
  uint64_t magnitude = static_cast<uint64_t>(value);
  if (value < 0) {
    *out++ = L'-';
    magnitude = 0 - magnitude;
  }
  wchar_t digits[20];
  size_t count = 0;
  do {
    digits[count++] = static_cast<wchar_t>(L'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (count > 0) *out++ = digits[--count];
  return out;
}

// The characters std::to_chars writes for the value in fixed notation with
// two decimals; `out` has room for kFixedRoom of them.
constexpr size_t kFixedRoom = 400;
wchar_t* WriteFixed2(wchar_t* out, double value) {
  uint64_t hundredths = 0;
  if (HundredthsOf(value, &hundredths)) {
    out = WriteDecimal(out, static_cast<int64_t>(hundredths / 100));
    *out++ = L'.';
    *out++ = static_cast<wchar_t>(L'0' + hundredths % 100 / 10);
    *out++ = static_cast<wchar_t>(L'0' + hundredths % 10);
    return out;
  }
  char buffer[kFixedRoom];
  const auto result =
      std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 2);
  return std::copy(buffer, result.ptr, out);
}

}  // namespace

// --- Pruning ---

void PruneKeywordHits(std::vector<SearchHit>* hits, const std::vector<KeywordTraits>& keywords) {
  // The hits by first word, in list order within a word: sorted as compact
  // (first word, position) pairs, which reads no hit.
  std::vector<std::pair<int32_t, size_t>> order(hits->size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = {(*hits)[i].first, i};
  std::sort(order.begin(), order.end());
  std::vector<bool> erased(hits->size(), false);
  std::vector<size_t> group;
  for (size_t start = 0; start < order.size();) {
    size_t end = start;
    group.clear();
    while (end < order.size() && order[end].first == order[start].first) {
      group.push_back(order[end].second);
      ++end;
    }
    if (group.size() > 1) PruneGroup(group, *hits, keywords, &erased);
    start = end;
  }
  size_t kept = 0;
  for (size_t i = 0; i < hits->size(); ++i) {
    if (erased[i]) continue;
    if (kept != i) (*hits)[kept] = std::move((*hits)[i]);
    ++kept;
  }
  hits->resize(kept);
}

// --- Scoring ---

namespace {

constexpr int32_t kSameLineRelations = kRelationLeft | kRelationRight;
constexpr int32_t kAboveRelations = kRelationAbove | kRelationLeftAbove | kRelationRightAbove;
constexpr int32_t kBelowRelations = kRelationBelow | kRelationLeftBelow | kRelationRightBelow;
constexpr int32_t kAnyRelation = kSameLineRelations | kAboveRelations | kBelowRelations;
// Up to this many hits on a page, the reach test of each costs less than
// the index.
constexpr size_t kFewHits = 32;
// Room made in a match's list of counted hits when it outgrows those it keeps.
constexpr size_t kCountedRoom = 4;
// Up to this many hits found by the relation, the index does not look for
// a narrower set by the vertical limit.
constexpr size_t kFewMarks = 4;
// Up to this many words of hits on a page, a range of a sorted table is
// marked from the bits of its prefixes (memory: a page's words per entry).
constexpr size_t kPrefixWords = 8;

bool Fits32(int64_t value) {
  return value >= std::numeric_limits<int32_t>::min() &&
         value <= std::numeric_limits<int32_t>::max();
}

// The range [first, last) of a sorted table whose keys lie in [low, high].
template <typename Table>
std::pair<size_t, size_t> KeysWithin(const Table& table, int64_t low, int64_t high) {
  if (low > high) return {0, 0};
  const auto first =
      std::lower_bound(table.begin(), table.end(), low,
                       [](const auto& entry, int64_t key) { return entry.key < key; });
  const auto last =
      std::upper_bound(first, table.end(), high,
                       [](int64_t key, const auto& entry) { return key < entry.key; });
  return {static_cast<size_t>(first - table.begin()), static_cast<size_t>(last - table.begin())};
}

}  // namespace

MatchScorer::MatchScorer(std::vector<SearchHit>* hits, const std::vector<KeywordTraits>& keywords,
                         const std::vector<RegExpMatch>& matches, XDocument* document)
    : m_Hits(hits), m_Keywords(keywords), m_Matches(matches) {
  for (const KeywordTraits& keyword : keywords) {
    if (keyword.weight > 0.0) ++m_PositiveKeywords;
  }
  if (keywords.empty()) return;
  m_Best.assign(keywords.size(), std::numeric_limits<double>::quiet_NaN());
  const int32_t page_count = static_cast<int32_t>(document->GetPageCount());
  m_Pages.resize(static_cast<size_t>(std::max(page_count, 0)));
  for (size_t i = 0; i < hits->size(); ++i) {
    const SearchHit& hit = (*hits)[i];
    const KeywordTraits* keyword = KeywordOf(keywords, hit.keyword_index);
    // A hit without a keyword, or on no page of the document (where no match
    // is scored), counts for no match.
    if (keyword == nullptr || hit.page < 0 || hit.page >= page_count) continue;
    PageIndex& page = m_Pages[static_cast<size_t>(hit.page)];
    if (page.hits.empty()) {
      page.width = document->GetPage(static_cast<unsigned>(hit.page))->GetWidth();
      page.spans.assign(keywords.size(), FactorSpan{std::numeric_limits<double>::infinity(),
                                                    -std::numeric_limits<double>::infinity(),
                                                    false});
    }
    FactorSpan& span = page.spans[static_cast<size_t>(hit.keyword_index)];
    if (std::isnan(hit.factor)) {
      span.any_nan = true;
    } else {
      span.low = std::min(span.low, hit.factor);
      span.high = std::max(span.high, hit.factor);
    }
    int64_t limit = -1;
    if (keyword->distance == eKeywordDistanceThirdOfPage) limit = page.width / 3;
    if (keyword->distance == eKeywordDistanceTwelfthOfPage) limit = page.width / 12;
    const bool fits =
        Fits32(int64_t{hit.top} + hit.height) && Fits32(int64_t{hit.left} + hit.width);
    page.hits.push_back(PageHit{PlaceOf(hit), keyword->relation, keyword->distance, limit,
                                hit.factor, keyword->weight, i,
                                static_cast<uint32_t>(hit.keyword_index), fits});
  }
  for (const RegExpMatch& match : matches) {
    if (match.page < 0 || match.page >= page_count) continue;
    PageIndex& page = m_Pages[static_cast<size_t>(match.page)];
    if (!page.hits.empty()) page.matches.push_back(&match);
  }
  size_t most_hits = 0;
  for (PageIndex& page : m_Pages) {
    most_hits = std::max(most_hits, page.hits.size());
    // A page of a few hits is scored without the index (PlaceMatches).
    if (page.hits.size() <= kFewHits) continue;
    const size_t words = (page.hits.size() + 63) / 64;
    page.keyword_bits.assign(keywords.size() * words, 0);
    for (size_t position = 0; position < page.hits.size(); ++position) {
      page.keyword_bits[page.hits[position].keyword * words + position / 64] |=
          uint64_t{1} << (position % 64);
    }
    for (size_t position = 0; position < page.hits.size(); ++position) {
      const PageHit& facts = page.hits[position];
      const int32_t relation = facts.relation & kAnyRelation;
      // No relation bit that can hold: the hit never counts.
      if (relation == 0) continue;
      const uint32_t at = static_cast<uint32_t>(position);
      const int64_t height = facts.place.height;
      if (!facts.fits) {
        page.loose.push_back(at);
        continue;
      }
      auto group = std::find_if(page.groups.begin(), page.groups.end(), [&](const HitGroup& g) {
        return g.relation == relation && g.limit == facts.limit;
      });
      if (group == page.groups.end()) {
        page.groups.push_back(
            HitGroup{relation, facts.limit, height, height, {}, {}, {}, {}, 0, {}});
        group = page.groups.end() - 1;
      }
      group->min_height = std::min(group->min_height, height);
      group->max_height = std::max(group->max_height, height);
      group->by_top.push_back(Keyed{facts.place.top, at});
      if ((relation & (kAboveRelations | kBelowRelations)) != 0) {
        group->by_line.push_back(Keyed{facts.place.line, at});
      }
    }
    const auto by_key = [](const Keyed& a, const Keyed& b) { return a.key < b.key; };
    const auto prefixes = [words](const std::vector<Keyed>& table, std::vector<uint64_t>* bits) {
      bits->assign((table.size() + 1) * words, 0);
      for (size_t k = 0; k < table.size(); ++k) {
        uint64_t* next = bits->data() + (k + 1) * words;
        std::copy_n(next - words, words, next);
        next[table[k].position / 64] |= uint64_t{1} << (table[k].position % 64);
      }
    };
    for (HitGroup& group : page.groups) {
      std::stable_sort(group.by_top.begin(), group.by_top.end(), by_key);
      std::stable_sort(group.by_line.begin(), group.by_line.end(), by_key);
      if (words <= kPrefixWords) {
        prefixes(group.by_top, &group.top_prefix);
        prefixes(group.by_line, &group.line_prefix);
      }
      const std::vector<Keyed>& lines = group.by_line;
      if (!lines.empty() &&
          lines.back().key - lines.front().key < static_cast<int64_t>(4 * lines.size() + 64)) {
        group.first_line = lines.front().key;
        group.line_starts.resize(static_cast<size_t>(lines.back().key - group.first_line) + 2);
        size_t k = 0;
        for (size_t i = 0; i < group.line_starts.size(); ++i) {
          while (k < lines.size() && lines[k].key < group.first_line + static_cast<int64_t>(i)) ++k;
          group.line_starts[i] = static_cast<uint32_t>(k);
        }
      }
    }
  }
  m_Marks.assign((most_hits + 63) / 64, 0);
  PlaceMatches(matches, document);
}

inline bool MatchScorer::Reaches(const PageHit& facts, const MatchReach& reach) {
  // The vertical limit, then what the relation needs of the lines and the
  // geometric line test, on edges that fit 32 bits (so they are the tests'
  // own).
  const int64_t top = facts.place.top;
  const int64_t bottom = top + facts.place.height;
  if (facts.limit >= 0 &&
      std::min(std::abs(top - reach.bottom), std::abs(reach.top - bottom)) > facts.limit) {
    return false;
  }
  const int64_t line = facts.place.line;
  return ((facts.relation & kAboveRelations) != 0 && line < reach.line) ||
         ((facts.relation & kSameLineRelations) != 0 &&
          ((top <= reach.top && reach.top <= bottom) ||
           (reach.top <= top && top <= reach.bottom))) ||
         ((facts.relation & kBelowRelations) != 0 && line > reach.below_line);
}

size_t MatchScorer::EntriesBefore(const HitGroup& group, int64_t line) {
  if (group.line_starts.empty()) {
    return static_cast<size_t>(
        std::lower_bound(group.by_line.begin(), group.by_line.end(), line,
                         [](const Keyed& entry, int64_t key) { return entry.key < key; }) -
        group.by_line.begin());
  }
  if (line <= group.first_line) return 0;
  const int64_t i = line - group.first_line;
  if (i >= static_cast<int64_t>(group.line_starts.size())) return group.by_line.size();
  return group.line_starts[static_cast<size_t>(i)];
}

void MatchScorer::MarkReachable(const PageIndex& page, const MatchReach& reach) {
  const int64_t top = reach.top;
  const int64_t bottom = reach.bottom;
  const int64_t line = reach.line;
  const int64_t below_line = reach.below_line;
  const size_t words = (page.hits.size() + 63) / 64;
  std::fill_n(m_Marks.begin(), words, uint64_t{0});
  const auto mark = [this, words](const std::vector<Keyed>& table,
                                  const std::vector<uint64_t>& prefix,
                                  std::pair<size_t, size_t> range) {
    if (!prefix.empty() && range.second - range.first > words) {
      // Each position stands once in the table: the range's bits are those
      // of its end's prefix that its start's prefix lacks.
      const uint64_t* end = prefix.data() + range.second * words;
      const uint64_t* start = prefix.data() + range.first * words;
      for (size_t word = 0; word < words; ++word) m_Marks[word] |= end[word] & ~start[word];
      return;
    }
    for (size_t k = range.first; k < range.second; ++k) {
      const uint32_t position = table[k].position;
      m_Marks[position / 64] |= uint64_t{1} << (position % 64);
    }
  };
  for (const HitGroup& group : page.groups) {
    // The hits the relation can hold for: on the match's line (geometric
    // test), above its line, below its line.
    std::pair<size_t, size_t> same_line{0, 0};
    std::pair<size_t, size_t> above{0, 0};
    std::pair<size_t, size_t> below{0, 0};
    if ((group.relation & kSameLineRelations) != 0) {
      same_line = KeysWithin(group.by_top, top - std::max<int64_t>(group.max_height, 0),
                             std::max(top, bottom));
    }
    if ((group.relation & kAboveRelations) != 0) above = {0, EntriesBefore(group, line)};
    if ((group.relation & kBelowRelations) != 0) {
      below = {EntriesBefore(group, below_line + 1), group.by_line.size()};
    }
    const size_t by_relation = (same_line.second - same_line.first) +
                               (above.second - above.first) + (below.second - below.first);
    // A few hits are marked sooner than the window is searched.
    if (group.limit >= 0 && by_relation > kFewMarks) {
      // The vertical gap (the smaller of |hit top - match bottom| and
      // |match top - hit bottom|) within the limit puts the hit's top
      // within the limit of the match's bottom, or of its top less the
      // hit's height.
      const int64_t limit = group.limit;
      const std::pair<size_t, size_t> near =
          KeysWithin(group.by_top, std::min(bottom - limit, top - limit - group.max_height),
                     std::max(bottom + limit, top + limit - group.min_height));
      if (near.second - near.first <= by_relation) {
        mark(group.by_top, group.top_prefix, near);
        continue;
      }
    }
    mark(group.by_top, group.top_prefix, same_line);
    mark(group.by_line, group.line_prefix, above);
    mark(group.by_line, group.line_prefix, below);
  }
  for (const uint32_t position : page.loose) {
    m_Marks[position / 64] |= uint64_t{1} << (position % 64);
  }
}

inline bool MatchScorer::Visit(const PageIndex& page, const PageHit& facts, double quality,
                               bool reached, RegExpMatch* match) {
  const double addend = quality * facts.factor * facts.weight;
  // A hit whose keyword already gave at least as much does not count:
  // one comparison instead of the tests.
  if (m_Best[facts.keyword] >= addend) return false;
  return Counts(page, facts, addend, reached, match);
}

bool MatchScorer::Counts(const PageIndex& page, const PageHit& facts, double addend,
                         bool reached, RegExpMatch* match) {
  return PlaceCounts(page, facts, reached, *match) && Take(facts, addend, match);
}

bool MatchScorer::PlaceCounts(const PageIndex& page, const PageHit& facts, bool reached,
                              const RegExpMatch& match) {
  if (!reached && facts.limit >= 0 && VerticalGap(facts.place, match) > facts.limit) {
    // A hit farther above or below than its class allows fails the distance
    // test whatever its relation: the cheap test first.
    return false;
  }
  if (!RelationHolds(facts.relation, facts.place, match)) return false;
  // The page height is not read by the distance test.
  return CheckDistance(facts.place, match, facts.distance, page.width, 0, page.matches);
}

bool MatchScorer::Take(const PageHit& facts, double addend, RegExpMatch* match) {
  SearchHit& hit = (*m_Hits)[facts.index];
  // A hit of another keyword with the same text that gave at least as much.
  for (const UsedKeywordHit& used : match->keyword_hits) {
    if (used.used_addend >= addend && used.hit->text == hit.text) return false;
  }
  hit.used_addend = addend;
  // Past those kept in the match, room for a few at once, not by doubling.
  if (match->keyword_hits.size() == decltype(match->keyword_hits)::kInline) {
    match->keyword_hits.reserve(kCountedRoom);
  }
  match->keyword_hits.push_back(UsedKeywordHit{&hit, addend});
  match->score += Clamp(addend);
  // Not blocked, so the addend is above the best so far (or there was none).
  if (!std::isnan(addend)) m_Best[facts.keyword] = addend;
  m_Touched.push_back(facts.keyword);
  return true;
}

void MatchScorer::PlaceKey(const RegExpMatch& match, int32_t (&key)[kPlaceKey]) {
  key[0] = match.page;
  key[1] = match.left;
  key[2] = match.top;
  key[3] = match.width;
  key[4] = match.height;
  key[5] = match.line;
  key[6] = match.source_alternative != nullptr ? match.last_line : match.line;
}

MatchScorer::MatchReach MatchScorer::ReachOf(const RegExpMatch& match) {
  return MatchReach{match.top, int64_t{match.top} + match.height, match.line,
                    match.source_alternative != nullptr ? match.last_line : match.line};
}

uint32_t MatchScorer::ReachedHits(const PageIndex& page, const MatchReach& reach) {
  static_assert(kFewHits <= 32, "a page's few hits are one word of bits");
  uint32_t bits = 0;
  for (size_t position = 0; position < page.hits.size(); ++position) {
    const PageHit& facts = page.hits[position];
    if (!facts.fits || Reaches(facts, reach)) bits |= uint32_t{1} << position;
  }
  return bits;
}

uint32_t MatchScorer::PlacedHits(const PageIndex& page, const RegExpMatch& match,
                                 uint32_t reached) {
  // The place tests, as Visit makes them after the reach test (the
  // vertical limit again where the hit's edges do not fit 32 bits).
  uint32_t bits = 0;
  for (; reached != 0; reached &= reached - 1) {
    const size_t position = static_cast<size_t>(std::countr_zero(reached));
    const PageHit& facts = page.hits[position];
    if (PlaceCounts(page, facts, facts.fits, match)) bits |= uint32_t{1} << position;
  }
  return bits;
}

void MatchScorer::PlaceMatches(const std::vector<RegExpMatch>& matches, XDocument* document) {
  // The matches of pages with hits (as Score takes them), line by line
  // (counted into place): the matches of one line share a few places, and
  // each place's bits are found once. Lines beyond the document's share the
  // last bucket.
  const size_t line_count = document->GetTextLineCount();
  constexpr uint32_t kNoBucket = ~uint32_t{0};
  std::vector<uint32_t> bucket_of(matches.size(), kNoBucket);
  std::vector<uint32_t> starts(line_count + 2, 0);
  size_t placed = 0;
  for (size_t m = 0; m < matches.size(); ++m) {
    const RegExpMatch& match = matches[m];
    if (match.page < 0 || static_cast<size_t>(match.page) >= m_Pages.size()) continue;
    const size_t hits = m_Pages[static_cast<size_t>(match.page)].hits.size();
    if (hits == 0 || !Fits32(int64_t{match.top} + match.height) ||
        !Fits32(int64_t{match.left} + match.width)) {
      continue;
    }
    const uint32_t bucket = match.line >= 0 && static_cast<size_t>(match.line) < line_count
                                ? static_cast<uint32_t>(match.line)
                                : static_cast<uint32_t>(line_count);
    bucket_of[m] = bucket;
    ++starts[bucket + 1];
    ++placed;
  }
  if (placed == 0) return;
  for (size_t b = 1; b < starts.size(); ++b) starts[b] += starts[b - 1];
  std::vector<uint32_t> order(placed);
  std::vector<uint32_t> next(starts.begin(), starts.end() - 1);
  for (size_t m = 0; m < matches.size(); ++m) {
    if (bucket_of[m] != kNoBucket) order[next[bucket_of[m]]++] = static_cast<uint32_t>(m);
  }
  m_MatchBits.assign(matches.size(), kNoBits);
  // The distinct places of the current line with their bits, and its
  // distinct reaches (by page: lines of the same number elsewhere share the
  // bucket) with theirs, as matches of other words of a line have the same
  // edges; a line of very many has the later ones found for each match. On
  // a page of many hits a place's or a reach's bits are words kept apart
  // (the places' in m_PlacedWords, the reaches' in `reach_words` for the
  // line), and the value kept is where they start.
  constexpr size_t kLinePlaces = 32;
  struct Known {
    int32_t key[kPlaceKey];
    uint64_t bits;
  };
  Known known[kLinePlaces];
  struct KnownReach {
    int32_t page;
    MatchReach reach;
    uint64_t bits;
  };
  KnownReach known_reaches[kLinePlaces];
  std::vector<uint64_t> reach_words;
  m_PlacedWords.clear();
  // The matches of a line lie far apart: each is asked for a few ahead.
  constexpr size_t kAhead = 4;
  for (size_t b = 0; b + 1 < starts.size(); ++b) {
    size_t known_count = 0;
    size_t reach_count = 0;
    reach_words.clear();
    for (uint32_t k = starts[b]; k < starts[b + 1]; ++k) {
      if (k + kAhead < placed) __builtin_prefetch(&matches[order[k + kAhead]]);
      const RegExpMatch& match = matches[order[k]];
      int32_t key[kPlaceKey];
      PlaceKey(match, key);
      size_t at = 0;
      while (at < known_count && !std::equal(key, key + kPlaceKey, known[at].key)) ++at;
      uint64_t bits;
      if (at < known_count) {
        bits = known[at].bits;
      } else {
        const PageIndex& page = m_Pages[static_cast<size_t>(match.page)];
        const bool few = page.hits.size() <= kFewHits;
        const MatchReach reach = ReachOf(match);
        size_t r = 0;
        while (r < reach_count &&
               !(known_reaches[r].page == match.page && known_reaches[r].reach == reach)) {
          ++r;
        }
        uint64_t reached;
        if (r < reach_count) {
          reached = known_reaches[r].bits;
        } else {
          reached = few ? ReachedHits(page, reach) : ReachedWords(page, reach, &reach_words);
          if (reach_count < kLinePlaces) {
            known_reaches[reach_count++] = KnownReach{match.page, reach, reached};
          }
        }
        bits = few ? PlacedHits(page, match, static_cast<uint32_t>(reached))
                   : PlacedWords(page, reach_words.data() + reached);
        if (known_count < kLinePlaces) {
          std::copy(key, key + kPlaceKey, known[known_count].key);
          known[known_count++].bits = bits;
        }
      }
      m_MatchBits[order[k]] = bits;
    }
  }
  // MarkReachable wrote m_Marks for the last reach it was asked for.
  m_Marked = nullptr;
}

size_t MatchScorer::ReachedWords(const PageIndex& page, const MatchReach& reach,
                                 std::vector<uint64_t>* out) {
  // The marks of the index, less the hits (of edges within 32 bits) that
  // fail the reach test: those Score's visit of the marks passes over.
  MarkReachable(page, reach);
  const size_t words = (page.hits.size() + 63) / 64;
  const size_t start = out->size();
  out->insert(out->end(), m_Marks.begin(), m_Marks.begin() + static_cast<std::ptrdiff_t>(words));
  uint64_t* reached = out->data() + start;
  for (size_t word = 0; word < words; ++word) {
    for (uint64_t bits = reached[word]; bits != 0; bits &= bits - 1) {
      const int bit = std::countr_zero(bits);
      const PageHit& facts = page.hits[word * 64 + static_cast<size_t>(bit)];
      if (facts.fits && !Reaches(facts, reach)) reached[word] &= ~(uint64_t{1} << bit);
    }
  }
  return start;
}

size_t MatchScorer::PlacedWords(const PageIndex& page, const uint64_t* reached) {
  // The place tests are made when a match of the place first needs them
  // (most reached hits are passed over by the addend test): the reached
  // hits start untested.
  const size_t words = (page.hits.size() + 63) / 64;
  const size_t start = m_PlacedWords.size();
  m_PlacedWords.insert(m_PlacedWords.end(), reached, reached + words);
  m_PlacedWords.resize(start + 2 * words, 0);
  return start;
}

uint64_t MatchScorer::PlacedOf(const RegExpMatch* match) const {
  // Found with the scorer only for a match of its list.
  const std::less<const RegExpMatch*> before;
  const RegExpMatch* first = m_Matches.data();
  return !before(match, first) && before(match, first + m_MatchBits.size())
             ? m_MatchBits[static_cast<size_t>(match - first)]
             : kNoBits;
}

bool MatchScorer::KeywordDone(const PageIndex& page, uint32_t keyword, double quality) const {
  const FactorSpan& span = page.spans[keyword];
  if (span.any_nan) return false;
  // The addend, quality x factor x weight rounded twice, moves one way with
  // the factor, so no hit of the keyword gives more than one of the ends.
  const double weight = m_Keywords[keyword].weight;
  const double best = m_Best[keyword];
  return best >= quality * span.low * weight && best >= quality * span.high * weight;
}

inline bool MatchScorer::TakePlaced(const PageIndex& page, uint64_t bits, size_t base,
                                    double quality, RegExpMatch* match) {
  // A keyword's hits that cannot give more than it already gave fail the
  // first test (the visit of the index's marks in Score passes over them
  // only to save their place tests, which these hits have behind them).
  bool counted = false;
  for (; bits != 0; bits &= bits - 1) {
    const PageHit& facts = page.hits[base + static_cast<size_t>(std::countr_zero(bits))];
    const double addend = quality * facts.factor * facts.weight;
    if (m_Best[facts.keyword] >= addend) continue;
    counted |= Take(facts, addend, match);
  }
  return counted;
}

bool MatchScorer::TakeReached(const PageIndex& page, size_t placed, double quality,
                              RegExpMatch* match) {
  const size_t words = (page.hits.size() + 63) / 64;
  uint64_t* untested = m_PlacedWords.data() + placed;
  uint64_t* passed = untested + words;
  bool counted = false;
  // In list order, as the visit of the index's marks: the addend test, then
  // the place tests (made once for the place), then the counting.
  for (size_t word = 0; word < words; ++word) {
    for (uint64_t bits = untested[word] | passed[word]; bits != 0; bits &= bits - 1) {
      const int bit = std::countr_zero(bits);
      const PageHit& facts = page.hits[word * 64 + static_cast<size_t>(bit)];
      const double addend = quality * facts.factor * facts.weight;
      if (m_Best[facts.keyword] >= addend) continue;
      const uint64_t mask = uint64_t{1} << bit;
      if ((untested[word] & mask) != 0) {
        untested[word] &= ~mask;
        if (!PlaceCounts(page, facts, facts.fits, *match)) continue;
        passed[word] |= mask;
      }
      counted |= Take(facts, addend, match);
    }
  }
  return counted;
}

void MatchScorer::Score(RegExpMatch* match) {
  const double quality = match->quality / kQualityScale;
  const double capped_quality = quality < 1.0 ? quality : 1.0;
  const bool has_keywords = !m_Keywords.empty();
  match->score = 0.0;
  bool counted = !has_keywords;
  if (has_keywords && match->page >= 0 && static_cast<size_t>(match->page) < m_Pages.size()) {
    const PageIndex& page = m_Pages[static_cast<size_t>(match->page)];
    const int64_t bottom = int64_t{match->top} + match->height;
    const MatchReach reach{match->top, bottom, match->line,
                           match->source_alternative != nullptr ? match->last_line : match->line};
    // Hits the match counted before: their keywords' addends so far.
    for (const UsedKeywordHit& used : match->keyword_hits) {
      const int32_t keyword = used.hit->keyword_index;
      if (keyword < 0 || static_cast<size_t>(keyword) >= m_Best.size()) continue;
      double& best = m_Best[static_cast<size_t>(keyword)];
      if (!(best >= used.used_addend) && !std::isnan(used.used_addend)) best = used.used_addend;
      m_Touched.push_back(static_cast<uint32_t>(keyword));
    }
    if (page.hits.empty()) {
      // Nothing to count.
    } else if (!Fits32(bottom) || !Fits32(int64_t{match->left} + match->width)) {
      // Edges beyond 32 bits: every hit through the full tests.
      for (const PageHit& facts : page.hits) counted |= Visit(page, facts, quality, false, match);
    } else if (const uint64_t placed = PlacedOf(match); placed != kNoBits) {
      // A match of the list: on a page of a few hits, the hits whose places
      // pass the tests for its rectangle and lines, found once for each
      // place when the scorer was made; on a page of many, the hits its
      // place reaches, their place tests made once for the place as its
      // matches need them.
      if (page.hits.size() <= kFewHits) {
        counted |= TakePlaced(page, placed, 0, quality, match);
      } else {
        counted |= TakeReached(page, placed, quality, match);
      }
    } else if (page.hits.size() <= kFewHits) {
      // A match of no list of the scorer: its bits found for it alone.
      counted |= TakePlaced(page, PlacedHits(page, *match, ReachedHits(page, reach)), 0, quality,
                            match);
    } else {
      // A match with the reach of the one before (other words of its line
      // can have the same edges) reuses its marks.
      if (m_Marked != &page || !(m_MarkedReach == reach)) {
        MarkReachable(page, reach);
        m_Marked = &page;
        m_MarkedReach = reach;
      }
      const size_t words = (page.hits.size() + 63) / 64;
      m_Live.assign(m_Marks.begin(), m_Marks.begin() + static_cast<std::ptrdiff_t>(words));
      // The marked hits in list order: the counting depends on it.
      for (size_t word = 0; word < words; ++word) {
        uint64_t bits = m_Live[word];
        while (bits != 0) {
          const PageHit& facts =
              page.hits[word * 64 + static_cast<size_t>(std::countr_zero(bits))];
          bits &= bits - 1;
          if (facts.fits && !Reaches(facts, reach)) continue;
          if (!Visit(page, facts, quality, facts.fits, match)) continue;
          counted = true;
          if (!KeywordDone(page, facts.keyword, quality)) continue;
          // None of the keyword's other hits can count now: not visited.
          const uint64_t* keyword_bits = &page.keyword_bits[facts.keyword * words];
          bits &= ~keyword_bits[word];
          for (size_t later = word + 1; later < words; ++later) {
            m_Live[later] &= ~keyword_bits[later];
          }
        }
      }
    }
    for (const uint32_t keyword : m_Touched) {
      m_Best[keyword] = std::numeric_limits<double>::quiet_NaN();
    }
    m_Touched.clear();
  }
  if (counted) {
    if (!has_keywords) match->score = capped_quality;
  } else if (m_PositiveKeywords > 0) {
    match->score = 0.0;
  } else {
    match->score = capped_quality;
  }
  // A quality read back from another locator's long tag may be negative
  // beyond -1: the score stays within [-1, 1] on every path.
  match->score = Clamp(match->score);
}

// --- Admission ---

int64_t Area(int32_t left, int32_t right, int32_t top, int32_t bottom) {
  const int64_t area = (int64_t{right} - left) * (int64_t{bottom} - top);
  return area < 0 ? -area : area;
}

namespace {

struct Rect {
  int32_t left;
  int32_t top;
  int32_t width;
  int32_t height;
};

Rect RectOf(const XDocFieldAlternative* alternative) {
  return Rect{alternative->GetLeft(), alternative->GetTop(), alternative->GetWidth(),
              alternative->GetHeight()};
}

// The area two rectangles have in common (its sign from their sizes) and the
// larger of their areas; false when they are disjoint.
inline bool CommonAndLarger(const Rect& a, const Rect& b, int64_t* common, int64_t* larger) {
  const int64_t a_right = int64_t{a.left} + a.width;
  const int64_t a_bottom = int64_t{a.top} + a.height;
  const int64_t b_right = int64_t{b.left} + b.width;
  const int64_t b_bottom = int64_t{b.top} + b.height;
  if (a.top >= b_bottom || a_bottom <= b.top || a_right <= b.left || a.left >= b_right) {
    return false;
  }
  // The areas from the 32-bit right and bottom edges, as the alternative
  // reports them.
  *larger = std::max(
      Area(a.left, static_cast<int32_t>(a_right), a.top, static_cast<int32_t>(a_bottom)),
      Area(b.left, static_cast<int32_t>(b_right), b.top, static_cast<int32_t>(b_bottom)));
  const int64_t left = std::max(a.left, b.left);
  const int64_t right = std::min(a_right, b_right);
  const int64_t top = std::max(a.top, b.top);
  const int64_t bottom = std::min(a_bottom, b_bottom);
  *common = (right - left) * (bottom - top);
  return true;
}

double RectOverlap(const Rect& a, const Rect& b) {
  int64_t common = 0;
  int64_t larger = 0;
  if (!CommonAndLarger(a, b, &common, &larger) || larger == 0) return 0.0;
  return std::fabs(static_cast<double>(common)) / static_cast<double>(larger);
}

// RectOverlap(a, b) > kSamePlaceOverlap, without the division where it can
// be left out: for a larger area below 2^50 and a common one below 2^53 the
// quotient rounds to 0.1 or below exactly when 10 x common <= larger (a
// quotient other than a tenth lies at least 1 / (10 x larger) from it, far
// more than the rounding).
constexpr int64_t kExactLarger = int64_t{1} << 50;
constexpr int64_t kExactCommon = int64_t{1} << 53;
static_assert(kSamePlaceOverlap == 0.1, "the exact test below is for a tenth");

inline bool SharesPlace(const Rect& a, const Rect& b) {
  int64_t common = 0;
  int64_t larger = 0;
  if (!CommonAndLarger(a, b, &common, &larger) || larger == 0) return false;
  if (larger < kExactLarger && common < kExactCommon && common > -kExactCommon) {
    return 10 * (common < 0 ? -common : common) > larger;
  }
  return std::fabs(static_cast<double>(common)) / static_cast<double>(larger) > kSamePlaceOverlap;
}

}  // namespace

double Overlap(const XDocFieldAlternative* a, const XDocFieldAlternative* b) {
  return RectOverlap(RectOf(a), RectOf(b));
}

namespace {

// What the admission rule reads of an alternative.
template <typename Facts>
Facts FactsOf(const XDocFieldAlternative* alternative) {
  return Facts{alternative->GetLeft(),       alternative->GetTop(),
               alternative->GetWidth(),      alternative->GetHeight(),
               alternative->GetConfidence(), alternative->GetText().size()};
}

}  // namespace

FieldAdmission::FieldAdmission(XDocField* field, XDocument* document)
    : m_Field(field), m_Document(document) {
  const unsigned count = field->GetAlternativeCount();
  // The field's chosen alternative must keep pointing at the same one; it
  // can only be one of those already there, whose positions do not depend
  // on the new ones. Anything else is handled by adding at once.
  m_Staging = field->GetAlternativeIndex() < static_cast<int32_t>(count);
  m_Slots.reserve(count);
  m_Facts.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    XDocFieldAlternative* alternative = field->GetAlternative(i);
    PushSlot(alternative->GetPageNr(), FactsOf<SlotFacts>(alternative), Slot{alternative, nullptr});
  }
  m_FieldSlots = count;
  Rebuild();
}

FieldAdmission::~FieldAdmission() {
  try {
    Finish();
  } catch (...) {
    // The field could not take them: the references held here go.
    for (size_t slot = m_FieldSlots; slot < m_Slots.size(); ++slot) {
      if (m_Slots[slot].alternative != nullptr) m_Slots[slot].alternative->Release();
      m_Slots[slot] = Slot{nullptr, nullptr};
    }
  }
}

namespace {

// Height in pixels of the bands that group an admission's rectangles, and
// the most bands a rectangle is listed in before it counts as loose.
constexpr int64_t kBandHeight = 64;
constexpr int64_t kMostBands = 8;
// Pages and bands below these are found by index (a page of 2 m at 600 dpi
// has about 740 bands), the others through a map.
constexpr int64_t kDirectPages = 4096;
constexpr int64_t kDirectBands = 1024;
// Room made for a page's band lists with its first rectangle.
constexpr size_t kPageBands = 64;

int64_t BandOf(int64_t y) {
  return y >= 0 ? y / kBandHeight : -((-y + kBandHeight - 1) / kBandHeight);
}

// The bands [first, last] a rectangle covers; false when it has no surface
// or covers too many to be listed in each.
bool BandsOf(int32_t top, int32_t width, int32_t height, int64_t* first, int64_t* last) {
  if (width <= 0 || height <= 0) return false;
  *first = BandOf(top);
  *last = BandOf(int64_t{top} + height - 1);
  return *last - *first < kMostBands;
}

}  // namespace

inline FieldAdmission::PageSlots* FieldAdmission::SlotsOfPage(int32_t page, bool create) {
  if (page >= 0 && page < kDirectPages) {
    const size_t index = static_cast<size_t>(page);
    if (index < m_DirectPages.size()) return &m_DirectPages[index];
    return create ? AddDirectPage(index) : nullptr;
  }
  return OtherPage(page, create);
}

FieldAdmission::PageSlots* FieldAdmission::AddDirectPage(size_t index) {
  m_DirectPages.resize(index + 1);
  return &m_DirectPages[index];
}

FieldAdmission::PageSlots* FieldAdmission::OtherPage(int32_t page, bool create) {
  if (create) return &m_OtherPages[page];
  auto found = m_OtherPages.find(page);
  return found != m_OtherPages.end() ? &found->second : nullptr;
}

inline uint32_t* FieldAdmission::HeadOfBand(PageSlots& page, int64_t band, bool create) {
  if (band >= 0 && band < kDirectBands) {
    const size_t index = static_cast<size_t>(band);
    if (index < page.direct_bands.size()) return &page.direct_bands[index];
    return create ? AddDirectBand(page, index) : nullptr;
  }
  return OtherBand(page, band, create);
}

uint32_t* FieldAdmission::AddDirectBand(PageSlots& page, size_t index) {
  // A page's bands at once (a page of A4 at 300 dpi has 55), not by
  // doubling from one.
  if (page.direct_bands.empty()) page.direct_bands.reserve(kPageBands);
  page.direct_bands.resize(index + 1, kNoLink);
  return &page.direct_bands[index];
}

uint32_t* FieldAdmission::OtherBand(PageSlots& page, int64_t band, bool create) {
  if (create) return &page.other_bands.try_emplace(band, kNoLink).first->second;
  auto found = page.other_bands.find(band);
  return found != page.other_bands.end() ? &found->second : nullptr;
}

inline void FieldAdmission::Prepend(uint32_t* head, size_t slot, const SlotFacts& facts) {
  // Slots and links are counted in 32 bits (kNoLink ends a list); a field
  // of four thousand million alternatives does not fit in memory anyway.
  if (m_Links.size() >= kNoLink || slot >= kNoLink) {
    throw std::length_error("FieldAdmission: too many alternatives");
  }
  m_Links.push_back(Link{static_cast<uint32_t>(slot), *head, facts.left, facts.top, facts.width,
                         facts.height});
  *head = static_cast<uint32_t>(m_Links.size() - 1);
}

void FieldAdmission::PushSlot(int32_t page_nr, const SlotFacts& facts, const Slot& entry) {
  const size_t slot = m_Slots.size();
  m_Slots.push_back(entry);
  m_Facts.push_back(facts);
  PageSlots& page = *SlotsOfPage(page_nr, true);
  Prepend(&page.all, slot, facts);
  int64_t first = 0;
  int64_t last = 0;
  if (!BandsOf(facts.top, facts.width, facts.height, &first, &last)) {
    Prepend(&page.loose, slot, facts);
    return;
  }
  for (int64_t band = first; band <= last; ++band) {
    Prepend(HeadOfBand(page, band, true), slot, facts);
  }
}

void FieldAdmission::FenwickAdd(size_t slot, int32_t delta) {
  for (size_t i = slot + 1; i < m_Tree.size(); i += i & (~i + 1)) m_Tree[i] += delta;
}

unsigned FieldAdmission::PositionOf(size_t slot) {
  if (m_TreeStale) Rebuild();
  int64_t live_before = 0;
  for (size_t i = slot; i > 0; i -= i & (~i + 1)) live_before += m_Tree[i];
  return static_cast<unsigned>(live_before);
}

void FieldAdmission::Rebuild() {
  const size_t needed = std::max<size_t>(m_Slots.size(), 16) + 1;
  if (m_Tree.size() < needed) m_Tree.resize(std::max(needed, 2 * m_Tree.size()));
  // Linear build over the whole tree: a node passes its sum to its parent
  // also when it lies past the last slot. A waiting slot counted here comes
  // after every slot in the field, so no position in the field changes.
  std::fill(m_Tree.begin(), m_Tree.end(), 0);
  for (size_t i = 1; i < m_Tree.size(); ++i) {
    if (i <= m_Slots.size() && Live(i - 1)) m_Tree[i] += 1;
    const size_t parent = i + (i & (~i + 1));
    if (parent < m_Tree.size()) m_Tree[parent] += m_Tree[i];
  }
  m_TreeStale = false;
}

void FieldAdmission::TrackNewSlot() {
  const size_t slot = m_Slots.size() - 1;
  // A waiting slot has no position in the field yet.
  if (slot >= m_FieldSlots) return;
  if (m_TreeStale || slot + 1 >= m_Tree.size()) {
    Rebuild();
    return;
  }
  FenwickAdd(slot, 1);
}

void FieldAdmission::DeleteSlot(size_t slot) {
  Slot& entry = m_Slots[slot];
  if (slot < m_FieldSlots) {
    m_Field->DeleteAlternative(PositionOf(slot));
    FenwickAdd(slot, -1);
  } else if (entry.alternative != nullptr) {
    // Admitted during this run and not yet in the field: only the reference
    // held here goes.
    entry.alternative->Release();
  }
  // A waiting match simply stops waiting.
  entry = Slot{nullptr, nullptr};
}

void FieldAdmission::AddAlternative(XDocFieldAlternative* alternative) {
  if (m_Staging) {
    alternative->AddRefCount();
  } else {
    m_Field->AddAlternative(alternative);
    m_FieldSlots = m_Slots.size() + 1;
  }
  PushSlot(alternative->GetPageNr(), FactsOf<SlotFacts>(alternative), Slot{alternative, nullptr});
  TrackNewSlot();
}

void FieldAdmission::Reserve(size_t offers) {
  m_Slots.reserve(m_Slots.size() + offers);
  m_Facts.reserve(m_Facts.size() + offers);
  // Most rectangles lie in one or two bands; each is also in its page's list.
  m_Links.reserve(m_Links.size() + 3 * offers);
}

bool FieldAdmission::OfferMatch(const RegExpMatch& match) {
  // What InitAlternativeFromMatch writes into the alternative of a match
  // without a source alternative.
  const SlotFacts facts{match.left,   match.top,   match.width,
                        match.height, match.score, match.text.size()};
  if (!IsBetter(match.page, facts)) return false;
  if (m_Staging) {
    PushSlot(match.page, facts, Slot{nullptr, &match});
    TrackNewSlot();
    return true;
  }
  Held<XDocFieldAlternative> alternative(XDocFieldAlternative::Create());
  InitAlternativeFromMatch(alternative.get(), match, m_Document);
  AddAlternative(alternative.get());
  return true;
}

void FieldAdmission::Finish() {
  if (m_FieldSlots >= m_Slots.size()) return;
  // The document's lines, looked up once for all the matches.
  const int32_t line_count =
      m_Document != nullptr ? static_cast<int32_t>(m_Document->GetTextLineCount()) : 0;
  // The line of a match made from a line (null for one without a line or
  // with a source alternative).
  const auto line_of = [&](const RegExpMatch* match) -> XDocTextLine* {
    if (match == nullptr || match->source_alternative != nullptr) return nullptr;
    if (match->line < 0 || match->line >= line_count) return nullptr;
    return m_Document->GetTextLine(static_cast<unsigned>(match->line));
  };
  // The matches and their lines were last read long before (the line
  // search, the scoring): each match is asked for 2 * kAhead slots ahead,
  // its line and text kAhead slots ahead, so that making the alternative
  // does not wait on them (the two allocations of each alternative take
  // longer than a fetch). A match and a line's first words lie in their
  // first 128 bytes.
  constexpr size_t kAhead = 4;
  const auto fetch = [](const void* object) {
    if (object == nullptr) return;
    __builtin_prefetch(object);
    __builtin_prefetch(static_cast<const char*>(object) + 64);
  };
  const size_t end = m_Slots.size();
  XDocTextLine* lines[kAhead] = {};
  // Slot `slot + kAhead` is read and its line fetched; slot `slot + 2 *
  // kAhead` is fetched.
  const auto look_ahead = [&](size_t slot) {
    if (slot + 2 * kAhead < end) fetch(m_Slots[slot + 2 * kAhead].match);
    if (slot + kAhead >= end) return;
    const RegExpMatch* match = m_Slots[slot + kAhead].match;
    XDocTextLine* line = line_of(match);
    lines[(slot + kAhead) % kAhead] = line;
    if (line != nullptr) {
      fetch(line);
      __builtin_prefetch(match->text.data());
    }
  };
  for (size_t slot = m_FieldSlots; slot < end && slot < m_FieldSlots + kAhead; ++slot) {
    fetch(m_Slots[slot].match);
    if (slot + kAhead < end) fetch(m_Slots[slot + kAhead].match);
    lines[slot % kAhead] = line_of(m_Slots[slot].match);
    fetch(lines[slot % kAhead]);
  }
  for (size_t slot = m_FieldSlots; slot < end; ++slot) {
    Slot& entry = m_Slots[slot];
    XDocTextLine* const line = lines[slot % kAhead];
    look_ahead(slot);
    if (entry.match != nullptr) {
      Held<XDocFieldAlternative> made(XDocFieldAlternative::Create());
      const RegExpMatch& match = *entry.match;
      if (match.source_alternative != nullptr) {
        InitAlternativeFromMatch(made.get(), match, m_Document);
      } else {
        InitAlternativeFromLine(made.get(), match, line);
      }
      m_Field->AddAlternative(made.get());
      // The field's reference is the one that keeps it now.
      entry = Slot{made.get(), nullptr};
    } else if (entry.alternative != nullptr) {
      m_Field->AddAlternative(entry.alternative);
      entry.alternative->Release();
    }
    // In the field now: a later deletion (or a second Finish) goes there.
    m_FieldSlots = slot + 1;
    m_TreeStale = true;
  }
}

bool FieldAdmission::AlternativeIsBetter(XDocFieldAlternative* candidate) {
  return IsBetter(candidate->GetPageNr(), FactsOf<SlotFacts>(candidate));
}

bool FieldAdmission::IsBetter(int32_t page_nr, const SlotFacts& facts) {
  PageSlots* page = SlotsOfPage(page_nr, false);
  if (page == nullptr) return true;
  // The lists to visit: every slot of the page for a candidate without
  // surface or covering many bands, else the loose slots and each band's.
  // Only an alternative that shares surface with the candidate can overlap
  // it by more than 10 %: the others are passed over by the rule anyway.
  // Each cursor is the link field that leads to its list's next slot.
  uint32_t* cursors[kMostBands + 1];
  size_t cursor_count = 0;
  int64_t first = 0;
  int64_t last = 0;
  if (!BandsOf(facts.top, facts.width, facts.height, &first, &last)) {
    cursors[cursor_count++] = &page->all;
  } else {
    if (page->loose != kNoLink) cursors[cursor_count++] = &page->loose;
    for (int64_t band = first; band <= last; ++band) {
      uint32_t* head = HeadOfBand(*page, band, false);
      if (head != nullptr && *head != kNoLink) cursors[cursor_count++] = head;
    }
  }
  const Rect rect{facts.left, facts.top, facts.width, facts.height};
  const int64_t right = int64_t{facts.left} + facts.width;
  const int64_t bottom = int64_t{facts.top} + facts.height;
  // Disjoint rectangles, as SharesPlace would find them, from the link
  // alone: the rule passes over them, live or deleted.
  const auto disjoint = [&](const Link& link) {
    return link.top >= bottom || int64_t{link.top} + link.height <= facts.top ||
           int64_t{link.left} + link.width <= facts.left || link.left >= right;
  };
  // The rule at a live slot whose rectangle meets the candidate's: 0 to go
  // on to the next, 1 when the candidate is admitted, -1 when it is
  // rejected.
  const auto judge = [&](size_t slot) -> int {
    const SlotFacts& old = m_Facts[slot];
    if (!SharesPlace(rect, Rect{old.left, old.top, old.width, old.height})) return 0;
    if (facts.confidence < old.confidence) return -1;
    if (facts.confidence > old.confidence) {
      DeleteSlot(slot);
      return 1;
    }
    if (old.width > facts.width) return -1;
    if (old.width == facts.width && old.text_length >= facts.text_length) return -1;
    DeleteSlot(slot);
    return 0;
  };
  // Moves a cursor to its list's next slot whose rectangle meets the
  // candidate's, unlinking the deleted ones among them.
  const auto advance = [&](uint32_t* cursor) {
    while (*cursor != kNoLink) {
      const Link& link = m_Links[*cursor];
      if (disjoint(link)) {
        cursor = &m_Links[*cursor].next;
      } else if (!Live(link.slot)) {
        *cursor = link.next;
      } else {
        break;
      }
    }
    return cursor;
  };
  if (cursor_count == 1) {
    // One list (the usual case): its slots as they are chained.
    for (uint32_t* cursor = advance(cursors[0]); *cursor != kNoLink;) {
      const size_t slot = m_Links[*cursor].slot;
      const int verdict = judge(slot);
      if (verdict != 0) return verdict > 0;
      cursor = advance(&m_Links[*cursor].next);
    }
    return true;
  }
  for (;;) {
    // The latest live slot of all lists; a slot listed in several bands is
    // visited once.
    size_t slot = 0;
    bool found = false;
    for (size_t c = 0; c < cursor_count;) {
      cursors[c] = advance(cursors[c]);
      if (*cursors[c] == kNoLink) {
        cursors[c] = cursors[--cursor_count];
        continue;
      }
      if (!found || m_Links[*cursors[c]].slot > slot) slot = m_Links[*cursors[c]].slot;
      found = true;
      ++c;
    }
    if (!found) return true;
    for (size_t c = 0; c < cursor_count; ++c) {
      if (m_Links[*cursors[c]].slot == slot) cursors[c] = &m_Links[*cursors[c]].next;
    }
    const int verdict = judge(slot);
    if (verdict != 0) return verdict > 0;
  }
}

// --- Keyword outputs ---

std::wstring CreateKeywordString(const std::vector<SearchHit>& hits) {
  std::wstring text;
  // The texts and about 40 characters of numbers a hit: one allocation.
  size_t room = 0;
  for (const SearchHit& hit : hits) room += hit.text.size() + 48;
  text.reserve(room);
  for (size_t i = 0; i < hits.size(); ++i) {
    const SearchHit& hit = hits[i];
    if (i > 0) text += kKeywordSeparator;
    text += hit.text;
    // The numbers of a hit are written side by side, then appended at once.
    wchar_t numbers[kFixedRoom + 8 * 24];
    wchar_t* out = numbers;
    *out++ = kKeywordFieldSeparator;
    out = WriteFixed2(out, hit.factor * 100.0);
    for (int32_t value : {hit.page, hit.left, hit.top, hit.width, hit.height, hit.keyword_index,
                          hit.record_id}) {
      *out++ = kKeywordFieldSeparator;
      out = WriteDecimal(out, value);
    }
    text.append(numbers, static_cast<size_t>(out - numbers));
  }
  return text;
}

void CopyKeywords(const std::vector<SearchHit>& hits, XDocField* field) {
  field->ClearKeywords();
  for (const SearchHit& hit : hits) {
    Held<XDocKeyword> keyword(XDocKeyword::Create());
    keyword->SetConfidence(hit.factor);
    keyword->SetText(hit.text.str());
    keyword->SetLeft(hit.left);
    keyword->SetTop(hit.top);
    keyword->SetWidth(hit.width);
    keyword->SetHeight(hit.height);
    keyword->SetPageNr(hit.page);
    keyword->SetID1(hit.keyword_index);
    keyword->SetID2(hit.record_id);
    field->AddKeyword(keyword.get());
  }
}

// --- Matches from a source locator and alternatives from matches ---

bool InitMatchFromSubFields(XDocFieldAlternative* alternative, RegExpMatch* match) {
  int32_t left = 99999;
  int32_t top = 99999;
  int32_t width = 0;
  int32_t height = 0;
  int32_t line = 99999;
  int32_t last_line = -1;
  const unsigned count = alternative->GetSubFieldCount();
  for (unsigned i = 0; i < count; ++i) {
    const XDocSubField* sub_field = alternative->GetSubField(i);
    if (sub_field->GetLeft() == -1) continue;
    left = std::min(left, sub_field->GetLeft());
    top = std::min(top, sub_field->GetTop());
    width = std::max(width, sub_field->GetWidth());
    height = std::max(height, sub_field->GetHeight());
    if (sub_field->GetWordCount() > 0) {
      const int32_t word_line = sub_field->GetWord(0)->GetTextLineIndex();
      line = std::min(line, word_line);
      last_line = std::max(last_line, word_line);
    }
  }
  match->left = left;
  match->top = top;
  match->width = width;
  match->height = height;
  match->line = line;
  match->last_line = last_line;
  if (count > 0) {
    const XDocSubField* first = alternative->GetSubField(0);
    match->page = first->GetPageNr();
    match->quality = first->GetConfidence();
  }
  return true;
}

bool InitMatchFromAlternative(XDocFieldAlternative* alternative, RegExpMatch* match,
                              XDocument* document) {
  if (alternative->GetText().empty() || alternative->GetLeft() < 0 ||
      alternative->GetWidth() <= 0 || alternative->GetWordCount() == 0) {
    return false;
  }
  const XDocWord* first = alternative->GetWord(0);
  const XDocWord* last = alternative->GetWord(alternative->GetWordCount() - 1);
  const int32_t line = first->GetTextLineIndex();
  if (line < 0 || line >= static_cast<int32_t>(document->GetTextLineCount())) return false;
  const int32_t words_on_line =
      static_cast<int32_t>(document->GetTextLine(static_cast<unsigned>(line))->GetWordCount());
  const int32_t first_word = first->GetIndexInTextLine();
  const int32_t last_word = last->GetIndexInTextLine();
  if (first_word < 0 || first_word >= words_on_line || last_word < 0 ||
      last_word >= words_on_line) {
    return false;
  }
  match->left = alternative->GetLeft();
  match->top = alternative->GetTop();
  match->width = alternative->GetWidth();
  match->height = alternative->GetHeight();
  match->page = alternative->GetPageNr();
  match->text = std::wstring(alternative->GetText());
  match->quality = static_cast<double>(alternative->GetLongTag());
  match->first_word = first_word;
  match->last_word = last_word;
  match->line = line;
  return true;
}

void InitAlternativeFromMatch(XDocFieldAlternative* alternative, const RegExpMatch& match,
                              XDocument* document) {
  if (match.source_alternative != nullptr) {
    XDocFieldAlternative* source = match.source_alternative;
    for (unsigned i = 0; i < source->GetSubFieldCount(); ++i) {
      const XDocSubField* from = source->GetSubField(i);
      Held<XDocSubField> sub_field(XDocSubField::Create());
      sub_field->SetText(from->GetText());
      sub_field->SetConfidence(match.score * kQualityScale);
      sub_field->SetTop(from->GetTop());
      sub_field->SetLeft(from->GetLeft());
      sub_field->SetHeight(from->GetHeight());
      sub_field->SetWidth(from->GetWidth());
      sub_field->SetPageNr(from->GetPageNr());
      alternative->AddSubField(sub_field.get());
    }
    alternative->SetPageNr(match.page);
    alternative->SetConfidence(match.score * kQualityScale);
    return;
  }
  XDocTextLine* line = nullptr;
  if (match.line >= 0 && match.line < static_cast<int32_t>(document->GetTextLineCount())) {
    line = document->GetTextLine(static_cast<unsigned>(match.line));
  }
  InitAlternativeFromLine(alternative, match, line);
}

void InitAlternativeFromLine(XDocFieldAlternative* alternative, const RegExpMatch& match,
                             XDocTextLine* line) {
  if (line != nullptr) {
    const int32_t first = std::max(match.first_word, 0);
    const int32_t last = std::min(match.last_word, static_cast<int32_t>(line->GetWordCount()) - 1);
    if (first <= last) alternative->ReserveWords(static_cast<size_t>(last - first + 1));
    for (int32_t k = first; k <= last; ++k) {
      alternative->AddWord(line->GetWord(static_cast<unsigned>(k)));
    }
  }
  // Set once, whether or not the range held words.
  alternative->SetConfidence(match.score);
  alternative->SetLongTag(QualityTag(match.quality));
  alternative->SetText(match.text.view());
  // Words do not move an alternative's rectangle: it is the match's, so that
  // the admission rule and a locator that re-uses these results see it.
  alternative->SetLeft(match.left);
  alternative->SetTop(match.top);
  alternative->SetWidth(match.width);
  alternative->SetHeight(match.height);
  alternative->SetPageNr(match.page);
}

// --- The pipeline ---

namespace {

std::vector<OcrErrorPair> ReadOcrErrors(const RegExpLocator& locator) {
  std::vector<OcrErrorPair> pairs;
  Project* project = locator.GetProject();
  if (!locator.GetUseOCRErrors() || project == nullptr) return pairs;
  const int32_t count = project->GetOCRErrorCount();
  for (int32_t i = 0; i < count; ++i) {
    OcrErrorPair pair;
    project->GetOCRError(i, &pair.first, &pair.second);
    pairs.push_back(std::move(pair));
  }
  return pairs;
}

// Step 4 with a source locator: its results become the matches.
//
// A match built from sub-fields points at its source alternative. The run
// holds a reference on each of them (`held`), so that the admission rule
// cannot free one when a locator names its own field as its source.
void MatchesFromSource(XDocField* source, XDocument* document, LocatorRegions* regions,
                       std::vector<RegExpMatch>* matches,
                       std::vector<Held<XDocFieldAlternative>>* held) {
  const int32_t page_count = static_cast<int32_t>(document->GetPageCount());
  for (unsigned i = 0; i < source->GetAlternativeCount(); ++i) {
    XDocFieldAlternative* alternative = source->GetAlternative(i);
    const int32_t page = alternative->GetPageNr();
    // A result on no page of this document cannot be placed: skipped.
    if (page < 0 || page >= page_count) continue;
    if (document->GetPage(static_cast<unsigned>(page))->GetLongTag() == 0) continue;
    RegExpMatch match;
    bool filled;
    if (alternative->GetSubFieldCount() > 0) {
      match.source_alternative = alternative;
      filled = InitMatchFromSubFields(alternative, &match);
    } else {
      filled = InitMatchFromAlternative(alternative, &match, document);
    }
    if (!filled || !CheckRegions(match, regions, document)) continue;
    if (match.source_alternative != nullptr) {
      alternative->AddRefCount();
      held->emplace_back(alternative);
    }
    matches->push_back(std::move(match));
  }
}

// Step 5: the locator's own keywords, the exact ones first.
void SearchKeywords(KeywordSearch& search, const RegExpLocator& locator, XDocument* document,
                    std::vector<SearchHit>* hits) {
  for (const bool exact : {true, false}) {
    Held<RecordSearch> store(search.InitRecordSearch(exact));
    if (!store) continue;
    Held<RecordFilter> filter(RecordFilter::Create());
    filter->SetConvertToLowerCase(true);
    filter->SetDelimiterChars(L" ");
    filter->SetRemoveChars(locator.GetKeywordReplaceChars());
    search.PerformSearch(eSearchTypeKeyword, -1, nullptr, store.get(), false, document, hits,
                         filter.get(), exact);
  }
}

// Step 6: the dictionaries of the keywords. Nothing reads a dictionary's
// hits after this step, so the last keyword that names a dictionary takes
// them over (moved, the result keeps its name and an empty list); an earlier
// keyword of the same dictionary copies them.
void SearchKeywordDictionaries(KeywordSearch& search, RegExpLocator& locator, XDocument* document,
                               std::vector<SearchHit>* hits) {
  const std::vector<KeywordTraits>& keywords = search.GetKeywords();
  for (size_t i = 0; i < keywords.size(); ++i) {
    const KeywordTraits& keyword = keywords[i];
    if (keyword.dictionary.empty()) continue;
    search.SearchDictionary(eSearchTypeKeyword, static_cast<int32_t>(i), keyword.dictionary,
                            document, keyword.search_exact);
    const DictionaryResult* found = search.FindDictResult(keyword.dictionary);
    if (found == nullptr) continue;
    std::vector<DictionaryResult>& results = locator.GetDictionaryResults();
    std::vector<SearchHit>& source = results[static_cast<size_t>(found - results.data())].hits;
    const bool last_use =
        std::none_of(keywords.begin() + static_cast<std::ptrdiff_t>(i) + 1, keywords.end(),
                     [&keyword](const KeywordTraits& later) {
                       return later.dictionary == keyword.dictionary;
                     });
    const size_t from = hits->size();
    if (!last_use) {
      hits->insert(hits->end(), source.begin(), source.end());
    } else if (hits->empty()) {
      hits->swap(source);
      source.clear();
    } else {
      hits->insert(hits->end(), std::make_move_iterator(source.begin()),
                   std::make_move_iterator(source.end()));
      source.clear();
    }
    for (size_t k = from; k < hits->size(); ++k) {
      (*hits)[k].keyword_index = static_cast<int32_t>(i);
    }
  }
}

}  // namespace

void RunFormatSearch(RegExpLocator& locator, XDocument* document, LocatorDef* locator_def) {
  if (document == nullptr || locator_def == nullptr) return;
  if (document->GetRepresentationCount() == 0) return;
  // A missing result field (own or source) ends the run before anything
  // changes.
  XDocField* field = document->GetLocatorByName(locator_def->GetName());
  if (field == nullptr) return;
  const std::wstring source_name = locator_def->GetSourceLocator();
  XDocField* source = nullptr;
  if (!source_name.empty()) {
    source = document->GetLocatorByName(source_name);
    if (source == nullptr) return;
  }

  locator.GetDictionaryResults().clear();
  locator.InitXDocLocField(field);
  LocatorRegions* regions = locator_def->GetLocatorRegions();
  if (regions != nullptr) {
    regions->MarkPages(document);
  } else {
    for (unsigned i = 0; i < document->GetPageCount(); ++i) document->GetPage(i)->SetLongTag(1);
  }

  KeywordSearch search(locator);
  // Emptied when the run ends, however it ends: the texts and hits the
  // matches share go with the run.
  std::vector<RegExpMatch>& matches = locator.GetMatchBuffer();
  matches.clear();
  struct Emptied {
    std::vector<RegExpMatch>& matches;
    ~Emptied() { matches.clear(); }
  } emptied{matches};
  std::vector<Held<XDocFieldAlternative>> held_sources;
  if (source == nullptr) {
    LineTexts line_texts(document, locator.GetTabMarker(), ReadOcrErrors(locator));
    PatternMatching patterns(locator, search, line_texts);
    patterns.GetRegExpMatches(document, &matches, regions);
  } else {
    MatchesFromSource(source, document, regions, &matches, &held_sources);
  }

  std::vector<SearchHit> hits;
  SearchKeywords(search, locator, document, &hits);
  SearchKeywordDictionaries(search, locator, document, &hits);
  PruneKeywordHits(&hits, search.GetKeywords());

  MatchScorer scorer(&hits, search.GetKeywords(), matches, document);
  FieldAdmission admission(field, document);
  admission.Reserve(matches.size());
  for (RegExpMatch& match : matches) {
    scorer.Score(&match);
    if (match.source_alternative == nullptr) {
      // The rule reads only what the match itself gives the alternative:
      // only a match still admitted at the end is made into one.
      admission.OfferMatch(match);
      continue;
    }
    Held<XDocFieldAlternative> alternative(XDocFieldAlternative::Create());
    InitAlternativeFromMatch(alternative.get(), match, document);
    if (admission.AlternativeIsBetter(alternative.get())) {
      admission.AddAlternative(alternative.get());
    }
  }
  admission.Finish();

  locator.SetKeywordString(CreateKeywordString(hits));
  CopyKeywords(hits, field);
}

}  // namespace Vyx
