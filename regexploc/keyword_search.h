// Internal to regexploc; use regexploc/regexp_locator.h.
//
// Keyword search of the format locator: the locator's keywords, or the
// entries of a project dictionary, are records of a record-search store and
// every document word on an active page is a query against it; the results
// are merged into keyword hits (`SearchHit`). Also the tests that say where a
// hit lies relative to a match and whether it is near enough. Used by
// pattern_matching.cc and format_search.cc; tested in
// tests/regexploc/keyword_search_test.cc.
#ifndef REGEXPLOC_KEYWORD_SEARCH_H_
#define REGEXPLOC_KEYWORD_SEARCH_H_

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "regexploc/regexp_locator.h"

namespace Vyx {

class Dictionary;
class LocatorRegions;
class RecordFilter;
class RecordSearch;
class WordTexts;
class XDocPage;
class XDocWord;

// The record side of a project dictionary (its store, filter, entries and
// replace values); the searches reach it only through these.
RecordSearch* DictionaryStore(Dictionary* dictionary);
RecordFilter* DictionaryFilter(Dictionary* dictionary);
std::wstring DictionaryRecord(Dictionary* dictionary, int32_t record_id);
// The entries held in memory, by record id (empty before they are read).
const std::vector<std::wstring>& DictionaryEntries(Dictionary* dictionary);
// The same without the copy: the entry itself, or `scratch` holding it.
const std::wstring& DictionaryRecordText(Dictionary* dictionary, int32_t record_id,
                                         std::wstring* scratch);
int32_t DictionaryFieldCount(Dictionary* dictionary, int32_t record_id);
bool DictionaryHasReplaceValues(Dictionary* dictionary);
std::wstring DictionaryReplaceValue(Dictionary* dictionary, int32_t record_id);

// What a run needs of one keyword, read once at its start.
struct KeywordTraits {
  std::wstring text;        // the Keyword text
  std::wstring dictionary;  // name of a project dictionary, or empty
  double weight = 1.0;
  int32_t distance = eKeywordDistanceThirdOfPage;
  int32_t relation = kRelationDefault;
  bool search_exact = false;
  bool whole_phrase = false;
};

// The keywords of the locator, in list order.
std::vector<KeywordTraits> ReadKeywords(const RegExpLocator& locator);

// What the relation and distance tests read of a hit: its rectangle, page
// and line. The scorer keeps these apart from the hits, so that testing
// every hit of a page against every match reads a small table.
struct HitPlace {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t page = 0;
  int32_t line = 0;
};
HitPlace PlaceOf(const SearchHit& hit);

// Where a hit H lies relative to a match M (right = left + width, bottom =
// top + height). Left and right compare coordinates; above and below compare
// text-line indexes (below uses the match's last line when the match was
// built from a source alternative's sub-fields).
bool IsLeftOf(const SearchHit& hit, const RegExpMatch& match);
bool IsRightOf(const SearchHit& hit, const RegExpMatch& match);
bool IsAbove(const SearchHit& hit, const RegExpMatch& match);
bool IsBelow(const SearchHit& hit, const RegExpMatch& match);
bool IsSameLineGeometric(const SearchHit& hit, const RegExpMatch& match);
// Whether at least one set bit of `relation` holds for the hit.
bool RelationHolds(int32_t relation, const SearchHit& hit, const RegExpMatch& match);
inline bool RelationHolds(int32_t relation, const HitPlace& hit, const RegExpMatch& match);

// The gap between the rectangles of hit and match: the vertical gap alone
// when they overlap horizontally, else the straight distance of both gaps.
float Dist(const SearchHit& hit, const RegExpMatch& match);

// Some match of `page_matches` (the matches of the hit's page) lies between
// hit and match: the hit is neither left nor right of either, and the
// other match's line lies strictly between the hit's and the match's.
bool MatchInBetween(const SearchHit& hit, const RegExpMatch& match,
                    const std::vector<const RegExpMatch*>& page_matches);

// The distance-class test: class 1, Dist below a third of the page width;
// class 2, below a twelfth and no match in between; any other class, true.
// The page height is not used.
bool CheckDistance(const SearchHit& hit, const RegExpMatch& match, int32_t distance_class,
                   int32_t page_width, int32_t page_height,
                   const std::vector<const RegExpMatch*>& page_matches);
inline bool CheckDistance(const HitPlace& hit, const RegExpMatch& match, int32_t distance_class,
                          int32_t page_width, int32_t page_height,
                          const std::vector<const RegExpMatch*>& page_matches);
// The vertical part of the gap Dist measures: the smaller of |hit top -
// match bottom| and |match top - hit bottom|. Dist is never below it, so a
// hit this far from a match fails every distance class with a limit.
inline int64_t VerticalGap(const HitPlace& hit, const RegExpMatch& match);

// The relation and distance tests for both kinds of hit (the hits
// themselves and the scorer's table of their places), inline: the scorer
// asks them for many hits of a page and every match on it.
namespace keyword_relation_internal {

// Right and bottom edges of a hit (SearchHit or HitPlace) or a match.
template <typename Box>
int32_t Right(const Box& box) {
  return box.left + box.width;
}
template <typename Box>
int32_t Bottom(const Box& box) {
  return box.top + box.height;
}

inline bool InRange(int32_t value, int32_t low, int32_t high) {
  return low <= value && value <= high;
}

template <typename Hit>
bool LeftOf(const Hit& hit, const RegExpMatch& match) {
  return Right(hit) <= match.left;
}
template <typename Hit>
bool RightOf(const Hit& hit, const RegExpMatch& match) {
  return hit.left >= Right(match);
}
template <typename Hit>
bool Above(const Hit& hit, const RegExpMatch& match) {
  return hit.line < match.line;
}
template <typename Hit>
bool Below(const Hit& hit, const RegExpMatch& match) {
  return hit.line > (match.source_alternative != nullptr ? match.last_line : match.line);
}
template <typename Hit>
bool SameLineGeometric(const Hit& hit, const RegExpMatch& match) {
  return InRange(match.top, hit.top, Bottom(hit)) || InRange(hit.top, match.top, Bottom(match));
}

// The relation bits that hold for each combination of places: bit 0 left
// of the match, 1 right of it, 2 above, 3 below, 4 on its line (geometric).
constexpr std::array<int32_t, 32> HoldingRelations() {
  std::array<int32_t, 32> table{};
  for (size_t place = 0; place < table.size(); ++place) {
    const int32_t left = (place & 1) != 0 ? 1 : 0;
    const int32_t right = (place & 2) != 0 ? 1 : 0;
    const int32_t above = (place & 4) != 0 ? 1 : 0;
    const int32_t below = (place & 8) != 0 ? 1 : 0;
    const int32_t same_line = (place & 16) != 0 ? 1 : 0;
    const int32_t beside = 1 - (left | right);
    table[place] = (kRelationLeft * (left & same_line)) | (kRelationRight * (right & same_line)) |
                   (kRelationAbove * (beside & above)) | (kRelationBelow * (beside & below)) |
                   (kRelationLeftAbove * (left & above)) | (kRelationLeftBelow * (left & below)) |
                   (kRelationRightAbove * (right & above)) |
                   (kRelationRightBelow * (right & below));
  }
  return table;
}
inline constexpr std::array<int32_t, 32> kHoldingRelations = HoldingRelations();

template <typename Hit>
bool Holds(int32_t relation, const Hit& hit, const RegExpMatch& match) {
  // The five places as one index into the table, without branches: the
  // scorer asks this for many hits of a page and every match on it.
  const size_t place = (LeftOf(hit, match) ? 1u : 0u) | (RightOf(hit, match) ? 2u : 0u) |
                       (Above(hit, match) ? 4u : 0u) | (Below(hit, match) ? 8u : 0u) |
                       (SameLineGeometric(hit, match) ? 16u : 0u);
  return (relation & kHoldingRelations[place]) != 0;
}

// The vertical part of Dist's gap (Dist is never below it).
template <typename Hit>
int64_t VerticalGapOf(const Hit& hit, const RegExpMatch& match) {
  return std::min(std::llabs(int64_t{hit.top} - Bottom(match)),
                  std::llabs(int64_t{match.top} - Bottom(hit)));
}

// The squared gap of Dist.
template <typename Hit>
int64_t SquaredDist(const Hit& hit, const RegExpMatch& match) {
  // Whole numbers of 64 bits: the squares of page coordinates do not fit
  // 32 bits.
  const int64_t dy = VerticalGapOf(hit, match);
  const bool overlap_horizontally =
      InRange(hit.left, match.left, Right(match)) || InRange(match.left, hit.left, Right(hit));
  int64_t sum = dy * dy;
  if (!overlap_horizontally) {
    const int64_t dx = std::min(std::llabs(int64_t{hit.left} - Right(match)),
                                std::llabs(int64_t{match.left} - Right(hit)));
    sum += dx * dx;
  }
  return sum;
}

// Dist(hit, match) < limit. Rounding the root to float keeps its order, so
// a gap whose square lies below (limit - 1)^2 is below the limit and one
// whose square reaches (limit + 1)^2 is not; only the gaps between need the
// root.
template <typename Hit>
bool DistBelow(const Hit& hit, const RegExpMatch& match, int32_t limit) {
  const int64_t sum = SquaredDist(hit, match);
  if (limit >= 1 && limit < (1 << 24)) {
    const int64_t below = int64_t{limit} - 1;
    const int64_t above = int64_t{limit} + 1;
    if (sum < below * below) return true;
    if (sum >= above * above) return false;
  }
  return static_cast<float>(std::sqrt(static_cast<double>(sum))) < static_cast<float>(limit);
}

template <typename Hit>
bool InBetween(const Hit& hit, const RegExpMatch& match,
               const std::vector<const RegExpMatch*>& page_matches) {
  if (hit.page != match.page || LeftOf(hit, match) || RightOf(hit, match)) return false;
  const int32_t low = std::min(hit.line, match.line);
  const int32_t high = std::max(hit.line, match.line);
  // No line lies strictly between neighbouring lines.
  if (int64_t{high} - low < 2) return false;
  for (const RegExpMatch* other : page_matches) {
    if (other->line <= low || other->line >= high || other->page != hit.page) continue;
    if (LeftOf(hit, *other) || RightOf(hit, *other)) continue;
    return true;
  }
  return false;
}

template <typename Hit>
bool DistanceHolds(const Hit& hit, const RegExpMatch& match, int32_t distance_class,
                   int32_t page_width, const std::vector<const RegExpMatch*>& page_matches) {
  switch (distance_class) {
    case eKeywordDistanceThirdOfPage:
      return DistBelow(hit, match, page_width / 3);
    case eKeywordDistanceTwelfthOfPage:
      return DistBelow(hit, match, page_width / 12) && !InBetween(hit, match, page_matches);
    default:
      return true;
  }
}

}  // namespace keyword_relation_internal

inline bool RelationHolds(int32_t relation, const HitPlace& hit, const RegExpMatch& match) {
  return keyword_relation_internal::Holds(relation, hit, match);
}
inline bool CheckDistance(const HitPlace& hit, const RegExpMatch& match, int32_t distance_class,
                          int32_t page_width, int32_t /*page_height*/,
                          const std::vector<const RegExpMatch*>& page_matches) {
  return keyword_relation_internal::DistanceHolds(hit, match, distance_class, page_width,
                                                  page_matches);
}
inline int64_t VerticalGap(const HitPlace& hit, const RegExpMatch& match) {
  return keyword_relation_internal::VerticalGapOf(hit, match);
}

// Whether the match lies in the locator's regions (90 % of its surface in
// one region of its page). False when the document has no page or the
// match's page is not one of them; a null region set selects everything.
bool CheckRegions(const RegExpMatch& match, LocatorRegions* regions, XDocument* document);
// The regions' test of CheckRegions for an area on `page`, the page of
// index `page_index` of a document of `page_count` pages; `regions` not
// null.
bool AreaInRegions(const XDocPage& page, int32_t page_index, int32_t left, int32_t top,
                   int32_t width, int32_t height, int32_t page_count,
                   const LocatorRegions* regions);

// Whether the match already counted a hit of the same keyword or text with
// an addend at least `addend`.
bool KeywordAlredayUsed(const RegExpMatch& match, const SearchHit& hit, double addend);

// Every word of `a` is a word of `b` (also when `a` has none).
bool IsPartOf(const SearchHit& a, const SearchHit& b);

// Number of line words the hit spans: position in its line of its last word
// minus that of its first, plus one; 0 when a word index is not one of the
// document.
int32_t GetWordCount(const SearchHit& hit, XDocument* document);

// Distance in words from the hit to a word on its line; 99999999 for a word
// on another line.
int32_t ClosestDistance2(const SearchHit& hit, const XDocWord& word);

// Extends the hit by one word: bounding box, text ("text" + " " + word),
// first/last and word list. Count, factor and fields are the caller's.
void AddWordToHit(SearchHit* hit, const XDocWord& word);

// The facts of a merged hit that decide whether it is kept (see
// HitMerger::Finish).
struct HitFacts {
  int32_t first = 0;
  int32_t last = 0;
  int32_t record_id = 0;
  int32_t keyword_index = -1;
  double factor = 0.0;
};

// Merges the results of one store search into a hit list. The list may
// already hold hits (of an earlier search); they take part. A hit that a
// better one replaces is only marked while merging, so positions stay valid
// and the list order is kept; Finish() removes the marked hits and writes the
// list.
//
// While merging, a hit is a small flat record whose words live in a shared
// arena; its rectangle and text are made only when it is written, so the many
// hits that are replaced or contained in others cost no allocation of their
// own. Each operation looks only at the hits of one record on one line or
// with one word span, found through flat hash tables, so the cost per result
// does not grow with the document; while the words come in document order the
// tables hold only the hits a later word can still reach.
class HitMerger {
 public:
  HitMerger(std::vector<SearchHit>* hits, XDocument* document);
  ~HitMerger();
  HitMerger(const HitMerger&) = delete;
  HitMerger& operator=(const HitMerger&) = delete;

