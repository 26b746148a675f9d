// Tests of the dictionary's record-search side: entries and replace values,
// the entry file, the dictionary's own store and bad indexes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/dictionary.h"
#include "framework/error_ids.h"
#include "framework/exceptions.h"
#include "framework/project.h"
#include "framework/record_search.h"

namespace Vyx {
namespace {

struct Released {
  template <typename T>
  void operator()(T* object) const {
    object->Release();
  }
};
using DictionaryPtr = std::unique_ptr<Dictionary, Released>;

// The hits of one word against the dictionary's store, as the format
// locator asks (query type 2, dictionary records seen with value 0).
std::vector<ResMapItem> Lookup(Dictionary& dictionary, const std::wstring& word) {
  std::unique_ptr<RecordFilter, Released> filter(dictionary.CreateRecordFilter());
  std::vector<std::wstring> query;
  filter->SplitLine(word, query);
  std::vector<ResItem> results;
  std::vector<ResMapItem> map;
  dictionary.GetRecSearch()->SearchForRecord(query, std::vector<uint8_t>(query.size(), 0), {}, {},
                                             0, QueryTypeRecord, 50, 0.1f, results, map,
                                             SearchResultItemsAndMap);
  return map;
}

TEST(DictionaryEntriesTest, EntriesReplaceValuesAndStore) {
  DictionaryPtr dictionary(Dictionary::Create());
  dictionary->AddEntry(L"Januar", L"01");
  dictionary->AddEntry(L"Februar", L"02");
  dictionary->AddEntry(L"Summe Netto");
  EXPECT_TRUE(dictionary->GetHaveReplaceValues());
  EXPECT_EQ(dictionary->GetRecord(2), L"Summe Netto");
  EXPECT_EQ(dictionary->GetFieldCount(2), 2);
  EXPECT_EQ(dictionary->GetReplaceValue(0), L"01");
  EXPECT_EQ(dictionary->GetReplaceValue(2), L"Summe Netto");  // stands for itself

  RecordSearch* search = dictionary->GetRecSearch();
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(dictionary->GetRecSearch(), search);
  // Case is ignored: the store holds lower-cased words.
  std::vector<ResMapItem> hits = Lookup(*dictionary, L"JANUAR");
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].GetRecID(), 0u);
  EXPECT_FLOAT_EQ(hits[0].GetScore(), 1.0f);
  hits = Lookup(*dictionary, L"netto");
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].GetRecID(), 2u);
  EXPECT_FLOAT_EQ(hits[0].GetScore(), 0.5f);  // one of two words
  EXPECT_EQ(hits[0].GetFQVector()[0].first, 2);

  for (int32_t bad : {-1, 3}) {
    SCOPED_TRACE(bad);
    try {
      dictionary->GetRecord(bad);
      FAIL() << "no exception";
    } catch (OutOfBoundsException& e) {
      EXPECT_EQ(e.GetErrorId(), ErrorId::kIndexOutOfRange);
      EXPECT_EQ(e.GetMaximumIndex(), 3);
    }
    EXPECT_THROW(dictionary->GetReplaceValue(bad), OutOfBoundsException);
  }

  DictionaryPtr empty(Dictionary::Create());
  EXPECT_EQ(empty->GetRecSearch(), nullptr);
  EXPECT_FALSE(empty->GetHaveReplaceValues());
}

TEST(DictionaryEntriesTest, EntryFile) {
  const std::string path = ::testing::TempDir() + "dictionary_entries.txt";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "Jan;1\r\nFeb;2\r\n\r\nM\xC3\xA4rz\r\nBetrag;total;x\r\n";
  }
  DictionaryPtr dictionary(Dictionary::Create());
  dictionary->SetFileName(std::wstring(path.begin(), path.end()));
  EXPECT_EQ(dictionary->GetRecord(2), L"M\u00E4rz");  // the empty line is no entry
  EXPECT_EQ(dictionary->GetReplaceValue(0), L"1");
  EXPECT_EQ(dictionary->GetReplaceValue(2), L"M\u00E4rz");
  EXPECT_EQ(dictionary->GetReplaceValue(3), L"total;x");  // split at the first separator only
  EXPECT_TRUE(dictionary->GetHaveReplaceValues());
  EXPECT_EQ(Lookup(*dictionary, L"marz").size(), 1u);  // an accent lost: found approximately

  DictionaryPtr unreadable(Dictionary::Create());
  unreadable->SetFileName(L"/nonexistent/months.txt");
  try {
    unreadable->GetRecSearch();
    FAIL() << "no exception";
  } catch (DictionaryException& e) {
    EXPECT_EQ(e.GetErrorId(), ErrorId::kStreamReadFailed);
  }
}

// A relative entry file lies in the project's folder, wherever the process
// runs; a dictionary the project let go reads from the working folder again.
TEST(DictionaryEntriesTest, RelativeEntryFileIsInTheProjectsFolder) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(::testing::TempDir()) / "dictionary_project";
  fs::create_directories(folder / "lists");
  {
    std::ofstream out(folder / "lists" / "currencies.txt", std::ios::binary | std::ios::trunc);
    out << "EUR\nUSD\n";
  }
  const fs::path project_file = folder / "test.project";
  {
    std::unique_ptr<Project, Released> project(Project::Create());
    DictionaryPtr dictionary(Dictionary::Create());
    dictionary->SetName(L"Currencies");
    dictionary->SetFileName(L"lists/currencies.txt");
    project->AddDictionary(dictionary.get());
    project->Save(project_file.wstring());
  }
  std::unique_ptr<Project, Released> project(Project::Create());
  project->Load(project_file.wstring());
  Dictionary* loaded = project->GetDictionary(L"Currencies");
  ASSERT_NE(fs::current_path(), folder);
  EXPECT_EQ(loaded->GetRecord(1), L"USD");

  DictionaryPtr kept(loaded);
  kept->AddRefCount();
  project.reset();
  EXPECT_EQ(kept->GetProject(), nullptr);
}

}  // namespace
}  // namespace Vyx
