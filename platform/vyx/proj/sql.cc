// The SQL types over SQLite. Every SQLite failure becomes the framework's
// exception in one place (ThrowSQLite). The database file is opened
// read-only for each operation and closed again, so a table holds no
// connection between calls and copies share nothing.
#include "framework/sql.h"

#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <utility>

#include "framework/project.h"
#include "platform/vyx/base/file_path.h"
#include "platform/vyx/base/xml_text.h"
#include "platform/vyx/proj/project_path.h"

namespace Vyx {

namespace {

// Connection and Statement serve both reading columns and running queries, so each caller passes
// the kind that decides which framework exception its failures become.
enum class FailureKind { kTable, kQuery };

[[noreturn]] void Throw(FailureKind kind, const std::wstring& description,
                        const std::wstring& detail) {
  if (kind == FailureKind::kTable) {
    throw SQLDataTableException(ErrorId::kSQLTable, description, detail);
  }
  throw SQLQueryException(ErrorId::kSQLQuery, description, detail);
}

// Call this before any other SQLite call on the same handle: sqlite3_errmsg describes the latest
// failure, and its text belongs to the connection. It is converted here, before unwinding closes
// that connection. A null handle means SQLite could not allocate one.
[[noreturn]] void ThrowSQLite(FailureKind kind, const std::wstring& description, sqlite3* db) {
  const char* message = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
  Throw(kind, description, Utf8ToWide(reinterpret_cast<const unsigned char*>(message)));
}

// An SQL identifier in double quotes, inner quotes doubled.
std::string QuoteIdentifier(const std::wstring& name) {
  std::string quoted = "\"";
  // Working on UTF-8 bytes is enough, because the quote byte never occurs inside a multi-byte
  // character. The name a"b becomes "a""b".
  for (char c : WideToUtf8(name)) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

// The text must be fetched before the byte count: sqlite3_column_text may convert a number to
// UTF-8, and sqlite3_column_bytes then gives the length of that converted text. The pointer lasts
// only until the next step or finalize, so the text is converted at once.
std::wstring ColumnText(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  return Utf8ToWide(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

// A read-only connection to the table's file, closed when it goes.
class Connection {
 public:
  // Table settings are checked before SQLite is touched, so these failures carry an empty detail
  // and leave nothing to close.
  Connection(const SQLDataTable& table, FailureKind kind) {
    if (table.GetConnectionType() != SQLDataTable::SQLConnectionTypeSQLite) {
      Throw(kind, L"SQL table \"" + table.GetTableName() + L"\" has no SQLite connection", L"");
    }
    const std::wstring path = table.GetFilePath();
    if (path.empty()) Throw(kind, L"SQL table \"" + table.GetTableName() + L"\" has no file", L"");
    const std::string native = NativePath(path);
    // No SQLITE_OPEN_URI, and the path never starts with "file:" (it is
    // absolute or starts with the project folder or "./"), so the text can
    // only name a file and never ask for a writable mode.
    const int rc = sqlite3_open_v2(native.c_str(), &m_Db, SQLITE_OPEN_READONLY, nullptr);
    // A failed open usually still yields a handle that holds the message. The destructor does not
    // run when a constructor throws, so the handle is closed here, after its message has been
    // copied. Closing a null handle does nothing.
    if (rc != SQLITE_OK) {
      const std::wstring detail =
          m_Db != nullptr ? Utf8ToWide(reinterpret_cast<const unsigned char*>(sqlite3_errmsg(m_Db)))
                          : L"out of memory";
      sqlite3_close(m_Db);
      m_Db = nullptr;
      Throw(kind, L"SQL database file cannot be opened: " + path, detail);
    }
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { sqlite3_close(m_Db); }

  sqlite3* Get() const { return m_Db; }

 private:
  sqlite3* m_Db = nullptr;
};

// Owns one prepared statement. Declare it after its Connection so that it is destroyed first:
// sqlite3_close refuses to close a connection that still has unfinalized statements.
class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql, FailureKind kind, const std::wstring& what) {
    // When preparing fails, SQLite leaves the statement pointer null, so the throw has nothing to
    // finalize.
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &m_Statement, nullptr) !=
        SQLITE_OK) {
      ThrowSQLite(kind, what, db);
    }
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(m_Statement); }

  sqlite3_stmt* Get() const { return m_Statement; }

 private:
  sqlite3_stmt* m_Statement = nullptr;
};

}  // namespace

// --- SQLTableField, SQLColumn, SQLRow, SQLRecordSet ---

std::wstring SQLTableField::GetFieldName() const { return m_Name; }

// The row owns its columns, so pointers from ItemByIndex and ItemByName end with the row, and the
// row ends with its record set.
SQLRow::~SQLRow() {
  for (SQLColumn* column : m_Columns) delete column;
}

SQLColumn* SQLRow::ItemByIndex(const int& index) const {
  // Indexes start at 0: with three columns, 0 to 2 are accepted, while -1 and 3 throw.
  if (index < 0 || static_cast<size_t>(index) >= m_Columns.size()) {
    throw OutOfBoundsException(ErrorId::kIndexOutOfRange, index,
                               static_cast<int32_t>(m_Columns.size()));
  }
  return m_Columns[static_cast<size_t>(index)];
}

// Names are compared exactly, including case. An unknown name gives null, whereas a bad index
// throws.
SQLColumn* SQLRow::ItemByName(const std::wstring& name) const {
  for (SQLColumn* column : m_Columns) {
    if (column->m_Name == name) return column;
  }
  return nullptr;
}

SQLRecordSet::~SQLRecordSet() {
  for (SQLRow* row : m_Rows) delete row;
}

// The count is copied to a local because the member is gone after "delete this". The set must
// therefore live on the heap and not be used once its last reference is released.
int32_t SQLRecordSet::Release() {
  const int32_t count = --m_RefCount;
  if (count <= 0) delete this;
  return count;
}

SQLRow* SQLRecordSet::ItemByIndex(const int& index) const {
  if (index < 0 || static_cast<size_t>(index) >= m_Rows.size()) {
    throw OutOfBoundsException(ErrorId::kIndexOutOfRange, index,
                               static_cast<int32_t>(m_Rows.size()));
  }
  return m_Rows[static_cast<size_t>(index)];
}

// --- SQLDataTable ---

SQLDataTable::SQLDataTable() : m_Query(this) {}

SQLDataTable::SQLDataTable(const SQLDataTable& other)
    : m_Project(other.m_Project),
      m_ConnectionString(other.m_ConnectionString),
      m_ConnectionType(other.m_ConnectionType),
      m_TableName(other.m_TableName),
      m_Query(other.m_Query) {
  // The copied query must work on this table, not on the one it was copied from. The fields below
  // are cloned because each table deletes its own.
  m_Query.SetDataTable(this);
  for (const SQLTableField* field : other.m_Fields) m_Fields.push_back(new SQLTableField(*field));
}

SQLDataTable& SQLDataTable::operator=(const SQLDataTable& other) {
  if (this == &other) return *this;
  // The new list is built before the old one is freed, so an allocation that fails while copying
  // leaves this table's fields as they were.
  std::vector<SQLTableField*> fields;
  fields.reserve(other.m_Fields.size());
  for (const SQLTableField* field : other.m_Fields) fields.push_back(new SQLTableField(*field));
  ClearFields();
  m_Fields = std::move(fields);
  m_Project = other.m_Project;
  m_ConnectionString = other.m_ConnectionString;
  m_ConnectionType = other.m_ConnectionType;
  m_TableName = other.m_TableName;
  m_Query = other.m_Query;
  m_Query.SetDataTable(this);
  return *this;
}

SQLDataTable::~SQLDataTable() { ClearFields(); }

// Field pointers handed out earlier are invalid after this. Conditions and selections already
// added to the query survive, since they keep column names rather than pointers.
void SQLDataTable::ClearFields() {
  for (SQLTableField* field : m_Fields) delete field;
  m_Fields.clear();
}

std::wstring SQLDataTable::GetFilePath() const {
  // An empty string stays empty so that Connection can report a missing file; resolving it would
  // yield a folder instead. With no project, "data.db" becomes "./data.db".
  if (m_ConnectionString.empty()) return std::wstring();
  return ResolveProjectPath(m_Project, m_ConnectionString);
}

// Replaces the cached columns with those in the file, in column order. If anything throws, the
// previous list stays in place.
void SQLDataTable::ReadFields() {
  Connection connection(*this, FailureKind::kTable);
  // The table name is bound as a value, never put into the SQL text.
  Statement statement(connection.Get(),
                      "SELECT cid, name, type, pk FROM pragma_table_info(?1) ORDER BY cid",
                      FailureKind::kTable, L"SQL table columns cannot be read");
  const std::string table = WideToUtf8(m_TableName);
  sqlite3_bind_text(statement.Get(), 1, table.c_str(), static_cast<int>(table.size()),
                    SQLITE_TRANSIENT);
  std::vector<SQLTableField*> fields;
  int rc;
  try {
    while ((rc = sqlite3_step(statement.Get())) == SQLITE_ROW) {
      auto* field = new SQLTableField();
      // The field joins the list before it is filled, so the catch block frees it if a text
      // conversion throws.
      fields.push_back(field);
      field->m_ColumnIndex = sqlite3_column_int(statement.Get(), 0);
      field->m_Name = ColumnText(statement.Get(), 1);
      field->m_DeclaredType = ColumnText(statement.Get(), 2);
      // SQLite reports the position within the primary key, or 0 for other columns. In a
      // two-column key the values 1 and 2 both become flag 1.
      field->m_Flags = sqlite3_column_int(statement.Get(), 3) != 0 ? 1 : 0;
    }
    if (rc != SQLITE_DONE) {
      ThrowSQLite(FailureKind::kTable, L"SQL table columns cannot be read", connection.Get());
    }
    if (fields.empty()) {
      Throw(FailureKind::kTable, L"SQL table does not exist: " + m_TableName, GetFilePath());
    }
  } catch (...) {
    for (SQLTableField* field : fields) delete field;
    throw;
  }
  ClearFields();
  m_Fields = std::move(fields);
}

SQLTableField* SQLDataTable::GetTableField(const std::wstring& name) {
  // An empty list means the columns were not read yet, so the first lookup opens the file and may
  // throw. Later lookups use the cached list.
  if (m_Fields.empty()) ReadFields();
  for (SQLTableField* field : m_Fields) {
    if (field->m_Name == name) return field;
  }
  return nullptr;
}

// --- SQLQuery ---

void SQLQuery::SetCustomWhere(const std::wstring& text) {
  if (!text.empty()) {
    throw SQLQueryException(ErrorId::kSQLQuery,
                            L"A custom where-text is not accepted; use conditions on fields", text);
  }
  m_CustomWhere.clear();
}

void SQLQuery::CheckField(const SQLTableField* field) const {
  if (m_DataTable == nullptr) {
    throw SQLQueryException(ErrorId::kSQLQuery, L"SQL query without a table", L"");
  }
  if (field == nullptr) {
    throw SQLQueryException(ErrorId::kSQLQuery, L"SQL query field missing",
                            L"table " + m_DataTable->GetTableName());
  }
  const std::vector<SQLTableField*>& fields = m_DataTable->GetFields();
  // The comparison is by pointer, not by name: a field of another table is refused even when its
  // name matches.
  if (std::find(fields.begin(), fields.end(), field) == fields.end()) {
    throw SQLQueryException(ErrorId::kSQLQuery, L"SQL query field is not a column of the table",
                            field->GetFieldName() + L" / " + m_DataTable->GetTableName());
  }
}

// Conditions add up and are joined with AND. The value is later bound as text, so the column's
// affinity in SQLite decides whether "5" matches a stored number 5.
void SQLQuery::AddConditionField(SQLTableField* field, OperatorType op, std::wstring value) {
  CheckField(field);
  if (op != OperatorEqual) {
    throw SQLQueryException(ErrorId::kSQLQuery, L"SQL condition operator not supported",
                            std::to_wstring(static_cast<int32_t>(op)));
  }
  m_WhereClauses.push_back(WhereClause{field->GetFieldName(), op, std::move(value)});
}

// DISTINCT covers the whole selected row, not one column. Adding A, B and A again selects A, B
// once each, in that order.
void SQLQuery::AddDistinctResult(SQLTableField* field) {
  CheckField(field);
  m_Distinct = true;
  const std::wstring name = field->GetFieldName();
  if (std::find(m_SelectFields.begin(), m_SelectFields.end(), name) == m_SelectFields.end()) {
    m_SelectFields.push_back(name);
  }
}

// The table link is kept, so the query can be filled again straight away.
void SQLQuery::Reset() {
  m_SelectFields.clear();
  m_OrderByFields.clear();
  m_WhereClauses.clear();
  m_CustomWhere.clear();
  m_CountField.clear();
  m_TopN = 0;
  m_Distinct = false;
}

// Returns a record set holding one reference, which the caller gives back with Release. Conditions
// are used up even when the call throws, so a retry must add them again.
SQLRecordSet* SQLQuery::ExecuteQuery() {
  // Whatever happens below, the next query starts from nothing.
  struct ResetOnExit {
    SQLQuery* query;
    ~ResetOnExit() { query->Reset(); }
  } reset_on_exit{this};

  if (m_DataTable == nullptr) {
    throw SQLQueryException(ErrorId::kSQLQuery, L"SQL query without a table", L"");
  }
  if (!m_CustomWhere.empty()) {
    throw SQLQueryException(ErrorId::kSQLQuery, L"A custom where-text is not accepted",
                            m_CustomWhere);
  }
  if (m_DataTable->GetFields().empty()) {
    try {
      m_DataTable->ReadFields();
    } catch (SQLDataTableException& error) {
      // Callers of a query see only the query exception for a failed column read, with the
      // description and detail carried over.
      throw SQLQueryException(ErrorId::kSQLQuery, error.GetDescription(), error.GetDetail());
    }
  }
  // This list both builds the SELECT and names the results by position, so its order must not
  // change in between. With nothing selected, it holds every column of the table.
  std::vector<std::wstring> columns = m_SelectFields;
  if (columns.empty()) {
    for (const SQLTableField* field : m_DataTable->GetFields()) columns.push_back(field->GetFieldName());
  }

  // Names are quoted into the text, values become numbered parameters. Two conditions and a top
  // count of 5 give: SELECT "a" FROM "t" WHERE "b" = ?1 AND "c" = ?2 LIMIT 5.
  std::string sql = m_Distinct ? "SELECT DISTINCT " : "SELECT ";
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) sql += ", ";
    sql += QuoteIdentifier(columns[i]);
  }
  sql += " FROM " + QuoteIdentifier(m_DataTable->GetTableName());
  for (size_t i = 0; i < m_WhereClauses.size(); ++i) {
    sql += i == 0 ? " WHERE " : " AND ";
    sql += QuoteIdentifier(m_WhereClauses[i].column) + " = ?" + std::to_string(i + 1);
  }
  // Zero or a negative count means no limit.
  if (m_TopN > 0) sql += " LIMIT " + std::to_string(m_TopN);

  Connection connection(*m_DataTable, FailureKind::kQuery);
  Statement statement(connection.Get(), sql, FailureKind::kQuery, L"SQL query cannot be prepared");
  for (size_t i = 0; i < m_WhereClauses.size(); ++i) {
    const std::string value = WideToUtf8(m_WhereClauses[i].value);
    // SQLite numbers parameters from 1, so clause 0 binds ?1, matching the text built above.
    // SQLITE_TRANSIENT makes SQLite copy the value, which goes out of scope after each pass.
    if (sqlite3_bind_text(statement.Get(), static_cast<int>(i + 1), value.c_str(),
                          static_cast<int>(value.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
      ThrowSQLite(FailureKind::kQuery, L"SQL query value cannot be bound", connection.Get());
    }
  }

  auto* records = new SQLRecordSet();
  records->AddRefCount();
  try {
    int rc;
    while ((rc = sqlite3_step(statement.Get())) == SQLITE_ROW) {
      auto* row = new SQLRow();
      row->m_Index = static_cast<int32_t>(records->m_Rows.size());
      // Rows and columns are attached to their owner before being filled, so the Release in the
      // catch block also frees a half-built row.
      records->m_Rows.push_back(row);
      for (size_t c = 0; c < columns.size(); ++c) {
        auto* column = new SQLColumn();
        row->m_Columns.push_back(column);
        column->m_Name = columns[c];
        // The type is asked before the text is read, because a conversion would make it
        // unreliable. The null flag keeps NULL apart from an empty text.
        if (sqlite3_column_type(statement.Get(), static_cast<int>(c)) == SQLITE_NULL) {
          column->m_IsNull = 1;
        } else {
          column->m_Value = ColumnText(statement.Get(), static_cast<int>(c));
        }
      }
    }
    // Any other ending, such as a locked or damaged file, throws, so a partial result is never
    // returned as complete.
    if (rc != SQLITE_DONE) ThrowSQLite(FailureKind::kQuery, L"SQL query failed", connection.Get());
  } catch (...) {
    records->Release();
    throw;
  }
  // The values are copies, so the set stays usable after the statement and connection close on
  // return.
  return records;
}

}  // namespace Vyx