  // Room for that many more results without growing.
  void Reserve(size_t results);

  // One result of the query made with `word` (a word of the document that
  // outlives the merger): record `record_id`, matched record field `field`,
  // contributing `addend` (score x share x field count) to the factor. The
  // live hit of that record closest to the word on its line, at most 2 words
  // away (ties: the earliest), takes the word when `field` comes after every
  // field it matched. Otherwise a new hit takes `keyword_index` and the
  // factor `new_factor` (the addend, or the rejection factor of an exact
  // search); it enters unless a hit of the same span and record is at least
  // as strong, and replaces the first weaker one.
  void AddResult(const XDocWord& word, int32_t record_id, int32_t keyword_index, uint8_t field,
                 double addend, double new_factor);
  // A result that no other result or hit of the merge can meet: no other
  // word within two words of `word` on its line has a result of the record,
  // the record stands once among the word's results, and no hit of the list
  // has it. It becomes the new one-word hit AddResult would make of it, and
  // is left out of the tables that find the hits later results may extend
  // or replace, which could never pick it.
  void AddIsolatedResult(const XDocWord& word, int32_t record_id, int32_t keyword_index,
                         uint8_t field, double factor);
  // Writes the list: the hits not replaced while merging, in order.
  void Finish();
  // The same, leaving out the hits for which `drop` is true and then, when
  // `remove_contained`, the hits contained in others (as RemoveContainedHits
  // does). After either Finish, a merge starts over from the written list.
  void Finish(const std::function<bool(const HitFacts&)>& drop, bool remove_contained);

