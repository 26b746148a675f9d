// Tests of the search handle: flag helpers, module names, exact and
// approximate searches with their scores, limits, thresholds, field
// positions and ties, record visibility, modules and failures.
#include "framework/record_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

namespace Vyx {

class RecordSearchTestPeer {
 public:
  static std::wstring ModuleName(RecordSearch& search, const std::wstring& folder,
                                 const std::wstring& name, unsigned index) {
    search.m_ModuleFolder = folder;
    search.m_ModuleBaseName = name;
    return search.CreateModuleFilename(index);
  }
};

namespace {

struct Released {
  void operator()(RecordSearch* search) const { search->Release(); }
};
using SearchPtr = std::unique_ptr<RecordSearch, Released>;

SearchPtr NewSearch() { return SearchPtr(RecordSearch::Create()); }

std::vector<uint8_t> Types(size_t count) {
  std::vector<uint8_t> types;
  for (size_t i = 0; i < count; ++i) types.push_back(static_cast<uint8_t>(i + 1));
  return types;
}

// The keyword store of the format locator: one record per keyword, its
// words as fields typed 1, 2, 3 ...
SearchPtr KeywordStore() {
  SearchPtr search = NewSearch();
  const std::vector<std::vector<std::wstring>> keywords = {
      {L"invoice", L"number"}, {L"invoice", L"date"}, {L"total"}, {L"amount", L"due", L"amount"}};
  for (size_t i = 0; i < keywords.size(); ++i) {
    search->InsertRecord(keywords[i], Types(keywords[i].size()), static_cast<uint32_t>(i), 1);
  }
  search->FixateAll();
  return search;
}

struct Outcome {
  std::vector<ResItem> results;
  std::vector<ResMapItem> map;
};

Outcome Search(RecordSearch& search, const std::vector<std::wstring>& query, uint8_t item_type,
               eQueryType query_type, unsigned count = 50, float threshold = 0.1f,
               uint32_t value = 1, std::vector<uint8_t> field_types = {}) {
  Outcome outcome;
  if (field_types.empty()) field_types.assign(query.size(), 0);
  const std::vector<ItemQueryType> items(query.size(), ItemQueryType(item_type));
  const unsigned found =
      search.SearchForRecord(query, field_types, items, {}, value, query_type, count, threshold,
                             outcome.results, outcome.map, SearchResultItemsAndMap);
  EXPECT_EQ(found, outcome.results.size());
  EXPECT_EQ(outcome.map.size(), outcome.results.size());
  return outcome;
}

// A result's matched fields as (field, item) pairs.
std::vector<std::pair<int, int>> Pairs(const ResMapItem& item) {
  std::vector<std::pair<int, int>> pairs;
  for (const _FandQ& entry : item.GetFQVector()) pairs.emplace_back(entry.first, entry.second);
  return pairs;
}

TEST(RecordSearchTest, FlagHelpers) {
  SearchPtr search = NewSearch();
  EXPECT_EQ(search->SetSQType(true, false, true, false).GetValue(), 5);
  EXPECT_EQ(Tarvel::SetSQType(true, false, true, false).GetValue(), 5);
  EXPECT_EQ(search->SetSQType(false, true, false, true).GetValue(), 10);
  EXPECT_EQ(search->SetACEType(QueryTypeWords, ItemQueryType(2)).GetValue(), 18);
  EXPECT_EQ(search->SetACEType(QueryTypeWords, ItemQueryType(1)).GetValue(), 1);
  EXPECT_EQ(search->SetACEType(QueryTypeRecord, ItemQueryType(3)).GetValue(), 35);
  EXPECT_EQ(search->SetACEType(static_cast<eQueryType>(7), ItemQueryType(2)).GetValue(), 2);
}

TEST(RecordSearchTest, ModuleFileNames) {
  SearchPtr search = NewSearch();
  EXPECT_EQ(RecordSearchTestPeer::ModuleName(*search, L"C:\\db\\", L"Cities", 3),
            L"C:\\db\\Cities_mod3.tbq");
  EXPECT_EQ(RecordSearchTestPeer::ModuleName(*search, L"", L"Cities", 3), L"");
  EXPECT_EQ(RecordSearchTestPeer::ModuleName(*search, L"C:\\db\\", L"", 3), L"");
  EXPECT_EQ(RecordSearchTestPeer::ModuleName(*search, std::wstring(600, L'd'), L"x", 1).size(),
            519u);

  // Modules take their names when they are made.
  RecordSearchTestPeer::ModuleName(*search, L"C:\\db\\", L"Cities", 0);
  search->InsertRecord({L"berlin"}, {}, 1, 0);
  EXPECT_EQ(search->GetModuleCount(), 1u);
  EXPECT_EQ(search->GetModuleFilename(0), L"C:\\db\\Cities_mod0.tbq");
  try {
    search->GetModuleFilename(1);
    FAIL() << "no exception";
  } catch (OutOfBoundsException& e) {
    EXPECT_EQ(e.GetErrorId(), 8);
    EXPECT_EQ(e.GetCurrentIndex(), 1);
    EXPECT_EQ(e.GetMaximumIndex(), 1);
  }
}

TEST(RecordSearchTest, Defaults) {
  SearchPtr search = NewSearch();
  EXPECT_EQ(search->GetMaxModuleCapacity(), 0x200000u);
  EXPECT_EQ(search->GetItemThreshold(), 0.0f);
  EXPECT_EQ(search->GetRecThreshold(), 0.1f);
  EXPECT_EQ(search->GetBestRecords(), 50);
  EXPECT_EQ(search->GetQueryType(), QueryTypeWords);
  EXPECT_EQ(search->GetSearchQuality(), DBSearchQualityNormal);
  EXPECT_EQ(search->GetFieldType(255), 0);
  EXPECT_EQ(search->GetFieldWeight(7), 1.0f);
  EXPECT_EQ(search->GetModuleCount(), 0u);
  EXPECT_EQ(search->GetActRecs(), 0u);
  // An empty store answers without results.
  search->FixateAll();
  EXPECT_TRUE(Search(*search, {L"berlin"}, 3, QueryTypeWords).results.empty());
}

TEST(RecordSearchTest, ScoresOfExactAndApproximateMatches) {
  SearchPtr search = KeywordStore();
  struct Row {
    const wchar_t* query;
    uint8_t item_type;
    eQueryType query_type;
    uint32_t record;
    double score;
    uint8_t field;
  };
  const Row rows[] = {
      // One perfect field of an n-field record scores 1/n under query type 2.
      {L"number", 1, QueryTypeRecord, 0, 1.0 / 2, 2},
      {L"total", 1, QueryTypeRecord, 2, 1.0, 1},
      {L"due", 3, QueryTypeRecord, 3, 1.0 / 3, 2},
      // Query type 1 rates how well the query is found.
      {L"number", 1, QueryTypeWords, 0, 1.0, 2},
      // OCR confusions cost half an edit: 1 - cost / (2 x longer length).
      {L"t0tal", 3, QueryTypeRecord, 2, 1.0 - 1.0 / 10, 1},
      {L"nurnber", 3, QueryTypeRecord, 0, (1.0 - 1.0 / 14) / 2, 2},
      {L"nurnber", 2, QueryTypeWords, 0, 1.0 - 1.0 / 14, 2},
      // A plain substitution costs a whole edit.
      {L"numbcr", 3, QueryTypeWords, 0, 1.0 - 2.0 / 12, 2},
      // Same letters, other case: not identical, so just below 1.
      {L"Total", 3, QueryTypeWords, 2, 1.0 - 1.0 / 10, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.query);
    const Outcome outcome = Search(*search, {row.query}, row.item_type, row.query_type);
    ASSERT_FALSE(outcome.results.empty());
    EXPECT_EQ(outcome.results[0].GetRecID(), row.record);
    EXPECT_NEAR(outcome.results[0].GetScore(), row.score, 1e-6);
    EXPECT_EQ(outcome.map[0].GetRecID(), row.record);
    EXPECT_EQ(outcome.map[0].GetScore(), outcome.results[0].GetScore());
    ASSERT_GT(outcome.map[0].GetMapSize(), 0u);
    EXPECT_EQ(outcome.map[0].GetFQVector()[0].first, row.field);
    EXPECT_EQ(outcome.map[0].GetFQVector()[0].second, 1);
  }
  // Exact items take identical texts only; too many edits match nothing.
  EXPECT_TRUE(Search(*search, {L"t0tal"}, 1, QueryTypeWords).results.empty());
  EXPECT_TRUE(Search(*search, {L"Total"}, 1, QueryTypeWords).results.empty());
  EXPECT_TRUE(Search(*search, {L"tixel"}, 3, QueryTypeWords).results.empty());
  EXPECT_TRUE(Search(*search, {L""}, 3, QueryTypeWords).results.empty());
}

TEST(RecordSearchTest, TiesLimitsAndThresholds) {
  SearchPtr search = KeywordStore();
  // Records 0 and 1 both hold "invoice" in their first field: insertion order.
  Outcome both = Search(*search, {L"invoice"}, 1, QueryTypeRecord);
  ASSERT_EQ(both.results.size(), 2u);
  EXPECT_EQ(both.results[0].GetRecID(), 0u);
  EXPECT_EQ(both.results[1].GetRecID(), 1u);
  EXPECT_EQ(Search(*search, {L"invoice"}, 1, QueryTypeRecord, 1).results.size(), 1u);
  EXPECT_TRUE(Search(*search, {L"invoice"}, 1, QueryTypeRecord, 0).results.empty());
  // A score equal to the threshold is kept.
  EXPECT_EQ(Search(*search, {L"invoice"}, 1, QueryTypeRecord, 50, 0.5f).results.size(), 2u);
  EXPECT_TRUE(Search(*search, {L"invoice"}, 1, QueryTypeRecord, 50, 0.51f).results.empty());

  // Several items: query type 2 counts the record's fields found, query
  // type 1 the items found; items and fields pair one to one.
  Outcome record = Search(*search, {L"invoice", L"number"}, 1, QueryTypeRecord);
  ASSERT_EQ(record.results.size(), 2u);
  EXPECT_FLOAT_EQ(record.results[0].GetScore(), 1.0f);
  EXPECT_FLOAT_EQ(record.results[1].GetScore(), 0.5f);
  ASSERT_EQ(record.map[0].GetMapSize(), 2u);
  EXPECT_EQ(record.map[0].GetFQVector()[1].first, 2);
  EXPECT_EQ(record.map[0].GetFQVector()[1].second, 2);
  Outcome words = Search(*search, {L"number", L"xylophone"}, 1, QueryTypeWords);
  ASSERT_EQ(words.results.size(), 1u);
  EXPECT_FLOAT_EQ(words.results[0].GetScore(), 0.5f);
  EXPECT_FLOAT_EQ(
      Search(*search, {L"invoice", L"invoice"}, 1, QueryTypeRecord).results[0].GetScore(), 0.5f);

  // A word that occurs twice in a record lists both fields.
  Outcome twice = Search(*search, {L"amount"}, 1, QueryTypeWords);
  ASSERT_EQ(twice.map.size(), 1u);
  ASSERT_EQ(twice.map[0].GetMapSize(), 2u);
  EXPECT_EQ(twice.map[0].GetFQVector()[0].first, 1);
  EXPECT_EQ(twice.map[0].GetFQVector()[1].first, 3);

  // Weights of query type 1.
  std::vector<ResItem> results;
  std::vector<ResMapItem> map;
  search->SearchForRecord({L"number", L"xylophone"}, {0, 0}, {}, {3.0f, 1.0f}, 1, QueryTypeWords,
                          50, 0.1f, results, map, SearchResultItems);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FLOAT_EQ(results[0].GetScore(), 0.75f);
  EXPECT_TRUE(map.empty());  // result type 1 fills no map
}

TEST(RecordSearchTest, VisibilityAndFieldTypes) {
  SearchPtr search = NewSearch();
  search->InsertRecord({L"berlin", L"mitte"}, {3, 4}, 100, 0);  // a dictionary's record
  search->InsertRecord({L"berlin"}, {4}, 200, 1);
  search->InsertRecord({L"berlin"}, {4}, 300, kDeletedPerm);
  search->FixateAll();
  auto ids = [&](uint32_t value, std::vector<uint8_t> types) {
    std::vector<uint32_t> found;
    for (const ResItem& item :
         Search(*search, {L"berlin"}, 3, QueryTypeWords, 50, 0.1f, value, types).results) {
      found.push_back(item.GetRecID());
    }
    return found;
  };
  // A record is seen when the query's value <= its flag < 0xFFFFFFFE.
  EXPECT_EQ(ids(0, {0}), (std::vector<uint32_t>{100, 200}));
  EXPECT_EQ(ids(1, {0}), (std::vector<uint32_t>{200}));
  EXPECT_EQ(ids(2, {0}), (std::vector<uint32_t>{}));
  // A field type other than 0 restricts the item to fields of that type.
  EXPECT_EQ(ids(0, {3}), (std::vector<uint32_t>{100}));
  EXPECT_EQ(ids(0, {4}), (std::vector<uint32_t>{200}));
  EXPECT_EQ(ids(0, {9}), (std::vector<uint32_t>{}));

  Tarvel* module = search->GetModule(0);
  EXPECT_TRUE(module->Access(1, 1));
  EXPECT_FALSE(module->Access(2, 1));
  EXPECT_TRUE(module->Access(0, 0xFFFFFFFDu));
  EXPECT_FALSE(module->Access(0, 0xFFFFFFFEu));
  EXPECT_FALSE(module->Access(0, kDeletedPerm));
}

TEST(RecordSearchTest, ModulesAreSearchedAsOne) {
  SearchPtr search = NewSearch();
  search->SetMaxModuleCapacity(2);
  for (uint32_t i = 0; i < 5; ++i)
    search->InsertRecord({L"hamburg", std::to_wstring(i)}, {}, 10 + i, 0);
  EXPECT_EQ(search->GetModuleCount(), 3u);
  EXPECT_EQ(search->GetActRecs(), 1u);
  search->FixateAll();
  Outcome outcome = Search(*search, {L"hamburg"}, 3, QueryTypeRecord, 4, 0.1f, 0);
  ASSERT_EQ(outcome.results.size(), 4u);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(outcome.results[i].GetRecID(), 10 + i);

  // Records after FixateAll go to a new module, searchable after the next one.
  search->InsertRecord({L"hamburg"}, {}, 99, 0);
  std::vector<ResItem> results;
  std::vector<ResMapItem> map;
  EXPECT_THROW(search->SearchForRecord({L"hamburg"}, {}, {}, {}, 0, QueryTypeWords, 10, 0.1f,
                                       results, map, SearchResultItems),
               BaseException);
  search->FixateAll();
  outcome = Search(*search, {L"hamburg"}, 3, QueryTypeRecord, 10, 0.1f, 0);
  ASSERT_EQ(outcome.results.size(), 6u);
  EXPECT_EQ(outcome.results[0].GetRecID(), 99u);  // one field of one: 1.0

  // A copy shares the modules and lives on its own.
  RecordSearch* copy = new RecordSearch(*search);
  search.reset();
  EXPECT_EQ(Search(*copy, {L"hamburg"}, 3, QueryTypeWords, 10, 0.1f, 0).results.size(), 6u);
  EXPECT_EQ(copy->Release(), 0);
}

TEST(RecordSearchTest, ResultListsAreRewrittenWhenReused) {
  // The caller's result lists are kept between searches and refilled in
  // place, also when they go to another handle in turn (the keyword search
  // asks its keyword stores and its dictionaries with the same lists): each
  // search's answer stands as it does in empty lists.
  SearchPtr search = KeywordStore();
  SearchPtr other = NewSearch();
  const std::vector<std::vector<std::wstring>> texts = {
      {L"amount", L"total"}, {L"amounts"}, {L"amount", L"sum", L"amount"}, {L"date", L"amount"}};
  for (size_t i = 0; i < texts.size(); ++i)
    other->InsertRecord(texts[i], Types(texts[i].size()), static_cast<uint32_t>(10 + i), 0);
  other->FixateAll();
  std::vector<ResItem> results;
  std::vector<ResMapItem> first_map;
  std::vector<ResMapItem> second_map;
  struct Row {
    bool keywords;  // the keyword store (value 1), else the other (value 0)
    const wchar_t* word;
    eSearchResultType result_type;
    std::vector<uint32_t> records;
    std::vector<size_t> field_counts;  // per result, with result type 2
    // Into a second caller's list, which holds its items while the first
    // one gives its items up and takes them again.
    bool second = false;
  };
  const Row rows[] = {
      {true, L"amount", SearchResultItemsAndMap, {3}, {2}},  // a word twice in one record
      {true, L"invoice", SearchResultItemsAndMap, {0, 1}, {1, 1}},
      {false, L"amount", SearchResultItemsAndMap, {11, 10, 13, 12}, {1, 1, 1, 2}},
      {true, L"total", SearchResultItemsAndMap, {2}, {1}},  // fewer results than before
      {false, L"amount", SearchResultItemsAndMap, {11, 10, 13, 12}, {1, 1, 1, 2}},
      {true, L"invoice", SearchResultItems, {0, 1}, {}},      // no map at all
      {false, L"total", SearchResultItemsAndMap, {10}, {1}},
      {true, L"xylophone", SearchResultItemsAndMap, {}, {}},  // nothing found
      {false, L"xylophone", SearchResultItemsAndMap, {}, {}},
      {false, L"sum", SearchResultItemsAndMap, {12}, {1}},
      {true, L"amount", SearchResultItemsAndMap, {3}, {2}},
      {false, L"amount", SearchResultItemsAndMap, {11, 10, 13, 12}, {1, 1, 1, 2}, true},
      {true, L"xylophone", SearchResultItemsAndMap, {}, {}},
      {false, L"amount", SearchResultItemsAndMap, {11, 10, 13, 12}, {1, 1, 1, 2}, true},
      {false, L"total", SearchResultItemsAndMap, {10}, {1}, true},
      {false, L"amount", SearchResultItemsAndMap, {11, 10, 13, 12}, {1, 1, 1, 2}},
      {true, L"xylophone", SearchResultItemsAndMap, {}, {}, true},
      {false, L"amount", SearchResultItemsAndMap, {11, 10, 13, 12}, {1, 1, 1, 2}, true},
      {true, L"invoice", SearchResultItemsAndMap, {0, 1}, {1, 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.word, row.word + std::wcslen(row.word)) +
                 (row.keywords ? " in the keywords" : " in the other store") +
                 (row.second ? ", second list" : ""));
    RecordSearch& store = row.keywords ? *search : *other;
    std::vector<ResMapItem>& map = row.second ? second_map : first_map;
    const uint32_t value = row.keywords ? 1 : 0;
    const unsigned found = store.SearchForRecord({row.word}, {}, {}, {}, value, QueryTypeRecord,
                                                 50, 0.1f, results, map, row.result_type);
    std::vector<ResItem> fresh_results;
    std::vector<ResMapItem> fresh_map;
    store.SearchForRecord({row.word}, {}, {}, {}, value, QueryTypeRecord, 50, 0.1f, fresh_results,
                          fresh_map, row.result_type);
    ASSERT_EQ(found, row.records.size());
    ASSERT_EQ(results.size(), row.records.size());
    ASSERT_EQ(map.size(), row.field_counts.size());
    ASSERT_EQ(fresh_map.size(), map.size());
    for (size_t k = 0; k < row.records.size(); ++k) {
      EXPECT_EQ(results[k].GetRecID(), row.records[k]);
      EXPECT_EQ(results[k].GetScore(), fresh_results[k].GetScore());
      if (row.field_counts.empty()) continue;
      EXPECT_EQ(map[k].GetRecID(), row.records[k]);
      EXPECT_EQ(map[k].GetScore(), results[k].GetScore());
      EXPECT_EQ(map[k].GetFQVector().size(), row.field_counts[k]);
      EXPECT_EQ(Pairs(map[k]), Pairs(fresh_map[k]));
    }
  }
  // A refused search leaves both lists empty.
  EXPECT_THROW(search->SearchForRecord({L"amount"}, {0, 0}, {}, {}, 1, QueryTypeRecord, 50, 0.1f,
                                       results, first_map, SearchResultItemsAndMap),
               BaseException);
  EXPECT_TRUE(results.empty());
  EXPECT_TRUE(first_map.empty());
}

TEST(RecordSearchTest, BadCallsAreRefused) {
  SearchPtr search = KeywordStore();
  std::vector<ResItem> results;
  std::vector<ResMapItem> map;
  auto search_with = [&](std::vector<uint8_t> types, std::vector<ItemQueryType> items,
                         std::vector<float> weights, int query_type, int result_type) {
    try {
      search->SearchForRecord({L"total", L"due"}, types, items, weights, 1,
                              static_cast<eQueryType>(query_type), 10, 0.1f, results, map,
                              static_cast<eSearchResultType>(result_type));
    } catch (BaseException& e) {
      return e.GetErrorId();
    }
    return 0;
  };
  EXPECT_EQ(search_with({0}, {}, {}, 1, 2), ErrorId::kGeneralFailure);
  EXPECT_EQ(search_with({}, {ItemQueryType(1)}, {}, 1, 2), ErrorId::kGeneralFailure);
  EXPECT_EQ(search_with({}, {}, {1.0f}, 1, 2), ErrorId::kGeneralFailure);
  EXPECT_EQ(search_with({}, {}, {}, 3, 2), ErrorId::kGeneralFailure);
  EXPECT_EQ(search_with({}, {}, {}, 1, 0), ErrorId::kGeneralFailure);
  EXPECT_EQ(search_with({}, {}, {}, 1, 2), 0);

  SearchPtr fresh = NewSearch();
  try {
    fresh->InsertRecord(std::vector<std::wstring>(256, L"x"), {}, 1, 0);
    FAIL() << "no exception";
  } catch (CareException& e) {
    EXPECT_EQ(e.GetErrorId(), ErrorId::kCareIndexOutOfRange);
  }
  EXPECT_THROW(fresh->InsertRecord({L"a", L"b"}, {1}, 1, 0), BaseException);
  try {
    fresh->InsertRecord({std::wstring(70000, L'x')}, {}, 1, 0);
    FAIL() << "no exception";
  } catch (CareException& e) {
    EXPECT_EQ(e.GetErrorId(), ErrorId::kCareBuildFailed);
  }
  EXPECT_EQ(fresh->GetModule(0)->GetRecCount(), 0u);  // nothing half inserted
}

TEST(RecordSearchTest, RefusedWordsAreWordsASearchFindsNothingFor) {
  // A small store is read form by form: the words it refuses must be words
  // every one-item search of it finds nothing for, and a word it finds is
  // never refused. Near misses of the keywords lie on the edge.
  SearchPtr small = KeywordStore();
  const std::wstring long_word = L"total" + std::wstring(100, L'x');
  const wchar_t* const words[] = {
      L"total", L"Total", L"t0tal", L"totals", L"tota", L"otal", L"invoice", L"invo1ce",
      L"lnvoice", L"nurnber", L"number", L"numbcr", L"due", L"dew", L"du", L"d", L"amount",
      L"arnount", L"2,480.90", L"12.50", L"zzzzzzzzzzzz", L"tixel", L"x", L"",
      L"invoicenumber", L"\u00E4rger", L"\u212Aelvin",
      // Characters the filter drops or folds, one beyond 16 bits, a word
      // of nothing the filter keeps, and one cut at the longest key.
      L"to-tal", L"TOTAL!", L"t\u00F6tal", L"tot\U0001F600al", L"--",
      long_word.c_str()};
  int refused_count = 0;
  for (const wchar_t* word : words) {
    for (const uint8_t type : {uint8_t{0}, uint8_t{1}, uint8_t{2}, uint8_t{3}}) {
      SCOPED_TRACE(testing::Message() << "word " << testing::PrintToString(std::wstring(word))
                                      << ", item type " << int{type});
      const bool refused = small->RefusesWord(word, ItemQueryType(type));
      refused_count += refused ? 1 : 0;
      for (const eQueryType query_type : {QueryTypeWords, QueryTypeRecord}) {
        // Threshold 0: any record the word reaches at all.
        const Outcome outcome = Search(*small, {word}, type, query_type, 50, 0.0f);
        if (refused) {
          EXPECT_TRUE(outcome.results.empty());
        }
      }
    }
  }
  // Words far from every keyword are refused without a search.
  EXPECT_TRUE(small->RefusesWord(L"zzzzzzzzzzzz", ItemQueryType(3)));
  EXPECT_TRUE(small->RefusesWord(L"2,480.90", ItemQueryType(0)));
  EXPECT_FALSE(small->RefusesWord(L"total", ItemQueryType(1)));
  EXPECT_FALSE(small->RefusesWord(L"t0tal", ItemQueryType(2)));
  EXPECT_GT(refused_count, 0);

  // Not certain while a module is not fixed (a search would throw); a store
  // too large to be read form by form refuses words of symbols its texts
  // lack; an empty store finds nothing.
  SearchPtr unfixed = KeywordStore();
  unfixed->InsertRecord({L"zzzzzzzzzzzz"}, Types(1), 9, 1);
  EXPECT_FALSE(unfixed->RefusesWord(L"qqqqqqqqqqqq", ItemQueryType(3)));
  SearchPtr large = NewSearch();
  for (uint32_t i = 0; i < 200; ++i) {
    large->InsertRecord({L"record" + std::to_wstring(i)}, Types(1), i, 1);
  }
  large->FixateAll();
  EXPECT_TRUE(large->RefusesWord(L"qqqqqqqqqqqq", ItemQueryType(3)));
  EXPECT_TRUE(Search(*large, {L"qqqqqqqqqqqq"}, 3, QueryTypeRecord, 50, 0.0f).results.empty());
  EXPECT_FALSE(large->RefusesWord(L"recorb12", ItemQueryType(3)));
  EXPECT_FALSE(Search(*large, {L"recorb12"}, 3, QueryTypeRecord, 50, 0.0f).results.empty());
  SearchPtr empty = NewSearch();
  empty->FixateAll();
  EXPECT_TRUE(empty->RefusesWord(L"total", ItemQueryType(3)));
  EXPECT_TRUE(Search(*empty, {L"total"}, 3, QueryTypeWords).results.empty());
}

TEST(RecordSearchTest, OneWordSearchesAgreeWhicheverModulesHoldTheRecords) {
  // A store of several modules refuses a word before its modules are
  // searched; a store of one leaves that to the module's own search. Both
  // must find the same, and a refused approximate word leaves the module no
  // last candidates either way.
  const std::vector<std::vector<std::wstring>> records = {
      {L"invoice", L"number"}, {L"invoice", L"date"}, {L"total"},   {L"amount", L"due"},
      {L"m8x40"},              {L"2,480.90"},         {L"no12"},    {L"subtotal"}};
  const auto make = [&](unsigned capacity) {
    SearchPtr search = NewSearch();
    search->SetMaxModuleCapacity(capacity);
    for (size_t i = 0; i < records.size(); ++i) {
      search->InsertRecord(records[i], Types(records[i].size()), static_cast<uint32_t>(i), 1);
    }
    search->FixateAll();
    return search;
  };
  SearchPtr one = make(100);
  SearchPtr several = make(3);
  ASSERT_EQ(one->GetModuleCount(), 1u);
  ASSERT_EQ(several->GetModuleCount(), 3u);
  const auto listed = [](const Outcome& outcome) {
    std::vector<std::pair<std::pair<float, uint32_t>, std::vector<std::pair<int, int>>>> list;
    for (size_t k = 0; k < outcome.results.size(); ++k) {
      list.push_back({{-outcome.results[k].GetScore(), outcome.results[k].GetRecID()},
                      Pairs(outcome.map[k])});
    }
    std::sort(list.begin(), list.end());
    return list;
  };
  const wchar_t* const words[] = {L"total",  L"t0tal",    L"totals", L"invoice", L"lnvoice",
                                  L"due",    L"m8x4O",    L"m8x40",  L"2,480.90", L"2480.9",
                                  L"no12",   L"zzzzzzzz", L"12",     L"",         L"subtota1"};
  int refused_count = 0;
  for (const wchar_t* word : words) {
    for (const uint8_t type : {uint8_t{0}, uint8_t{1}, uint8_t{2}, uint8_t{3}}) {
      for (const eQueryType query_type : {QueryTypeWords, QueryTypeRecord}) {
        SCOPED_TRACE(testing::Message() << "word " << testing::PrintToString(std::wstring(word))
                                        << ", item type " << int{type} << ", query type "
                                        << int{query_type});
        // A search that leaves candidates comes first.
        Search(*one, {L"invoice"}, 3, QueryTypeRecord, 50, 0.0f);
        const Outcome alone = Search(*one, {word}, type, query_type, 50, 0.0f);
        const Outcome split = Search(*several, {word}, type, query_type, 50, 0.0f);
        EXPECT_EQ(listed(alone), listed(split));
        const bool refused = one->RefusesWord(word, ItemQueryType(type));
        refused_count += refused ? 1 : 0;
        if (refused) {
          EXPECT_TRUE(alone.results.empty());
          if (type != 1) {
            Search(*one, {L"invoice"}, 3, QueryTypeRecord, 50, 0.0f);
            ASSERT_GT(one->GetModule(0)->GetACEPtr()->GetSize(), 0u);
            Search(*one, {word}, type, query_type, 50, 0.0f);
            EXPECT_EQ(one->GetModule(0)->GetACEPtr()->GetSize(), 0u);
          }
        }
      }
    }
  }
  EXPECT_GT(refused_count, 0);
}

}  // namespace
}  // namespace Vyx
