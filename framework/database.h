// `Database`: a record source of the project that the database evaluator and
// the vendor locator look up by name (`Project::GetDatabase`). A database is
// either a delimited text file searched through the record search, or an SQL
// table (`GetSQLDataTable`, see sql.h). The settings are inline here.
//
// The bodies are split between two libraries' worth of work, both linked into
// VyxProj20_8: the project side (Create, counting, destructor, fields, path,
// SQL table; platform/vyx/proj/database.cc) and the record-search side
// (GetRecSearch, CreateTextReader, CreateRecordFilter, GetRecordData, Search,
// SplitRecordLine; in their own file under platform/vyx/proj). Tested in
// tests/framework and tests/platform/vyx/proj.
//
// Lifetime: reference counted. `Create()` hands out one reference; the
// project holds one on every database it lists. Copying is refused: a copy
// would release the SQL table twice.
#ifndef FRAMEWORK_DATABASE_H_
#define FRAMEWORK_DATABASE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/error_ids.h"
#include "framework/exceptions.h"
#include "framework/record_filter.h"

namespace Vyx {

class Project;
class RecordSearch;
class TextReader;
class ResItem;
class SQLDataTable;

// The record-search query type. Defined with its values by the record-search
// types (underlying type int32_t, as declared here).
enum eQueryType : int32_t;

// How a database field takes part in a search: only searchable fields are
// evaluated by the database evaluator.
enum eDatabaseFieldType : int32_t {
  eDatabaseFieldTypeSearchable = 0,
  // Stored with the record and returned, but not evaluated.
  eDatabaseFieldTypeInformation = 1,
};

// Told when a database's content changed (the project implements it).
class DatabaseChangeCallback {
 public:
  DatabaseChangeCallback() = default;
  DatabaseChangeCallback(const DatabaseChangeCallback&) = default;
  DatabaseChangeCallback& operator=(const DatabaseChangeCallback&) = default;
  virtual void DatabaseChanged(const std::wstring& database_name) = 0;

 protected:
  virtual ~DatabaseChangeCallback();
};

class Database {
 public:
  // A new empty text database holding one reference for the caller. Defaults:
  // delimiter ";", nothing removed, case ignored, quotes handled, no header
  // line, no fields, no SQL table.
  static Database* Create();
  virtual int32_t AddRefCount();
  // Drops one reference; the last destroys the database. Returns the count left.
  virtual int32_t Release();

  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  const std::wstring& GetName() const { return m_Name; }
  void SetName(const std::wstring& name) { m_Name = name; }
  const std::wstring& GetDescription() const { return m_Description; }
  void SetDescription(const std::wstring& text) { m_Description = text; }

  // The record file of a text database as stored in the project: absolute,
  // or relative to the project's folder. GetFilePath resolves it.
  const std::wstring& GetFileName() const { return m_FileName; }
  void SetFileName(const std::wstring& file_name) { m_FileName = file_name; }
  std::wstring GetFilePath() const;

  // Each character separates two fields of a record line; the first one
  // joins the fields of a query record line.
  std::wstring GetDelimiterChars() const { return m_DelimiterChars; }
  void SetDelimiterChars(const std::wstring& chars) { m_DelimiterChars = chars; }
  // Characters dropped from record words before they are searched.
  std::wstring GetRemoveChars() const { return m_RemoveChars; }
  void SetRemoveChars(const std::wstring& chars) { m_RemoveChars = chars; }
  bool GetIgnoreCase() const { return m_IgnoreCase; }
  void SetIgnoreCase(bool value) { m_IgnoreCase = value; }
  bool GetHandleQuotes() const { return m_HandleQuotes; }
  void SetHandleQuotes(bool value) { m_HandleQuotes = value; }
  // Whether the first line of the record file names the fields (it is then
  // not a record).
  bool GetHasHeaderLine() const { return m_HasHeaderLine; }
  void SetHasHeaderLine(bool value) { m_HasHeaderLine = value; }

