// The search handle: modules of records, inserting, fixing and searching
// across the modules.
#include "framework/record_search.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "platform/vyx/recsrch/search_engine.h"

namespace Vyx {

using recsrch_internal::ModuleHit;
using recsrch_internal::Query;
using recsrch_internal::QueryItem;

namespace {

// Each module's best, then the best of all: score, then insertion order.
struct MergedHit {
  float score;
  uint32_t module;
  uint32_t record;
  uint32_t hit;
};

// Whether every module holding records refuses the one-item query `word`
// of item type `type` (see recsrch_internal::RefusesWord); true when none
// holds records. The modules are fixed.
bool ModulesRefuse(const std::vector<std::shared_ptr<Tarvel>>& modules, std::wstring_view word,
                   ItemQueryType type) {
  const uint8_t value = type.GetValue();
  const bool approximate = (value & ItemQueryType::kApproximate) != 0 ||
                           (value & (ItemQueryType::kExact | ItemQueryType::kApproximate)) == 0;
  for (const std::shared_ptr<Tarvel>& module : modules) {
    if (module->GetRecCount() == 0) continue;
    if (!recsrch_internal::RefusesWord(*module, word, approximate)) return false;
  }
  return true;
}

}  // namespace

struct RecordSearch::SearchBuffers {
  Query query;
  std::vector<recsrch_internal::ModuleResult> module_results;
  std::vector<MergedHit> merged;
};

namespace {

// Result items a caller's map gave up (a map holds as many items as
// results), kept with their field lists so that a later search fills them
// instead of allocating new lists. One pool per thread, not per handle: a
// caller passes one map to several handles in turn (the keyword search asks
// its keyword stores and its dictionaries), so the items move between them.
constexpr size_t kMaxSpareItems = 1024;

std::vector<ResMapItem>& SpareItems() {
  thread_local std::vector<ResMapItem> spare;
  return spare;
}

// Gives `map` exactly `size` items, moving those beyond it into the pool
// (while it has room) and taking new ones from there first (moving an item
// moves its field list). The items are interchangeable (a search sets every
// item it keeps), so when the pool's count is nearer `size` than the map's
// the two lists trade places first: a map that goes from 50 results to none
// and back moves no item.
void ResizeKeepingLists(std::vector<ResMapItem>& map, size_t size) {
  std::vector<ResMapItem>& spare = SpareItems();
  const auto gap = [size](size_t count) { return count > size ? count - size : size - count; };
  if (gap(spare.size()) < gap(map.size()) && map.size() <= kMaxSpareItems) map.swap(spare);
  if (map.size() > size) {
    const size_t room = kMaxSpareItems - std::min(spare.size(), kMaxSpareItems);
    const auto end = map.end();
    const auto kept = map.begin() + static_cast<std::ptrdiff_t>(size);
    const size_t given_count = std::min(static_cast<size_t>(end - kept), room);
    const auto given = end - static_cast<std::ptrdiff_t>(given_count);
    spare.insert(spare.end(), std::make_move_iterator(given), std::make_move_iterator(end));
    map.erase(kept, end);
  } else if (map.size() < size) {
    const auto taken =
        spare.end() - static_cast<std::ptrdiff_t>(std::min(size - map.size(), spare.size()));
    map.reserve(size);
    map.insert(map.end(), std::make_move_iterator(taken), std::make_move_iterator(spare.end()));
    spare.erase(taken, spare.end());
    map.resize(size);
  }
}

}  // namespace

void RecordSearch::BuffersRelease::operator()(SearchBuffers* buffers) const { delete buffers; }

RecordSearch* RecordSearch::Create() {
  RecordSearch* search = new (std::nothrow) RecordSearch();
  if (search == nullptr) return nullptr;
  search->m_RefCount = 1;
  return search;
}

RecordSearch::RecordSearch() {
  for (int i = 0; i < 256; ++i) {
    m_FieldWeights[i] = 1.0f;
    m_FieldWeights2[i] = 1.0f;
  }
}

RecordSearch::~RecordSearch() = default;

int32_t RecordSearch::AddRefCount() { return ++m_RefCount; }

int32_t RecordSearch::Release() {
  const int32_t count = --m_RefCount;
  if (count <= 0) delete this;
  return count;
}

void RecordSearch::CopyFrom(const RecordSearch& other) {
  m_UseNumbers = other.m_UseNumbers;
  m_MaxStrLen = other.m_MaxStrLen;
  m_MinExactSubstr = other.m_MinExactSubstr;
  m_MaxStrDiff = other.m_MaxStrDiff;
  m_MaxSecLen = other.m_MaxSecLen;
  m_ItemThreshold = other.m_ItemThreshold;
  m_AllFixed = other.m_AllFixed;
  m_HasRecords = other.m_HasRecords;
  m_RefCount = 1;
  m_NextModuleId = other.m_NextModuleId;
  m_MaxModuleCapacity = other.m_MaxModuleCapacity;
  m_TotalRecords = other.m_TotalRecords;
  m_ActRecs = other.m_ActRecs;
  m_Searches = other.m_Searches;
  m_Modules = other.m_Modules;
  m_ModuleFolder = other.m_ModuleFolder;
  m_ModuleBaseName = other.m_ModuleBaseName;
  m_SourceName = other.m_SourceName;
  m_LastResultCount = other.m_LastResultCount;
  std::copy(std::begin(other.m_FieldTypes), std::end(other.m_FieldTypes), std::begin(m_FieldTypes));
  std::copy(std::begin(other.m_FieldFlags), std::end(other.m_FieldFlags), std::begin(m_FieldFlags));
  std::copy(std::begin(other.m_FieldWeights), std::end(other.m_FieldWeights),
            std::begin(m_FieldWeights));
  std::copy(std::begin(other.m_FieldWeights2), std::end(other.m_FieldWeights2),
            std::begin(m_FieldWeights2));
  m_LastQueryCount = other.m_LastQueryCount;
  m_QueryType = other.m_QueryType;
  m_LastCount = other.m_LastCount;
  m_BestRecords = other.m_BestRecords;
  m_RecThreshold = other.m_RecThreshold;
  m_SearchQuality = other.m_SearchQuality;
  m_LastValue = other.m_LastValue;
}

Tarvel* RecordSearch::GetModule(unsigned index) const {
  if (index >= m_Modules.size()) {
    throw OutOfBoundsException(ErrorId::kIndexOutOfRange, static_cast<int32_t>(index),
                               static_cast<int32_t>(m_Modules.size()));
  }
  return m_Modules[index].get();
}

std::wstring RecordSearch::GetModuleFilename(unsigned index) const {
  return GetModule(index)->GetFileName();
}

std::wstring RecordSearch::CreateModuleFilename(unsigned index) const {
  if (m_ModuleFolder.empty() || m_ModuleBaseName.empty()) return std::wstring();
  std::wstring name =
      m_ModuleFolder + m_ModuleBaseName + L"_mod" + std::to_wstring(index) + L".tbq";
  if (name.size() > 519) name.resize(519);  // the text of a 520-character buffer
  return name;
}

Tarvel* RecordSearch::ModuleForInsert() {
  if (!m_Modules.empty()) {
    Tarvel* last = m_Modules.back().get();
    if (last->IsFixed() == 0 && last->GetRecCount() < last->GetMaxCapacity()) return last;
  }
  const unsigned index = static_cast<unsigned>(m_Modules.size());
  auto module =
      std::make_shared<Tarvel>(m_NextModuleId++, m_MaxModuleCapacity, CreateModuleFilename(index));
  module->SetUseNumbers(m_UseNumbers);
  module->SetMAX_STR_LEN(m_MaxStrLen);
  module->SetMIN_EXACT_SUBSTR(m_MinExactSubstr);
  module->SetMAX_STR_DIFF(m_MaxStrDiff);
  module->SetMAX_SEC_LEN(m_MaxSecLen);
  module->SetSearchQuality(m_SearchQuality);
  module->SetThreshold(m_ItemThreshold);
  m_Modules.push_back(module);
  m_ActRecs = 0;
  return module.get();
}

void RecordSearch::InsertRecord(const std::vector<std::wstring>& fields,
                                const std::vector<uint8_t>& field_types, uint32_t record_id,
                                uint32_t flag) {
  Tarvel* module = ModuleForInsert();
  module->InsertRecord(fields, field_types, record_id, flag);
  ++m_TotalRecords;
  m_ActRecs = module->GetRecCount();
  m_HasRecords = 1;
  m_AllFixed = 0;
}

void RecordSearch::FixateAll() {
  for (const std::shared_ptr<Tarvel>& module : m_Modules) module->Fixate();
  m_AllFixed = 1;
}

bool RecordSearch::RefusesWord(std::wstring_view word, ItemQueryType item_type) {
  for (const std::shared_ptr<Tarvel>& module : m_Modules) {
    if (module->IsFixed() == 0) return false;
  }
  return ModulesRefuse(m_Modules, word, item_type);
}

unsigned RecordSearch::SearchForRecord(const std::vector<std::wstring>& query,
                                       const std::vector<uint8_t>& field_types,
                                       const std::vector<ItemQueryType>& item_types,
                                       const std::vector<float>& weights, uint32_t value,
                                       eQueryType query_type, unsigned count, float threshold,
                                       std::vector<ResItem>& results, std::vector<ResMapItem>& map,
                                       eSearchResultType result_type) {
  // The items of `map` are kept until the results are written, so that
  // their field lists are reused; a failure leaves it empty.
  results.clear();
  struct EmptyOnFailure {
    std::vector<ResMapItem>& map;
    bool done = false;
    ~EmptyOnFailure() {
      if (!done) map.clear();
    }
  } guard{map};
  auto refuse = [](const wchar_t* why) { throw BaseException(ErrorId::kGeneralFailure, why); };
  if (query_type != QueryTypeWords && query_type != QueryTypeRecord) refuse(L"Unknown query type");
  if (result_type != SearchResultItems && result_type != SearchResultItemsAndMap) {
    refuse(L"Unknown search result type");
  }
  if (query.size() > 255) refuse(L"A query has more than 255 items");
  if (!field_types.empty() && field_types.size() != query.size()) {
    refuse(L"The query field types do not match the query");
  }
  if (!item_types.empty() && item_types.size() != query.size()) {
    refuse(L"The query item types do not match the query");
  }
  if (!weights.empty() && weights.size() != query.size())
    refuse(L"The query weights do not match the query");
  for (const std::shared_ptr<Tarvel>& module : m_Modules) {
    if (module->IsFixed() == 0) refuse(L"FixateAll was not called after the last record");
  }

  // A word of one module holding records is refused by that module's own
  // search as it prepares the word, with the same test: asked here first, a
  // word it does not refuse (most words a large store is asked for; a
  // keyword search asks a keyword store only for those) would be tested
  // twice.
  size_t holding = 0;
  for (const std::shared_ptr<Tarvel>& module : m_Modules) {
    if (module->GetRecCount() != 0) ++holding;
  }
  if (query.size() == 1 && count > 0 && holding != 1 &&
      ModulesRefuse(m_Modules, query[0], item_types.empty() ? ItemQueryType() : item_types[0])) {
    // One word that every module refuses from its signatures: nothing is
    // found, and the query is not prepared for the modules.
    if (!map.empty()) ResizeKeepingLists(map, 0);
    ++m_Searches;
    m_LastResultCount = 0;
    m_LastQueryCount = 1;
    m_LastCount = count;
    m_LastValue = value;
    guard.done = true;
    return 0;
  }
  if (!m_Buffers) m_Buffers.reset(new SearchBuffers());
  Query& prepared = m_Buffers->query;
  prepared.value = value;
  prepared.query_type = query_type;
  prepared.count = count;
  prepared.threshold = threshold;
  prepared.item_threshold = m_ItemThreshold;
  prepared.want_map = result_type == SearchResultItemsAndMap;
  prepared.items.resize(query.size());
  for (size_t q = 0; q < query.size(); ++q) {
    QueryItem& item = prepared.items[q];
    item.text = query[q];
    item.field_type = field_types.empty() ? 0 : field_types[q];
    const uint8_t type = item_types.empty() ? 0 : item_types[q].GetValue();
    const bool neither = (type & (ItemQueryType::kExact | ItemQueryType::kApproximate)) == 0;
    item.exact = neither || (type & ItemQueryType::kExact) != 0;
    item.approximate = neither || (type & ItemQueryType::kApproximate) != 0;
    item.weight = weights.empty() ? 1.0f : weights[q];
  }

  std::vector<recsrch_internal::ModuleResult>& module_results = m_Buffers->module_results;
  if (module_results.size() < m_Modules.size()) module_results.resize(m_Modules.size());
  std::vector<MergedHit>& merged = m_Buffers->merged;
  merged.clear();
  for (size_t m = 0; m < m_Modules.size(); ++m) {
    m_Modules[m]->SearchModule(prepared, module_results[m]);
    const std::vector<ModuleHit>& hits = module_results[m].hits;
    for (size_t h = 0; h < hits.size(); ++h) {
      merged.push_back(MergedHit{hits[h].score, static_cast<uint32_t>(m), hits[h].record_index,
                                 static_cast<uint32_t>(h)});
    }
  }
  if (m_Modules.size() > 1) {
    std::sort(merged.begin(), merged.end(), [](const MergedHit& a, const MergedHit& b) {
      if (a.score != b.score) return a.score > b.score;
      if (a.module != b.module) return a.module < b.module;
      return a.record < b.record;
    });
  }
  const size_t keep = std::min<size_t>(merged.size(), count);
  results.reserve(keep);
  ResizeKeepingLists(map, prepared.want_map ? keep : 0);
  for (size_t k = 0; k < keep; ++k) {
    const recsrch_internal::ModuleResult& module = module_results[merged[k].module];
    const ModuleHit& hit = module.hits[merged[k].hit];
    results.emplace_back(hit.rec_id, hit.score);
    if (prepared.want_map) {
      map[k].Set(hit.rec_id, hit.score, module.fields.data() + hit.first_field, hit.field_count);
    }
  }
  ++m_Searches;
  m_LastResultCount = static_cast<uint32_t>(keep);
  m_LastQueryCount = static_cast<uint32_t>(query.size());
  m_LastCount = count;
  m_LastValue = value;
  guard.done = true;
  return static_cast<unsigned>(keep);
}

}  // namespace Vyx
