// The SQL side of a project database: `SQLDataTable` (one table of an SQL
// database file, its columns as `SQLTableField`s and its query object),
// `SQLQuery` (conditions and result columns, executed into an
// `SQLRecordSet` of `SQLRow`s of `SQLColumn`s). Bodies in VyxProj20_8
// (platform/vyx/proj/sql.cc) over SQLite. Tested in
// tests/platform/vyx/proj/sql_test.cc.
//
// Safety: the database file is opened read-only. Identifiers (table and
// column names) come only from the table's own columns and are quoted;
// values are always bound as parameters, never put into the SQL text; a
// custom where-text is refused. Every failure throws SQLDataTableException
// (the file or table cannot be read) or SQLQueryException (a query cannot be
// made or run), with SQLite's message as detail.
#ifndef FRAMEWORK_SQL_H_
#define FRAMEWORK_SQL_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/error_ids.h"
#include "framework/exceptions.h"

namespace Vyx {

class Project;
class SQLDataTable;
class SQLQuery;

// One column of an SQL table.
class SQLTableField {
 public:
  SQLTableField(const SQLTableField&) = default;
  SQLTableField& operator=(const SQLTableField&) = default;

  std::wstring GetFieldName() const;
  // The column's position in the table (0-based), -1 when not read from one.
  int32_t GetColumnIndex() const { return m_ColumnIndex; }
  // The column's declared type as SQLite reports it (may be empty).
  const std::wstring& GetDeclaredType() const { return m_DeclaredType; }

 protected:
  friend class SQLDataTable;
  SQLTableField() = default;
  ~SQLTableField() = default;

 private:
  int32_t m_ColumnIndex = -1;
  std::wstring m_Name;
  int32_t m_Flags = 0;  // 1 when the column is part of the primary key
  std::wstring m_DeclaredType;
};

// One value of a result row.
class SQLColumn {
 public:
  SQLColumn(const SQLColumn&) = default;
  SQLColumn& operator=(const SQLColumn&) = default;

  const std::wstring& GetColumnName() const { return m_Name; }
  // The value as text; an SQL NULL reads as an empty text.
  std::wstring GetColumnValue() const { return m_Value; }
  // Whether the value was SQL NULL.
  bool IsNull() const { return m_IsNull != 0; }

 protected:
  friend class SQLRow;
  friend class SQLQuery;
  SQLColumn() = default;
  ~SQLColumn() = default;

 private:
  std::wstring m_Name;
  std::wstring m_Value;
  int32_t m_IsNull = 0;
};

// One result row; owns its columns.
class SQLRow {
 public:
  SQLRow(const SQLRow&) = delete;
  SQLRow& operator=(const SQLRow&) = delete;

  const std::vector<SQLColumn*>& GetColumns() const { return m_Columns; }
  unsigned ItemCount() const { return static_cast<unsigned>(m_Columns.size()); }
  // Borrowed pointer; an index past the end throws OutOfBoundsException 8.
  SQLColumn* ItemByIndex(const int& index) const;
  // The column of that name (exact comparison), or null.
  SQLColumn* ItemByName(const std::wstring& name) const;

 protected:
  friend class SQLRecordSet;
  friend class SQLQuery;
  SQLRow() = default;
  ~SQLRow();

 private:
  std::wstring m_Key;  // kept for callers; no operation reads it
  std::vector<SQLColumn*> m_Columns;
  int32_t m_Index = 0;
  [[maybe_unused]] int32_t m_Reserved = 0;
};

// The rows of one executed query. Reference counted: ExecuteQuery hands out
// one reference, the caller releases it; the set owns its rows.
class SQLRecordSet {
 public:
  SQLRecordSet(const SQLRecordSet&) = delete;
  SQLRecordSet& operator=(const SQLRecordSet&) = delete;

  int32_t AddRefCount() { return ++m_RefCount; }
  // Drops one reference; the last destroys the set. Returns the count left.
  int32_t Release();

  const std::vector<SQLRow*>& GetRows() const { return m_Rows; }
  unsigned ItemCount() const { return static_cast<unsigned>(m_Rows.size()); }
  // Borrowed pointer; an index past the end throws OutOfBoundsException 8.
  SQLRow* ItemByIndex(const int& index) const;

 protected:
  friend class SQLQuery;
  SQLRecordSet() = default;
  ~SQLRecordSet();

 private:
  std::vector<SQLRow*> m_Rows;
  int32_t m_RefCount = 0;
};

// A query on one table: conditions and result columns are collected, then
// ExecuteQuery runs them once and clears them (also when it fails), so two
// queries in a row never mix.
class SQLQuery {
 public:
  // Comparison of a condition.
  enum OperatorType : int32_t {
    OperatorEqual = 1,
  };

