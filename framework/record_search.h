// `RecordSearch`: the handle of a fuzzy record search, the store that the
// keyword search, the database evaluator and the vendor locator query. It
// holds one or more store modules (`Tarvel`, record_store.h) of at most
// MaxModuleCapacity records each, takes records with InsertRecord, is made
// searchable by FixateAll and answers SearchForRecord. The member layout,
// accessors, copying and the flag helpers are inline here; Create, counting,
// inserting and searching live in VyxRecSrch20_8
// (platform/vyx/recsrch/record_search.cc). What a score means is written
// down in docs/record-search.md. Tested in
// tests/platform/vyx/recsrch/record_search_test.cc.
//
// Lifetime: reference counted. `Create()` hands out one reference; Release
// drops one and destroys the handle with the last. A copy shares the store
// modules (they are freed with the last handle that holds them) and holds a
// reference count of its own.
#ifndef FRAMEWORK_RECORD_SEARCH_H_
#define FRAMEWORK_RECORD_SEARCH_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/error_ids.h"
#include "framework/exceptions.h"
#include "framework/record_store.h"

namespace Vyx {

class RecordSearch {
 public:
  // A new empty handle holding one reference, or null when no memory is
  // obtained. Defaults: MaxModuleCapacity 0x200000, ItemThreshold 0.0,
  // RecThreshold 0.1, BestRecords 50, QueryType 1, SearchQuality normal,
  // every field type 0 and field weight 1.0.
  static RecordSearch* Create();
  virtual int32_t AddRefCount();
  // Drops one reference; the last destroys the handle. Returns the count left.
  virtual int32_t Release();

  RecordSearch(const RecordSearch& other) { CopyFrom(other); }
  RecordSearch& operator=(const RecordSearch& other) {
    if (this != &other) {
      const int32_t count = m_RefCount;
      CopyFrom(other);
      m_RefCount = count;
    }
    return *this;
  }

  float GetItemThreshold() const { return m_ItemThreshold; }
  // Approximate matches of a query item below this similarity are dropped.
  void SetItemThreshold(float threshold) { m_ItemThreshold = threshold; }
  unsigned GetMaxModuleCapacity() const { return m_MaxModuleCapacity; }
  // Records per store module (0 or more than 0x200000: 0x200000). Takes
  // effect for modules made afterwards.
  void SetMaxModuleCapacity(unsigned capacity) { m_MaxModuleCapacity = capacity; }
  // Records in the module that takes the next record.
  unsigned GetActRecs() const { return m_ActRecs; }
  unsigned GetModuleCount() const { return static_cast<unsigned>(m_Modules.size()); }
  // An index not below the count throws OutOfBoundsException 8.
  std::wstring GetModuleFilename(unsigned index) const;
  uint8_t GetFieldType(uint8_t field) const { return m_FieldTypes[field]; }
  void SetFieldType(uint8_t field, uint8_t type) { m_FieldTypes[field] = type; }
  float GetFieldWeight(uint8_t field) const { return m_FieldWeights[field]; }
  void SetFieldWeight(uint8_t field, float weight) { m_FieldWeights[field] = weight; }
  eQueryType GetQueryType() const { return m_QueryType; }
  void SetQueryType(eQueryType type) { m_QueryType = type; }
  uint16_t GetBestRecords() const { return m_BestRecords; }
  void SetBestRecord(uint16_t count) { m_BestRecords = count; }
  float GetRecThreshold() const { return m_RecThreshold; }
  void SetRecThreshold(float threshold) { m_RecThreshold = threshold; }
  eDBSearchQuality GetSearchQuality() const { return m_SearchQuality; }

  // Flag bytes: 1 for a, 2 for b, 4 for c, 8 for d.
  ItemQueryType SetSQType(bool a, bool b, bool c, bool d) const {
    return Tarvel::SetSQType(a, b, c, d);
  }
  // `type` with 16 added when it has bit 2 and the query type is 1, or 32
  // when it has bit 2 and the query type is 2.
  ItemQueryType SetACEType(eQueryType query_type, ItemQueryType type) const {
    uint8_t value = type.GetValue();
    if ((value & 2) != 0) {
      if (query_type == 1) {
        value = static_cast<uint8_t>(value | 16);
      } else if (query_type == 2) {
        value = static_cast<uint8_t>(value | 32);
      }
    }
    return ItemQueryType(value);
  }

