// Keyword search of the format locator: hit merging, the clean-up of a hit
// list, and the relation and distance tests between hits and matches.
#include "regexploc/keyword_search.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "framework/dictionary.h"
#include "framework/extraction_method.h"
#include "framework/project.h"
#include "framework/record_filter.h"
#include "framework/record_search.h"
#include "framework/xdoc_text_line.h"
#include "framework/xdoc_words.h"
#include "framework/xdocument.h"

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

int32_t Right(const SearchHit& hit) { return hit.left + hit.width; }
int32_t Bottom(const SearchHit& hit) { return hit.top + hit.height; }
int32_t Right(const RegExpMatch& match) { return match.left + match.width; }
int32_t Bottom(const RegExpMatch& match) { return match.top + match.height; }

bool InRange(int32_t value, int32_t low, int32_t high) { return low <= value && value <= high; }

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

bool IsLeftOf(const SearchHit& hit, const RegExpMatch& match) { return Right(hit) <= match.left; }

bool IsRightOf(const SearchHit& hit, const RegExpMatch& match) { return hit.left >= Right(match); }

bool IsAbove(const SearchHit& hit, const RegExpMatch& match) { return hit.line < match.line; }

bool IsBelow(const SearchHit& hit, const RegExpMatch& match) {
  return hit.line > (match.source_alternative != nullptr ? match.last_line : match.line);
}

bool IsSameLineGeometric(const SearchHit& hit, const RegExpMatch& match) {
  return InRange(match.top, hit.top, Bottom(hit)) || InRange(hit.top, match.top, Bottom(match));
}

bool RelationHolds(int32_t relation, const SearchHit& hit, const RegExpMatch& match) {
  const bool left = IsLeftOf(hit, match);
  const bool right = IsRightOf(hit, match);
  const auto bit = [relation](int32_t mask) { return (relation & mask) != 0; };
  if (bit(kRelationLeft) && left && IsSameLineGeometric(hit, match)) return true;
  if (bit(kRelationRight) && right && IsSameLineGeometric(hit, match)) return true;
  const bool above = IsAbove(hit, match);
  const bool below = IsBelow(hit, match);
  if (bit(kRelationAbove) && !left && !right && above) return true;
  if (bit(kRelationBelow) && !left && !right && below) return true;
  if (bit(kRelationLeftAbove) && left && above) return true;
  if (bit(kRelationLeftBelow) && left && below) return true;
  if (bit(kRelationRightAbove) && right && above) return true;
  if (bit(kRelationRightBelow) && right && below) return true;
  return false;
}

float Dist(const SearchHit& hit, const RegExpMatch& match) {
  // Whole numbers of 64 bits: the squares of page coordinates do not fit
  // 32 bits.
  const int64_t dy = std::min(std::llabs(int64_t{hit.top} - Bottom(match)),
                              std::llabs(int64_t{match.top} - Bottom(hit)));
  const bool overlap_horizontally =
      InRange(hit.left, match.left, Right(match)) || InRange(match.left, hit.left, Right(hit));
  int64_t sum = dy * dy;
  if (!overlap_horizontally) {
    const int64_t dx = std::min(std::llabs(int64_t{hit.left} - Right(match)),
                                std::llabs(int64_t{match.left} - Right(hit)));
    sum += dx * dx;
  }
  return static_cast<float>(std::sqrt(static_cast<double>(sum)));
}

bool MatchInBetween(const SearchHit& hit, const RegExpMatch& match,
                    const std::vector<const RegExpMatch*>& page_matches) {
  if (hit.page != match.page || IsLeftOf(hit, match) || IsRightOf(hit, match)) return false;
  const int32_t low = std::min(hit.line, match.line);
  const int32_t high = std::max(hit.line, match.line);
  for (const RegExpMatch* other : page_matches) {
    if (other->page != hit.page) continue;
    if (IsLeftOf(hit, *other) || IsRightOf(hit, *other)) continue;
    if (low < other->line && other->line < high) return true;
  }
  return false;
}

bool CheckDistance(const SearchHit& hit, const RegExpMatch& match, int32_t distance_class,
                   int32_t page_width, int32_t page_height,
                   const std::vector<const RegExpMatch*>& page_matches) {
  switch (distance_class) {
    case eKeywordDistanceThirdOfPage:
      return Dist(hit, match) < static_cast<float>(page_width / 3);
    case eKeywordDistanceTwelfthOfPage:
      return Dist(hit, match) < static_cast<float>(page_width / 12) &&
             !MatchInBetween(hit, match, page_matches);
    default:
      return true;
  }
}