  explicit SQLQuery(SQLDataTable* table = nullptr) : m_DataTable(table) {}
  SQLQuery(const SQLQuery&) = default;
  SQLQuery& operator=(const SQLQuery&) = default;

  SQLDataTable* GetDataTable() const { return m_DataTable; }
  void SetDataTable(SQLDataTable* table) { m_DataTable = table; }

  int GetSelectFieldsCount() const { return static_cast<int>(m_SelectFields.size()); }
  int GetOrderByFieldsCount() const { return static_cast<int>(m_OrderByFields.size()); }
  int GetWhereClausesCount() const { return static_cast<int>(m_WhereClauses.size()); }
  std::wstring GetCustomWhere() const { return m_CustomWhere; }
  // Only the empty text is accepted: a where-text written by a caller could
  // change what the query does. Anything else throws SQLQueryException.
  void SetCustomWhere(const std::wstring& text);
  // At most this many rows (0: no limit).
  int GetTopN() const { return m_TopN; }
  void SetTopN(int count) { m_TopN = count < 0 ? 0 : count; }
  bool GetDistinct() const { return m_Distinct; }
  std::wstring GetCountField() const { return m_CountField; }

  // Adds the condition "column <op> value". The field must be a column of
  // the query's table (from its GetTableField / GetFields); anything else
  // throws SQLQueryException.
  void AddConditionField(SQLTableField* field, OperatorType op, std::wstring value);
  // Adds a result column and makes the result distinct rows. Same check on
  // the field; adding a column twice keeps one.
  void AddDistinctResult(SQLTableField* field);
  // Runs the query and returns its rows (one reference for the caller). The
  // rows hold the result columns in the order they were added, or every
  // column of the table when none was added. Every failure (also a table
  // that cannot be read) throws SQLQueryException. Clears conditions and
  // results afterwards, also when it throws.
  SQLRecordSet* ExecuteQuery();
  // Clears conditions, results, limit and distinct flag.
  void Reset();

 private:
  struct WhereClause {
    std::wstring column;
    OperatorType op;
    std::wstring value;
  };

  void CheckField(const SQLTableField* field) const;

  SQLDataTable* m_DataTable;
  [[maybe_unused]] int32_t m_Reserved = 0;
  std::vector<std::wstring> m_SelectFields;
  std::vector<std::wstring> m_OrderByFields;
  std::vector<WhereClause> m_WhereClauses;
  std::wstring m_CustomWhere;
  int m_TopN = 0;
  bool m_Distinct = false;
  std::wstring m_CountField;
};

class SQLDataTable {
 public:
  enum eSQLConnectionType : int32_t {
    // No connection configured: the table cannot be read.
    SQLConnectionTypeNone = -200,
    // A SQLite database file; the connection string is its path, absolute
    // or relative to the project's folder.
    SQLConnectionTypeSQLite = 1,
  };

  SQLDataTable();
  // A copy reads the same table and has fields and a query object of its own.
  SQLDataTable(const SQLDataTable& other);
  SQLDataTable& operator=(const SQLDataTable& other);
  ~SQLDataTable();

  Project* GetProject() const { return m_Project; }
  void SetProject(Project* project) { m_Project = project; }
  eSQLConnectionType GetConnectionType() const { return m_ConnectionType; }
  void SetConnectionType(eSQLConnectionType type) { m_ConnectionType = type; }
  std::wstring GetConnectionString() const { return m_ConnectionString; }
  void SetConnectionString(const std::wstring& text) { m_ConnectionString = text; }
  const std::wstring& GetTableName() const { return m_TableName; }
  void SetTableName(const std::wstring& name) { m_TableName = name; }
  // The database file the connection string names, resolved against the
  // project's folder when relative.
  std::wstring GetFilePath() const;

  // The columns last read by ReadFields (empty before).
  const std::vector<SQLTableField*>& GetFields() const { return m_Fields; }
  // Reads the table's columns from the database file, replacing the list.
  // A missing file or table, or no connection, throws SQLDataTableException
  // and leaves the list as it was.
  void ReadFields();
  // The column of that name (exact comparison), reading the columns first
  // when none are known; null when the table has no such column.
  SQLTableField* GetTableField(const std::wstring& name);
  // The table's query object, owned by the table.
  SQLQuery* GetQuery() { return &m_Query; }

 private:
  void ClearFields();

  Project* m_Project = nullptr;
  std::wstring m_ConnectionString;
  eSQLConnectionType m_ConnectionType = SQLConnectionTypeNone;
  std::wstring m_TableName;
  std::vector<SQLTableField*> m_Fields;
  SQLQuery m_Query;
};

}  // namespace Vyx

#endif  // FRAMEWORK_SQL_H_
