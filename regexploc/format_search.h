// Internal to regexploc; use regexploc/regexp_locator.h.
//
// The format locator's search pipeline behind `RegExpLocator::Locate`
// (`RunFormatSearch`, declared in regexp_locator.h): the match list from the
// patterns or from a source locator's results, the keyword searches, the
// pruning of the keyword hits, the scoring of every match, the rule that
// admits a new alternative into the field, and the keyword outputs. The
// pieces are declared here so that tests can reach them. Tested in
// tests/regexploc/format_search_test.cc.
#ifndef REGEXPLOC_FORMAT_SEARCH_H_
#define REGEXPLOC_FORMAT_SEARCH_H_

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "regexploc/keyword_search.h"
#include "regexploc/regexp_locator.h"

namespace Vyx {

class XDocField;
class XDocFieldAlternative;
class XDocTextLine;
class XDocument;

// Prunes the keyword-hit list: of two hits that start at the same word, the
// weaker one goes when both belong to one dictionary keyword (different
// entries), or when their keywords have the same relation (the one whose
// keyword allows the larger distance class goes). Only hits with the same
// first word meet, so the list is pruned group by group; the result is the
// one of the pass-by-pass rule over the whole list.
void PruneKeywordHits(std::vector<SearchHit>* hits, const std::vector<KeywordTraits>& keywords);

// Scores matches against a keyword-hit list. Hits and matches are grouped by
// page once, and each page's hits are indexed by position, so scoring one
// match visits only the hits of its page that can count for it, in list
// order. A keyword that already gave a match an addend at least as large as
// a hit's is tested first (one comparison), and once it gave the largest
// addend any of its hits on the page can give, its other hits are not
// visited for that match.
class MatchScorer {
 public:
  // `hits` receive the addend they gave (used addend); `matches` is the whole
  // match list, read for the "match in between" test. Both must outlive the
  // scorer and keep their elements where they are, with their pages, places
  // and lines unchanged.
  MatchScorer(std::vector<SearchHit>* hits, const std::vector<KeywordTraits>& keywords,
              const std::vector<RegExpMatch>& matches, XDocument* document);
  MatchScorer(const MatchScorer&) = delete;
  MatchScorer& operator=(const MatchScorer&) = delete;

  // Sets the match's score and its counted keyword hits. Without keywords the
  // score is the quality / 10000 capped at 1.0; with keywords the sum of the
  // clamped addends (quality / 10000 x hit factor x weight) of the hits whose
  // relation and distance class hold, clamped to [-1, 1]; a match that no
  // hit counts for scores 0.0, or its capped quality when no keyword has a
  // positive weight.
  void Score(RegExpMatch* match);

 private:
  // What the tests read of a hit with a keyword, kept apart from the hit:
  // a small table stays in the caches where the hits would not.
  struct PageHit {
    HitPlace place;
    int32_t relation;
    int32_t distance;
    // The distance class's limit on the hit's page (a third or a twelfth
    // of its width), or -1 for a class without one.
    int64_t limit;
    double factor;
    double weight;
    size_t index;      // in the hit list
    uint32_t keyword;  // index of its keyword
    // Its edges fit 32 bits, so the quick reach test below applies.
    bool fits;
  };
  // The factors of one keyword's hits on a page: every addend of them lies
  // between those of the two ends (a product rounds monotonically).
  struct FactorSpan {
    double low;
    double high;
    bool any_nan;
  };
  // The match's edges and lines as the reach test reads them.
  struct MatchReach {
    int64_t top;
    int64_t bottom;
    int64_t line;
    int64_t below_line;  // the last line for a match of sub-fields
    bool operator==(const MatchReach&) const = default;
  };
  // A hit's top or line beside its position in the page's table.
  struct Keyed {
    int64_t key;
    uint32_t position;
  };
  // The hits of a page whose keywords share the relation and the limit,
  // sorted by top and by line. A hit can count for a match only on the
  // match's line (the geometric test: its top within its own height above
  // the match's top, or within the match), above the match's line, or
  // below it, as its relation asks, and for a class with a limit only with
  // its top within the limit of the match's top or bottom edges.
  struct HitGroup {
    int32_t relation;  // the relation bits that can hold
    int64_t limit;     // as in PageHit
    int64_t min_height;
    int64_t max_height;
    std::vector<Keyed> by_top;
    std::vector<Keyed> by_line;  // only for a relation above or below
    // On a page of a few words of hits: the positions of the first k
    // entries of by_top (and of by_line) as bits, for k from 0 to their
    // count, each a page's words; a range of entries is marked word by word.
    std::vector<uint64_t> top_prefix;
    std::vector<uint64_t> line_prefix;
    // The entries of by_line before line first_line + i are the first
    // line_starts[i], for i from 0 to one past its last line; empty when
    // its lines spread much wider than its entries.
    int64_t first_line = 0;
    std::vector<uint32_t> line_starts;
  };
  // The number of entries of the group's by_line before `line`.
  static size_t EntriesBefore(const HitGroup& group, int64_t line);
  struct PageIndex {
    int32_t width = 0;
    std::vector<PageHit> hits;  // in list order
    std::vector<HitGroup> groups;
    // Hits whose edges do not fit 32 bits: visited for every match.
    std::vector<uint32_t> loose;
    std::vector<const RegExpMatch*> matches;
    // By keyword: the span of its hits' factors, and (for an indexed page)
    // one bit per hit of the page that is one of its hits.
    std::vector<FactorSpan> spans;
    std::vector<uint64_t> keyword_bits;  // keyword k's words from k x words
  };

