// `Dictionary`: a named list of entries of the project (month names,
// currencies, towns) that the format locator searches on the document, each
// entry optionally with a replace value that stands for it in a result.
// `DictionaryException` reports a dictionary that cannot be read. Looked up
// by name with `Project::GetDictionary`.
//
// The settings are inline here. Create, counting and the destructor are on
// the project side (platform/vyx/proj/dictionary.cc); the entries, their
// store and filter (GetRecord, GetFieldCount, GetRecSearch,
// CreateRecordFilter, GetHaveReplaceValues, GetReplaceValue) on the
// record-search side, in their own file under platform/vyx/proj. Tested in
// tests/framework and tests/platform/vyx/proj.
//
// Lifetime: reference counted; `Create()` hands out one reference and the
// project holds one on every dictionary it lists. A copy (member-wise, for
// the classes that derive from it) shares the prepared store.
#ifndef FRAMEWORK_DICTIONARY_H_
#define FRAMEWORK_DICTIONARY_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/exceptions.h"
#include "framework/record_filter.h"

namespace Vyx {

class Project;
class RecordSearch;

class DictionaryException : public BaseException {
 public:
  explicit DictionaryException(int32_t id) : BaseException(id) {}
  DictionaryException(int32_t id, const std::wstring& description) : BaseException(id, description) {}
  DictionaryException(const DictionaryException&) = default;
  DictionaryException& operator=(const DictionaryException&) = default;
  ~DictionaryException() override;
  std::wstring GetErrorDescription() override;
};

class Dictionary {
 public:
  // A new empty dictionary holding one reference for the caller. Defaults:
  // entry fields separated by " ", nothing removed, case ignored.
  static Dictionary* Create();
  virtual int32_t AddRefCount();
  // Drops one reference; the last destroys the dictionary. Returns the count left.
  virtual int32_t Release();

  const std::wstring& GetName() const { return m_Name; }
  void SetName(const std::wstring& name) { m_Name = name; }
  const std::wstring& GetDescription() const { return m_Description; }
  void SetDescription(const std::wstring& text) { m_Description = text; }
  // The entry file as stored in the project: absolute, or relative to the
  // project's folder. Empty for a dictionary whose entries were added in code.
  const std::wstring& GetFileName() const { return m_FileName; }
  void SetFileName(const std::wstring& file_name) { m_FileName = file_name; }
  // The project whose folder a relative entry file lies in; set by
  // Project::AddDictionary. Not owned; null outside a project (a relative
  // name is then taken from the working folder).
  Project* GetProject() const { return m_Project; }
  void SetProject(Project* project) { m_Project = project; }
  // Separates an entry's text from its replace value on a line of the entry
  // file.
  const std::wstring& GetReplaceSeparator() const { return m_ReplaceSeparator; }
  void SetReplaceSeparator(const std::wstring& separator) { m_ReplaceSeparator = separator; }
  // Each character separates two fields (words) of an entry.
  const std::wstring& GetDelimiterChars() const { return m_DelimiterChars; }
  void SetDelimiterChars(const std::wstring& chars) { m_DelimiterChars = chars; }
  const std::wstring& GetRemoveChars() const { return m_RemoveChars; }
  void SetRemoveChars(const std::wstring& chars) { m_RemoveChars = chars; }
  bool GetIgnoreCase() const { return m_IgnoreCase; }
  void SetIgnoreCase(bool value) { m_IgnoreCase = value; }

  // Entries held in memory (added in code, or read from the entry file), in
  // record-id order: entry i has record id i.
  unsigned GetEntryCount() const { return static_cast<unsigned>(m_Entries.size()); }
  const std::vector<std::wstring>& GetEntries() const { return m_Entries; }
  // Parallel to GetEntries: each entry's replace value (empty: none).
  const std::vector<std::wstring>& GetEntryReplaceValues() const { return m_ReplaceValues; }
  // Adds an entry; an empty replace value means the entry stands for itself.
  void AddEntry(const std::wstring& text, const std::wstring& replace_value = std::wstring()) {
    m_Entries.push_back(text);
    m_ReplaceValues.push_back(replace_value);
    if (!replace_value.empty()) m_HaveReplaceValues = true;
  }

  // --- Entries and their store (bodies on the record-search side). ---
  // The text of the entry with that record id.
  std::wstring GetRecord(int32_t record_id);
  // The number of fields (words) of that entry.
  int32_t GetFieldCount(int32_t record_id);
  // The dictionary's own prepared store, or null when it has no entries; not
  // owned by the caller.
  RecordSearch* GetRecSearch();
  // A new filter set up for the dictionary's entries; the caller releases it.
  RecordFilter* CreateRecordFilter();
  bool GetHaveReplaceValues();
  // The replace value of that entry (its own text when it has none).
  std::wstring GetReplaceValue(int32_t record_id);

 protected:
  Dictionary() = default;
  // Member-wise, except that a copy holds a reference count of its own.
  Dictionary(const Dictionary& other)
      : m_Name(other.m_Name),
        m_Description(other.m_Description),
        m_FileName(other.m_FileName),
        m_ReplaceSeparator(other.m_ReplaceSeparator),
        m_DelimiterChars(other.m_DelimiterChars),
        m_RemoveChars(other.m_RemoveChars),
        m_Entries(other.m_Entries),
        m_ReplaceValues(other.m_ReplaceValues),
        m_IgnoreCase(other.m_IgnoreCase),
        m_HaveReplaceValues(other.m_HaveReplaceValues),
        m_EntriesLoaded(other.m_EntriesLoaded),
        m_RecSearch(other.m_RecSearch),
        m_Project(other.m_Project) {}
  Dictionary& operator=(const Dictionary& other) {
    m_Name = other.m_Name;
    m_Description = other.m_Description;
    m_FileName = other.m_FileName;
    m_ReplaceSeparator = other.m_ReplaceSeparator;
    m_DelimiterChars = other.m_DelimiterChars;
    m_RemoveChars = other.m_RemoveChars;
    m_Entries = other.m_Entries;
    m_ReplaceValues = other.m_ReplaceValues;
    m_IgnoreCase = other.m_IgnoreCase;
    m_HaveReplaceValues = other.m_HaveReplaceValues;
    m_EntriesLoaded = other.m_EntriesLoaded;
    m_RecSearch = other.m_RecSearch;
    m_Project = other.m_Project;
    return *this;
  }
  virtual ~Dictionary();

 private:
  // Record-search side: reads the entry file once, and checks an entry index
  // (OutOfBoundsException 8 when it names no entry).
  void LoadEntries();
  void CheckEntry(int32_t record_id);

  std::wstring m_Name;
  std::wstring m_Description;
  std::wstring m_FileName;
  std::wstring m_ReplaceSeparator = L";";
  std::wstring m_DelimiterChars = L" ";
  std::wstring m_RemoveChars;
  std::vector<std::wstring> m_Entries;
  std::vector<std::wstring> m_ReplaceValues;
  int32_t m_RefCount = 0;
  bool m_IgnoreCase = true;
  bool m_HaveReplaceValues = false;
  bool m_EntriesLoaded = false;
  // The record-search side's prepared store, made on first use with a deleter
  // that releases it.
  std::shared_ptr<RecordSearch> m_RecSearch;
  Project* m_Project = nullptr;
};

}  // namespace Vyx

#endif  // FRAMEWORK_DICTIONARY_H_
