// Tests of the project model's inline parts: the defaults and copy
// semantics callers rely on (locator definitions, classification settings,
// field and sub-field definitions, SQL fields, databases, dictionaries,
// record filters, formatters).
#include <gtest/gtest.h>

#include <string>

#include "framework/database.h"
#include "framework/dictionary.h"
#include "framework/error_ids.h"
#include "framework/field_def.h"
#include "framework/field_formatter.h"
#include "framework/project.h"
#include "framework/record_filter.h"
#include <vector>
#include "framework/sql.h"

namespace Vyx {
namespace {

// Exposes the protected default constructors.
class TestLocatorDef : public LocatorDef {
 public:
  // Defaulted in a public section, it reaches the base's protected constructor and makes a
  // definition without a name, unlike the `LocatorDef(L"...")` form used by the later tests.
  TestLocatorDef() = default;
};

// The implicit constructor of a derived class is public and may call a protected base constructor,
// so an empty body is enough.
class TestSQLTableField : public SQLTableField {};

class TestSubFieldDef : public SubFieldDef {};

// A new definition already has an empty region set, so callers can add regions without creating
// one, while the locator method starts as null.
TEST(LocatorDefTest, NewDefinitionDefaults) {
  TestLocatorDef def;
  EXPECT_EQ(def.GetIndex(), -1);
  EXPECT_EQ(def.GetSubFieldCount(), 0u);
  EXPECT_EQ(def.GetLocatorMethod(), nullptr);
  // An assertion, not an expectation, because the next line dereferences the pointer.
  ASSERT_NE(def.GetLocatorRegions(), nullptr);
  EXPECT_EQ(def.GetLocatorRegions()->GetRegionCount(), 0u);
  EXPECT_TRUE(def.GetSourceLocator().empty());
  EXPECT_TRUE(def.GetName().empty());
  EXPECT_EQ(def.GetFieldType(), eExtractionFieldTypeEmpty);
  EXPECT_FALSE(def.GetDerived());
  EXPECT_FALSE(def.GetFireScriptEvent());
  EXPECT_FALSE(def.GetStateLogging());
}

// Sub-field names are copied by value, the region set by reference. Both definitions are on the
// heap so that the test decides which is destroyed first.
TEST(LocatorDefTest, CopyHasOwnSubFieldNamesAndSharesRegionSet) {
  auto* original = new LocatorDef(L"Amounts");
  original->SetSubFieldName(0, L"Net");
  original->SetSubFieldName(1, L"Total");
  LocatorRegions* regions = original->GetLocatorRegions();
  LocatorRegion* region = LocatorRegion::Create();
  regions->AddRegion(region);
  // The set holds the region from here on, so the test gives back the reference that `Create` gave
  // it.
  region->Release();

  auto* copy = new LocatorDef(*original);
  copy->SetSubFieldName(1, L"Gross");
  EXPECT_EQ(original->GetSubFieldName(1), L"Total");
  EXPECT_EQ(copy->GetSubFieldName(1), L"Gross");
  EXPECT_EQ(copy->GetLocatorRegions(), regions);

  // Each releases only its own reference: the set outlives the original and
  // goes with the copy (the sanitizer build catches a double release).
  delete original;
  // Reads the set through the copy after the original is gone; without a reference of the copy's
  // own this would touch freed memory.
  EXPECT_EQ(copy->GetLocatorRegions()->GetRegionCount(), 1u);
  // `other` starts with a region set of its own, so the assignment has to let that one go as well
  // as take a reference to the copied one.
  LocatorDef other(L"Other");
  other = *copy;
  delete copy;
  EXPECT_EQ(other.GetLocatorRegions()->GetRegionCount(), 1u);
  const LocatorDef& same = other;
  // `other` is the last holder of the set by now. An assignment that released the old set before
  // taking the new one would destroy the very set it is about to keep.
  other = same;  // self-assignment
  EXPECT_EQ(other.GetLocatorRegions()->GetRegionCount(), 1u);
}

TEST(LocatorDefTest, SubFieldOperations) {
  LocatorDef def(L"Vendor");
  def.SetSubFieldName(2, L"City");  // grows with unnamed sub-fields
  EXPECT_EQ(def.GetSubFieldCount(), 3u);
  EXPECT_EQ(def.GetSubFieldName(0), L"");
  EXPECT_TRUE(def.SubFieldExists(L"City"));
  EXPECT_FALSE(def.SubFieldExists(L"city"));
  try {
    // Three sub-fields exist, so 3 is the first index out of range. The exception reports the
    // count, 3, as its maximum, not the last valid index 2.
    def.GetSubFieldName(3);
    ADD_FAILURE() << "no exception";
  } catch (OutOfBoundsException& error) {
    EXPECT_EQ(error.GetErrorId(), ErrorId::kIndexOutOfRange);
    EXPECT_EQ(error.GetCurrentIndex(), 3);
    EXPECT_EQ(error.GetMaximumIndex(), 3);
  }

  struct Row {
    std::vector<std::wstring> names;
    bool valid;
  };
  const Row rows[] = {
      {{}, true},
      {{L"Name", L"Street"}, true},
      {{L"Name", L""}, false},
      {{L"Name", L"Name"}, false},
  };
  // One definition serves all rows, so each pass clears the names left by the row before.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.names.size());
    def.ClearSubFields();
    // Setting the name at the current count appends: "Name" goes to index 0, which raises the
    // count to 1, and "Street" then goes to index 1.
    for (const std::wstring& name : row.names) def.SetSubFieldName(def.GetSubFieldCount(), name);
    // A marker text: validation leaves the message alone on success and replaces it on failure,
    // which the comparison below checks together with the result.
    std::wstring message = L"unchanged";
    EXPECT_EQ(def.ValidateSubFields(message), row.valid);
    EXPECT_EQ(message == L"unchanged", row.valid);
  }
  // The last row left two sub-fields, so a count of 1 cuts the list.
  def.SetSubFieldCount(1);
  EXPECT_EQ(def.GetSubFieldCount(), 1u);
}

TEST(ClassificationSettingsTest, Defaults) {
  ClsClassSettings settings;
  EXPECT_DOUBLE_EQ(settings.GetMinConfidenceSub(), 0.4);
  EXPECT_DOUBLE_EQ(settings.GetMinDistanceSub(), 0.1);
  EXPECT_TRUE(settings.GetValidResult());
  EXPECT_TRUE(settings.GetUseProjThresholdsOnly());
  EXPECT_FALSE(settings.GetUseSubClassification());
  EXPECT_FALSE(settings.GetUseExternalExtraction());
  EXPECT_EQ(settings.GetRedirectionClsID(), 0u);
  EXPECT_DOUBLE_EQ(settings.GetMinConfidenceLayout(), 0.0);
  EXPECT_DOUBLE_EQ(settings.GetMinConfidenceContent(), 0.0);
  EXPECT_DOUBLE_EQ(settings.GetMinConfidenceTDS(), 0.0);

  ClsViewSettings view;
  EXPECT_DOUBLE_EQ(view.GetStrechingFactor(), 1.0);
  EXPECT_DOUBLE_EQ(view.GetScalingFactor(), 1.0);

  ClsProjectSettings project;
  // Both values are set before `Reset` so that a restored value can be told from a kept one: the
  // confidence returns from 0.9 to 0.5, the path stays.
  project.SetMinConfidence(0.9);
  project.SetProjClassifierPath(L"cls.bin");
  project.Reset();  // the path is not part of the defaults
  EXPECT_DOUBLE_EQ(project.GetMinConfidence(), 0.5);
  EXPECT_EQ(project.GetProjClassifierPath(), L"cls.bin");
  EXPECT_EQ(project.GetProjectClassifier(), nullptr);
}

TEST(FieldDefTest, NamesDefaultsAndSharedSubFields) {
  FieldDef field;
  field.SetName(L"Total");
  EXPECT_EQ(field.GetName(), L"Total");
  // Until a display name is set, the field shows its name; afterwards the two are independent.
  EXPECT_EQ(field.GetDisplayName(), L"Total");
  field.SetDisplayName(L"Sum");
  EXPECT_EQ(field.GetName(), L"Total");
  EXPECT_EQ(field.GetDisplayName(), L"Sum");

  // The returned pointer is borrowed: the field keeps the sub-field alive, and the test does not
  // release it.
  SubFieldDef* net = field.AddSubField(L"Net");
  EXPECT_EQ(net->GetDisplayName(), L"Net");
  EXPECT_EQ(net->GetIndex(), 0);
  {
    // The copy's destructor at the end of this block may give up only the copy's own references,
    // or `net` would dangle in the field.
    FieldDef copy(field);  // shares the sub-field objects
    EXPECT_EQ(copy.GetSubField(0), net);
  }
  EXPECT_EQ(field.GetSubField(0)->GetName(), L"Net");  // still alive after the copy went
  EXPECT_THROW(field.GetSubField(1), OutOfBoundsException);

  TestSubFieldDef sub;
  // A sub-field made alone has no place, hence -1; the one added through the field above got index
  // 0.
  EXPECT_EQ(sub.GetIndex(), -1);
  EXPECT_EQ(sub.GetTabIndex(), -1);
  EXPECT_EQ(sub.GetFieldFormat(), 0);
}

TEST(DatabaseModelTest, DefaultsAndFieldBounds) {
  Database* database = Database::Create();
  EXPECT_FALSE(database->HasProject());
  database->AddField(L"Name");
  EXPECT_EQ(database->GetFieldCount(), 1u);
  // A field added by name alone is searchable.
  EXPECT_EQ(database->GetFieldType(0), eDatabaseFieldTypeSearchable);
  EXPECT_THROW(database->GetFieldName(1), OutOfBoundsException);
  EXPECT_EQ(database->GetSQLDataTable(), nullptr);
  database->Release();

  TestSQLTableField field;
  EXPECT_EQ(field.GetColumnIndex(), -1);
  EXPECT_TRUE(field.GetFieldName().empty());

  SubstitutionPair pair(L"str.", L"strasse");
  EXPECT_EQ(pair.GetFirst(), L"str.");
  EXPECT_EQ(pair.GetSecond(), L"strasse");
}

TEST(FieldFormatterTest, FormatsInPlaceAndBelongsToItsProject) {
  TextFormatter* formatter = TextFormatter::Create();
  formatter->SetName(L"VatId");
  // Each character of this string is removed wherever it occurs: "de 123.456-7" becomes
  // "de1234567", and upper case then gives "DE1234567".
  formatter->SetRemoveChars(L" .-");
  formatter->SetUpperCase(true);
  std::wstring text = L"de 123.456-7";
  // With one string as input and output, the formatter must not clear the output before it has
  // read the input.
  EXPECT_TRUE(formatter->FormatText(text, text));  // input and output the same string
  EXPECT_EQ(text, L"DE1234567");

  Project* project = Project::Create();
  // Adding also sets the formatter's pointer back to the project, and a lookup by name returns the
  // same object, not a copy.
  project->AddFormatter(formatter);
  EXPECT_EQ(formatter->GetProject(), project);
  EXPECT_EQ(project->GetFormatter(L"VatId"), formatter);

  FormatterException error(17, L"bad");
  FormatterException copy(error);
  EXPECT_EQ(copy.GetErrorId(), 17);
  EXPECT_EQ(copy.GetDescription(), L"bad");
  // The two-argument constructor leaves the detail text empty, and the copy keeps it so.
  EXPECT_TRUE(copy.GetDetail().empty());
  project->Release();
}

}  // namespace
}  // namespace Vyx
