// Keyword search of the format locator: hit merging, the clean-up of a hit
// list, and the relation and distance tests between hits and matches.
//
// How a search stays cheap: a run reads the document's words once and keeps
// their distinct texts; each filter setting splits each text once; each
// search asks the store once per distinct query and keeps the results with
// their addends, measured from record shapes kept by record id. The merge then
// replays those results at every word in document order, as small flat
// records found through small hash tables, and writes out only the hits that
// survive replacement, the clean-up and contained-hit removal.
#include "regexploc/keyword_search.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>

#include "framework/dictionary.h"
#include "framework/extraction_method.h"
#include "framework/project.h"
#include "framework/record_filter.h"
#include "framework/record_search.h"
#include "framework/string_helpers.h"
#include "framework/xdoc_text_line.h"
#include "framework/xdoc_words.h"
#include "framework/xdocument.h"
#include "regexploc/line_texts.h"

namespace Vyx {

namespace {

// ClosestDistance2 of a word on another line.
constexpr int32_t kOtherLine = 99999999;
// The farthest (in words) a word may be from a hit it extends.
constexpr int32_t kMaxExtendDistance = 2;
// The share of a match's surface that must lie in one region.
constexpr double kRegionShare = 0.9;
// The factor of a hit an exact search did not find exactly; such hits are
// dropped after the merge.
constexpr double kRejectedFactor = -100000.0;
constexpr double kExactTolerance = 0.001;
// What the keyword searches ask of the store.
constexpr unsigned kMaxResults = 50;
constexpr float kResultThreshold = 0.1f;
constexpr uint32_t kKeywordStoreValue = 1;
constexpr uint32_t kDictionaryStoreValue = 0;
constexpr uint8_t kExactItem = 1;
constexpr unsigned kModuleCapacity = 10000;

template <typename Counted>
struct Releaser {
  void operator()(Counted* object) const { object->Release(); }
};
template <typename Counted>
using Held = std::unique_ptr<Counted, Releaser<Counted>>;

using keyword_relation_internal::Bottom;
using keyword_relation_internal::Right;

}  // namespace

std::vector<KeywordTraits> ReadKeywords(const RegExpLocator& locator) {
  std::vector<KeywordTraits> keywords;
  keywords.reserve(locator.KeywordCount());
  for (unsigned i = 0; i < locator.KeywordCount(); ++i) {
    const Keyword* keyword = locator.GetKeyword(i);
    KeywordTraits traits;
    traits.text = keyword->GetKeyword();
    traits.dictionary = keyword->GetDictionary();
    traits.weight = keyword->GetWeight();
    traits.distance = keyword->GetDistance();
    traits.relation = keyword->GetRelation();
    traits.search_exact = keyword->GetSearchExact();
    traits.whole_phrase = keyword->GetWholePhrase();
    keywords.push_back(std::move(traits));
  }
  return keywords;
}

HitPlace PlaceOf(const SearchHit& hit) {
  return HitPlace{hit.left, hit.top, hit.width, hit.height, hit.page, hit.line};
}

namespace relation = keyword_relation_internal;

bool IsLeftOf(const SearchHit& hit, const RegExpMatch& match) {
  return relation::LeftOf(hit, match);
}
bool IsRightOf(const SearchHit& hit, const RegExpMatch& match) {
  return relation::RightOf(hit, match);
}
bool IsAbove(const SearchHit& hit, const RegExpMatch& match) {
  return relation::Above(hit, match);
}
bool IsBelow(const SearchHit& hit, const RegExpMatch& match) {
  return relation::Below(hit, match);
}
bool IsSameLineGeometric(const SearchHit& hit, const RegExpMatch& match) {
  return relation::SameLineGeometric(hit, match);
}

bool RelationHolds(int32_t relation, const SearchHit& hit, const RegExpMatch& match) {
  return relation::Holds(relation, hit, match);
}

float Dist(const SearchHit& hit, const RegExpMatch& match) {
  return static_cast<float>(std::sqrt(static_cast<double>(relation::SquaredDist(hit, match))));
}

bool MatchInBetween(const SearchHit& hit, const RegExpMatch& match,
                    const std::vector<const RegExpMatch*>& page_matches) {
  return relation::InBetween(hit, match, page_matches);
}

bool CheckDistance(const SearchHit& hit, const RegExpMatch& match, int32_t distance_class,
                   int32_t page_width, int32_t /*page_height*/,
                   const std::vector<const RegExpMatch*>& page_matches) {
  return relation::DistanceHolds(hit, match, distance_class, page_width, page_matches);
}

bool CheckRegions(const RegExpMatch& match, LocatorRegions* regions, XDocument* document) {
  const int32_t page_count = static_cast<int32_t>(document->GetPageCount());
  if (page_count == 0 || match.page < 0 || match.page >= page_count) return false;
  if (regions == nullptr) return true;
  return AreaInRegions(*document->GetPage(static_cast<unsigned>(match.page)), match.page,
                       match.left, match.top, match.width, match.height, page_count, regions);
}

bool AreaInRegions(const XDocPage& page, int32_t page_index, int32_t left, int32_t top,
                   int32_t width, int32_t height, int32_t page_count,
                   const LocatorRegions* regions) {
  return regions->CheckArea(page.GetWidth(), page.GetHeight(), page.GetXResolution(),
                            page.GetYResolution(), page_index, left, top, width, height,
                            page_count, kRegionShare);
}

bool KeywordAlredayUsed(const RegExpMatch& match, const SearchHit& hit, double addend) {
  for (const UsedKeywordHit& used : match.keyword_hits) {
    if ((used.hit->keyword_index == hit.keyword_index || used.hit->text == hit.text) &&
        used.used_addend >= addend) {
      return true;
    }
  }
  return false;
}

bool IsPartOf(const SearchHit& a, const SearchHit& b) {
  for (int32_t word : a.words) {
    if (std::find(b.words.begin(), b.words.end(), word) == b.words.end()) return false;
  }
  return true;
}

int32_t GetWordCount(const SearchHit& hit, XDocument* document) {
  const int32_t count = static_cast<int32_t>(document->GetWordCount());
  if (hit.first < 0 || hit.first >= count || hit.last < 0 || hit.last >= count) return 0;
  return document->GetWord(static_cast<unsigned>(hit.last))->GetIndexInTextLine() -
         document->GetWord(static_cast<unsigned>(hit.first))->GetIndexInTextLine() + 1;
}

int32_t ClosestDistance2(const SearchHit& hit, const XDocWord& word) {
  if (word.GetTextLineIndex() != hit.line) return kOtherLine;
  const int32_t index = word.GetIndexOnDocument();
  if (hit.first <= index && index <= hit.last) return 0;
  // Distances of millions of words do not matter; 64 bits keep them exact.
  const int64_t to_first = std::llabs(int64_t{hit.first} - index);
  const int64_t to_last = std::llabs(int64_t{hit.last} - index);
  return static_cast<int32_t>(std::min<int64_t>(std::min(to_first, to_last), kOtherLine));
}

namespace {

// AddWordToHit without the text.
void ExtendHitPlace(SearchHit* hit, const XDocWord& word) {
  const int32_t left = std::min(hit->left, word.GetLeft());
  const int32_t top = std::min(hit->top, word.GetTop());
  const int32_t right = std::max(Right(*hit), word.GetRight());
  const int32_t bottom = std::max(Bottom(*hit), word.GetBottom());
  hit->left = left;
  hit->top = top;
  hit->width = right - left;
  hit->height = bottom - top;
  const int32_t index = word.GetIndexOnDocument();
  if (index < hit->first) {
    hit->first = index;
  } else if (index > hit->last) {
    hit->last = index;
  }
  hit->words.push_back(index);
}

}  // namespace

void AddWordToHit(SearchHit* hit, const XDocWord& word) {
  ExtendHitPlace(hit, word);
  std::wstring text;
  text.reserve(hit->text.size() + 1 + word.GetText().size());
  text.append(hit->text.view()).append(1, L' ').append(word.GetText());
  hit->text = std::move(text);
}

// --- HitMerger ---

namespace {

// An open-addressing hash table from a key to the first and last position of
// a list of hits threaded through the hits themselves. Keys are not removed
// one by one (an emptied list keeps its slot), so probing needs no
// tombstones; Clear() empties the whole table at once by starting a new
// generation.
template <typename Key, typename Hash>
class ListTable {
 public:
  struct Slot {
    Key key{};
    int32_t head = -1;
    int32_t tail = -1;
    uint32_t generation = 0;  // in use when it is the table's
  };

