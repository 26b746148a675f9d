// Tests of ResMgr: per-module tables, missing texts, "%s" substitution with
// arguments that hold placeholders themselves, and bytewise copies.
#include "framework/res_mgr.h"

#include <gtest/gtest.h>

#include <string>

namespace Vyx {
namespace {

// Stand-ins for two modules' handles.
char kModuleA;
// Only the addresses of the two variables matter: they act as keys that tell the tables apart, and
// their contents are not set or read here.
char kModuleB;

// Id 101 is in both tables, so a lookup that ignored the module would give the wrong text in one
// of them. Ids 130 and 131 hold "%%" and "%d", to fix what happens to percent signs that are no
// "%s".
const ResString kTableA[] = {
    {101, L"Format Locator"},
    {103, L"A dictionary with the name \"%s\" does not exist."},
    {129, L"Column %s is not a field of %s (%s)."},
    {130, L"100%% of %s"},
    {131, L"%d stays, %s goes in"},
};
const ResString kTableB[] = {{101, L"Database Evaluator"}};

TEST(ResMgrTest, EachManagerReadsItsModulesTable) {
  ResStringTableRegistration a(&kModuleA, kTableA);
  ResStringTableRegistration b(&kModuleB, kTableB);
  ResMgr first;
  ResMgr second;
  EXPECT_EQ(first.GetString(101), L"");  // not initialised yet
  first.Init(&kModuleA);
  second.Init(&kModuleB);
  EXPECT_EQ(first.GetString(101), L"Format Locator");
  EXPECT_EQ(second.GetString(101), L"Database Evaluator");
  EXPECT_EQ(first.GetString(999), L"");  // no such string
  EXPECT_STREQ(first.GetLanguage(), L"en");

  ResMgr copy(first);  // copied member by member: same table
  EXPECT_EQ(copy.GetString(101), L"Format Locator");
  EXPECT_STREQ(copy.GetLanguage(), L"en");
  EXPECT_NE(copy.GetLanguage(), first.GetLanguage());  // a buffer of its own
}

TEST(ResMgrTest, TableGoesWithItsRegistration) {
  ResMgr manager;
  // Init comes before the registration on purpose: the text is still found afterwards, so a
  // manager has to look for its table when GetString is called, not once in Init.
  manager.Init(&kModuleB);
  {
    ResStringTableRegistration b(&kModuleB, kTableB);
    EXPECT_EQ(manager.GetString(101), L"Database Evaluator");
  }
  // The registration ended with the block, so the same manager now gives the empty text for an id
  // it could read a moment ago.
  EXPECT_EQ(manager.GetString(101), L"");
}

TEST(ResMgrTest, PlaceholdersAreFilledInOrderAndArgumentsStayLiteral) {
  ResStringTableRegistration a(&kModuleA, kTableA);
  ResMgr manager;
  manager.Init(&kModuleA);
  struct Row {
    unsigned id;
    const wchar_t* first;
    const wchar_t* second;
    const wchar_t* third;
    const wchar_t* expected;
  };
  // In the second row the inserted "%s%s%n" must not be scanned again, or the empty second and
  // third arguments would replace its placeholders. Arguments without a placeholder are dropped,
  // as in the last row.
  const Row rows[] = {
      {103, L"Towns", L"", L"", L"A dictionary with the name \"Towns\" does not exist."},
      {103, L"%s%s%n", L"x", L"", L"A dictionary with the name \"%s%s%n\" does not exist."},
      {129, L"PO", L"Orders", L"3", L"Column PO is not a field of Orders (3)."},
      {129, L"PO", L"", L"", L"Column PO is not a field of  ()."},
      {130, L"all", L"", L"", L"100% of all"},
      {131, L"x", L"", L"", L"%d stays, x goes in"},
      {101, L"unused", L"", L"", L"Format Locator"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    EXPECT_EQ(manager.GetString(row.id, row.first, row.second, row.third), row.expected);
  }
  // The fourth "%s" has no argument left and becomes empty, while a single "%" at the end of the
  // text is kept.
  EXPECT_EQ(FillPlaceholders(L"%s %s %s %s|%", L"1", L"2", L"3"), L"1 2 3 |%");
}

}  // namespace
}  // namespace Vyx
