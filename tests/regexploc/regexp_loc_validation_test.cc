// RegExpLocator's answers about its definition: the dictionary check with
// message 103, DictionaryRenamed and the other commands, the input locator
// and the set-up of a fresh locator definition from its source locator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/dictionary.h"
#include "framework/exceptions.h"
#include "framework/extraction_method.h"
#include "framework/project.h"
#include "regexploc/regexp_locator.h"
#include "tests/support/ref.h"

namespace Vyx {
namespace {

using test_support::Ref;

// Copies each wchar_t into one char, which keeps ASCII text intact but would mangle other
// characters. Here it takes only source names and sub-field names made of plain letters and dots.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// A locator of a project, with helpers that add definitions.
class LocatorWithProject : public ::testing::Test {
 protected:
  // googletest runs this before each test, and a row loop may call it again by hand to swap in a
  // new project and an empty locator. The locator must get the project here, as the dictionary
  // check looks names up through it.
  void SetUp() override {
    m_Project.Reset(Project::Create());
    m_Locator.Reset(RegExpLocator::Create());
    m_Locator->SetProject(m_Project.get());
  }

  void AddDictionary(const std::wstring& name) {
    Ref<Dictionary> dictionary(Dictionary::Create());
    dictionary->SetName(name);
    m_Project->AddDictionary(dictionary.get());
  }
  void AddPattern(const std::wstring& pattern) { m_Locator->AddRegExp(pattern); }
  // The keyword is appended first and then fetched back as the last one, at KeywordCount() - 1, to
  // set its dictionary. An empty dictionary name makes a keyword that refers to none.
  void AddKeyword(const std::wstring& text, const std::wstring& dictionary) {
    m_Locator->AddKeyword(text);
    m_Locator->GetKeyword(m_Locator->KeywordCount() - 1)->SetDictionary(dictionary);
  }

  // Every pattern, then every keyword as dictionary:text, in list order.
  std::wstring Dump() const {
    // Flattens the whole definition into one string, so a single comparison shows any changed,
    // lost or reordered entry. Pattern "\d+" and keyword Hub of dictionary Towns give "\d+ |
    // Towns:Hub | ", and a keyword without a dictionary starts with the bare colon.
    std::wstring dump;
    for (unsigned i = 0; i < m_Locator->RegExpCount(); ++i) {
      dump += m_Locator->GetRegExp(i)->GetRegExp() + L" | ";
    }
    for (unsigned i = 0; i < m_Locator->KeywordCount(); ++i) {
      const Keyword* keyword = m_Locator->GetKeyword(i);
      dump += keyword->GetDictionary() + L":" + keyword->GetKeyword() + L" | ";
    }
    return dump;
  }

