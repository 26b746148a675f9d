// The record-search side of Database: a text database is a delimited record
// file whose records are its lines; a record's id is the byte position of its
// line in the file, so that a reader set to that position reads the record
// again. The search store holds, per record, the words of all its fields in
// line order (field by field), each typed with its field's position, and is
// built from the file on first use. Tested in
// tests/platform/vyx/proj/text_database_test.cc.
#include <memory>
#include <new>

#include "framework/database.h"
#include "framework/error_ids.h"
#include "framework/exceptions.h"
#include "framework/record_search.h"
#include "framework/text_reader.h"

namespace Vyx {

namespace {

struct FilterRelease {
  void operator()(RecordFilter* filter) const { filter->Release(); }
};
using FilterPtr = std::unique_ptr<RecordFilter, FilterRelease>;

struct ReaderRelease {
  void operator()(TextReader* reader) const {
    reader->Close();
    reader->Release();
  }
};
using ReaderPtr = std::unique_ptr<TextReader, ReaderRelease>;

// The filter that splits a record line into its field texts: the
// database's delimiters, empty fields kept, quotes as the database says.
FilterPtr FieldFilter(const Database& database, bool remove_chars) {
  FilterPtr filter(RecordFilter::Create());
  filter->SetDelimiterChars(database.GetDelimiterChars());
  filter->SetKeepEmptyFields(true);
  filter->SetHandleQuotes(database.GetHandleQuotes());
  if (remove_chars) filter->SetRemoveChars(database.GetRemoveChars());
  return filter;
}

}  // namespace

RecordFilter* Database::CreateRecordFilter() {
  // Words of a field: separated by blanks and tabs, after the database's
  // substitutions, lower-cased when the database ignores case.
  RecordFilter* filter = RecordFilter::Create();
  filter->SetDelimiterChars(L" \t");
  filter->SetConvertToLowerCase(m_IgnoreCase);
  filter->SetSubstitutionPairs(m_SubstitutionPairs);
  return filter;
}

TextReader* Database::CreateTextReader() {
  if (m_SQLDataTable != nullptr) {
    throw DatabaseException(ErrorId::kGeneralFailure, L"An SQL database has no record file",
                            m_Name);
  }
  return TextReader::Create(GetFilePath());
}

bool Database::SplitRecordLine(const std::wstring& line, RecordFilter* field_filter,
                               RecordFilter* word_filter, std::vector<std::wstring>& words,
                               std::vector<int32_t>& field_indexes) {
  words.clear();
  field_indexes.clear();
  if (field_filter == nullptr || word_filter == nullptr) return false;
  std::vector<std::wstring> fields;
  field_filter->SplitLine(line, fields);
  std::vector<std::wstring> field_words;
  for (size_t f = 0; f < fields.size(); ++f) {
    word_filter->SplitLine(fields[f], field_words);
    for (std::wstring& word : field_words) {
      words.push_back(std::move(word));
      field_indexes.push_back(static_cast<int32_t>(f));
    }
  }
  // True when the line has the database's fields (or the database names none).
  return m_FieldNames.empty() || fields.size() == m_FieldNames.size();
}

RecordSearch* Database::GetRecSearch() {
  if (m_RecSearch != nullptr) return m_RecSearch.get();
  if (m_SQLDataTable != nullptr) return nullptr;
  RecordSearch* created = RecordSearch::Create();
  if (created == nullptr) throw BaseException(ErrorId::kCreateFailed);
  std::shared_ptr<RecordSearch> search(created, [](RecordSearch* s) { s->Release(); });

  ReaderPtr reader(CreateTextReader());
  reader->SetConvertToLowerCase(false);
  FilterPtr field_filter = FieldFilter(*this, true);
  FilterPtr word_filter(CreateRecordFilter());
  std::vector<std::wstring> words;
  std::vector<int32_t> field_indexes;
  std::vector<uint8_t> types;
  int32_t invalid = 0;
  bool first = true;
  for (;;) {
    const unsigned position = reader->GetCurrentFilePos();
    const std::wstring line = reader->GetNextLine();
    if (reader->AtEnd()) break;
    if (first && m_HasHeaderLine) {
      first = false;
      continue;
    }
    first = false;
    if (line.empty()) continue;
    // A line without the database's fields, or with more words or fields
    // than a record holds, is counted and left out of the search.
    const bool whole =
        SplitRecordLine(line, field_filter.get(), word_filter.get(), words, field_indexes);
    if (!whole || words.size() > 255 || (!field_indexes.empty() && field_indexes.back() > 255)) {
      ++invalid;
      continue;
    }
    types.assign(field_indexes.begin(), field_indexes.end());
    search->InsertRecord(words, types, position, 0);
  }
  search->FixateAll();
  m_InvalidRecordCount = invalid;
  m_RecSearch = search;
  return m_RecSearch.get();
}

void Database::GetRecordData(int32_t record_index, std::vector<std::wstring>& field_values) {
  field_values.clear();
  RecordSearch* search = GetRecSearch();
  if (search == nullptr) {
    throw DatabaseException(ErrorId::kGeneralFailure, L"An SQL database has no record file",
                            m_Name);
  }
  // Only the id of a record of the search store names a line start.
  const uint32_t id = static_cast<uint32_t>(record_index);
  bool known = false;
  uint32_t records = 0;
  for (unsigned m = 0; m < search->GetModuleCount(); ++m) {
    const RecStore* store = search->GetModule(m)->GetRecStorePtr();
    known = known || store->Search(id) != 0;
    records += store->GetRecordCount();
  }
  if (!known) {
    throw OutOfBoundsException(ErrorId::kIndexOutOfRange, record_index,
                               static_cast<int32_t>(records));
  }
  ReaderPtr reader(CreateTextReader());
  reader->SetConvertToLowerCase(false);
  reader->SetCurrentFilePos(id);
  FieldFilter(*this, false)->SplitLine(reader->GetNextLine(), field_values);
}

void Database::Search(const std::vector<std::wstring>& words, const std::vector<uint8_t>& fields,
                      eQueryType query_type, unsigned limit, std::vector<ResItem>& results) {
  results.clear();
  RecordSearch* search = GetRecSearch();
  if (search == nullptr) return;
  // Each search text is split as the record words were; its words are
  // searched in the field of the text's entry in `fields` (0: any field).
  FilterPtr word_filter(CreateRecordFilter());
  word_filter->SetRemoveChars(m_RemoveChars);
  std::vector<std::wstring> query;
  std::vector<uint8_t> query_fields;
  std::vector<std::wstring> split;
  for (size_t w = 0; w < words.size(); ++w) {
    word_filter->SplitLine(words[w], split);
    for (std::wstring& word : split) {
      query.push_back(std::move(word));
      query_fields.push_back(w < fields.size() ? fields[w] : 0);
    }
  }
  if (query.empty() || query.size() > 255) return;
  std::vector<ResMapItem> map;
  search->SearchForRecord(query, query_fields, {}, {}, 0, query_type, limit,
                          search->GetRecThreshold(), results, map, SearchResultItems);
}

}  // namespace Vyx