  // The slot of `key`, or null.
  Slot* Find(const Key& key) {
    for (size_t i = Hash()(key) & m_Mask;; i = (i + 1) & m_Mask) {
      Slot& slot = m_Slots[i];
      if (slot.generation != m_Generation) return nullptr;
      if (slot.key == key) return &slot;
    }
  }
  // The slot of `key`, made (with an empty list) when there is none. The
  // reference holds until the next call.
  Slot& FindOrAdd(const Key& key) {
    if ((m_Used + 1) * 2 > m_Slots.size()) Grow();
    for (size_t i = Hash()(key) & m_Mask;; i = (i + 1) & m_Mask) {
      Slot& slot = m_Slots[i];
      if (slot.generation != m_Generation) {
        slot.generation = m_Generation;
        slot.key = key;
        slot.head = slot.tail = -1;
        ++m_Used;
        return slot;
      }
      if (slot.key == key) return slot;
    }
  }
  size_t size() const { return m_Used; }
  void Clear() {
    m_Used = 0;
    if (++m_Generation == 0) {
      // After 2^32 clears every slot is marked free again by hand.
      for (Slot& slot : m_Slots) slot.generation = 0;
      m_Generation = 1;
    }
  }

 private:
  void Grow() {
    std::vector<Slot> old(std::max<size_t>(m_Slots.size() * 2, 64));
    old.swap(m_Slots);
    m_Mask = m_Slots.size() - 1;
    for (const Slot& slot : old) {
      if (slot.generation != m_Generation) continue;
      size_t i = Hash()(slot.key) & m_Mask;
      while (m_Slots[i].generation == m_Generation) i = (i + 1) & m_Mask;
      m_Slots[i] = slot;
    }
  }

  // Never empty, so that Find needs no test of the size.
  std::vector<Slot> m_Slots = std::vector<Slot>(64);
  size_t m_Mask = 63;
  size_t m_Used = 0;
  uint32_t m_Generation = 1;
};

uint64_t Mix(uint64_t value) {
  value ^= value >> 33;
  value *= 0xFF51AFD7ED558CCDull;
  value ^= value >> 33;
  return value;
}

// (record, line)
struct LineKeyHash {
  size_t operator()(uint64_t key) const { return static_cast<size_t>(Mix(key)); }
};

struct SpanKey {
  int32_t first = 0;
  int32_t last = 0;
  int32_t record_id = 0;
  bool operator==(const SpanKey& other) const {
    return first == other.first && last == other.last && record_id == other.record_id;
  }
};
struct SpanKeyHash {
  size_t operator()(const SpanKey& key) const {
    const uint64_t value =
        (uint64_t{static_cast<uint32_t>(key.first)} << 32 | static_cast<uint32_t>(key.last)) ^
        (uint64_t{static_cast<uint32_t>(key.record_id)} * 0x9E3779B97F4A7C15ull);
    return static_cast<size_t>(Mix(value));
  }
};

uint64_t LineKey(int32_t record_id, int32_t line) {
  return (uint64_t{static_cast<uint32_t>(record_id)} << 32) | static_cast<uint32_t>(line);
}

// Every word of `a` is one of `b`.
bool WordsPartOf(std::span<const int32_t> a, std::span<const int32_t> b) {
  for (int32_t word : a) {
    if (std::find(b.begin(), b.end(), word) == b.end()) return false;
  }
  return true;
}

// Which of `count` hits (with the words `words_of(i)`) RemoveContainedHits
// removes (1) and keeps (0): from the end, a hit whose words all belong to
// another hit still kept; a hit without words when another hit is still kept.
template <typename WordsOf>
std::vector<uint8_t> ContainedHits(size_t count, const WordsOf& words_of) {
  std::vector<uint8_t> erased(count, 0);
  // Whether the k-th word of a hit already came earlier in it.
  const auto repeated = [](std::span<const int32_t> words, size_t k) {
    return std::find(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(k), words[k]) !=
           words.begin() + static_cast<std::ptrdiff_t>(k);
  };
  // Only hits that share a word can contain one another: for each word the
  // hits that hold it, ascending. Word indexes of a document are dense, so
  // the lists are laid out by word index, with the number of hits still
  // kept that hold each word; a sparse set of indexes falls back to sorted
  // pairs. (Hits spread over a long document leave most word indexes
  // without a hit, yet clearing tables of a few entries per pair costs less
  // than sorting the pairs.)
  size_t pairs = 0;
  int64_t low = 0;
  int64_t high = -1;
  for (size_t i = 0; i < count; ++i) {
    for (int32_t word : words_of(i)) {
      if (pairs == 0) {
        low = high = word;
      } else {
        low = std::min<int64_t>(low, word);
        high = std::max<int64_t>(high, word);
      }
      ++pairs;
    }
  }
  std::vector<uint32_t> holders;  // hit positions, grouped by word
  std::vector<uint32_t> starts;   // by word - low: where its group starts
  std::vector<uint32_t> alive;    // by word - low: the hits kept that hold it
  std::vector<std::pair<int32_t, uint32_t>> sorted;  // the sparse case
  const bool dense = pairs > 0 && static_cast<uint64_t>(high - low) <= 16 * pairs + 4096;
  if (dense) {
    const size_t range = static_cast<size_t>(high - low) + 1;
    alive.assign(range, 0);
    for (size_t i = 0; i < count; ++i) {
      const std::span<const int32_t> words = words_of(i);
      for (size_t k = 0; k < words.size(); ++k) {
        if (k == 0 || !repeated(words, k)) ++alive[static_cast<size_t>(words[k] - low)];
      }
    }
    starts.resize(range + 1);
    starts[0] = 0;
    for (size_t w = 0; w < range; ++w) starts[w + 1] = starts[w] + alive[w];
    holders.resize(starts[range]);
    std::vector<uint32_t> fill(starts.begin(), starts.end() - 1);
    for (size_t i = 0; i < count; ++i) {
      const std::span<const int32_t> words = words_of(i);
      for (size_t k = 0; k < words.size(); ++k) {
        if (k == 0 || !repeated(words, k)) {
          holders[fill[static_cast<size_t>(words[k] - low)]++] = static_cast<uint32_t>(i);
        }
      }
    }
  } else if (pairs > 0) {
    sorted.reserve(pairs);
    for (size_t i = 0; i < count; ++i) {
      for (int32_t word : words_of(i)) sorted.emplace_back(word, static_cast<uint32_t>(i));
    }
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  }
  const auto contained = [&](size_t i, uint32_t j) {
    return j != i && erased[j] == 0 && WordsPartOf(words_of(i), words_of(j));
  };
  size_t live = count;
  for (size_t i = count; i-- > 0;) {
    const std::span<const int32_t> words = words_of(i);
    bool erase = false;
    if (words.empty()) {
      // A hit without words is part of every other hit.
      erase = live > 1;
    } else if (dense) {
      const size_t w = static_cast<size_t>(words.front() - low);
      const bool one_word = std::all_of(words.begin(), words.end(),
                                        [&](int32_t word) { return word == words.front(); });
      if (one_word) {
        // Any other hit kept that holds the word holds all of this one's.
        erase = alive[w] > 1;
      } else {
        for (uint32_t k = starts[w]; k < starts[w + 1] && !erase; ++k) {
          erase = contained(i, holders[k]);
        }
      }
    } else {
      auto entry = std::lower_bound(sorted.begin(), sorted.end(),
                                    std::pair<int32_t, uint32_t>(words.front(), 0));
      for (; entry != sorted.end() && entry->first == words.front() && !erase; ++entry) {
        erase = contained(i, entry->second);
      }
    }
    if (!erase) continue;
    erased[i] = 1;
    --live;
    if (dense) {
      for (size_t k = 0; k < words.size(); ++k) {
        if (k == 0 || !repeated(words, k)) --alive[static_cast<size_t>(words[k] - low)];
      }
    }
  }
  return erased;
}

// A word a hit took while merging: the word, its document index and the
// record field it matched.
struct WordEntry {
  const XDocWord* word;
  int32_t index;
  uint8_t field;
};

}  // namespace

struct HitMerger::State {
  // A hit while merging: what the merge rules read, with the words it took
  // in `entries` (from `at`, `count` of them, room for `room`; a list that
  // outgrows its room moves to the end at twice the room). The rest of a
  // SearchHit (rectangle, page, word count, text) follows from its words and
  // is made only for the hits written.
  struct Draft {
    int32_t first = 0;
    int32_t last = 0;
    int32_t line = 0;
    int32_t record_id = 0;
    int32_t keyword_index = -1;
    double factor = 0.0;
    uint32_t at = 0;
    uint16_t count = 0;
    uint16_t room = 0;
    // The hit of the list it stands for, or -1 for a new one (whose first
    // word is its first entry).
    int32_t imported = -1;
    // The next hit of the same record and line, and of the same span and
    // record, by position; -1 at the end.
    int32_t next_on_line = -1;
    int32_t next_of_span = -1;
    bool dead = false;
  };

  Draft& At(int32_t position) { return drafts[static_cast<size_t>(position)]; }

  void AddEntry(Draft* draft, const WordEntry& entry) {
    if (draft->count == draft->room) {
      const uint32_t at = entries_used;
      // A hit takes a word only with a field above all it has, so it holds
      // 256 words at most (a list hit's own words are kept aside).
      const uint16_t room =
          draft->room == 0 ? 1 : static_cast<uint16_t>(std::min(draft->room * 2, 256));
      const size_t needed = size_t{entries_used} + room;
      if (needed > entries_room) GrowEntries(std::max(needed, 2 * entries_room));
      entries_used = static_cast<uint32_t>(needed);
      std::copy_n(&entries[draft->at], draft->count, &entries[at]);
      draft->at = at;
      draft->room = room;
    }
    entries[draft->at + draft->count++] = entry;
  }
  std::span<const WordEntry> EntriesOf(const Draft& draft) const {
    return {entries.get() + draft.at, draft.count};
  }
  // Room for `room` entries; the new room is not initialised.
  void GrowEntries(size_t room) {
    if (room <= entries_room) return;
    auto grown = std::make_unique_for_overwrite<WordEntry[]>(room);
    if (entries_used > 0) std::copy_n(entries.get(), entries_used, grown.get());
    entries = std::move(grown);
    entries_room = room;
  }