  // The relation's line tests and the vertical limit, before the full
  // tests: false when the hit cannot count for the match.
  static bool Reaches(const PageHit& facts, const MatchReach& reach);
  // Marks in m_Marks the positions of the page's hits that can count for
  // the match.
  void MarkReachable(const PageIndex& page, const MatchReach& reach);
  // One hit through the tests, the cheapest first, and its counting; the
  // vertical limit unless `reached` (the reach test passed). True when the
  // hit counted.
  bool Visit(const PageIndex& page, const PageHit& facts, double quality, bool reached,
             RegExpMatch* match);
  // Visit's tests after the one of the keyword's best addend.
  bool Counts(const PageIndex& page, const PageHit& facts, double addend, bool reached,
              RegExpMatch* match);
  // Those of the tests that read only the hit's and the match's places (the
  // vertical limit unless `reached`, the relation, the distance class).
  static bool PlaceCounts(const PageIndex& page, const PageHit& facts, bool reached,
                          const RegExpMatch& match);
  // The rest: a hit of the same text that gave the match as much blocks it;
  // else the hit counts for the match. True when it counted.
  bool Take(const PageHit& facts, double addend, RegExpMatch* match);
  // On a page of a few hits: one bit per hit (in list order) that passes the
  // reach test for a match of `reach` (its ReachOf) or has edges beyond 32
  // bits; of those `reached`, the ones that pass PlaceCounts for the match.
  static uint32_t ReachedHits(const PageIndex& page, const MatchReach& reach);
  static uint32_t PlacedHits(const PageIndex& page, const RegExpMatch& match, uint32_t reached);
  static MatchReach ReachOf(const RegExpMatch& match);
  // On a page of many hits: ReachedWords appends to `out` the marks of the
  // index for the reach less the hits that fail the reach test (a page's
  // words); PlacedWords appends to m_PlacedWords a place's two sets, the
  // reached hits whose place tests were not made yet (all of `reached`)
  // and those that passed them (none yet). Each returns where its words
  // start.
  size_t ReachedWords(const PageIndex& page, const MatchReach& reach,
                      std::vector<uint64_t>* out);
  size_t PlacedWords(const PageIndex& page, const uint64_t* reached);
  // The reached hits of the place whose sets start at `placed` through the
  // addend test in list order; those that pass it through the place tests
  // (made once for the place, their results noted in its sets), and the
  // counting. True when one counted.
  bool TakeReached(const PageIndex& page, size_t placed, double quality, RegExpMatch* match);
  // PlacedHits (or the sets of PlacedWords) of every match of the list with edges
  // within 32 bits on a page with hits, into m_MatchBits. The bits read
  // nothing of a match but its page, rectangle, line and last line (its
  // place), so they are found once per place; the matches of a place share
  // its line.
  void PlaceMatches(const std::vector<RegExpMatch>& matches, XDocument* document);
  // The hits of `bits` (the bits of positions base to base + 63 of the
  // page's hits that pass the place tests) through the addend tests and
  // their counting, in list order. True when one counted.
  bool TakePlaced(const PageIndex& page, uint64_t bits, size_t base, double quality,
                  RegExpMatch* match);
  // m_MatchBits of a match of the list, else kNoBits.
  uint64_t PlacedOf(const RegExpMatch* match) const;
  // True when keyword `keyword` has given the match the largest addend any
  // of its hits on the page can give.
  bool KeywordDone(const PageIndex& page, uint32_t keyword, double quality) const;