  // The fields, in record order. Indexes past the end throw
  // OutOfBoundsException 8.
  unsigned GetFieldCount() const { return static_cast<unsigned>(m_FieldNames.size()); }
  std::wstring GetFieldName(unsigned index) const {
    CheckFieldIndex(index);
    return m_FieldNames[index];
  }
  eDatabaseFieldType GetFieldType(unsigned index) const {
    CheckFieldIndex(index);
    return m_FieldTypes[index];
  }
  void AddField(const std::wstring& name, eDatabaseFieldType type = eDatabaseFieldTypeSearchable) {
    m_FieldNames.push_back(name);
    m_FieldTypes.push_back(type);
  }
  void ClearFields() {
    m_FieldNames.clear();
    m_FieldTypes.clear();
  }

  unsigned GetSubstitutionPairCount() const {
    return static_cast<unsigned>(m_SubstitutionPairs.size());
  }
  const SubstitutionPairs& GetSubstitutionPairs() const { return m_SubstitutionPairs; }
  void AddSubstitutionPair(const SubstitutionPair& pair) { m_SubstitutionPairs.push_back(pair); }

  // The SQL table of an SQL database, or null for a text database. The
  // database owns the table; SetSQLDataTable destroys the one it held.
  SQLDataTable* GetSQLDataTable() const { return m_SQLDataTable.get(); }
  void SetSQLDataTable(std::unique_ptr<SQLDataTable> table);

  void SetDatabaseChangeCallback(DatabaseChangeCallback* callback) { m_ChangeCallback = callback; }
  // Tells the change callback, when one is set, that this database changed.
  void NotifyChanged() {
    if (m_ChangeCallback != nullptr) m_ChangeCallback->DatabaseChanged(m_Name);
  }

  // Records the last import skipped because they did not have the field count.
  int32_t GetInvalidRecordCount() const { return m_InvalidRecordCount; }

  // The owning project (not owned); null for a database outside a project.
  bool HasProject() const { return m_Project != nullptr; }
  Project* GetProject() const { return m_Project; }
  // Also the project of the database's SQL table.
  void SetProject(Project* project);

  // --- Record search (bodies on the record-search side). ---
  // The database's prepared search store, built on first use; owned by the
  // database, not by the caller.
  RecordSearch* GetRecSearch();
  // A new reader over the record file; the caller releases it.
  TextReader* CreateTextReader();
  // A new filter that splits record words as the search store does (the
  // database's substitutions, lower-casing when it ignores case); the caller
  // releases it.
  RecordFilter* CreateRecordFilter();
  // The field values of the record whose id is `record_index`.
  void GetRecordData(int32_t record_index, std::vector<std::wstring>& field_values);
  // Searches the words in the fields listed (field numbers); results best
  // first, at most `limit` of them.
  void Search(const std::vector<std::wstring>& words, const std::vector<uint8_t>& fields,
              eQueryType query_type, unsigned limit, std::vector<ResItem>& results);
  // Splits a record line into its fields with `field_filter` and each field
  // into words with `word_filter`; gives the words and, per word, the index
  // of its field.
  bool SplitRecordLine(const std::wstring& line, RecordFilter* field_filter,
                       RecordFilter* word_filter, std::vector<std::wstring>& words,
                       std::vector<int32_t>& field_indexes);

 protected:
  Database();
  virtual ~Database();

 private:
  void CheckFieldIndex(unsigned index) const {
    if (index >= m_FieldNames.size()) {
      throw OutOfBoundsException(ErrorId::kIndexOutOfRange, static_cast<int32_t>(index),
                                 static_cast<int32_t>(m_FieldNames.size()));
    }
  }

  std::wstring m_Name;
  std::wstring m_Description;
  std::wstring m_FileName;
  std::wstring m_DelimiterChars = L";";
  std::wstring m_RemoveChars;
  std::vector<std::wstring> m_FieldNames;
  std::vector<eDatabaseFieldType> m_FieldTypes;
  int32_t m_RefCount = 0;
  DatabaseChangeCallback* m_ChangeCallback = nullptr;
  SubstitutionPairs m_SubstitutionPairs;
  bool m_IgnoreCase = true;
  bool m_HandleQuotes = true;
  bool m_HasHeaderLine = false;
  int32_t m_InvalidRecordCount = 0;
  std::unique_ptr<SQLDataTable> m_SQLDataTable;
  Project* m_Project = nullptr;
  // The record-search side's prepared store, made on first use with a deleter
  // that releases it, so this header needs no complete RecordSearch.
  std::shared_ptr<RecordSearch> m_RecSearch;
};

}  // namespace Vyx

#endif  // FRAMEWORK_DATABASE_H_