  // Members are destroyed in reverse order, so the locator's Ref goes before that of the project
  // it was pointed at. Keep this order.
  Ref<Project> m_Project;
  Ref<RegExpLocator> m_Locator;
};

// --- ValidateDefinition ---

using ValidateDefinitionTest = LocatorWithProject;

TEST_F(ValidateDefinitionTest, FirstMissingDictionaryEndsTheCheck) {
  struct Row {
    const char* name;
    std::vector<std::wstring> project_dictionaries;
    std::vector<std::wstring> keyword_dictionaries;  // "" for a keyword without one
    std::vector<std::wstring> patterns;
    bool valid;
    std::wstring message;  // expected message; "untouched" when not written
  };
  const Row rows[] = {
      {"keywords come before patterns", {}, {L"Towns"}, {L"x\u00A7Cities\u00A7y"}, false,
       L"A dictionary with the name \"Towns\" does not exist."},
      {"first keyword that misses", {L"Towns"}, {L"", L"Towns", L"Regions", L"Zones"}, {}, false,
       L"A dictionary with the name \"Regions\" does not exist."},
      {"pattern after present keywords", {L"Towns"}, {L"Towns"},
       {L"plain", L"x\u00A7Cities\u00A7y", L"\u00A7Zones\u00A7"}, false,
       L"A dictionary with the name \"Cities\" does not exist."},
      {"names compare exactly", {L"towns"}, {L"Towns"}, {}, false,
       L"A dictionary with the name \"Towns\" does not exist."},
      {"a single section sign names everything after it", {}, {}, {L"abc\u00A7Cities"}, false,
       L"A dictionary with the name \"Cities\" does not exist."},
      {"the name is text, not a format", {}, {L"50%s %d%% \"off\""}, {}, false,
       L"A dictionary with the name \"50%s %d%% \"off\"\" does not exist."},
      {"every dictionary present", {L"Towns", L"Cities"}, {L"Towns", L""},
       {L"x\u00A7Cities\u00A7y", L"\\d+"}, true, L"untouched"},
      {"no references at all", {}, {L"", L""}, {L"\\d+", L"[A-Z]{3}"}, true, L"untouched"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row needs an empty project and locator. Otherwise the dictionary Towns from the third
    // row would still exist in "names compare exactly", and the check would wrongly pass there.
    SetUp();
    for (const std::wstring& name : row.project_dictionaries) AddDictionary(name);
    for (const std::wstring& name : row.keyword_dictionaries) AddKeyword(L"word", name);
    for (const std::wstring& pattern : row.patterns) AddPattern(pattern);
    // Taken after the row's set-up and compared after the check, because validating must leave
    // patterns and keywords as they were.
    const std::wstring before = Dump();

    // A marker text instead of an empty string tells a message that was left alone from one that
    // was cleared. A successful check must not write it.
    std::wstring message = L"untouched";
    eWarningType type = eWarningTypeWarning;
    EXPECT_EQ(m_Locator->ValidateDefinition(message, type), row.valid);
    EXPECT_EQ(message, row.message);
    EXPECT_EQ(type, eWarningTypeWarning);  // never written
    EXPECT_EQ(Dump(), before);
  }
}

// Once all dictionaries are found, the check returns the answer and the message of the attached
// definition's ValidateSubFields. A second sub-field without a name is enough to make it fail.
TEST_F(ValidateDefinitionTest, WithEveryDictionaryTheOwnSubFieldsDecide) {
  AddDictionary(L"Towns");
  AddKeyword(L"Town", L"Towns");
  AddPattern(L"\u00A7Towns\u00A7 \\d{5}");
  // The locator is given a plain pointer to this local object, so it has to be detached before the
  // test ends.
  LocatorDef own(L"Place");
  own.SetSubFieldCount(2);
  own.SetSubFieldName(0, L"Town");  // the second has no name
  m_Locator->SetLocatorDef(&own);

  std::wstring message;
  eWarningType type = eWarningTypeNone;
  std::wstring expected;
  // The expected text is taken from the definition itself, so the test holds whatever the wording
  // of the sub-field message is.
  EXPECT_FALSE(own.ValidateSubFields(expected));
  EXPECT_FALSE(m_Locator->ValidateDefinition(message, type));
  EXPECT_EQ(message, expected);

  own.SetSubFieldName(1, L"Code");
  message = L"untouched";
  EXPECT_TRUE(m_Locator->ValidateDefinition(message, type));
  EXPECT_EQ(message, L"untouched");

  // A missing dictionary is reported before the sub-fields are looked at.
  own.SetSubFieldName(1, L"");
  // Now both checks would fail, and the message shows which one ran first.
  AddKeyword(L"Region", L"Regions");
  EXPECT_FALSE(m_Locator->ValidateDefinition(message, type));
  EXPECT_EQ(message, L"A dictionary with the name \"Regions\" does not exist.");
  // The fixture's locator outlives the local definition, so the pointer is cleared while the
  // definition still exists.
  m_Locator->SetLocatorDef(nullptr);
}

// A missing project is no error in itself: a pattern without references passes, while a reference
// to any dictionary counts as missing. The same locator is used for both steps, so the second
// check sees "\d+" and then the Towns pattern.
TEST(ValidateDefinitionWithoutProjectTest, NoDictionaryExists) {
  Ref<RegExpLocator> locator(RegExpLocator::Create());
  std::wstring message = L"untouched";
  eWarningType type = eWarningTypeNone;
  locator->AddRegExp(L"\\d+");
  EXPECT_TRUE(locator->ValidateDefinition(message, type));
  EXPECT_EQ(message, L"untouched");

  locator->AddRegExp(L"\u00A7Towns\u00A7");
  EXPECT_FALSE(locator->ValidateDefinition(message, type));
  EXPECT_EQ(message, L"A dictionary with the name \"Towns\" does not exist.");
}

// --- Command ---

using CommandTest = LocatorWithProject;

TEST_F(CommandTest, DictionaryRenamedFollowsExactNamesOnly) {
  AddPattern(L"x\u00A7Cities\u00A7y");
  AddPattern(L"Cities \\d+");                        // the name as plain text
  AddPattern(L"a\u00A7cities\u00A7b");               // other case
  AddPattern(L"\u00A7Cities\u00A7 and \u00A7Cities\u00A7");  // every "§Cities§"
  AddPattern(L"p\u00A7CitiesNorth\u00A7");           // a longer name
  // A keyword that belongs to the renamed dictionary has the name replaced in its text as well, at
  // each occurrence: "Cities of Cities" becomes "Towns of Towns". The next two keywords hold the
  // same text but belong to "cities" and to no dictionary, so they stay as they are.
  AddKeyword(L"Cities of Cities", L"Cities");
  AddKeyword(L"Cities", L"cities");
  AddKeyword(L"Cities", L"");
  AddKeyword(L"Hub", L"Cities");

  std::wstring result = L"untouched";
  // The command returns false and leaves the result text alone even though it changes the
  // definition, so callers cannot use the return value to tell whether a rename took place.
  EXPECT_FALSE(
      m_Locator->Command(eCommandName::DictionaryRenamed, L"Cities", L"Towns", result));
  EXPECT_EQ(result, L"untouched");
  EXPECT_EQ(Dump(),
            L"x\u00A7Towns\u00A7y | Cities \\d+ | a\u00A7cities\u00A7b | "
            L"\u00A7Towns\u00A7 and \u00A7Towns\u00A7 | p\u00A7CitiesNorth\u00A7 | "
            L"Towns:Towns of Towns | cities:Cities | :Cities | Towns:Hub | ");
}

TEST_F(CommandTest, OtherCommandsAndUnusedNamesChangeNothing) {
  AddPattern(L"x\u00A7Cities\u00A7y");
  // With an empty old name, the search text would be two adjacent section signs, which is just
  // what this pattern contains. The keyword Plain is the matching trap on the keyword side.
  AddPattern(L"a\u00A7\u00A7b");  // an empty dictionary name
  AddKeyword(L"City", L"Cities");
  AddKeyword(L"Plain", L"");
  const std::wstring before = Dump();
  struct Row {
    const char* name;
    eCommandName command;
    std::wstring first;
    std::wstring second;
  };
  const Row rows[] = {
      {"unused old name", eCommandName::DictionaryRenamed, L"Regions", L"Towns"},
      // An empty old name must not hand the new name to everything without one.
      {"empty old name", eCommandName::DictionaryRenamed, L"", L"Towns"},
      {"locator renamed", eCommandName::LocatorRenamed, L"Cities", L"Towns"},
      {"locator deleted", eCommandName::LocatorDeleted, L"Cities", L""},
      {"database renamed", eCommandName::DatabaseRenamed, L"Cities", L"Towns"},
      {"unknown command", static_cast<eCommandName>(99), L"Cities", L"Towns"},
  };
  // The rows share one definition without a new set-up, as each must leave it equal to the first
  // dump.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::wstring result = L"untouched";
    EXPECT_FALSE(m_Locator->Command(row.command, row.first, row.second, result));
    EXPECT_EQ(result, L"untouched");
    EXPECT_EQ(Dump(), before);
  }
}

// The project knows only Towns from the start, and the command alters the locator's references,
// not the project. The check therefore fails on Cities and passes once both the pattern and the
// keyword name Towns.
TEST_F(CommandTest, RenamedDictionaryPassesTheCheckAgain) {
  AddDictionary(L"Towns");
  AddPattern(L"\u00A7Cities\u00A7");
  AddKeyword(L"City", L"Cities");
  std::wstring message;
  eWarningType type = eWarningTypeNone;
  EXPECT_FALSE(m_Locator->ValidateDefinition(message, type));
  std::wstring result;
  m_Locator->Command(eCommandName::DictionaryRenamed, L"Cities", L"Towns", result);
  // The failed check has written its message, so the marker is put back before the second check.
  message = L"untouched";
  EXPECT_TRUE(m_Locator->ValidateDefinition(message, type));
  EXPECT_EQ(message, L"untouched");
}

// --- Input locators ---

TEST(InputLocatorTest, TheSourceLocatorIsTheOneInput) {
  struct Row {
    std::wstring source;
    int32_t count;
    std::wstring locator;
    std::wstring sub_field;
  };
  // The source is split at its first dot only. "Amounts.Total.Net" gives the locator Amounts and
  // the sub-field "Total.Net", with the second dot kept.
  const Row rows[] = {
      {L"Amounts", 1, L"Amounts", L""},
      {L"Amounts.Total", 1, L"Amounts", L"Total"},
      {L"Amounts.Total.Net", 1, L"Amounts", L"Total.Net"},
  };
  Ref<RegExpLocator> locator(RegExpLocator::Create());
  for (const Row& row : rows) {
    SCOPED_TRACE(Narrow(row.source));
    LocatorDef own(L"Total");
    own.SetSourceLocator(row.source);
    locator->SetLocatorDef(&own);
    EXPECT_EQ(locator->GetInputLocatorCount(0), row.count);
    // A non-empty start value proves that the first row's empty sub-field is really written by the
    // call.
    std::wstring sub_field = L"before";
    EXPECT_EQ(locator->GetInputLocator(0, 0, sub_field), row.locator);
    EXPECT_EQ(sub_field, row.sub_field);
    locator->SetLocatorDef(nullptr);
  }
}

// The sub-field index is tested before the input index, and also when there is no source: "count
// of sub-field 1" throws although its source is empty. A bad sub-field index reports maximum 1 and
// a bad input index maximum 0. The maximum need not be a usable index: without a source, input 0
// is refused with current 0 and maximum 0.
TEST(InputLocatorTest, BadIndexesThrowOutOfBounds) {
  struct Row {
    const char* name;
    std::wstring source;
    bool count_call;  // GetInputLocatorCount, else GetInputLocator
    int32_t index;
    int32_t input_index;
    int32_t current;
    int32_t maximum;
  };
  const Row rows[] = {
      {"count of sub-field 1", L"", true, 1, 0, 1, 1},
      {"count of sub-field -1", L"Amounts", true, -1, 0, -1, 1},
      {"input of sub-field 2", L"Amounts", false, 2, 0, 2, 1},
      {"no source", L"", false, 0, 0, 0, 0},
      {"no source, input 1", L"", false, 0, 1, 1, 0},
      {"second input", L"Amounts.Total", false, 0, 1, 1, 0},
      {"negative input", L"Amounts", false, 0, -1, -1, 0},
  };
  Ref<RegExpLocator> locator(RegExpLocator::Create());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    LocatorDef own(L"Total");
    own.SetSourceLocator(row.source);
    locator->SetLocatorDef(&own);
    std::wstring sub_field = L"before";
    try {
      if (row.count_call) {
        locator->GetInputLocatorCount(row.index);
      } else {
        locator->GetInputLocator(row.index, row.input_index, sub_field);
      }
      // This records a failure without leaving the loop, so the definition is still detached at
      // the end of the row.
      ADD_FAILURE() << "no exception";
    } catch (const OutOfBoundsException& e) {
      EXPECT_EQ(e.GetErrorId(), 8);
      EXPECT_EQ(e.GetCurrentIndex(), row.current);
      EXPECT_EQ(e.GetMaximumIndex(), row.maximum);
    }
    // The output is written only for valid indexes, so a caller's text survives the exception.
    EXPECT_EQ(sub_field, L"before");
    EXPECT_EQ(own.GetSourceLocator(), row.source);
    locator->SetLocatorDef(nullptr);
  }
}

// Asking for the count is allowed both without an attached definition and with one that has no
// source; it gives 0, whereas asking for input 0 without a source throws.
TEST(InputLocatorTest, NoSourceMeansNoInput) {
  Ref<RegExpLocator> locator(RegExpLocator::Create());
  EXPECT_EQ(locator->GetInputLocatorCount(0), 0);  // no own definition either
  LocatorDef own(L"Total");
  locator->SetLocatorDef(&own);
  EXPECT_EQ(locator->GetInputLocatorCount(0), 0);
  locator->SetLocatorDef(nullptr);
}

// --- SetupLocatorDef ---

// A project whose root class has Amounts (sub-fields Net, Tax, Total) and
// Plain (none), and whose class Invoice has Parties (Buyer, Seller).
class SetupLocatorDefTest : public LocatorWithProject {
 protected:
  void SetUp() override {
    // The base set-up has to run first, since it creates the project that the classes and locators
    // below are added to.
    LocatorWithProject::SetUp();
    LocatorDef* amounts = m_Project->GetRootClass()->AddLocator(L"Amounts");
    for (const wchar_t* name : {L"Net", L"Tax", L"Total"}) {
      // Naming the sub-field at the current count appends it, so the three names land at 0, 1 and
      // 2 without a prior SetSubFieldCount.
      amounts->SetSubFieldName(amounts->GetSubFieldCount(), name);
    }
    m_Project->GetRootClass()->AddLocator(L"Plain");
    ClassNode* invoice = m_Project->AddClass(nullptr, L"Invoice");
    m_InvoiceId = invoice->GetClassId();
    LocatorDef* parties = invoice->AddLocator(L"Parties");
    parties->SetSubFieldName(0, L"Buyer");
    parties->SetSubFieldName(1, L"Seller");
  }

