// Tests of the SQL tables over SQLite: distinct results for a condition,
// values that try to change the SQL, queries in a row, and missing files,
// tables and columns.
#include "framework/sql.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "framework/database.h"
#include "framework/error_ids.h"
#include "framework/exceptions.h"
#include "framework/project.h"

namespace Vyx {
namespace {

namespace fs = std::filesystem;

// Runs SQLDataTable and its SQLQuery against a real SQLite file that is built anew for each test.
// The fixture fills and counts that file through the SQLite API itself, so the checks don't depend
// on the code under test. Data flows from a table's fields into that table's query as conditions
// or result columns, then through ExecuteQuery into a record set, which the test must release.
// Executing a query also empties it, whether it succeeds or throws, so the order of Add and
// Execute calls matters in every test that reuses one.
class SQLTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together keep tests that run at the same time in different
    // processes out of each other's files.
    m_Folder = fs::temp_directory_path() /
               ("vyx_sql_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by an earlier run with the same process id would still hold the tables, and
    // CREATE TABLE would fail.
    fs::remove_all(m_Folder);
    fs::create_directories(m_Folder);
    m_File = m_Folder / "orders.db";
    // The first two orders differ only in Amount, so they become one row once Amount is left out
    // of a distinct result. The second table's name is Odd "Name" with its quotes; SQL doubles
    // them inside a quoted identifier.
    Exec(
        "CREATE TABLE Orders (PONumber TEXT, VendorId TEXT, CompanyCode TEXT, Amount INTEGER);"
        "INSERT INTO Orders VALUES ('4711', 'V-1', 'C1', 10);"
        "INSERT INTO Orders VALUES ('4711', 'V-1', 'C1', 20);"
        "INSERT INTO Orders VALUES ('4711', 'V-2', 'C1', 30);"
        "INSERT INTO Orders VALUES ('4712', 'V-3', NULL, 40);"
        "CREATE TABLE \"Odd \"\"Name\"\"\" (\"Key Column\" TEXT);"
        "INSERT INTO \"Odd \"\"Name\"\"\" VALUES ('k');");
    m_Table.SetConnectionType(SQLDataTable::SQLConnectionTypeSQLite);
    m_Table.SetConnectionString(m_File.wstring());
    m_Table.SetTableName(L"Orders");
  }
  void TearDown() override { fs::remove_all(m_Folder); }