 private:
  struct State;
  // Takes the list's hits in as they stand.
  void Start();

  std::vector<SearchHit>* m_Hits;
  std::unique_ptr<State> m_State;
};

// Removes, from the end, every hit whose words all belong to another hit.
// Of two hits with the same words the earlier one stays.
void RemoveContainedHits(std::vector<SearchHit>* hits);

// The keyword and dictionary searches of one run of a locator on one
// document. Dictionary results are kept in the locator (they are cleared at
// the start of every run) so that each dictionary is searched once per run.
class KeywordSearch {
 public:
  explicit KeywordSearch(RegExpLocator& locator);
  ~KeywordSearch();
  KeywordSearch(const KeywordSearch&) = delete;
  KeywordSearch& operator=(const KeywordSearch&) = delete;

  const std::vector<KeywordTraits>& GetKeywords() const { return m_Keywords; }
  // Keywords with a weight above 0.0.
  int32_t PosKeywordCount() const;

  // A new store of the keywords whose SearchExact equals `exact` (also when
  // there is none), or null when the locator has no keyword; the caller
  // releases it. Throws BaseException 5 when the store cannot be made.
  RecordSearch* InitRecordSearch(bool exact);

  // Queries `store` with every word of the document on an active page and
  // merges the results into `hits`, then drops rejected hits (factor below
  // 0), hits that miss part of a whole-phrase keyword (keyword searches),
  // and hits contained in others. `dictionary` and `dictionary_store` tell a
  // dictionary's store from the keyword store; `keyword_index` is the
  // keyword the hits of a dictionary store belong to.
  //
  // Words of equal text make the same query, and the store answers the same
  // query alike, so each distinct query is asked once per search and its
  // results are merged at every word that makes it; the words' texts, and
  // their splits by filters of equal settings, are kept for the whole run.
  // Neither the document nor the store may change during the run.
  void PerformSearch(eSearchType type, int32_t keyword_index, Dictionary* dictionary,
                     RecordSearch* store, bool dictionary_store, XDocument* document,
                     std::vector<SearchHit>* hits, RecordFilter* filter, bool exact);