  std::vector<SearchHit>* m_Hits;
  const std::vector<KeywordTraits>& m_Keywords;
  int32_t m_PositiveKeywords = 0;
  // By page number (a page without hits has an empty table).
  std::vector<PageIndex> m_Pages;
  // One bit per hit of the page being scored; m_Marked is the page and the
  // reach they were marked for (a next match of the same reach reuses them).
  std::vector<uint64_t> m_Marks;
  // The marks still to visit for the match being scored.
  std::vector<uint64_t> m_Live;
  const PageIndex* m_Marked = nullptr;
  MatchReach m_MarkedReach{};
  // By keyword, for the match being scored: the largest addend it counted
  // (NaN for none), and the keywords set so far.
  std::vector<double> m_Best;
  std::vector<uint32_t> m_Touched;
  // A match's place: page, left, top, width, height, line and last line.
  static constexpr size_t kPlaceKey = 7;
  static void PlaceKey(const RegExpMatch& match, int32_t (&key)[kPlaceKey]);
  // By position in m_Matches: PlacedHits of the match on a page of a few
  // hits, where its place's sets start in m_PlacedWords on a page of many
  // (matches of one place share them), or kNoBits (not placed; empty
  // without placed matches).
  static constexpr uint64_t kNoBits = ~uint64_t{0};
  const std::vector<RegExpMatch>& m_Matches;
  std::vector<uint64_t> m_MatchBits;
  std::vector<uint64_t> m_PlacedWords;
};

// |right - left| x |bottom - top| (64 bits: page areas overflow 32).
int64_t Area(int32_t left, int32_t right, int32_t top, int32_t bottom);

// The area the two rectangles have in common divided by the larger of their
// areas; 0.0 when they are disjoint or the larger area is 0.
double Overlap(const XDocFieldAlternative* a, const XDocFieldAlternative* b);

// The admission rule over one field during one run. The field's alternatives
// are grouped by page and every deletion is tracked, so a new alternative is
// compared only with those of its page, and a deleted one's position in the
// field is found without a scan. Alternatives admitted during the run wait in
// the admission (which holds a reference on each) and enter the field in
// admission order with `Finish`: deleting one of them then costs nothing,
// where deleting it from the field would move every alternative behind it.
// A match offered with `OfferMatch` waits as the match itself and is made
// into an alternative only when it is still admitted at `Finish`. The field
// ends as if each had been added at once.
class FieldAdmission {
 public:
  // `document` is the one the offered matches lie in (InitAlternativeFromMatch
  // reads their words there); it may be null when no match is offered.
  explicit FieldAdmission(XDocField* field, XDocument* document = nullptr);
  // Hands what was admitted so far to the field when `Finish` was not
  // called (an exception left the run).
  ~FieldAdmission();
  FieldAdmission(const FieldAdmission&) = delete;
  FieldAdmission& operator=(const FieldAdmission&) = delete;

  // Visits the alternatives of the new one's page from the last to the
  // first, only those it overlaps by more than 10 %: a more confident one
  // rejects it; a less confident one is deleted and the new one admitted; of
  // equal confidence, a wider one, or one as wide with a text at least as
  // long, rejects it, and any other is deleted. True when it is admitted.
  bool AlternativeIsBetter(XDocFieldAlternative* candidate);
  // Admits the alternative (the field takes its own reference).
  void AddAlternative(XDocFieldAlternative* alternative);
  // The rule for the alternative that InitAlternativeFromMatch would make of
  // a match without a source alternative (its rectangle, page, score as
  // confidence and text length), and its admission when the rule admits
  // it. The alternative is made at `Finish`, and only if no later one has
  // replaced it; the match must stay where it is until then. True when it
  // is admitted.
  bool OfferMatch(const RegExpMatch& match);
  // Makes room for `offers` more offers, so that the admission's own lists
  // grow once.
  void Reserve(size_t offers);
  // Appends the admitted alternatives that are still live to the field, in
  // admission order, making those of the offered matches. Called once after
  // the last offer.
  void Finish();

 private:
  // What the rule reads of an alternative, kept beside its slot so that a
  // visit of a page does not chase the alternatives themselves.
  struct SlotFacts {
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
    double confidence;
    size_t text_length;
  };
  // An admitted alternative, or a match waiting to be made into one (for a
  // match the alternative is null until Finish); both null once deleted.
  struct Slot {
    XDocFieldAlternative* alternative;
    const RegExpMatch* match;
  };