  // ASSERT_EQ needs a void function and returns from this one only; the caller carries on after a
  // failed open.
  void Exec(const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(m_File.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    // The message is streamed only when the check fails; on success error stays null, which
    // sqlite3_free accepts.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
    sqlite3_free(error);
    sqlite3_close(db);
  }

  // Counts over a connection of its own, so it sees what is really in the file. The result is -1
  // when the query gives no row, for example because the table is gone, which keeps that case
  // apart from an empty table's 0.
  int RowCount() {
    sqlite3* db = nullptr;
    sqlite3_open(m_File.c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM Orders", -1, &statement, nullptr);
    int count = -1;
    if (sqlite3_step(statement) == SQLITE_ROW) count = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return count;
  }

  // The values of `column` in the record set, which the caller releases here.
  static std::multiset<std::wstring> Values(SQLRecordSet* records, const std::wstring& column) {
    // A multiset ignores row order, which SQL leaves open without ORDER BY, but still counts equal
    // values one by one.
    std::multiset<std::wstring> values;
    for (unsigned i = 0; i < records->ItemCount(); ++i) {
      SQLColumn* value = records->ItemByIndex(static_cast<int>(i))->ItemByName(column);
      // This function returns a value, so the fatal ASSERT macros can't be used here; the test
      // goes on and the next line has to skip the null.
      EXPECT_NE(value, nullptr) << "column " << std::string(column.begin(), column.end());
      if (value != nullptr) values.insert(value->GetColumnValue());
    }
    // The set holds its own strings and outlives the record set. Callers finish with rows and
    // columns before they call Values.
    records->Release();
    return values;
  }

  fs::path m_Folder;
  fs::path m_File;
  SQLDataTable m_Table;
};

TEST_F(SQLTest, ReadFieldsGivesTheTablesOwnColumns) {
  m_Table.ReadFields();
  ASSERT_EQ(m_Table.GetFields().size(), 4u);
  EXPECT_EQ(m_Table.GetFields()[0]->GetFieldName(), L"PONumber");
  // Column indexes count from 0, so Amount, the fourth column, has index 3.
  EXPECT_EQ(m_Table.GetFields()[3]->GetColumnIndex(), 3);
  EXPECT_EQ(m_Table.GetFields()[3]->GetDeclaredType(), L"INTEGER");
  EXPECT_NE(m_Table.GetTableField(L"VendorId"), nullptr);
  EXPECT_EQ(m_Table.GetTableField(L"vendorid"), nullptr);  // exact names only
  EXPECT_EQ(m_Table.GetTableField(L"Missing"), nullptr);
}

TEST_F(SQLTest, DistinctResultsForACondition) {
  SQLQuery* query = m_Table.GetQuery();
  // The condition is added between the result columns to show that the two kinds of calls may mix;
  // only the order among the results decides the column order.
  query->AddDistinctResult(m_Table.GetTableField(L"CompanyCode"));
  query->AddConditionField(m_Table.GetTableField(L"PONumber"), SQLQuery::OperatorEqual, L"4711");
  query->AddDistinctResult(m_Table.GetTableField(L"VendorId"));
  query->AddDistinctResult(m_Table.GetTableField(L"PONumber"));
  SQLRecordSet* records = query->ExecuteQuery();
  ASSERT_EQ(records->ItemCount(), 2u);  // (V-1, C1) twice in the table, once here
  SQLRow* row = records->ItemByIndex(0);
  EXPECT_EQ(row->ItemCount(), 3u);
  EXPECT_EQ(row->ItemByIndex(0)->GetColumnName(), L"CompanyCode");  // in the order added
  EXPECT_EQ(row->ItemByName(L"Amount"), nullptr);
  // A row of three columns has the indexes 0 to 2, so 3 is the first one refused.
  EXPECT_THROW(row->ItemByIndex(3), OutOfBoundsException);
  EXPECT_THROW(records->ItemByIndex(2), OutOfBoundsException);
  EXPECT_THROW(records->ItemByIndex(-1), OutOfBoundsException);
  EXPECT_EQ(Values(records, L"VendorId"), (std::multiset<std::wstring>{L"V-1", L"V-2"}));

  // A number column compared with a text value, and an SQL NULL read as text.
  query->AddConditionField(m_Table.GetTableField(L"Amount"), SQLQuery::OperatorEqual, L"40");
  // The first execution emptied the query, so Amount is now the only condition. Had PONumber =
  // 4711 stayed, nothing would match, since those rows hold 10, 20 and 30. With no result column
  // added, the row comes back with every column.
  records = query->ExecuteQuery();
  ASSERT_EQ(records->ItemCount(), 1u);
  SQLColumn* code = records->ItemByIndex(0)->ItemByName(L"CompanyCode");
  // An SQL NULL reads as empty text, so only IsNull shows that the column had no value.
  EXPECT_TRUE(code->IsNull());
  EXPECT_EQ(code->GetColumnValue(), L"");
  EXPECT_EQ(Values(records, L"VendorId"), (std::multiset<std::wstring>{L"V-3"}));
}

TEST_F(SQLTest, ValuesThatTryToChangeTheQueryFindNothingAndChangeNothing) {
  // Pasted into the SQL, these texts would end the literal with a single quote, start a second
  // statement, end a double-quoted literal, or append another SELECT. Taken as plain values they
  // equal no PONumber.
  const wchar_t* attempts[] = {
      L"4711' OR '1'='1",
      L"x'; DROP TABLE Orders; --",
      L"4711\" OR \"1\"=\"1",
      L"' UNION SELECT name, name, name FROM sqlite_master --",
  };
  for (const wchar_t* attempt : attempts) {
    SCOPED_TRACE(attempt);
    SQLQuery* query = m_Table.GetQuery();
    query->AddConditionField(m_Table.GetTableField(L"PONumber"), SQLQuery::OperatorEqual, attempt);
    query->AddDistinctResult(m_Table.GetTableField(L"VendorId"));
    SQLRecordSet* records = query->ExecuteQuery();
    EXPECT_EQ(records->ItemCount(), 0u);
    records->Release();
    // Had DROP TABLE run, the count could not be prepared and RowCount would give -1 instead of 4.
    EXPECT_EQ(RowCount(), 4);
  }
  EXPECT_THROW(m_Table.GetQuery()->SetCustomWhere(L"1=1"), SQLQueryException);
  // The refused text must not be kept, or a later execution could still pick it up.
  EXPECT_TRUE(m_Table.GetQuery()->GetCustomWhere().empty());
  m_Table.GetQuery()->SetCustomWhere(L"");  // the empty text is accepted
}

TEST_F(SQLTest, QueriesInARowDoNotMix) {
  SQLQuery* query = m_Table.GetQuery();
  query->AddConditionField(m_Table.GetTableField(L"PONumber"), SQLQuery::OperatorEqual, L"4712");
  query->AddDistinctResult(m_Table.GetTableField(L"VendorId"));
  EXPECT_EQ(Values(query->ExecuteQuery(), L"VendorId"), (std::multiset<std::wstring>{L"V-3"}));
  EXPECT_EQ(query->GetWhereClausesCount(), 0);
  EXPECT_EQ(query->GetSelectFieldsCount(), 0);
  // A distinct flag left set would not show in the next query, because all four rows differ in
  // Amount; hence the direct check.
  EXPECT_FALSE(query->GetDistinct());

  // No condition and no result column now: every row with every column.
  SQLRecordSet* all = query->ExecuteQuery();
  ASSERT_EQ(all->ItemCount(), 4u);
  EXPECT_EQ(all->ItemByIndex(0)->ItemCount(), 4u);
  all->Release();

  // A failing query is cleared as well.
  query->AddConditionField(m_Table.GetTableField(L"PONumber"), SQLQuery::OperatorEqual, L"4711");
  // The refused call must throw by itself; the valid condition added before it is what the failing
  // execution below has to clear.
  EXPECT_THROW(query->AddConditionField(m_Table.GetTableField(L"PONumber"),
                                        static_cast<SQLQuery::OperatorType>(9), L"1"),
               SQLQueryException);
  // The file is moved only after the condition is added, so that the failure comes from
  // ExecuteQuery and not from the field lookup.
  fs::path moved = m_Folder / "moved.db";
  fs::rename(m_File, moved);
  EXPECT_THROW(query->ExecuteQuery(), SQLQueryException);
  EXPECT_EQ(query->GetWhereClausesCount(), 0);
  fs::rename(moved, m_File);
  // Four rows show that the same table works again and that the old condition is gone; with 4711
  // still set there would be three.
  EXPECT_EQ(Values(query->ExecuteQuery(), L"PONumber").size(), 4u);
}

TEST_F(SQLTest, FieldsOfOtherTablesAndNullFieldsAreRefused) {
  SQLDataTable other;
  other.SetConnectionType(SQLDataTable::SQLConnectionTypeSQLite);
  other.SetConnectionString(m_File.wstring());
  // The name is given as it is, with single quotes marks around nothing and no doubling; quoting
  // it for SQL is left to the table.
  other.SetTableName(L"Odd \"Name\"");
  // No ReadFields call comes first, so the lookup has to load the columns itself.
  SQLTableField* foreign = other.GetTableField(L"Key Column");  // quoted identifiers work
  ASSERT_NE(foreign, nullptr);
  EXPECT_EQ(Values(other.GetQuery()->ExecuteQuery(), L"Key Column"),
            (std::multiset<std::wstring>{L"k"}));

  m_Table.ReadFields();
  EXPECT_THROW(m_Table.GetQuery()->AddDistinctResult(foreign), SQLQueryException);
  EXPECT_THROW(m_Table.GetQuery()->AddConditionField(nullptr, SQLQuery::OperatorEqual, L"1"),
               SQLQueryException);
  EXPECT_EQ(m_Table.GetQuery()->GetSelectFieldsCount(), 0);

  // A copy has fields of its own: the original's are foreign to it.
  SQLDataTable copy(m_Table);
  // The copied table needs a query that points back to the copy; one still tied to the original
  // would accept the wrong table's fields.
  EXPECT_EQ(copy.GetQuery()->GetDataTable(), &copy);
  EXPECT_THROW(copy.GetQuery()->AddDistinctResult(m_Table.GetTableField(L"VendorId")),
               SQLQueryException);
  copy.GetQuery()->AddDistinctResult(copy.GetTableField(L"VendorId"));
  // Four rows hold three different vendors, as V-1 occurs twice.
  EXPECT_EQ(Values(copy.GetQuery()->ExecuteQuery(), L"VendorId").size(), 3u);
}

TEST_F(SQLTest, MissingFileTableOrConnectionThrows) {
  struct Row {
    const char* name;
    SQLDataTable::eSQLConnectionType type;
    std::wstring connection;
    std::wstring table;
  };
  // Each row spoils one setting and keeps the others valid, so the exception can be traced to that
  // setting.
  const Row rows[] = {
      {"missing file", SQLDataTable::SQLConnectionTypeSQLite, (m_Folder / "none.db").wstring(),
       L"Orders"},
      {"missing table", SQLDataTable::SQLConnectionTypeSQLite, m_File.wstring(), L"Invoices"},
      {"no connection", SQLDataTable::SQLConnectionTypeNone, m_File.wstring(), L"Orders"},
      {"empty connection", SQLDataTable::SQLConnectionTypeSQLite, L"", L"Orders"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SQLDataTable table;
    table.SetConnectionType(row.type);
    table.SetConnectionString(row.connection);
    table.SetTableName(row.table);
    try {
      table.ReadFields();
      // ADD_FAILURE lets the loop go on to the remaining rows, where FAIL would leave the test.
      ADD_FAILURE() << "no exception";
    } catch (SQLDataTableException& error) {
      EXPECT_EQ(error.GetErrorId(), ErrorId::kSQLTable);
      EXPECT_FALSE(error.GetErrorDescription().empty());
    }
    // The same fault surfaces as the query's exception type when it is met through ExecuteQuery.
    EXPECT_THROW(table.GetQuery()->ExecuteQuery(), SQLQueryException);
  }
  EXPECT_FALSE(fs::exists(m_Folder / "none.db"));  // read-only: nothing is created
}

TEST_F(SQLTest, RelativeConnectionIsFoundInTheProjectFolder) {
  Project* project = Project::Create();
  project->SetProjectPath(m_Folder.wstring());
  Database* database = Database::Create();
  database->SetName(L"Orders");
  auto table = std::make_unique<SQLDataTable>();
  table->SetConnectionType(SQLDataTable::SQLConnectionTypeSQLite);
  table->SetConnectionString(L"orders.db");
  table->SetTableName(L"Orders");
  // The table is moved into the database, so from here on it is reached through GetSQLDataTable.
  database->SetSQLDataTable(std::move(table));
  project->AddDatabase(database);
  // The project keeps the database alive after this reference is given up; the lookup below
  // depends on it.
  database->Release();

  SQLDataTable* found = project->GetDatabase(L"Orders")->GetSQLDataTable();
  EXPECT_EQ(found->GetProject(), project);
  // The relative name orders.db is joined to the project path rather than left to the working
  // directory of the process.
  EXPECT_EQ(found->GetFilePath(), (m_Folder / "orders.db").wstring());
  found->GetQuery()->AddDistinctResult(found->GetTableField(L"PONumber"));
  EXPECT_EQ(Values(found->GetQuery()->ExecuteQuery(), L"PONumber").size(), 2u);
  // The table found above belongs to the project's database, so it is not used after this call.
  project->Release();
}

}  // namespace
}  // namespace Vyx