  // Searches the project dictionary `name` once per run and records its hits
  // as processed. A dictionary that does not exist or has no store records
  // nothing (so it counts as not processed).
  void SearchDictionary(eSearchType type, int32_t keyword_index, const std::wstring& name,
                        XDocument* document, bool exact);
  bool DictAlreadyProcessed(const std::wstring& name) const;
  // A copy of the first processed result of that name, else an empty
  // unprocessed one.
  DictionaryResult GetDictResultsByName(const std::wstring& name) const;
  // The same without the copy: the first processed result, or null.
  const DictionaryResult* FindDictResult(const std::wstring& name) const;
  // The project dictionary of that name, or null.
  Dictionary* FindDictionary(const std::wstring& name) const;

  // The run's table of the document's words and texts: the line search
  // notes the words it reads in it, so that the searches here need not read
  // them again.
  WordTexts& GetWordTexts();

 private:
  struct RunCache;
  // What a store answers a query (kept per distinct query of one search).
  // The addend and new factor are measured from the record's shape when a
  // word first needs them.
  struct QueryResult {
    int32_t record_id = 0;
    float score = 0.0f;
    uint8_t field = 0;
    // 0: not measured yet; 1: measured; 2: a field outside the record
    // (the result is ignored).
    uint8_t measured = 0;
    // The record also stands elsewhere among the query's results, or its id
    // is out of the range the search marks: always merged.
    bool always_merged = false;
    double addend = 0.0;
    double new_factor = 0.0;
  };
  // The field lengths of a record text split by the search's filter.
  struct RecordShape {
    uint32_t offset = 0;  // of the first length in the search's length list
    uint32_t count = 0;
    size_t total = 0;
  };
  // The number of parts of a keyword text split at blanks.
  int32_t KeywordPartCount(int32_t keyword_index) const;

  RegExpLocator& m_Locator;
  std::vector<KeywordTraits> m_Keywords;
  // The word texts and their splits, shared by the searches of the run (the
  // document does not change during a run).
  std::unique_ptr<RunCache> m_Cache;
};

}  // namespace Vyx

#endif  // REGEXPLOC_KEYWORD_SEARCH_H_