  bool Live(size_t slot) const {
    return m_Slots[slot].alternative != nullptr || m_Slots[slot].match != nullptr;
  }
  bool IsBetter(int32_t page, const SlotFacts& facts);
  // Position in the field of the live alternative in `slot`.
  unsigned PositionOf(size_t slot);
  void DeleteSlot(size_t slot);
  void FenwickAdd(size_t slot, int32_t delta);
  void Rebuild();
  void PushSlot(int32_t page, const SlotFacts& facts, const Slot& slot);
  // Counts a slot just pushed in the tree (only slots in the field need it).
  void TrackNewSlot();
  // Puts the slot, with its rectangle, first in the list that starts at
  // `head`.
  void Prepend(uint32_t* head, size_t slot, const SlotFacts& facts);

  XDocField* m_Field;
  XDocument* m_Document;
  std::vector<Slot> m_Slots;       // in field order
  std::vector<SlotFacts> m_Facts;  // one per slot
  size_t m_FieldSlots = 0;  // slots 0 .. m_FieldSlots - 1 are in the field
  bool m_Staging = true;    // admitted alternatives wait for Finish
  // Fenwick tree of live slots (1-based). While staging it counts only the
  // slots in the field (a position in the field depends on none of the
  // waiting ones); stale once they enter, rebuilt when next needed.
  std::vector<int32_t> m_Tree;
  bool m_TreeStale = false;
  // Per page: every slot, and the slots by horizontal band of the page
  // (a rectangle is listed in each band it covers; one of no surface or of
  // many bands is listed as loose and always visited). Two rectangles can
  // share surface only when they share a band. Each list is a chain of
  // links, the newest slot first (the order in which the rule visits them);
  // a deleted slot's links are unlinked by the next visit that meets them
  // where its rectangle meets the candidate's. A link carries its slot's
  // rectangle, so that a visit passes over the disjoint rectangles of a band
  // (most of those it meets) without reading the slot.
  static constexpr uint32_t kNoLink = static_cast<uint32_t>(-1);
  struct Link {
    uint32_t slot;
    uint32_t next;  // kNoLink at the end
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
  };
  struct PageSlots {
    uint32_t all = kNoLink;
    uint32_t loose = kNoLink;
    // The first links of bands 0 to kDirectBands - 1 by index, of any other
    // in the map.
    std::vector<uint32_t> direct_bands;
    std::unordered_map<int64_t, uint32_t> other_bands;
  };
  // The slots of a page (created when `create`); null when there are none.
  PageSlots* SlotsOfPage(int32_t page, bool create);
  // The first link of a band of the page (created when `create`); null when
  // the band has no list.
  static uint32_t* HeadOfBand(PageSlots& page, int64_t band, bool create);
  // The slow paths of the two: a new page or band found by index, and a page
  // or band found through its map.
  PageSlots* AddDirectPage(size_t index);
  PageSlots* OtherPage(int32_t page, bool create);
  static uint32_t* AddDirectBand(PageSlots& page, size_t index);
  static uint32_t* OtherBand(PageSlots& page, int64_t band, bool create);
  // Pages 0 to kDirectPages - 1 by index, any other in the map.
  std::vector<PageSlots> m_DirectPages;
  std::unordered_map<int32_t, PageSlots> m_OtherPages;
  std::vector<Link> m_Links;  // of every list
};

// The keyword-hit text: per hit its text, then U+00A5 and factor x 100 with
// two decimals, then U+00A5 and page, left, top, width, height, keyword
// index and record id; hits separated by U+00F0.
std::wstring CreateKeywordString(const std::vector<SearchHit>& hits);

// Replaces the field's keywords by one keyword record per hit.
void CopyKeywords(const std::vector<SearchHit>& hits, XDocField* field);

// Fills a match from the sub-fields of a source alternative (smallest left
// and top, largest single width and height, line range of their first
// words; page and quality of sub-field 0). Always true.
bool InitMatchFromSubFields(XDocFieldAlternative* alternative, RegExpMatch* match);

// Fills a match from an alternative's own text, rectangle and words (quality
// from its long tag). False when it has no text, no words, a negative left,
// no width, or words that are not on a text line of the document.
bool InitMatchFromAlternative(XDocFieldAlternative* alternative, RegExpMatch* match,
                              XDocument* document);

// Writes a match into a new alternative: the source alternative's sub-fields
// with confidence score x 10000, or the match's words, text, confidence,
// quality (long tag), rectangle and page.
void InitAlternativeFromMatch(XDocFieldAlternative* alternative, const RegExpMatch& match,
                              XDocument* document);

// InitAlternativeFromMatch for a match without a source alternative, its
// text line found by the caller (null when the match's line is no line of
// the document: an alternative without words).
void InitAlternativeFromLine(XDocFieldAlternative* alternative, const RegExpMatch& match,
                             XDocTextLine* line);

}  // namespace Vyx

#endif  // REGEXPLOC_FORMAT_SEARCH_H_