  void LinkOnLine(int32_t position) {
    Draft& draft = At(position);
    draft.next_on_line = -1;
    auto& slot = by_line.FindOrAdd(LineKey(draft.record_id, draft.line));
    if (slot.tail < 0) {
      slot.head = position;
    } else {
      At(slot.tail).next_on_line = position;
    }
    slot.tail = position;
  }
  // Into the list of its span, kept ascending.
  void LinkToSpan(int32_t position) {
    Draft& draft = At(position);
    auto& slot = by_span.FindOrAdd(SpanKey{draft.first, draft.last, draft.record_id});
    if (slot.tail < position) {
      draft.next_of_span = -1;
      if (slot.tail < 0) {
        slot.head = position;
      } else {
        At(slot.tail).next_of_span = position;
      }
      slot.tail = position;
      return;
    }
    int32_t* link = &slot.head;
    while (*link >= 0 && *link < position) link = &At(*link).next_of_span;
    draft.next_of_span = *link;
    *link = position;
  }
  void UnlinkFromSpan(const SpanKey& key, int32_t position) {
    auto* slot = by_span.Find(key);
    if (slot == nullptr) return;
    int32_t before = -1;
    int32_t* link = &slot->head;
    while (*link >= 0 && *link != position) {
      before = *link;
      link = &At(*link).next_of_span;
    }
    if (*link != position) return;
    *link = At(position).next_of_span;
    if (slot->tail == position) slot->tail = before;
    At(position).next_of_span = -1;
  }

  // The tables again from `positions` (ascending).
  void Relink(const std::vector<int32_t>& positions) {
    by_line.Clear();
    by_span.Clear();
    for (int32_t position : positions) {
      LinkOnLine(position);
      LinkToSpan(position);
    }
  }
  // Before a word at `index`. While the words come in ascending document
  // order, the tables hold only the hits within reach: a later word can
  // extend only a hit whose last word is at most kMaxExtendDistance before
  // it, and meets in a span list only hits of its own one-word span, so
  // every other hit is dropped from the tables when they have grown. A word
  // before the farthest one so far ends this: from then on every hit is in
  // the tables.
  void Advance(int32_t index) {
    if (!ascending) return;
    if (index < farthest) {
      ascending = false;
      std::vector<int32_t> all;
      all.reserve(drafts.size());
      for (size_t p = 0; p < drafts.size(); ++p) {
        if (!drafts[p].dead) all.push_back(static_cast<int32_t>(p));
      }
      Relink(all);
      reach.clear();
      return;
    }
    farthest = index;
    if (by_line.size() + by_span.size() <= relink_at) return;
    size_t kept = 0;
    for (int32_t position : reach) {
      const Draft& draft = At(position);
      const int64_t end = std::max(draft.first, draft.last);
      if (!draft.dead && end + kMaxExtendDistance >= index) reach[kept++] = position;
    }
    reach.resize(kept);
    Relink(reach);
    relink_at = std::max<size_t>(kMinRelink, 4 * (by_line.size() + by_span.size()));
  }

  static constexpr size_t kMinRelink = 128;

