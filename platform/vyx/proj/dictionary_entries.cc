// The record-search side of Dictionary: its entries (added in code or read
// from its entry file, one entry a line, "text<separator>replace value"),
// the filter that splits an entry into its words, and the dictionary's own
// search store (one record per entry, record id = entry index, the entry's
// words as fields typed 1, 2, 3 ...). Tested in
// tests/platform/vyx/proj/dictionary_entries_test.cc.
#include <memory>

#include "framework/dictionary.h"
#include "framework/error_ids.h"
#include "framework/exceptions.h"
#include "framework/record_search.h"
#include "framework/text_reader.h"
#include "platform/vyx/proj/project_path.h"

namespace Vyx {

namespace {

struct FilterRelease {
  void operator()(RecordFilter* filter) const { filter->Release(); }
};

}  // namespace

// Reads the entry file once (a dictionary knows no project, so a relative
// file name is taken from the working folder). A file that cannot be read
// throws DictionaryException 2004 and leaves the entries as they were.
void Dictionary::LoadEntries() {
  if (m_EntriesLoaded) return;
  if (!m_FileName.empty()) {
    const std::wstring path = ResolveProjectPath(m_Project, m_FileName);
    TextReader* reader = nullptr;
    try {
      reader = TextReader::Create(path);
    } catch (BaseException&) {
      throw DictionaryException(ErrorId::kStreamReadFailed,
                                L"The dictionary file cannot be read: " + path);
    }
    reader->SetConvertToLowerCase(false);
    std::vector<std::wstring> texts;
    std::vector<std::wstring> replaces;
    try {
      for (;;) {
        const std::wstring line = reader->GetNextLine();
        if (reader->AtEnd()) break;
        if (line.empty()) continue;
        const size_t at =
            m_ReplaceSeparator.empty() ? std::wstring::npos : line.find(m_ReplaceSeparator);
        texts.push_back(at == std::wstring::npos ? line : line.substr(0, at));
        replaces.push_back(at == std::wstring::npos ? std::wstring()
                                                    : line.substr(at + m_ReplaceSeparator.size()));
      }
    } catch (BaseException&) {
      reader->Release();
      throw DictionaryException(ErrorId::kStreamReadFailed,
                                L"The dictionary file cannot be read: " + path);
    }
    reader->Release();
    for (size_t i = 0; i < texts.size(); ++i) AddEntry(texts[i], replaces[i]);
  }
  m_EntriesLoaded = true;
}

void Dictionary::CheckEntry(int32_t record_id) {
  LoadEntries();
  if (record_id < 0 || static_cast<size_t>(record_id) >= m_Entries.size()) {
    throw OutOfBoundsException(ErrorId::kIndexOutOfRange, record_id,
                               static_cast<int32_t>(m_Entries.size()));
  }
}

RecordFilter* Dictionary::CreateRecordFilter() {
  RecordFilter* filter = RecordFilter::Create();
  filter->SetDelimiterChars(m_DelimiterChars);
  filter->SetRemoveChars(m_RemoveChars);
  filter->SetConvertToLowerCase(m_IgnoreCase);
  return filter;
}

std::wstring Dictionary::GetRecord(int32_t record_id) {
  CheckEntry(record_id);
  return m_Entries[static_cast<size_t>(record_id)];
}

int32_t Dictionary::GetFieldCount(int32_t record_id) {
  CheckEntry(record_id);
  std::unique_ptr<RecordFilter, FilterRelease> filter(CreateRecordFilter());
  std::vector<std::wstring> fields;
  filter->SplitLine(m_Entries[static_cast<size_t>(record_id)], fields);
  return static_cast<int32_t>(fields.size());
}

bool Dictionary::GetHaveReplaceValues() {
  LoadEntries();
  return m_HaveReplaceValues;
}

std::wstring Dictionary::GetReplaceValue(int32_t record_id) {
  CheckEntry(record_id);
  const std::wstring& value = m_ReplaceValues[static_cast<size_t>(record_id)];
  return value.empty() ? m_Entries[static_cast<size_t>(record_id)] : value;
}

RecordSearch* Dictionary::GetRecSearch() {
  LoadEntries();
  if (m_RecSearch != nullptr) return m_RecSearch.get();
  if (m_Entries.empty()) return nullptr;
  RecordSearch* created = RecordSearch::Create();
  if (created == nullptr) throw BaseException(ErrorId::kCreateFailed);
  std::shared_ptr<RecordSearch> search(created, [](RecordSearch* s) { s->Release(); });
  std::unique_ptr<RecordFilter, FilterRelease> filter(CreateRecordFilter());
  std::vector<std::wstring> fields;
  std::vector<uint8_t> types;
  for (size_t i = 0; i < m_Entries.size(); ++i) {
    filter->SplitLine(m_Entries[i], fields);
    if (fields.size() > 255) fields.resize(255);  // the words a record holds
    types.clear();
    for (size_t f = 0; f < fields.size(); ++f) types.push_back(static_cast<uint8_t>(f + 1));
    search->InsertRecord(fields, types, static_cast<uint32_t>(i), 0);
  }
  search->FixateAll();
  m_RecSearch = search;
  return m_RecSearch.get();
}

}  // namespace Vyx
