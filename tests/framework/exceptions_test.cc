// The exception family: ids, members and texts through copy and assignment,
// and that every class is caught by type across the library boundary.
#include "framework/exceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/error_ids.h"

namespace Vyx {
namespace {

TEST(BaseExceptionTest, KeepsIdAndTextThroughCopyAndAssignment) {
  const BaseException original(ErrorId::kGeneralFailure,
                               L"GetInputLocator not supported for this locator method.");
  BaseException copy(original);
  // Starts with another id and no text, so the values checked below can have come from the
  // assignment alone.
  BaseException assigned(1);
  assigned = original;
  for (BaseException* e : {&copy, &assigned}) {
    EXPECT_EQ(e->GetErrorId(), 17);
    EXPECT_EQ(e->GetDescription(), L"GetInputLocator not supported for this locator method.");
    EXPECT_NE(e->GetErrorDescription().find(L"GetInputLocator not supported"), std::wstring::npos);
    // The id is part of the combined text, while GetDescription returns the text exactly as it was
    // passed in.
    EXPECT_NE(e->GetErrorDescription().find(L"17"), std::wstring::npos);
  }
}

TEST(BaseExceptionTest, DescriptionIsNeverUsedAsAFormat) {
  // Passed to a printf-style function as the format, %s and %d would read arguments that do not
  // exist and %n would write through one. The text must come out unchanged, with the id appended.
  BaseException e(17, L"100%s done %d %n");
  EXPECT_EQ(e.GetErrorDescription(), L"100%s done %d %n [error 17]");
}

TEST(OutOfBoundsExceptionTest, ReportsIndexAndMaximum) {
  OutOfBoundsException e(ErrorId::kIndexOutOfRange, 12, 10);
  EXPECT_EQ(e.GetErrorId(), 8);
  EXPECT_EQ(e.GetCurrentIndex(), 12);
  EXPECT_EQ(e.GetMaximumIndex(), 10);
  // No description was passed, so this stays empty, and the combined text is built from the index
  // and the maximum instead.
  EXPECT_TRUE(e.GetDescription().empty());
  EXPECT_EQ(e.GetErrorDescription(), L"Index out of range (index 12, maximum 10) [error 8]");
  // The index and the maximum belong to the derived class, so the copy has to carry them besides
  // the id and text of the base.
  OutOfBoundsException copy(e);
  EXPECT_EQ(copy.GetCurrentIndex(), 12);
  EXPECT_EQ(copy.GetMaximumIndex(), 10);
}

TEST(ClassNodeExceptionTest, ConstructorsFillOnlyWhatTheyName) {
  // Two integers are the id and the number; the three texts stay empty rather than being filled
  // with a default.
  ClassNodeException by_number(3, 42);
  EXPECT_TRUE(by_number.GetDescription().empty());
  EXPECT_TRUE(by_number.GetFirstDetail().empty());
  EXPECT_TRUE(by_number.GetSecondDetail().empty());
  EXPECT_EQ(by_number.GetNumber(), 42);

  // Two texts after the id are the two details, not the description, which needs the constructor
  // with three texts used below.
  ClassNodeException by_texts(4, L"Invoices", L"Orders");
  EXPECT_TRUE(by_texts.GetDescription().empty());
  EXPECT_EQ(by_texts.GetFirstDetail(), L"Invoices");
  EXPECT_EQ(by_texts.GetSecondDetail(), L"Orders");

  ClassNodeException full(5, L"a", L"b", L"class missing");
  // Built with the number constructor, so its texts are empty before the assignment and the ones
  // read afterwards come from the source.
  ClassNodeException assigned(0, 0);
  assigned = full;
  EXPECT_EQ(assigned.GetErrorId(), 5);
  EXPECT_EQ(assigned.GetDescription(), L"class missing");
  EXPECT_EQ(assigned.GetSecondDetail(), L"b");
}

TEST(CollectionExceptionTest, CarriesIndexAndCount) {
  // The index is signed and reported as it was passed: -1 stays -1 in the getter and in the text
  // instead of turning into a large unsigned number.
  CollectionException e(ErrorId::kCollectionIndex, -1, 3);
  EXPECT_EQ(e.GetErrorId(), 1001);
  EXPECT_EQ(e.GetIndex(), -1);
  EXPECT_EQ(e.GetCount(), 3);
  EXPECT_EQ(e.GetErrorDescription(),
            L"Collection index out of range (index -1, count 3) [error 1001]");
}

TEST(DetailExceptionsTest, DetailTextsAreKept) {
  SQLQueryException query(20, L"query failed", L"no such table: t");
  EXPECT_EQ(query.GetDetail(), L"no such table: t");
  // The text is put together as description, detail in parentheses, then the id in square
  // brackets.
  EXPECT_EQ(query.GetErrorDescription(), L"query failed (no such table: t) [error 20]");
  SQLDataTableException table(21, L"table");
  // With a single text the SQL and database classes take it as the description and leave the
  // detail empty.
  EXPECT_TRUE(table.GetDetail().empty());
  DatabaseException database(22, L"db", L"detail");
  DatabaseException copy = database;
  EXPECT_EQ(copy.GetDetail(), L"detail");
  XMLFormatException xml(30, L"bad tag");
  // Here the single text goes the other way: it becomes the detail, and the description stays
  // empty. Code that shows a message to the user should therefore read the combined text.
  EXPECT_TRUE(xml.GetDescription().empty());
  EXPECT_EQ(xml.GetDetail(), L"bad tag");
  FileIOException file(ErrorId::kStreamReadFailed, L"C:\\defs\\a.def");
  EXPECT_EQ(file.GetPathName(), L"C:\\defs\\a.def");
  // Without a path the getter answers an empty string. The temporary lives until the end of the
  // full expression, so the result can be compared here.
  EXPECT_EQ(FileIOException(ErrorId::kStreamWriteFailed).GetPathName(), L"");
}

// Every class, thrown from one library and caught by its own type and as the
// base here, keeps its id and gives a text that names the id.
TEST(ExceptionFamilyTest, EveryClassIsCaughtByTypeAndNamesItsId) {
  struct Row {
    const char* name;
    // The throw is wrapped in a function so that it happens inside the loop's try block and not
    // while the table is built.
    std::function<void()> thrower;
    int32_t id;
  };
  // Where a constructor takes further numbers, they differ from the id. StructuredException(11,
  // 5), for example, must report 11, so mixed-up arguments are noticed.
  const std::vector<Row> rows = {
      {"BaseException", [] { throw BaseException(ErrorId::kObjectMissing); }, 1},
      {"OutOfBounds", [] { throw OutOfBoundsException(8, 1, 0); }, 8},
      {"XMLFormat", [] { throw XMLFormatException(9, L"x"); }, 9},
      {"FileIO", [] { throw FileIOException(2001); }, 2001},
      {"UserCanceled", [] { throw UserCanceledException(10); }, 10},
      {"Structured", [] { throw StructuredException(11, 5); }, 11},
      {"WinOperation", [] { throw WinOperationException(12, 2); }, 12},
      {"Xml", [] { throw XmlException(13, L"broken"); }, 13},
      {"Collection", [] { throw CollectionException(1001, 0, 0); }, 1001},
      {"XDoc", [] { throw XDocException(14); }, 14},
      {"Locator", [] { throw LocatorException(305, L"Format Locator"); }, 305},
      {"Care", [] { throw CareException(13); }, 13},
      {"SQLQuery", [] { throw SQLQueryException(15); }, 15},
      {"SQLDataTable", [] { throw SQLDataTableException(16); }, 16},
      {"Database", [] { throw DatabaseException(17); }, 17},
      {"DocStructureRule", [] { throw DocStructureRuleException(18); }, 18},
      {"ClassNode", [] { throw ClassNodeException(19, 7); }, 19},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    try {
      row.thrower();
      // FAIL returns from the whole test, so the rows after a thrower that did not throw are not
      // run.
      FAIL() << "nothing thrown";
    } catch (BaseException& e) {
      EXPECT_EQ(e.GetErrorId(), row.id);
      const std::wstring text = e.GetErrorDescription();
      // The brackets are part of the search text, so the id must match as a whole: for id 1, the
      // text "[error 11]" or "[error 1001]" does not count.
      EXPECT_NE(text.find(L"[error " + std::to_wstring(row.id) + L"]"), std::wstring::npos);
    }
  }
  // The loop catches everything as the base class; these lines check that a handler for the
  // derived type matches too.
  EXPECT_THROW(throw LocatorException(305), LocatorException);
  EXPECT_THROW(throw CareException(6), CareException);
  EXPECT_THROW(throw XDocException(1), XDocException);
}

TEST(ExceptionFamilyTest, CareTextsNameTheStoreFailure) {
  // Given an id alone, this class looks up its own text for it, while the locator exception below
  // uses the text it was passed.
  EXPECT_EQ(CareException(13).GetErrorDescription(),
            L"Record search: list index out of range [error 13]");
  EXPECT_EQ(LocatorException(305, L"Format Locator").GetErrorDescription(),
            L"Format Locator [error 305]");
}

}  // namespace
}  // namespace Vyx