  std::vector<SearchHit>* hits = nullptr;
  std::vector<Draft> drafts;
  // The arena of words: `entries_used` of its `entries_room` are given out.
  std::unique_ptr<WordEntry[]> entries;
  size_t entries_room = 0;
  uint32_t entries_used = 0;
  ListTable<uint64_t, LineKeyHash> by_line;
  ListTable<SpanKey, SpanKeyHash> by_span;
  // Whether the words so far came in ascending order; the farthest of them;
  // the hits the tables hold while they do (ascending); the table size at
  // which those out of reach are dropped.
  bool ascending = true;
  int32_t farthest = std::numeric_limits<int32_t>::min();
  std::vector<int32_t> reach;
  size_t relink_at = kMinRelink;
};

HitMerger::HitMerger(std::vector<SearchHit>* hits, XDocument* /*document*/) : m_Hits(hits) {
  Start();
}

void HitMerger::Start() {
  m_State = std::make_unique<State>();
  State& state = *m_State;
  std::vector<SearchHit>* hits = m_Hits;
  state.hits = hits;
  state.drafts.reserve(std::max<size_t>(hits->size() * 2, 256));
  state.reach.reserve(hits->size());
  for (size_t i = 0; i < hits->size(); ++i) {
    const SearchHit& hit = (*hits)[i];
    State::Draft& draft = state.drafts.emplace_back();
    draft.first = hit.first;
    draft.last = hit.last;
    draft.line = hit.line;
    draft.record_id = hit.record_id;
    draft.keyword_index = hit.keyword_index;
    draft.factor = hit.factor;
    draft.imported = static_cast<int32_t>(i);
    state.LinkOnLine(static_cast<int32_t>(i));
    state.LinkToSpan(static_cast<int32_t>(i));
    state.reach.push_back(static_cast<int32_t>(i));
  }
}

HitMerger::~HitMerger() = default;

void HitMerger::Reserve(size_t results) {
  if (!m_State) Start();
  State& state = *m_State;
  state.drafts.reserve(state.drafts.size() + results);
  state.GrowEntries(state.entries_used + results * 2);
}

void HitMerger::AddResult(const XDocWord& word, int32_t record_id, int32_t keyword_index,
                          uint8_t field, double addend, double new_factor) {
  if (!m_State) Start();
  State& state = *m_State;
  const int32_t index = word.GetIndexOnDocument();
  const int32_t line = word.GetTextLineIndex();
  // (The results of one word come one after the other.)
  if (index != state.farthest) state.Advance(index);
  // The live hit of the record on the word's line that the word may extend:
  // the closest, at most kMaxExtendDistance words away, the earliest of equals.
  int32_t best = -1;
  if (auto* slot = state.by_line.Find(LineKey(record_id, line))) {
    int32_t best_distance = kMaxExtendDistance + 1;
    for (int32_t p = slot->head; p >= 0; p = state.At(p).next_on_line) {
      const State::Draft& draft = state.At(p);
      if (draft.dead || draft.line != line) continue;
      int32_t distance = 0;
      if (index < draft.first || index > draft.last) {
        const int64_t to_first = std::llabs(int64_t{draft.first} - index);
        const int64_t to_last = std::llabs(int64_t{draft.last} - index);
        distance = static_cast<int32_t>(std::min<int64_t>(std::min(to_first, to_last), kOtherLine));
      }
      if (distance < best_distance) {
        best = p;
        best_distance = distance;
      }
    }
  }
  if (best >= 0) {
    State::Draft& draft = state.At(best);
    // A word extends a hit only with a field after every field it matched.
    bool field_seen = false;
    for (const WordEntry& entry : state.EntriesOf(draft)) field_seen |= entry.field >= field;
    if (draft.imported >= 0) {
      for (uint8_t seen : (*state.hits)[static_cast<size_t>(draft.imported)].fields) {
        field_seen |= seen >= field;
      }
    }
    if (!field_seen) {
      const SpanKey old_key{draft.first, draft.last, draft.record_id};
      if (index < draft.first) {
        draft.first = index;
      } else if (index > draft.last) {
        draft.last = index;
      }
      state.AddEntry(&draft, WordEntry{&word, index, field});
      draft.factor += addend;
      if (draft.first != old_key.first || draft.last != old_key.last) {
        state.UnlinkFromSpan(old_key, best);
        state.LinkToSpan(best);
      }
      return;
    }
  }
  // A new hit enters unless a live hit of its span and record is at least as
  // strong; the first weaker one it meets is replaced.
  bool better_exists = false;
  bool replaced = false;
  if (auto* slot = state.by_span.Find(SpanKey{index, index, record_id})) {
    for (int32_t p = slot->head; p >= 0; p = state.At(p).next_of_span) {
      State::Draft& other = state.At(p);
      if (other.dead) continue;
      if (new_factor > other.factor) {
        other.dead = true;
        replaced = true;
        break;
      }
      better_exists = true;
    }
  }
  if (better_exists && !replaced) return;
  const int32_t position = static_cast<int32_t>(state.drafts.size());
  State::Draft& draft = state.drafts.emplace_back();
  draft.first = draft.last = index;
  draft.line = line;
  draft.record_id = record_id;
  draft.keyword_index = keyword_index;
  draft.factor = new_factor;
  state.AddEntry(&draft, WordEntry{&word, index, field});
  state.LinkOnLine(position);
  state.LinkToSpan(position);
  if (state.ascending) state.reach.push_back(position);
}

void HitMerger::AddIsolatedResult(const XDocWord& word, int32_t record_id,
                                  int32_t keyword_index, uint8_t field, double factor) {
  if (!m_State) Start();
  State& state = *m_State;
  const int32_t index = word.GetIndexOnDocument();
  if (index != state.farthest) state.Advance(index);
  State::Draft& draft = state.drafts.emplace_back();
  draft.first = draft.last = index;
  draft.line = word.GetTextLineIndex();
  draft.record_id = record_id;
  draft.keyword_index = keyword_index;
  draft.factor = factor;
  state.AddEntry(&draft, WordEntry{&word, index, field});
}

void HitMerger::Finish() {
  Finish([](const HitFacts&) { return false; }, false);
}

void HitMerger::Finish(const std::function<bool(const HitFacts&)>& drop, bool remove_contained) {
  if (!m_State) Start();
  State& state = *m_State;
  // The hits kept so far, and their words one after the other.
  std::vector<uint32_t> live;
  std::vector<uint32_t> word_at;
  std::vector<int32_t> words;
  live.reserve(state.drafts.size());
  word_at.reserve(state.drafts.size() + 1);
  words.reserve(state.entries_used);
  for (size_t i = 0; i < state.drafts.size(); ++i) {
    const State::Draft& draft = state.drafts[i];
    if (draft.dead) continue;
    const HitFacts facts{draft.first, draft.last, draft.record_id, draft.keyword_index,
                         draft.factor};
    if (drop(facts)) continue;
    live.push_back(static_cast<uint32_t>(i));
    word_at.push_back(static_cast<uint32_t>(words.size()));
    if (draft.imported >= 0) {
      const auto& own = (*state.hits)[static_cast<size_t>(draft.imported)].words;
      words.insert(words.end(), own.begin(), own.end());
    }
    for (const WordEntry& entry : state.EntriesOf(draft)) words.push_back(entry.index);
  }
  word_at.push_back(static_cast<uint32_t>(words.size()));
  const auto words_of = [&](size_t i) {
    return std::span<const int32_t>(words.data() + word_at[i], word_at[i + 1] - word_at[i]);
  };
  std::vector<uint8_t> erased;
  if (remove_contained) erased = ContainedHits(live.size(), words_of);

  // The texts of the hits written from words are the words joined by single
  // blanks, written one after the other into one buffer the hits share; a
  // list hit that took no word keeps its text.
  std::vector<uint32_t> kept;
  kept.reserve(live.size());
  size_t text_room = 0;
  for (size_t i = 0; i < live.size(); ++i) {
    if (remove_contained && erased[i] != 0) continue;
    kept.push_back(live[i]);
    const State::Draft& draft = state.drafts[live[i]];
    const std::span<const WordEntry> added = state.EntriesOf(draft);
    if (added.empty()) continue;
    // The blanks: one before each word taken, but the first of a new hit.
    text_room += draft.imported >= 0
                     ? (*state.hits)[static_cast<size_t>(draft.imported)].text.size() + added.size()
                     : added.size() - 1;
    for (const WordEntry& entry : added) {
      // A long word's characters lie anywhere in the heap: asked for here,
      // they arrive while the other hits are sized.
      const std::wstring_view text = entry.word->GetText();
      __builtin_prefetch(text.data());
      text_room += text.size();
    }
  }
  auto texts = std::make_shared<std::wstring>();
  texts->reserve(text_room);

  std::vector<SearchHit> written(kept.size());
  for (size_t i = 0; i < kept.size(); ++i) {
    const State::Draft& draft = state.drafts[kept[i]];
    const std::span<const WordEntry> added = state.EntriesOf(draft);
    SearchHit& hit = written[i];
    size_t from = 0;
    const size_t text_start = texts->size();
    if (draft.imported >= 0) {
      // A list hit keeps its own members and grows by the words it took.
      hit = std::move((*state.hits)[static_cast<size_t>(draft.imported)]);
      if (!added.empty()) texts->append(hit.text.view());
    } else {
      const XDocWord& word = *added.front().word;
      texts->append(word.GetText());
      hit.left = word.GetLeft();
      hit.top = word.GetTop();
      hit.width = word.GetWidth();
      hit.height = word.GetHeight();
      hit.page = word.GetPageIndex();
      hit.line = draft.line;
      hit.record_id = draft.record_id;
      hit.keyword_index = draft.keyword_index;
      hit.word_count = 1;
      hit.words.reserve(added.size());
      hit.fields.reserve(added.size());
      hit.words.push_back(added.front().index);
      hit.fields.push_back(added.front().field);
      from = 1;
    }
    for (size_t k = from; k < added.size(); ++k) {
      const XDocWord& word = *added[k].word;
      ExtendHitPlace(&hit, word);
      texts->push_back(L' ');
      texts->append(word.GetText());
      hit.fields.push_back(added[k].field);
      ++hit.word_count;
    }
    if (!added.empty()) hit.text = HitText(texts, text_start, texts->size() - text_start);
    hit.first = draft.first;
    hit.last = draft.last;
    hit.factor = draft.factor;
  }
  *state.hits = std::move(written);
  // A later result or Finish starts over from the written list.
  m_State.reset();
}

void RemoveContainedHits(std::vector<SearchHit>* hits) {
  const std::vector<uint8_t> erased = ContainedHits(hits->size(), [hits](size_t i) {
    const auto& words = (*hits)[i].words;
    return std::span<const int32_t>(words.data(), words.size());
  });
  size_t kept = 0;
  for (size_t i = 0; i < hits->size(); ++i) {
    if (erased[i] != 0) continue;
    if (kept != i) (*hits)[kept] = std::move((*hits)[i]);
    ++kept;
  }
  hits->resize(kept);
}

// --- The record side of project dictionaries ---

RecordSearch* DictionaryStore(Dictionary* dictionary) { return dictionary->GetRecSearch(); }
RecordFilter* DictionaryFilter(Dictionary* dictionary) { return dictionary->CreateRecordFilter(); }
std::wstring DictionaryRecord(Dictionary* dictionary, int32_t record_id) {
  return dictionary->GetRecord(record_id);
}
const std::vector<std::wstring>& DictionaryEntries(Dictionary* dictionary) {
  return dictionary->GetEntries();
}
const std::wstring& DictionaryRecordText(Dictionary* dictionary, int32_t record_id,
                                         std::wstring* scratch) {
  const std::vector<std::wstring>& entries = dictionary->GetEntries();
  if (record_id >= 0 && static_cast<size_t>(record_id) < entries.size()) {
    return entries[static_cast<size_t>(record_id)];
  }
  // Entries not read yet, or an id out of range (which throws).
  *scratch = dictionary->GetRecord(record_id);
  return *scratch;
}
int32_t DictionaryFieldCount(Dictionary* dictionary, int32_t record_id) {
  return dictionary->GetFieldCount(record_id);
}
bool DictionaryHasReplaceValues(Dictionary* dictionary) {
  return dictionary->GetHaveReplaceValues();
}
std::wstring DictionaryReplaceValue(Dictionary* dictionary, int32_t record_id) {
  return dictionary->GetReplaceValue(record_id);
}

// --- KeywordSearch ---

namespace {

// Values of a text's query in a split table.
constexpr int32_t kNotSplit = -2;
constexpr int32_t kNoQuery = -1;
// A query whose results are not asked yet.
constexpr uint32_t kNotAsked = 0xFFFFFFFFu;

// Whether `c` is one of the (few) characters of `set`.
bool InSet(const std::wstring& set, wchar_t c) {
  for (wchar_t member : set) {
    if (member == c) return true;
  }
  return false;
}

// The framework's lower case of `c`, without the call for ASCII (the same
// mapping).
wchar_t Lower(wchar_t c) {
  if (static_cast<uint32_t>(c) < 0x80) return c >= L'A' && c <= L'Z' ? c + (L'a' - L'A') : c;
  return VyxChrToLower(c);
}

// What a filter does to each character of a text it splits, with a table
// for ASCII: removed, a delimiter (after lower-casing when asked), or kept
// as its (lowered) value.
class SplitRule {
 public:
  explicit SplitRule(const RecordFilter& filter)
      : m_Removed(filter.GetRemoveChars()),
        m_Delimiters(filter.GetDelimiterChars()),
        m_Lower(filter.GetConvertToLowerCase()),
        m_KeepEmpty(filter.GetKeepEmptyFields()),
        m_Simple(filter.GetSubstitutionPairCount() == 0 && !filter.GetHandleQuotes()) {
    for (uint32_t code = 0; code < kAscii; ++code) {
      const wchar_t c = static_cast<wchar_t>(code);
      if (InSet(m_Removed, c)) {
        m_Ascii[code] = kRemoved;
        continue;
      }
      const wchar_t value = m_Lower ? Lower(c) : c;
      m_Ascii[code] = InSet(m_Delimiters, value) ? kDelimiter : static_cast<int32_t>(value);
    }
  }
  // Followed by AppendSplitKey itself (no substitutions, no quotes).
  bool Simple() const { return m_Simple; }
  bool KeepEmpty() const { return m_KeepEmpty; }
  // kRemoved, kDelimiter, or the character to keep.
  int32_t Of(wchar_t c) const {
    const uint32_t code = static_cast<uint32_t>(c);
    if (code < kAscii) return m_Ascii[code];
    if (InSet(m_Removed, c)) return kRemoved;
    const wchar_t value = m_Lower ? Lower(c) : c;
    return InSet(m_Delimiters, value) ? kDelimiter : static_cast<int32_t>(value);
  }
  static constexpr int32_t kRemoved = -1;
  static constexpr int32_t kDelimiter = -2;