bool CheckRegions(const RegExpMatch& match, LocatorRegions* regions, XDocument* document) {
  const int32_t page_count = static_cast<int32_t>(document->GetPageCount());
  if (page_count == 0 || match.page < 0 || match.page >= page_count) return false;
  if (regions == nullptr) return true;
  const XDocPage* page = document->GetPage(static_cast<unsigned>(match.page));
  return regions->CheckArea(page->GetWidth(), page->GetHeight(), page->GetXResolution(),
                            page->GetYResolution(), match.page, match.left, match.top, match.width,
                            match.height, page_count, kRegionShare);
}

bool KeywordAlredayUsed(const RegExpMatch& match, const SearchHit& hit, double addend) {
  for (const SearchHit& used : match.keyword_hits) {
    if ((used.keyword_index == hit.keyword_index || used.text == hit.text) &&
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

void AddWordToHit(SearchHit* hit, const XDocWord& word) {
  const int32_t left = std::min(hit->left, word.GetLeft());
  const int32_t top = std::min(hit->top, word.GetTop());
  const int32_t right = std::max(Right(*hit), word.GetRight());
  const int32_t bottom = std::max(Bottom(*hit), word.GetBottom());
  hit->left = left;
  hit->top = top;
  hit->width = right - left;
  hit->height = bottom - top;
  hit->text += L' ';
  hit->text += word.GetText();
  const int32_t index = word.GetIndexOnDocument();
  if (index < hit->first) {
    hit->first = index;
  } else if (index > hit->last) {
    hit->last = index;
  }
  hit->words.push_back(index);
}

// --- HitMerger ---

size_t HitMerger::SpanKeyHash::operator()(const SpanKey& key) const {
  uint64_t value = static_cast<uint32_t>(key.first);
  value = value * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(key.last);
  value = value * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(key.record_id);
  return static_cast<size_t>(value ^ (value >> 29));
}

uint64_t HitMerger::LineKey(int32_t record_id, int32_t line) {
  return (uint64_t{static_cast<uint32_t>(record_id)} << 32) | static_cast<uint32_t>(line);
}

HitMerger::HitMerger(std::vector<SearchHit>* hits, XDocument* document)
    : m_Hits(hits), m_Document(document), m_Dead(hits->size(), false) {
  for (size_t i = 0; i < hits->size(); ++i) Index(static_cast<int32_t>(i));
}

void HitMerger::Index(int32_t position) {
  const SearchHit& hit = (*m_Hits)[static_cast<size_t>(position)];
  // Positions arrive in ascending order, except when an extended hit moves
  // to the bucket of its new span: keep every bucket sorted.
  const auto insert_sorted = [position](std::vector<int32_t>& bucket) {
    bucket.insert(std::upper_bound(bucket.begin(), bucket.end(), position), position);
  };
  insert_sorted(m_ByLine[LineKey(hit.record_id, hit.line)]);
  insert_sorted(m_BySpan[SpanKey{hit.first, hit.last, hit.record_id}]);
}

void HitMerger::Unindex(const SpanKey& key, int32_t position) {
  auto found = m_BySpan.find(key);
  if (found == m_BySpan.end()) return;
  std::vector<int32_t>& bucket = found->second;
  bucket.erase(std::remove(bucket.begin(), bucket.end(), position), bucket.end());
  if (bucket.empty()) m_BySpan.erase(found);
}

int32_t HitMerger::GetHitByRecordID2(int32_t record_id, const XDocWord& word) const {
  auto found = m_ByLine.find(LineKey(record_id, word.GetTextLineIndex()));
  if (found == m_ByLine.end()) return -1;
  int32_t best = -1;
  int32_t best_distance = kMaxExtendDistance + 1;
  for (int32_t position : found->second) {
    if (m_Dead[static_cast<size_t>(position)]) continue;
    const int32_t distance = ClosestDistance2((*m_Hits)[static_cast<size_t>(position)], word);
    if (distance < best_distance) {
      best = position;
      best_distance = distance;
    }
  }
  return best;
}

bool HitMerger::IsBestHit(const SearchHit& hit) {
  auto found = m_BySpan.find(SpanKey{hit.first, hit.last, hit.record_id});
  if (found == m_BySpan.end()) return true;
  bool better_exists = false;
  for (int32_t position : found->second) {
    if (m_Dead[static_cast<size_t>(position)]) continue;
    if (hit.factor > (*m_Hits)[static_cast<size_t>(position)].factor) {
      m_Dead[static_cast<size_t>(position)] = true;
      ++m_DeadCount;
      return true;
    }
    better_exists = true;
  }
  return !better_exists;
}

void HitMerger::AddResult(const XDocWord& word, int32_t record_id, int32_t keyword_index,
                          uint8_t field, double addend, double new_factor) {
  const int32_t position = GetHitByRecordID2(record_id, word);
  if (position >= 0) {
    SearchHit& hit = (*m_Hits)[static_cast<size_t>(position)];
    // A word extends a hit only with a field after every field it matched.
    const bool field_seen = std::any_of(hit.fields.begin(), hit.fields.end(),
                                        [field](uint8_t seen) { return seen >= field; });
    if (!field_seen) {
      const SpanKey old_key{hit.first, hit.last, hit.record_id};
      AddWordToHit(&hit, word);
      ++hit.word_count;
      hit.factor += addend;
      hit.fields.push_back(field);
      if (hit.first != old_key.first || hit.last != old_key.last) {
        Unindex(old_key, position);
        auto& bucket = m_BySpan[SpanKey{hit.first, hit.last, hit.record_id}];
        bucket.insert(std::upper_bound(bucket.begin(), bucket.end(), position), position);
      }
      return;
    }
  }
  SearchHit hit;
  hit.first = hit.last = word.GetIndexOnDocument();
  hit.text = word.GetText();
  hit.left = word.GetLeft();
  hit.top = word.GetTop();
  hit.width = word.GetWidth();
  hit.height = word.GetHeight();
  hit.page = word.GetPageIndex();
  hit.line = word.GetTextLineIndex();
  hit.record_id = record_id;
  hit.keyword_index = keyword_index;
  hit.word_count = 1;
  hit.words.push_back(hit.first);
  hit.fields.push_back(field);
  hit.factor = new_factor;
  if (!IsBestHit(hit)) return;
  m_Hits->push_back(std::move(hit));
  m_Dead.push_back(false);
  Index(static_cast<int32_t>(m_Hits->size() - 1));
}

void HitMerger::Finish() {
  if (m_DeadCount > 0) {
    size_t kept = 0;
    for (size_t i = 0; i < m_Hits->size(); ++i) {
      if (m_Dead[i]) continue;
      if (kept != i) (*m_Hits)[kept] = std::move((*m_Hits)[i]);
      ++kept;
    }
    m_Hits->resize(kept);
  }
  m_Dead.assign(m_Hits->size(), false);
  m_DeadCount = 0;
  m_ByLine.clear();
  m_BySpan.clear();
}

void RemoveContainedHits(std::vector<SearchHit>* hits) {
  // Only hits that share a word can contain one another: the hits by their
  // words, as (word, hit) pairs sorted by word and then hit.
  std::vector<std::pair<int32_t, size_t>> by_word;
  for (size_t i = 0; i < hits->size(); ++i) {
    for (int32_t word : (*hits)[i].words) by_word.emplace_back(word, i);
  }
  std::sort(by_word.begin(), by_word.end());
  by_word.erase(std::unique(by_word.begin(), by_word.end()), by_word.end());
  const auto holding = [&by_word](int32_t word) {
    const auto low = std::lower_bound(by_word.begin(), by_word.end(),
                                      std::pair<int32_t, size_t>(word, 0));
    auto high = low;
    while (high != by_word.end() && high->first == word) ++high;
    return std::make_pair(low, high);
  };
  std::vector<bool> erased(hits->size(), false);
  size_t live = hits->size();
  for (size_t i = hits->size(); i-- > 0;) {
    const SearchHit& hit = (*hits)[i];
    if (hit.words.empty()) {
      // A hit without words is part of every other hit.
      if (live > 1) {
        erased[i] = true;
        --live;
      }
      continue;
    }
    const auto [low, high] = holding(hit.words.front());
    for (auto entry = low; entry != high; ++entry) {
      const size_t j = entry->second;
      if (j == i || erased[j]) continue;
      if (IsPartOf(hit, (*hits)[j])) {
        erased[i] = true;
        --live;
        break;
      }
    }
  }
  size_t kept = 0;
  for (size_t i = 0; i < hits->size(); ++i) {
    if (erased[i]) continue;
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

KeywordSearch::KeywordSearch(RegExpLocator& locator, XDocument* document)
    : m_Locator(locator), m_Document(document), m_Keywords(ReadKeywords(locator)) {}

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
    store->InsertRecord(fields, types, static_cast<uint32_t>(i), keyword.dictionary.empty() ? 1 : 0);
  }
  filter.reset();
  store->FixateAll();
  return store.release();
}

const KeywordSearch::RecordShape& KeywordSearch::ShapeOf(
    int32_t record_id, Dictionary* dictionary, bool dictionary_store, RecordFilter* filter,
    std::unordered_map<int32_t, RecordShape>* cache) const {
  auto found = cache->find(record_id);
  if (found != cache->end()) return found->second;
  RecordShape shape;
  std::wstring text;
  if (dictionary_store) {
    if (dictionary != nullptr) text = DictionaryRecord(dictionary, record_id);
  } else if (record_id >= 0 && static_cast<size_t>(record_id) < m_Keywords.size()) {
    text = m_Keywords[static_cast<size_t>(record_id)].text;
  }
  std::vector<std::wstring> fields;
  filter->SplitLine(text, fields);
  for (const std::wstring& field : fields) {
    shape.lengths.push_back(field.size());
    shape.total += field.size();
  }
  return cache->emplace(record_id, std::move(shape)).first->second;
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
  // Which text lines lie on a page the locator searches.
  const unsigned line_count = document->GetTextLineCount();
  const int32_t page_count = static_cast<int32_t>(document->GetPageCount());
  std::vector<bool> active_line(line_count, false);
  for (unsigned i = 0; i < line_count; ++i) {
    const int32_t page = document->GetTextLine(i)->GetPageIndex();
    active_line[i] = page >= 0 && page < page_count &&
                     document->GetPage(static_cast<unsigned>(page))->GetLongTag() != 0;
  }

  HitMerger merger(hits, document);
  std::unordered_map<int32_t, RecordShape> shapes;
  std::vector<std::wstring> query;
  std::vector<uint8_t> field_types;
  std::vector<ItemQueryType> item_types;
  const std::vector<float> weights;
  std::vector<ResItem> results;
  std::vector<ResMapItem> map;
  const unsigned word_count = document->GetWordCount();
  for (unsigned w = 0; w < word_count; ++w) {
    const XDocWord* word = document->GetWord(w);
    const int32_t line = word->GetTextLineIndex();
    if (line < 0 || static_cast<unsigned>(line) >= line_count || !active_line[line]) continue;
    if (word->GetText() == L"-") continue;
    query.clear();
    filter->SplitLine(word->GetText(), query);
    if (query.empty()) continue;
    field_types.assign(query.size(), 0);
    item_types.assign(exact ? query.size() : 0, ItemQueryType(kExactItem));
    results.clear();
    map.clear();
    store->SearchForRecord(query, field_types, item_types, weights,
                           dictionary_store ? kDictionaryStoreValue : kKeywordStoreValue,
                           QueryTypeRecord, kMaxResults, kResultThreshold, results, map,
                           SearchResultItemsAndMap);
    const size_t result_count = std::min(results.size(), map.size());
    for (size_t k = 0; k < result_count; ++k) {
      const int32_t record_id = static_cast<int32_t>(map[k].GetRecID());
      const std::vector<_FandQ>& matched = map[k].GetFQVector();
      if (matched.empty()) continue;
      const uint8_t field = matched.front().first;
      const RecordShape& shape = ShapeOf(record_id, dictionary, dictionary_store, filter, &shapes);
      // A field outside the record has no share: the result is ignored.
      if (field < 1 || field > shape.lengths.size() || shape.total == 0) continue;
      const double fields = static_cast<double>(shape.lengths.size());
      const double share =
          static_cast<double>(shape.lengths[field - 1]) / static_cast<double>(shape.total);
      const double score = results[k].GetScore();
      const double addend = score * share * fields;
      const double new_factor =
          exact && std::fabs(score * fields - 1.0) >= kExactTolerance ? kRejectedFactor : addend;
      merger.AddResult(*word, record_id, dictionary_store ? keyword_index : record_id, field,
                       addend, new_factor);
    }
  }
  merger.Finish();

  hits->erase(std::remove_if(hits->begin(), hits->end(),
                             [](const SearchHit& hit) { return hit.factor < 0.0; }),
              hits->end());
  if (type == eSearchTypeKeyword) {
    std::unordered_map<int32_t, int32_t> part_counts;
    hits->erase(
        std::remove_if(hits->begin(), hits->end(),
                       [&](const SearchHit& hit) {
                         const int32_t k = hit.keyword_index;
                         if (k < 0 || static_cast<size_t>(k) >= m_Keywords.size() ||
                             !m_Keywords[static_cast<size_t>(k)].whole_phrase) {
                           return false;
                         }
                         // A dictionary hit must span its entry's fields, a
                         // keyword hit the words of the keyword text.
                         int32_t expected = 0;
                         if (dictionary_store) {
                           expected = dictionary != nullptr ? DictionaryFieldCount(dictionary, hit.record_id) : 0;
                         } else {
                           auto found = part_counts.find(k);
                           if (found == part_counts.end()) {
                             found = part_counts.emplace(k, KeywordPartCount(k)).first;
                           }
                           expected = found->second;
                         }
                         return GetWordCount(hit, document) != expected;
                       }),
        hits->end());
  }
  RemoveContainedHits(hits);
}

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