  // Stores a record of `fields` (texts compared as given; callers lower-case
  // them when case does not count) with `field_types` (one per field, or
  // empty for all 0) under `record_id`; `flag` becomes the record's Perm,
  // which decides which queries see it (Tarvel::Access). Records inserted
  // after FixateAll go to a new module that the next FixateAll fixes. More
  // than 255 fields or a field of more than 65,535 characters throws
  // CareException 13 or 8; mismatched type counts BaseException 17.
  void InsertRecord(const std::vector<std::wstring>& fields,
                    const std::vector<uint8_t>& field_types, uint32_t record_id, uint32_t flag);
  // Builds the indexes of every module not fixed yet.
  void FixateAll();

  // Searches the records seen by `value` for the query items `query` (one
  // per text), restricted by `field_types` (per item: 0 any field, else
  // only record fields of that type), matched as `item_types` say (per item,
  // or empty for exact and approximate), weighted by `weights` (per item, or
  // empty for 1.0 each). Scores follow `query_type`; records scoring below
  // `threshold` are left out; at most `count` results, best first, ties in
  // insertion order. `results` receives the records and scores, `map` (with
  // result type 2) the same records with their matched fields. Returns the
  // number of results. Lists of the wrong length, an unknown query or result
  // type, or a module not fixed throw BaseException 17.
  unsigned SearchForRecord(const std::vector<std::wstring>& query,
                           const std::vector<uint8_t>& field_types,
                           const std::vector<ItemQueryType>& item_types,
                           const std::vector<float>& weights, uint32_t value, eQueryType query_type,
                           unsigned count, float threshold, std::vector<ResItem>& results,
                           std::vector<ResMapItem>& map, eSearchResultType result_type);
  // Whether a query of the one item `word`, matched as `item_type` says (0:
  // exact and approximate), asking for at least one result, finds nothing
  // whatever its other settings: every module holding records is read form
  // by form and has no form near (nor identical to) the word. SearchForRecord
  // finds nothing for such a query (a handle of several modules without
  // preparing it; one module refuses it first thing in its search); a caller
  // that knows this need not ask. False when it is not certain, also while a
  // module is not fixed.
  bool RefusesWord(std::wstring_view word, ItemQueryType item_type);

  // The module of that index (OutOfBoundsException 8 past the end).
  Tarvel* GetModule(unsigned index) const;

 protected:
  RecordSearch();
  virtual ~RecordSearch();

 private:
  friend class RecordSearchTestPeer;

  void CopyFrom(const RecordSearch& other);
  // "%s%s_mod%u.tbq" of the module folder, the base name and the index, cut
  // at 519 characters; empty unless both strings are set.
  std::wstring CreateModuleFilename(unsigned index) const;
  Tarvel* ModuleForInsert();

  // The settings every new module takes: UseNumbers, MAX_STR_LEN,
  // MIN_EXACT_SUBSTR, MAX_STR_DIFF, MAX_SEC_LEN.
  uint8_t m_UseNumbers = 1;
  uint8_t m_MaxStrLen = 96;
  uint8_t m_MinExactSubstr = 4;
  uint8_t m_MaxStrDiff = 4;
  uint8_t m_MaxSecLen = 255;
  float m_ItemThreshold = 0.0f;
  // Whether every module is fixed, and whether the handle took a record.
  uint8_t m_AllFixed = 0;
  uint8_t m_HasRecords = 0;
  int32_t m_RefCount = 0;
  uint32_t m_NextModuleId = 0;
  uint32_t m_MaxModuleCapacity = 0x200000;
  uint32_t m_TotalRecords = 0;
  uint32_t m_ActRecs = 0;
  uint32_t m_Searches = 0;
  std::vector<std::shared_ptr<Tarvel>> m_Modules;
  // Module folder and base name (module file names), and the name of the
  // source the records came from.
  std::wstring m_ModuleFolder;
  std::wstring m_ModuleBaseName;
  std::wstring m_SourceName;
  uint32_t m_LastResultCount = 0;
  uint8_t m_FieldTypes[256] = {};
  uint8_t m_FieldFlags[256] = {};
  float m_FieldWeights[256];
  float m_FieldWeights2[256];
  uint32_t m_LastQueryCount = 0;
  eQueryType m_QueryType = QueryTypeWords;
  uint32_t m_LastCount = 0;
  uint16_t m_BestRecords = 50;
  float m_RecThreshold = 0.1f;
  eDBSearchQuality m_SearchQuality = DBSearchQualityNormal;
  uint32_t m_LastValue = 0;
  // Buffers of one search, kept for the next one; not copied.
  struct SearchBuffers;
  struct BuffersRelease {
    void operator()(SearchBuffers* buffers) const;
  };
  std::unique_ptr<SearchBuffers, BuffersRelease> m_Buffers;
};

}  // namespace Vyx

#endif  // FRAMEWORK_RECORD_SEARCH_H_