 private:
  static constexpr uint32_t kAscii = 128;
  std::wstring m_Removed;
  std::wstring m_Delimiters;
  bool m_Lower;
  bool m_KeepEmpty;
  bool m_Simple;
  std::array<int32_t, kAscii> m_Ascii{};
};

// Appends to `key` the fields that `filter` (whose rule is `rule`) splits
// `text` into, each as its length (one character) and then its characters;
// returns their number. A filter without substitutions or quotes is
// followed here: its fields are the runs between delimiters of the text
// without its removed characters, lower-cased when asked (which may make a
// character a delimiter); empty ones are dropped unless kept, and a text
// that ends in a delimiter ends in an empty field. Other filters split with
// SplitLine.
size_t AppendSplitKey(const RecordFilter& filter, const SplitRule& rule, std::wstring_view text,
                      std::wstring* key) {
  if (!rule.Simple()) {
    std::vector<std::wstring> fields;
    filter.SplitLine(std::wstring(text), fields);
    for (const std::wstring& field : fields) {
      *key += static_cast<wchar_t>(field.size());
      *key += field;
    }
    return fields.size();
  }
  const bool keep_empty = rule.KeepEmpty();
  // Each character adds at most one to the key (itself, or the length of
  // the field after it), the first field's length and the last finish one
  // each.
  const size_t base = key->size();
  key->resize(base + text.size() + 2);
  wchar_t* out = key->data();
  size_t count = 0;
  size_t start = base;  // of the current field's length
  size_t at = base + 1;
  bool any = false;
  const auto finish = [&] {
    const size_t length = at - start - 1;
    if (keep_empty || length > 0) {
      out[start] = static_cast<wchar_t>(length);
      ++count;
      start = at;
      ++at;
    }
  };
  for (const wchar_t c : text) {
    const int32_t value = rule.Of(c);
    if (value == SplitRule::kRemoved) continue;
    any = true;
    if (value == SplitRule::kDelimiter) {
      finish();
    } else {
      out[at++] = static_cast<wchar_t>(value);
    }
  }
  if (any || keep_empty) finish();
  key->resize(start);  // the field begun last is not one
  return count;
}

// The fields of a key made by AppendSplitKey.
template <typename Visit>
void ForEachField(std::wstring_view key, const Visit& visit) {
  for (size_t at = 0; at < key.size();) {
    const size_t length = static_cast<size_t>(key[at]);
    visit(key.substr(at + 1, length));
    at += 1 + length;
  }
}

// Distinct texts, each given the next id, their characters in one buffer;
// found through an open-addressing table of hashes.
class TextTable {
 public:
  // The id of `text`; `added` tells whether it is new.
  int32_t Intern(std::wstring_view text, bool* added) {
    const uint64_t hash = Hash(text);
    if ((m_Start.size() + 1) * 2 > m_Slots.size()) Grow();
    for (size_t i = hash & m_Mask;; i = (i + 1) & m_Mask) {
      const uint64_t slot = m_Slots[i];
      if (slot == 0) {
        const int32_t id = static_cast<int32_t>(m_Start.size());
        m_Start.push_back(static_cast<uint32_t>(m_Chars.size()));
        m_Chars.append(text);
        m_Ends.push_back(static_cast<uint32_t>(m_Chars.size()));
        m_Hashes.push_back(hash);
        m_Slots[i] = (hash & ~uint64_t{0xFFFFFFFF}) | static_cast<uint32_t>(id + 1);
        *added = true;
        return id;
      }
      const int32_t id = static_cast<int32_t>(static_cast<uint32_t>(slot) - 1);
      if ((slot >> 32) == (hash >> 32) && Text(id) == text) {
        *added = false;
        return id;
      }
    }
  }
  // Valid until the next Intern.
  std::wstring_view Text(int32_t id) const {
    const size_t start = m_Start[static_cast<size_t>(id)];
    return std::wstring_view(m_Chars).substr(start, m_Ends[static_cast<size_t>(id)] - start);
  }
  size_t size() const { return m_Start.size(); }
  void Clear() {
    m_Chars.clear();
    m_Start.clear();
    m_Ends.clear();
    m_Hashes.clear();
    std::fill(m_Slots.begin(), m_Slots.end(), 0);
  }
  // Room for `count` texts without growing the table (grown once).
  void Reserve(size_t count) {
    size_t size = std::max<size_t>(m_Slots.size(), 1024);
    while ((count + 1) * 2 > size) size *= 2;
    if (size > m_Slots.size()) Grow(size);
    m_Start.reserve(count);
    m_Ends.reserve(count);
    m_Hashes.reserve(count);
  }

 private:
  static uint64_t Hash(std::wstring_view text) {
    uint64_t hash = 0xCBF29CE484222325ull;
    for (wchar_t c : text) hash = (hash ^ static_cast<uint32_t>(c)) * 0x100000001B3ull;
    return Mix(hash ^ text.size());
  }
  void Grow() { Grow(std::max<size_t>(m_Slots.size() * 2, 1024)); }
  // To `size` slots, a power of two above the number of texts.
  void Grow(size_t size) {
    std::vector<uint64_t> old(size, 0);
    old.swap(m_Slots);
    m_Mask = m_Slots.size() - 1;
    for (uint64_t slot : old) {
      if (slot == 0) continue;
      const uint64_t hash = m_Hashes[static_cast<uint32_t>(slot) - 1];
      size_t i = hash & m_Mask;
      while (m_Slots[i] != 0) i = (i + 1) & m_Mask;
      m_Slots[i] = slot;
    }
  }

  std::wstring m_Chars;
  std::vector<uint32_t> m_Start;
  std::vector<uint32_t> m_Ends;
  std::vector<uint64_t> m_Hashes;  // by id, so that growing hashes no text again
  // High half: the hash's high half; low half: id + 1; 0 when free.
  std::vector<uint64_t> m_Slots;
  size_t m_Mask = 0;
};

}  // namespace

struct KeywordSearch::RunCache {
  // A word that makes a query.
  struct WordQuery {
    const XDocWord* word;
    int32_t query;  // (in `listed`: the text id)
    int32_t index;  // on the document
    int32_t line;
  };
  // The split of the distinct word texts by one set of filter settings.
  struct Splits {
    SubstitutionPairs substitutions;
    std::wstring delimiters;
    std::wstring removed;
    bool lower = false;
    bool keep_empty = false;
    bool quotes = false;
    // Per text: kNotSplit, kNoQuery (no field), or the query.
    std::vector<int32_t> query_of_text;
    // The distinct queries, as their keys (AppendSplitKey).
    TextTable queries;
    std::unique_ptr<SplitRule> rule;
    // The query of each listed word (kNoQuery when it makes none), and the
    // queries once each in the order their first word comes; made once for
    // the searches of a run that list the same words (`listed_version`).
    std::vector<int32_t> listed_queries;
    std::vector<int32_t> first_seen;
    uint64_t listed_version = 0;

    bool Matches(const RecordFilter& filter) const {
      return filter.GetSubstitutionPairs() == substitutions &&
             filter.GetDelimiterChars() == delimiters && filter.GetRemoveChars() == removed &&
             filter.GetConvertToLowerCase() == lower && filter.GetKeepEmptyFields() == keep_empty &&
             filter.GetHandleQuotes() == quotes;
    }
  };

  // The document's words and their distinct texts, read once per run.
  WordTexts words;
  // The splits of the texts by the filters met in the run, and the
  // generation of the text table they split.
  uint64_t splits_generation = 0;
  std::vector<std::unique_ptr<Splits>> splits;