  // Joins the names with commas, giving "Net,Tax,Total" for three sub-fields and an empty string
  // for none.
  static std::string SubFields(const LocatorDef& definition) {
    std::string names;
    for (unsigned i = 0; i < definition.GetSubFieldCount(); ++i) {
      names += (i ? "," : "") + Narrow(definition.GetSubFieldName(i));
    }
    return names;
  }

  // Known only after SetUp has added the class, which is why the rows use -1 in its place.
  unsigned m_InvoiceId = 0;
};

// The source is looked up from the locator's class up through its parents, not down: Invoice finds
// Amounts in the root, but the root does not find Parties. If nothing is found, or the source has
// no sub-fields, the definition ends as a simple field with its own sub-fields removed. A dotted
// source such as "Amounts.Total" finds nothing here, unlike in GetInputLocator.
TEST_F(SetupLocatorDefTest, CopiesTheSourceSubFieldsOrFallsBackToASimpleField) {
  struct Row {
    const char* name;
    bool project;
    int class_id;  // -1: the Invoice class
    std::wstring source;
    std::string expected_sub_fields;
    eExtractionFieldType expected_type;
  };
  // Each definition starts as a field group with four sub-fields of its own.
  const Row rows[] = {
      // The count is set first: none of the four old sub-fields is left over.
      {"root source", true, 0, L"Amounts", "Net,Tax,Total", eExtractionFieldTypeFieldGroup},
      {"source of a parent class", true, -1, L"Amounts", "Net,Tax,Total",
       eExtractionFieldTypeFieldGroup},
      {"source of the own class", true, -1, L"Parties", "Buyer,Seller",
       eExtractionFieldTypeFieldGroup},
      {"source of a sub-class from the root", true, 0, L"Parties", "",
       eExtractionFieldTypeSimpleField},
      {"source without sub-fields", true, 0, L"Plain", "", eExtractionFieldTypeSimpleField},
      {"missing source", true, 0, L"Missing", "", eExtractionFieldTypeSimpleField},
      {"source with a sub-field part", true, 0, L"Amounts.Total", "",
       eExtractionFieldTypeSimpleField},
      {"unknown class", true, 999, L"Amounts", "", eExtractionFieldTypeSimpleField},
      {"no project", false, 0, L"Amounts", "", eExtractionFieldTypeSimpleField},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Project and class are set anew for each row, because the locator is shared and would keep
    // the values of the row before.
    m_Locator->SetProject(row.project ? m_Project.get() : nullptr);
    m_Locator->SetClassId(row.class_id < 0 ? m_InvoiceId : static_cast<unsigned>(row.class_id));
    LocatorDef definition(L"Fresh");
    definition.SetSourceLocator(row.source);
    definition.SetFieldType(eExtractionFieldTypeFieldGroup);
    // Four old names are one more than the longest source list, so a copy that only overwrote
    // would show up as "Net,Tax,Total,Old3".
    for (unsigned i = 0; i < 4; ++i) definition.SetSubFieldName(i, L"Old" + std::to_wstring(i));
    EXPECT_NO_THROW(m_Locator->SetupLocatorDef(&definition));
    EXPECT_EQ(SubFields(definition), row.expected_sub_fields);
    EXPECT_EQ(definition.GetFieldType(), row.expected_type);
    EXPECT_EQ(definition.GetSourceLocator(), row.source);
  }
}

// An empty source differs from one that cannot be found: the type still becomes a simple field,
// but the existing sub-fields stay.
TEST_F(SetupLocatorDefTest, WithoutSourceOnlyTheFieldTypeChanges) {
  LocatorDef definition(L"Fresh");
  definition.SetFieldType(eExtractionFieldTypeTable);
  definition.SetSubFieldName(0, L"Kept");
  m_Locator->SetupLocatorDef(&definition);
  EXPECT_EQ(definition.GetFieldType(), eExtractionFieldTypeSimpleField);
  EXPECT_EQ(SubFields(definition), "Kept");
  m_Locator->SetupLocatorDef(nullptr);  // left alone
}

// Source and target are the same object here, so the copy must not empty the target before
// reading. Setting the count to its own value of 3 drops nothing, and each name is then written
// over itself.
TEST_F(SetupLocatorDefTest, ASourceNamingItselfKeepsItsNames) {
  LocatorDef* amounts = m_Project->GetRootClass()->GetLocator(L"Amounts");
  amounts->SetSourceLocator(L"Amounts");
  m_Locator->SetupLocatorDef(amounts);
  EXPECT_EQ(SubFields(*amounts), "Net,Tax,Total");
}

}  // namespace
}  // namespace Vyx