  // Per search, reused: where each query's results begin and end in
  // `results`, and the record shapes.
  std::vector<uint32_t> result_begin;
  std::vector<uint32_t> result_end;
  std::vector<QueryResult> results;
  // Beside each result, for the isolation test: `id`, where its record is
  // counted in `near` (1 + its id, or kNoProbe for an id beyond
  // kFlatRecords), and `probe`, the same or kNoProbe when the result is
  // always merged. Slot kNoProbe of `near` never counts 1 while the test
  // runs, so a probe needs no test of its own.
  static constexpr uint32_t kNoProbe = 0;
  struct Slots {
    uint32_t id;
    uint32_t probe;
  };
  std::vector<Slots> result_slots;
  static constexpr uint32_t kFlatRecords = 1u << 24;
  std::vector<uint32_t> shape_index;  // by record id: 1 + the shape's index, or 0
  std::unordered_map<int32_t, uint32_t> far_shapes;
  std::vector<RecordShape> shapes;
  std::wstring record;
  std::vector<size_t> lengths;
  std::vector<uint8_t> active_line;  // by text line: 1 on a searched page
  std::vector<const XDocTextLine*> text_lines;  // (read for `active_line`)
  uint64_t active_generation = 0;    // the word table's generation it was read for
  // The words that make a query with results, in document order.
  std::vector<WordQuery> word_queries;
  // The words a search asks for, with their text ids in place of queries,
  // and what they were listed for: the table's generation, the number of
  // words and the searched lines.
  std::vector<WordQuery> listed;
  uint64_t listed_generation = ~uint64_t{0};
  unsigned listed_words = 0;
  std::vector<uint8_t> listed_lines;
  // Counts the listings of the run (0: none yet).
  uint64_t listed_version = 0;
  // By query id, while a split's word queries are made: 1 once it is met.
  std::vector<uint8_t> query_met;
  // The results that go into the merge: the word query, the result, and
  // whether it is isolated.
  struct Passed {
    uint32_t word;
    uint32_t result;
    bool isolated;
  };
  std::vector<Passed> passed;
  // Per record id below kFlatRecords: the stamp of the last time it was
  // seen (among a query's results, or near a word).
  std::vector<uint32_t> seen;
  uint32_t stamp = 0;
  // The records of the hits passed in, sorted, once each.
  std::vector<int32_t> imported_records;
  // Per record id below kFlatRecords, at 1 + the id: how often it stands
  // among the results of the words near the one merged; all 0 between
  // searches unless `near_dirty` (a search ended before it cleared them).
  std::vector<uint16_t> near;
  bool near_dirty = false;
  std::vector<uint8_t> field_types;
  std::vector<ItemQueryType> item_types;
  std::vector<ResItem> items;
  std::vector<ResMapItem> map;
  std::vector<std::wstring> query;
  std::wstring key;

  // A stamp not in `seen` yet.
  uint32_t NextStamp() {
    if (++stamp == 0) {
      std::fill(seen.begin(), seen.end(), 0);
      stamp = 1;
    }
    return stamp;
  }

  // Starts the run's tables over when the document is another one.
  void UseDocument(XDocument* used) {
    words.Use(used);
    if (words.Generation() != splits_generation) {
      splits.clear();
      splits_generation = words.Generation();
    }
  }

  Splits& SplitsFor(const RecordFilter& filter) {
    for (const std::unique_ptr<Splits>& known : splits) {
      if (known->Matches(filter)) return *known;
    }
    auto made = std::make_unique<Splits>();
    made->substitutions = filter.GetSubstitutionPairs();
    made->delimiters = filter.GetDelimiterChars();
    made->removed = filter.GetRemoveChars();
    made->lower = filter.GetConvertToLowerCase();
    made->keep_empty = filter.GetKeepEmptyFields();
    made->quotes = filter.GetHandleQuotes();
    made->rule = std::make_unique<SplitRule>(filter);
    splits.push_back(std::move(made));
    return *splits.back();
  }

  // The query of text `id` split by `filter` (whose settings are those of
  // `table`).
  int32_t QueryOf(Splits* table, const RecordFilter& filter, int32_t id) {
    if (table->query_of_text.size() < words.TextCount()) {
      table->query_of_text.resize(words.TextCount(), kNotSplit);
    }
    int32_t& query_id = table->query_of_text[static_cast<size_t>(id)];
    if (query_id != kNotSplit) return query_id;
    key.clear();
    if (AppendSplitKey(filter, *table->rule, words.Text(id), &key) == 0) {
      return query_id = kNoQuery;
    }
    bool added = false;
    return query_id = table->queries.Intern(key, &added);
  }

  // The fields of query `id` in `query`, reusing its strings.
  void LoadQuery(const Splits& table, int32_t id) {
    size_t count = 0;
    ForEachField(table.queries.Text(id), [&](std::wstring_view field) {
      if (count == query.size()) query.emplace_back();
      query[count++].assign(field);
    });
    query.resize(count);
  }
};

KeywordSearch::KeywordSearch(RegExpLocator& locator)
    : m_Locator(locator),
      m_Keywords(ReadKeywords(locator)),
      m_Cache(std::make_unique<RunCache>()) {}

KeywordSearch::~KeywordSearch() = default;

int32_t KeywordSearch::PosKeywordCount() const {
  return static_cast<int32_t>(std::count_if(m_Keywords.begin(), m_Keywords.end(),
                                            [](const KeywordTraits& k) { return k.weight > 0.0; }));
}

RecordSearch* KeywordSearch::InitRecordSearch(bool exact) {
  if (m_Keywords.empty()) return nullptr;
  Held<RecordSearch> store(RecordSearch::Create());
  if (!store) throw BaseException(ErrorId::kCreateFailed);
  store->SetMaxModuleCapacity(kModuleCapacity);
  Held<RecordFilter> filter(RecordFilter::Create());
  filter->SetConvertToLowerCase(true);
  filter->SetDelimiterChars(L" ");
  filter->SetRemoveChars(m_Locator.GetKeywordReplaceChars());
  std::vector<std::wstring> fields;
  std::vector<uint8_t> types;
  for (size_t i = 0; i < m_Keywords.size(); ++i) {
    const KeywordTraits& keyword = m_Keywords[i];
    if (keyword.search_exact != exact) continue;
    fields.clear();
    filter->SplitLine(keyword.text, fields);
    // A keyword of nothing but removed characters cannot be found.
    if (fields.empty()) continue;
    types.resize(fields.size());
    for (size_t f = 0; f < types.size(); ++f) types[f] = static_cast<uint8_t>(f + 1);
    store->InsertRecord(fields, types, static_cast<uint32_t>(i),
                        keyword.dictionary.empty() ? 1 : 0);
  }
  filter.reset();
  store->FixateAll();
  return store.release();
}

int32_t KeywordSearch::KeywordPartCount(int32_t keyword_index) const {
  Held<RecordFilter> filter(RecordFilter::Create());
  filter->SetDelimiterChars(L" ");
  std::vector<std::wstring> parts;
  filter->SplitLine(m_Keywords[static_cast<size_t>(keyword_index)].text, parts);
  return static_cast<int32_t>(parts.size());
}

void KeywordSearch::PerformSearch(eSearchType type, int32_t keyword_index, Dictionary* dictionary,
                                  RecordSearch* store, bool dictionary_store, XDocument* document,
                                  std::vector<SearchHit>* hits, RecordFilter* filter, bool exact) {
  RunCache& cache = *m_Cache;
  cache.UseDocument(document);
  // Which text lines lie on a page the locator searches: read once for the
  // searches of a run, like the word table (the run marks its pages before
  // it searches and the document does not change while it runs).
  const unsigned line_count = document->GetTextLineCount();
  if (cache.active_generation != cache.words.Generation() ||
      cache.active_line.size() != line_count) {
    const int32_t page_count = static_cast<int32_t>(document->GetPageCount());
    cache.active_line.resize(line_count);
    // The lines lie anywhere in the heap: their addresses first, then each
    // line read with the one some lines on asked for.
    constexpr unsigned kPrefetchAhead = 8;
    std::vector<const XDocTextLine*>& lines = cache.text_lines;
    lines.resize(line_count);
    for (unsigned i = 0; i < line_count; ++i) lines[i] = document->GetTextLine(i);
    for (unsigned i = 0; i < line_count; ++i) {
      if (i + kPrefetchAhead < line_count) __builtin_prefetch(lines[i + kPrefetchAhead]);
      const int32_t page = lines[i]->GetPageIndex();
      cache.active_line[i] =
          page >= 0 && page < page_count &&
                  document->GetPage(static_cast<unsigned>(page))->GetLongTag() != 0
              ? 1
              : 0;
    }
    cache.active_generation = cache.words.Generation();
  }
  const unsigned word_count = document->GetWordCount();
  RunCache::Splits& splits = cache.SplitsFor(*filter);

  // The field lengths of a record, measured once per search (a table by
  // record id, a hash map for ids too large for it).
  cache.shape_index.assign(cache.shape_index.size(), 0);
  cache.far_shapes.clear();
  cache.shapes.clear();
  cache.lengths.clear();
  const auto measure = [&](std::wstring_view text) {
    cache.key.clear();
    AppendSplitKey(*filter, *splits.rule, text, &cache.key);
    ForEachField(cache.key,
                 [&](std::wstring_view field) { cache.lengths.push_back(field.size()); });
  };
  const auto shape_of = [&](int32_t record_id) -> const RecordShape& {
    const uint32_t id = static_cast<uint32_t>(record_id);
    uint32_t* slot = nullptr;
    if (id < RunCache::kFlatRecords) {
      if (id >= cache.shape_index.size()) cache.shape_index.resize(id + 1, 0);
      slot = &cache.shape_index[id];
    } else {
      slot = &cache.far_shapes[record_id];
    }
    if (*slot != 0) return cache.shapes[*slot - 1];
    RecordShape shape;
    shape.offset = static_cast<uint32_t>(cache.lengths.size());
    if (dictionary_store) {
      if (dictionary != nullptr) {
        measure(DictionaryRecordText(dictionary, record_id, &cache.record));
      } else {
        measure(std::wstring_view());
      }
    } else if (record_id >= 0 && static_cast<size_t>(record_id) < m_Keywords.size()) {
      measure(m_Keywords[static_cast<size_t>(record_id)].text);
    } else {
      measure(std::wstring_view());
    }
    shape.count = static_cast<uint32_t>(cache.lengths.size()) - shape.offset;
    for (uint32_t f = 0; f < shape.count; ++f) shape.total += cache.lengths[shape.offset + f];
    cache.shapes.push_back(shape);
    *slot = static_cast<uint32_t>(cache.shapes.size());
    return cache.shapes.back();
  };

  // The store does not change during the run and the same query always gets
  // the same answer, so each distinct query is asked once per search and its
  // results serve every word that makes it.
  cache.result_begin.clear();
  cache.result_end.clear();
  cache.results.clear();
  cache.result_slots.clear();
  const std::vector<float> weights;
  // A keyword store is asked for many words that none of its few keywords
  // is near; it tells so from its own facts without the query being made.
  const ItemQueryType word_type = exact ? ItemQueryType(kExactItem) : ItemQueryType();
  const auto ask = [&](int32_t query_id) {
    if (!dictionary_store) {
      const std::wstring_view key = splits.queries.Text(query_id);
      if (!key.empty() && static_cast<size_t>(key[0]) + 1 == key.size() &&
          store->RefusesWord(key.substr(1), word_type)) {
        const uint32_t none = static_cast<uint32_t>(cache.results.size());
        cache.result_begin[static_cast<size_t>(query_id)] = none;
        cache.result_end[static_cast<size_t>(query_id)] = none;
        return;
      }
    }
    cache.LoadQuery(splits, query_id);
    const std::vector<std::wstring>& query = cache.query;
    // (Both lists only ever hold these values, so resizing keeps them.)
    cache.field_types.resize(query.size(), 0);
    cache.item_types.resize(exact ? query.size() : 0, ItemQueryType(kExactItem));
    cache.items.clear();
    store->SearchForRecord(query, cache.field_types, cache.item_types, weights,
                           dictionary_store ? kDictionaryStoreValue : kKeywordStoreValue,
                           QueryTypeRecord, kMaxResults, kResultThreshold, cache.items, cache.map,
                           SearchResultItemsAndMap);
    const uint32_t begin = static_cast<uint32_t>(cache.results.size());
    cache.result_begin[static_cast<size_t>(query_id)] = begin;
    const size_t result_count = std::min(cache.items.size(), cache.map.size());
    const uint32_t stamp = cache.NextStamp();
    for (size_t k = 0; k < result_count; ++k) {
      const std::vector<_FandQ>& matched = cache.map[k].GetFQVector();
      if (matched.empty()) continue;
      QueryResult result;
      result.record_id = static_cast<int32_t>(cache.map[k].GetRecID());
      result.field = matched.front().first;
      result.score = cache.items[k].GetScore();
      // A record met twice among the results of one query is merged in
      // full (both results), as is one beyond the marked range.
      const uint32_t id = static_cast<uint32_t>(result.record_id);
      if (id >= RunCache::kFlatRecords) {
        result.always_merged = true;
      } else {
        if (id >= cache.seen.size()) cache.seen.resize(id + 1, 0);
        if (cache.seen[id] == stamp) {
          result.always_merged = true;
          for (uint32_t other = begin; other < cache.results.size(); ++other) {
            if (cache.results[other].record_id == result.record_id) {
              cache.results[other].always_merged = true;
              cache.result_slots[other].probe = RunCache::kNoProbe;
            }
          }
        }
        cache.seen[id] = stamp;
      }
      cache.results.push_back(result);
      const uint32_t slot = id < RunCache::kFlatRecords ? id + 1 : RunCache::kNoProbe;
      cache.result_slots.push_back(
          RunCache::Slots{slot, result.always_merged ? RunCache::kNoProbe : slot});
    }
    cache.result_end[static_cast<size_t>(query_id)] = static_cast<uint32_t>(cache.results.size());
  };
  // The addend and new factor of a result, measured once; false when the
  // result is ignored (a field outside the record has no share).
  const auto measured = [&](QueryResult* result) {
    if (result->measured == 0) {
      const RecordShape& shape = shape_of(result->record_id);
      const uint8_t field = result->field;
      if (field < 1 || field > shape.count || shape.total == 0) {
        result->measured = 2;
      } else {
        const double fields = static_cast<double>(shape.count);
        const double share = static_cast<double>(cache.lengths[shape.offset + field - 1u]) /
                             static_cast<double>(shape.total);
        const double score = result->score;
        result->addend = score * share * fields;
        result->new_factor = exact && std::fabs(score * fields - 1.0) >= kExactTolerance
                                 ? kRejectedFactor
                                 : result->addend;
        result->measured = 1;
      }
    }
    return result->measured == 1;
  };

  // First every word's query (asking the store for those not asked yet),
  // then the merge.
  cache.word_queries.clear();
  WordTexts& words = cache.words;
  // The words asked for (on a searched line, not a lone "-"), listed once
  // for all the searches of the run that search the same lines.
  if (cache.listed_generation != words.Generation() || cache.listed_words != word_count ||
      cache.listed_lines != cache.active_line) {
    cache.listed.clear();
    cache.listed.reserve(word_count);
    for (unsigned w = 0; w < word_count; ++w) {
      const int32_t line = words.LineOf(w);
      if (line < 0 || static_cast<unsigned>(line) >= line_count || !cache.active_line[line]) {
        continue;
      }
      const int32_t text_id = words.TextOf(w);
      if (words.IsDash(text_id)) continue;
      cache.listed.push_back(RunCache::WordQuery{words.Word(w), text_id, words.IndexOf(w), line});
    }
    cache.listed_generation = words.Generation();
    cache.listed_words = word_count;
    cache.listed_lines = cache.active_line;
    ++cache.listed_version;
    splits.queries.Reserve(words.TextCount());
  }
  // (No text is added while the listed words are read, so the split table
  // is sized once; each new query makes room for its results.)
  if (splits.query_of_text.size() < words.TextCount()) {
    splits.query_of_text.resize(words.TextCount(), kNotSplit);
  }
  // Each listed word's query, and the queries in the order of their first
  // words: once for the searches of the run that split alike.
  if (splits.listed_version != cache.listed_version) {
    splits.listed_queries.resize(cache.listed.size());
    splits.first_seen.clear();
    for (size_t i = 0; i < cache.listed.size(); ++i) {
      const int32_t text_id = cache.listed[i].query;
      int32_t query_id = splits.query_of_text[static_cast<size_t>(text_id)];
      if (query_id == kNotSplit) query_id = cache.QueryOf(&splits, *filter, text_id);
      splits.listed_queries[i] = query_id;
      if (query_id == kNoQuery) continue;
      if (cache.query_met.size() <= static_cast<size_t>(query_id)) {
        cache.query_met.resize(std::max(splits.queries.size(), cache.query_met.size() * 2), 0);
      }
      if (cache.query_met[static_cast<size_t>(query_id)] == 0) {
        cache.query_met[static_cast<size_t>(query_id)] = 1;
        splits.first_seen.push_back(query_id);
      }
    }
    for (const int32_t query_id : splits.first_seen) {
      cache.query_met[static_cast<size_t>(query_id)] = 0;
    }
    splits.listed_version = cache.listed_version;
  }
  // The store is asked in the order the words first make each query; the
  // words whose query has results go into the merge.
  cache.result_begin.resize(splits.queries.size(), kNotAsked);
  cache.result_end.resize(splits.queries.size(), kNotAsked);
  for (const int32_t query_id : splits.first_seen) ask(query_id);
  for (size_t i = 0; i < splits.listed_queries.size(); ++i) {
    const int32_t query_id = splits.listed_queries[i];
    if (query_id == kNoQuery) continue;
    const size_t at = static_cast<size_t>(query_id);
    if (cache.result_end[at] == cache.result_begin[at]) continue;
    cache.word_queries.push_back(cache.listed[i]);
    cache.word_queries.back().query = query_id;
  }

  // Rejected hits go, and in a keyword search the hits that miss part of a
  // whole-phrase keyword: a dictionary hit must span its entry's fields, a
  // keyword hit the words of the keyword text.
  std::unordered_map<int32_t, int32_t> part_counts;
  std::unordered_map<int32_t, int32_t> field_counts;
  const int32_t document_words = static_cast<int32_t>(word_count);
  const auto drop = [&](const HitFacts& hit) {
    if (hit.factor < 0.0) return true;
    if (type != eSearchTypeKeyword) return false;
    const int32_t k = hit.keyword_index;
    if (k < 0 || static_cast<size_t>(k) >= m_Keywords.size() ||
        !m_Keywords[static_cast<size_t>(k)].whole_phrase) {
      return false;
    }
    int32_t expected = 0;
    if (dictionary_store) {
      if (dictionary != nullptr) {
        auto found = field_counts.find(hit.record_id);
        if (found == field_counts.end()) {
          found = field_counts
                      .emplace(hit.record_id, DictionaryFieldCount(dictionary, hit.record_id))
                      .first;
        }
        expected = found->second;
      }
    } else {
      auto found = part_counts.find(k);
      if (found == part_counts.end()) found = part_counts.emplace(k, KeywordPartCount(k)).first;
      expected = found->second;
    }
    int32_t span = 0;
    if (hit.first >= 0 && hit.first < document_words && hit.last >= 0 &&
        hit.last < document_words) {
      span = document->GetWord(static_cast<unsigned>(hit.last))->GetIndexInTextLine() -
             document->GetWord(static_cast<unsigned>(hit.first))->GetIndexInTextLine() + 1;
    }
    return span != expected;
  };

  // Results that cannot change the written list are left out of the merge.
  // A result of word w for record r is isolated when no other word within
  // two words of w on its line has a result for r, r stands once among w's
  // results and no hit of the list passed in has r. Such a result never
  // extends a hit (a hit of r within reach of w would hold a word of r
  // within two words of w: the words of a hit lie at most two apart, as a
  // word joins a hit only within that distance), is never extended, and
  // never meets another hit of its span and record: it ends as the one-word
  // hit {w} with its own factor, and touches no other hit while merging.
  // After the merge, such a hit the clean-up drops is gone anyway; of those
  // it keeps, only the first can outlive contained-hit removal: each later
  // one holds just the words of that first one, which comes before it in
  // the list and so is still there when the later one is looked at. And the
  // later ones contain no hit the first one does not: a hit without words
  // (which the list passed in might hold) is the only other case, so then
  // every result is merged. Hence per word the first isolated result that
  // the clean-up keeps is merged, and the other isolated results are not.
  bool prune = true;
  for (const SearchHit& hit : *hits) {
    if (hit.words.empty()) prune = false;
  }
  const std::vector<RunCache::WordQuery>& queries = cache.word_queries;
  for (size_t i = 1; i < queries.size(); ++i) {
    // (The window below takes each word once, in document order, and the
    // words of a line one after the other.)
    if (queries[i].index <= queries[i - 1].index || queries[i].line < queries[i - 1].line) {
      prune = false;
    }
  }
  cache.passed.clear();
  if (!prune) {
    for (size_t i = 0; i < queries.size(); ++i) {
      const RunCache::WordQuery& entry = queries[i];
      const uint32_t end = cache.result_end[static_cast<size_t>(entry.query)];
      for (uint32_t k = cache.result_begin[static_cast<size_t>(entry.query)]; k < end; ++k) {
        if (measured(&cache.results[k])) {
          cache.passed.push_back(RunCache::Passed{static_cast<uint32_t>(i), k, false});
        }
      }
    }
  } else {
    // `near` counts, per record, its results among the words of the window
    // (the words of the current word's line within two words of it, the
    // word itself included), plus 2 for a record of a hit passed in: a
    // result that stands once among its word's results is isolated when
    // its record counts 1. The window only moves forward, so each word's
    // results are counted in and out once. Slot kNoProbe (records beyond
    // the flat range, and the probe of a result always merged) starts at 2
    // and only grows while the window runs.
    std::vector<uint16_t>& near = cache.near;
    if (near.size() < cache.seen.size() + 1 || cache.near_dirty) {
      near.assign(std::max(near.size(), cache.seen.size() + 1), 0);
    }
    cache.near_dirty = true;
    near[RunCache::kNoProbe] = 2;
    cache.imported_records.clear();
    for (const SearchHit& hit : *hits) {
      if (static_cast<uint32_t>(hit.record_id) < cache.seen.size()) {
        cache.imported_records.push_back(hit.record_id);
      }
    }
    std::sort(cache.imported_records.begin(), cache.imported_records.end());
    cache.imported_records.erase(
        std::unique(cache.imported_records.begin(), cache.imported_records.end()),
        cache.imported_records.end());
    for (int32_t record_id : cache.imported_records) {
      near[static_cast<uint32_t>(record_id) + 1] += 2;
    }
    const auto count = [&](size_t j, int delta) {
      const uint32_t end = cache.result_end[static_cast<size_t>(queries[j].query)];
      for (uint32_t k = cache.result_begin[static_cast<size_t>(queries[j].query)]; k < end; ++k) {
        uint16_t& counted = near[cache.result_slots[k].id];
        counted = static_cast<uint16_t>(counted + delta);
      }
    };
    size_t low = 0;   // the window: positions [low, high) of `queries`
    size_t high = 0;
    for (size_t i = 0; i < queries.size(); ++i) {
      const RunCache::WordQuery& entry = queries[i];
      // Lines only grow and indexes ascend, so the words that leave the
      // window come first and those that enter it follow it.
      while (low < high && (queries[low].line != entry.line ||
                            int64_t{queries[low].index} + kMaxExtendDistance < entry.index)) {
        count(low++, -1);
      }
      if (low == high) low = high = i;
      while (high < queries.size() && queries[high].line == entry.line &&
             int64_t{queries[high].index} <= int64_t{entry.index} + kMaxExtendDistance) {
        count(high++, +1);
      }
      const uint32_t end = cache.result_end[static_cast<size_t>(entry.query)];
      uint32_t k = cache.result_begin[static_cast<size_t>(entry.query)];
      // Up to the first isolated result the clean-up keeps, every result.
      for (; k < end; ++k) {
        const bool isolated = near[cache.result_slots[k].probe] == 1;
        QueryResult& result = cache.results[k];
        if (!measured(&result)) continue;
        if (isolated) {
          const int32_t record_id = result.record_id;
          const HitFacts facts{entry.index, entry.index, record_id,
                               dictionary_store ? keyword_index : record_id, result.new_factor};
          if (drop(facts)) continue;
        }
        cache.passed.push_back(RunCache::Passed{static_cast<uint32_t>(i), k, isolated});
        if (isolated) {
          ++k;
          break;
        }
      }
      // After it only the results that are not isolated (an isolated one is
      // not even read).
      for (; k < end; ++k) {
        if (near[cache.result_slots[k].probe] == 1) continue;
        if (measured(&cache.results[k])) {
          cache.passed.push_back(RunCache::Passed{static_cast<uint32_t>(i), k, false});
        }
      }
    }
    while (low < high) count(low++, -1);
    for (int32_t record_id : cache.imported_records) {
      near[static_cast<uint32_t>(record_id) + 1] -= 2;
    }
    near[RunCache::kNoProbe] = 0;
    cache.near_dirty = false;
  }

  HitMerger merger(hits, document);
  merger.Reserve(cache.passed.size());
  // The words merged lie anywhere in the heap: each is asked for a few
  // results ahead of its merge.
  constexpr size_t kPrefetchAhead = 8;
  const std::vector<RunCache::Passed>& passed_results = cache.passed;
  for (size_t k = 0; k < std::min(kPrefetchAhead, passed_results.size()); ++k) {
    __builtin_prefetch(queries[passed_results[k].word].word);
  }
  for (size_t k = 0; k < passed_results.size(); ++k) {
    if (k + kPrefetchAhead < passed_results.size()) {
      __builtin_prefetch(queries[passed_results[k + kPrefetchAhead].word].word);
    }
    const RunCache::Passed& passed = passed_results[k];
    const QueryResult& result = cache.results[passed.result];
    const XDocWord& word = *queries[passed.word].word;
    const int32_t keyword = dictionary_store ? keyword_index : result.record_id;
    if (passed.isolated) {
      merger.AddIsolatedResult(word, result.record_id, keyword, result.field, result.new_factor);
    } else {
      merger.AddResult(word, result.record_id, keyword, result.field, result.addend,
                       result.new_factor);
    }
  }
  merger.Finish(drop, true);
}

WordTexts& KeywordSearch::GetWordTexts() { return m_Cache->words; }

Dictionary* KeywordSearch::FindDictionary(const std::wstring& name) const {
  Project* project = m_Locator.GetProject();
  if (project == nullptr || !project->DictionaryExists(name)) return nullptr;
  return project->GetDictionary(name);
}

void KeywordSearch::SearchDictionary(eSearchType type, int32_t keyword_index,
                                     const std::wstring& name, XDocument* document, bool exact) {
  if (DictAlreadyProcessed(name)) return;
  Dictionary* dictionary = FindDictionary(name);
  if (dictionary == nullptr) return;
  RecordSearch* store = DictionaryStore(dictionary);
  if (store == nullptr) return;
  Held<RecordFilter> filter(DictionaryFilter(dictionary));
  DictionaryResult result;
  result.name = name;
  PerformSearch(type, keyword_index, dictionary, store, true, document, &result.hits,
                filter.get(), exact);
  result.processed = 1;
  m_Locator.GetDictionaryResults().push_back(std::move(result));
}

const DictionaryResult* KeywordSearch::FindDictResult(const std::wstring& name) const {
  for (const DictionaryResult& result : m_Locator.GetDictionaryResults()) {
    if (result.processed != 0 && result.name == name) return &result;
  }
  return nullptr;
}

bool KeywordSearch::DictAlreadyProcessed(const std::wstring& name) const {
  return FindDictResult(name) != nullptr;
}

DictionaryResult KeywordSearch::GetDictResultsByName(const std::wstring& name) const {
  const DictionaryResult* result = FindDictResult(name);
  return result != nullptr ? *result : DictionaryResult();
}

}  // namespace Vyx
