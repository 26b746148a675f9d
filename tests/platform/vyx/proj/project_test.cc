// Tests of the project model's library side: class lookup and name order,
// locator lookup through parent classes, the named services, OCR-error pairs,
// and the project file (round trip, faults named by place, nothing changed
// by a bad file).
#include "framework/project.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "framework/dictionary.h"
#include "framework/error_ids.h"
#include "framework/exceptions.h"
#include "framework/field_formatter.h"
#include "framework/sql.h"
#include "tests/support/stub_method.h"

namespace Vyx {
namespace {

namespace fs = std::filesystem;

// A method whose stored definition is a text it holds.
class StoringMethod final : public test_support::StubMethod {
 public:
  // Adds a reference for the caller, who gives it back with Release. A locator that is handed the
  // method needs a reference of its own to outlive that.
  static StoringMethod* Create(const std::string& definition) {
    auto* method = new StoringMethod(definition);
    method->AddRefCount();
    return method;
  }
  eExtractionFieldType GetRequiredFieldType() override { return eExtractionFieldTypeSimpleField; }
  bool CanLocate() override { return true; }
  // The bytes are written before the result is returned, so with m_SaveWorks off the caller gets a
  // failure after the stream has already been filled.
  bool Save(std::ostream* stream) override {
    stream->write(m_Definition.data(), static_cast<std::streamsize>(m_Definition.size()));
    return m_SaveWorks;
  }
  bool Command(eCommandName command, const std::wstring& first, const std::wstring&,
               std::wstring&) override {
    // Names are appended rather than assigned, so a second notification would show up as a doubled
    // name instead of going unnoticed.
    if (command == eCommandName::DatabaseChanged) m_Changed += first;
    return false;
  }

  std::string m_Definition;
  bool m_SaveWorks = true;
  std::wstring m_Changed;

 private:
  // Constructor and destructor are private, so an object can come only from Create and cannot live
  // on the stack or be deleted directly; its lifetime rests on the reference count.
  explicit StoringMethod(const std::string& definition)
      : StubMethod(L"Storing"), m_Definition(definition) {}
  ~StoringMethod() override = default;
};

// Owns one project for the length of a scope and releases it also when a failed ASSERT leaves the
// test early. Functions that take a Project* are given the project member.
struct ProjectHolder {
  Project* project = Project::Create();
  ~ProjectHolder() { project->Release(); }
  Project* operator->() const { return project; }
};

// Builds a root with the children A and B, and A1 below A, then checks order, lookup by id,
// iteration and the rejected additions on that one tree.
TEST(ProjectTest, SubClassesInNameOrderAndLookupById) {
  ProjectHolder project;
  ClassNode* root = project->GetRootClass();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetClassId(), 0u);
  // A null parent means the root: B is expected among the root's children below, just like A,
  // which names the root explicitly.
  ClassNode* b = project->AddClass(nullptr, L"B");
  ClassNode* a = project->AddClass(root, L"A");
  ClassNode* a1 = project->AddClass(a, L"A1");

  EXPECT_EQ(root->ChildCount(), 2u);
  EXPECT_EQ(root->GetSubClassByIndex(0), a);  // name order, not order added
  EXPECT_EQ(root->GetSubClassByIndex(1), b);
  EXPECT_EQ(root->GetSubClassByIndex(2), nullptr);  // index equal to the count
  EXPECT_EQ(a1->GetParentClass(), a);
  EXPECT_EQ(project->GetClassByID(b->GetClassId()), b);
  EXPECT_EQ(project->GetClassByID(a1->GetClassId()), a1);
  EXPECT_EQ(project->GetClassByID(0), root);
  EXPECT_EQ(project->GetClassByID(99), nullptr);
  // The count takes in the root and all levels: root, A, B and A1 make 4.
  EXPECT_EQ(project->GetClassCount(), 4u);

  // The iterator is reference counted too and is released by hand after the loop. It visits the
  // direct children only, so A1 does not appear in the result "AB".
  Iterator* it = root->CreateIterator();
  std::wstring order;
  for (it->Start(); !it->Done(); it->Next()) order += static_cast<ClassNode*>(it->Current())->GetName();
  it->Release();
  EXPECT_EQ(order, L"AB");

  // Sibling names must be unique and not empty. The count checked after these calls shows that a
  // refused class leaves nothing behind in the tree.
  EXPECT_THROW(project->AddClass(root, L"A"), ClassNodeException);
  EXPECT_THROW(project->AddClass(root, L""), ClassNodeException);
  // A is already the parent of A1, so accepting it as a child would close a ring, and a recursive
  // walk down the classes would not end.
  EXPECT_THROW(a1->AddChild(a), ClassNodeException);  // below itself
  EXPECT_EQ(root->ChildCount(), 2u);
  // A1 names a class in the tree, although not a direct child of the root; C names no class at
  // all.
  EXPECT_TRUE(project->OnReclassify(L"A1"));
  EXPECT_FALSE(a->OnReclassify(L"C"));

  // A null script is accepted and reads back as an empty text.
  a->SetScriptCode(static_cast<const wchar_t*>(nullptr));
  EXPECT_TRUE(a->GetScriptCode().empty());
}

// The classes form a chain from the root through Invoices to German, with Letters beside Invoices.
// A lookup starts at the asked class and climbs, so the nearest definition wins and a sibling's
// locators stay out of reach.
TEST(ProjectTest, LocatorLookupFollowsParentClasses) {
  ProjectHolder project;
  ClassNode* root = project->GetRootClass();
  ClassNode* invoices = project->AddClass(nullptr, L"Invoices");
  ClassNode* german = project->AddClass(invoices, L"German");
  ClassNode* letters = project->AddClass(nullptr, L"Letters");
  LocatorDef* total = root->AddLocator(L"Total");
  LocatorDef* number = invoices->AddLocator(L"Number");
  LocatorDef* own_total = german->AddLocator(L"Total");
  EXPECT_EQ(number->GetClassId(), invoices->GetClassId());
  // The index counts within the owning class: German's first locator gets 0 although its parent
  // already has one.
  EXPECT_EQ(own_total->GetIndex(), 0);

  EXPECT_EQ(german->GetLocator(L"Number"), number);   // from the parent
  EXPECT_EQ(german->GetLocator(L"Total"), own_total);  // its own first
  EXPECT_EQ(invoices->GetLocator(L"Total"), total);    // from the root
  EXPECT_TRUE(german->LocatorExists(L"Number"));
  EXPECT_FALSE(letters->LocatorExists(L"Number"));     // not from a sibling
  // The exception is caught by hand instead of with EXPECT_THROW because its id and text are
  // checked as well; the text has to contain the name that was looked for.
  try {
    letters->GetLocator(L"Number");
    ADD_FAILURE() << "no exception";
  } catch (BaseException& error) {
    EXPECT_EQ(error.GetErrorId(), ErrorId::kObjectMissing);
    EXPECT_NE(error.GetDescription().find(L"Number"), std::wstring::npos);
  }
  // Refused are an empty name, a name with a dot and a name the same class already uses. A name
  // used by a parent is allowed, as German's own Total above shows.
  const wchar_t* bad_names[] = {L"", L"Amounts.Total", L"Number"};
  for (const wchar_t* name : bad_names) {
    SCOPED_TRACE(name);
    EXPECT_THROW(invoices->AddLocator(name), ClassNodeException);
  }
  // The three refused names added nothing, so 0 is the only valid index and 1, equal to the count,
  // is out of range.
  EXPECT_EQ(invoices->GetLocatorCount(), 1u);
  EXPECT_THROW(invoices->GetLocatorByIndex(1), OutOfBoundsException);
}

TEST(ProjectTest, NamedServicesAndOCRErrors) {
  ProjectHolder project;
  Database* database = Database::Create();
  database->SetName(L"Vendors");
  project->AddDatabase(database);
  EXPECT_TRUE(database->HasProject());
  Database* twin = Database::Create();
  twin->SetName(L"Vendors");
  // A refused database stays with the caller, who still has to release it, which is why twin is
  // released here.
  EXPECT_THROW(project->AddDatabase(twin), BaseException);
  twin->Release();
  database->Release();  // the project holds its own reference
  EXPECT_EQ(project->GetDatabaseCount(), 1u);
  EXPECT_EQ(project->GetDatabase(L"Vendors")->GetName(), L"Vendors");
  // Service names are compared with regard to case.
  EXPECT_FALSE(project->DatabaseExists(L"vendors"));

  Dictionary* dictionary = Dictionary::Create();
  dictionary->SetName(L"Months");
  project->AddDictionary(dictionary);
  dictionary->Release();
  EXPECT_TRUE(project->DictionaryExists(L"Months"));

  TextFormatter* formatter = TextFormatter::Create();
  formatter->SetName(L"Id");
  // AddFormatter takes over the caller's reference, unlike AddDatabase and AddDictionary, so no
  // Release follows. This holds for a refused formatter too, and second must not be used after the
  // call.
  project->AddFormatter(formatter);
  TextFormatter* second = TextFormatter::Create();
  second->SetName(L"Id");
  EXPECT_THROW(project->AddFormatter(second), BaseException);  // destroyed, not leaked
  EXPECT_EQ(project->GetFormatterCount(), 1u);

  struct Lookup {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing and
    // convert to it.
    void (*call)(Project*);
  };
  const Lookup lookups[] = {
      {"database", [](Project* p) { p->GetDatabase(L"Towns"); }},
      {"dictionary", [](Project* p) { p->GetDictionary(L"Towns"); }},
      {"formatter", [](Project* p) { p->GetFormatter(L"Towns"); }},
  };
  // The three kinds of service have to report a missing name with the same error id, so a caller
  // can handle them alike.
  for (const Lookup& lookup : lookups) {
    SCOPED_TRACE(lookup.name);
    try {
      lookup.call(project.project);
      ADD_FAILURE() << "no exception";
    } catch (BaseException& error) {
      EXPECT_EQ(error.GetErrorId(), ErrorId::kObjectMissing);
    }
  }

  // Pairs keep the order in which they were added, so index 1 is the pair from "1l" to "I". The
  // sides may differ in length, here two characters against one.
  project->AddOCRError(L"0", L"O");
  project->AddOCRError(L"1l", L"I");
  EXPECT_EQ(project->GetOCRErrorCount(), 2);
  std::wstring first;
  std::wstring second_text;
  project->GetOCRError(1, &first, &second_text);
  EXPECT_EQ(first, L"1l");
  EXPECT_EQ(second_text, L"I");
  // The index is signed, so both ends need a check: 2 equals the count and -1 lies below the first
  // pair.
  EXPECT_THROW(project->GetOCRError(2, &first, &second_text), OutOfBoundsException);
  EXPECT_THROW(project->GetOCRError(-1, &first, nullptr), OutOfBoundsException);
}

// Follows a change from the database through its project to the method of a locator, which
// receives it as the DatabaseChanged command with the database's name.
TEST(ProjectTest, DatabaseChangeReachesAttachedMethods) {
  ProjectHolder project;
  LocatorDef* locator = project->GetRootClass()->AddLocator(L"Vendor");
  StoringMethod* method = StoringMethod::Create("");
  // The method is attached before the database exists in the project, so the notice has to find
  // its receivers when it is sent and not when the database is added.
  locator->SetLocatorMethod(method);
  Database* database = Database::Create();
  database->SetName(L"Vendors");
  project->AddDatabase(database);
  database->NotifyChanged();
  // Exactly one name is expected. Had AddDatabase sent a notice as well, the text would be
  // "VendorsVendors".
  EXPECT_EQ(method->m_Changed, L"Vendors");
  database->Release();
  // The test keeps its own reference until here so that m_Changed can still be read.
  method->Release();
}

// --- the project file ---

class ProjectFileTest : public ::testing::Test {
 protected:
  // The process id and the test name keep tests that run at the same time in separate folders. The
  // folder is emptied first because process ids are reused and an earlier run may have left files.
  void SetUp() override {
    m_Folder = fs::temp_directory_path() /
               ("vyx_project_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_Folder);
    fs::create_directories(m_Folder);
  }
  void TearDown() override { fs::remove_all(m_Folder); }

  std::wstring PathOf(const char* name) const { return (m_Folder / name).wstring(); }

  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before a following Load opens the file. Binary mode keeps the line ends as given.
  void Write(const char* name, const std::string& text) const {
    std::ofstream(m_Folder / name, std::ios::binary) << text;
  }
  // Reads the raw bytes without translating line ends, so that two saved files can be compared
  // exactly.
  std::string ReadBack(const char* name) const {
    std::ifstream in(m_Folder / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path m_Folder;
};

// One line per object, so that two projects compare as texts.
std::wstring Dump(Project* project) {
  std::wostringstream out;
  out << L"description=" << project->GetDescription()
      << L" mode=" << project->GetScriptExecutionMode() << L"\n";
  for (int32_t i = 0; i < project->GetOCRErrorCount(); ++i) {
    std::wstring first, second;
    project->GetOCRError(i, &first, &second);
    out << L"ocr " << first << L"->" << second << L"\n";
  }
  // Databases, the dictionary and the formatter are looked up by fixed names. One saved under
  // another name would not appear in the text, so a test that adds it must add the name here too.
  for (const wchar_t* name : {L"Vendors", L"Orders"}) {
    if (!project->DatabaseExists(name)) continue;
    Database* db = project->GetDatabase(name);
    out << L"db " << db->GetName() << L" file=" << db->GetFileName() << L" delim="
        << db->GetDelimiterChars() << L" remove=" << db->GetRemoveChars() << L" ic="
        << db->GetIgnoreCase() << L" q=" << db->GetHandleQuotes() << L" h=" << db->GetHasHeaderLine();
    for (unsigned f = 0; f < db->GetFieldCount(); ++f) {
      out << L" [" << db->GetFieldName(f) << L":" << db->GetFieldType(f) << L"]";
    }
    for (const SubstitutionPair& pair : db->GetSubstitutionPairs()) {
      out << L" {" << pair.GetFirst() << L"=" << pair.GetSecond() << L"}";
    }
    // The table is optional: a database without one gives a null pointer and prints no sql part,
    // so a table lost in loading makes the texts differ.
    if (const SQLDataTable* table = db->GetSQLDataTable(); table != nullptr) {
      out << L" sql(" << table->GetConnectionType() << L"," << table->GetConnectionString() << L","
          << table->GetTableName() << L")";
    }
    out << L"\n";
  }
  if (project->DictionaryExists(L"Months")) {
    Dictionary* d = project->GetDictionary(L"Months");
    out << L"dict " << d->GetName() << L" file=" << d->GetFileName() << L" sep="
        << d->GetReplaceSeparator() << L" ic=" << d->GetIgnoreCase();
    for (unsigned e = 0; e < d->GetEntryCount(); ++e) {
      out << L" " << d->GetEntries()[e] << L"=" << d->GetEntryReplaceValues()[e];
    }
    out << L"\n";
  }
  if (project->FormatterExists(L"VatId")) {
    // The cast is not checked at run time, so the formatter named VatId must be a TextFormatter.
    auto* f = static_cast<TextFormatter*>(project->GetFormatter(L"VatId"));
    out << L"fmt " << f->GetName() << L" " << f->GetKind() << L" remove=" << f->GetRemoveChars()
        << L" upper=" << f->GetUpperCase() << L"\n";
  }
  // A local struct with a static function, because C++ allows no function inside a function and
  // this one has to call itself.
  struct Walk {
    static void Class(std::wostringstream& out, ClassNode* node, int depth) {
      // The indent shows the level: at depth 1 a class gets two spaces and its locators four. A
      // class loaded under the wrong parent therefore changes the text.
      out << std::wstring(static_cast<size_t>(depth) * 2, L' ') << L"class " << node->GetName()
          << L" #" << node->GetClassId() << L"\n";
      for (unsigned i = 0; i < node->GetLocatorCount(); ++i) {
        LocatorDef* l = node->GetLocatorByIndex(i);
        out << std::wstring(static_cast<size_t>(depth) * 2 + 2, L' ') << L"locator " << l->GetName()
            << L" method=" << l->GetMethodName() << L" type=" << l->GetFieldType() << L" source="
            << l->GetSourceLocator() << L" idx=" << l->GetIndex() << L" d=" << l->GetDerived()
            << L" fse=" << l->GetFireScriptEvent() << L" sl=" << l->GetStateLogging() << L" subs=";
        for (unsigned s = 0; s < l->GetSubFieldCount(); ++s) out << l->GetSubFieldName(s) << L",";
        const LocatorRegions* r = l->GetLocatorRegions();
        out << L" pages=" << r->GetActivePages() << L" bg=" << r->GetBackgroundAccessibility();
        for (unsigned k = 0; k < r->GetRegionCount(); ++k) {
          const LocatorRegion* g = r->GetRegion(k);
          out << L" (" << g->GetName() << L" " << g->GetLeft() << L" " << g->GetTop() << L" "
              << g->GetWidth() << L" " << g->GetHeight() << L" u" << g->GetUnits() << L" p"
              << g->GetPages() << L")";
        }
        // Only the length of the definition is printed, since it may hold arbitrary bytes. The
        // round-trip test compares the content of one definition separately.
        out << L" def=" << l->GetMethodDefinition().size() << L"\n";
      }
      for (unsigned i = 0; i < node->ChildCount(); ++i) Class(out, node->GetSubClassByIndex(i), depth + 1);
    }
  };
  Walk::Class(out, project->GetRootClass(), 0);
  return out.str();
}

// Fills a project with one or more objects of each kind, saves it, and compares a loaded copy as
// text. A second load and save then has to reproduce the file byte for byte.
TEST_F(ProjectFileTest, SaveThenLoadGivesBackTheSameProject) {
  ProjectHolder project;
  // The markup characters and quotes have to be escaped in XML, and the last three letters lie
  // outside ASCII.
  project->SetDescription(L"Invoices <&> \"quoted\" \u00E4\u00DF\u20AC");
  project->SetScriptExecutionMode(eScriptExecutionModeRuntime);
  project->AddOCRError(L"0", L"O");
  project->AddOCRError(L"rn", L"m");

  Database* vendors = Database::Create();
  vendors->SetName(L"Vendors");
  vendors->SetFileName(L"vendors.csv");
  // The tab is a hard case for XML: a reader turns a raw tab inside an attribute value into a
  // space.
  vendors->SetDelimiterChars(L";\t");
  vendors->SetRemoveChars(L".-");
  vendors->SetIgnoreCase(false);
  vendors->SetHasHeaderLine(true);
  vendors->AddField(L"Name");
  vendors->AddField(L"Remark", eDatabaseFieldTypeInformation);
  vendors->AddSubstitutionPair(SubstitutionPair(L"str.", L"strasse"));
  project->AddDatabase(vendors);
  vendors->Release();
  Database* orders = Database::Create();
  orders->SetName(L"Orders");
  auto table = std::make_unique<SQLDataTable>();
  table->SetConnectionType(SQLDataTable::SQLConnectionTypeSQLite);
  table->SetConnectionString(L"orders.db");
  table->SetTableName(L"Orders");
  // The database becomes the owner of the table; the local pointer is empty after the move.
  orders->SetSQLDataTable(std::move(table));
  project->AddDatabase(orders);
  orders->Release();

  Dictionary* months = Dictionary::Create();
  months->SetName(L"Months");
  months->SetIgnoreCase(false);
  months->AddEntry(L"January", L"01");
  // An entry without a replace value, so that both forms of entry go through the file.
  months->AddEntry(L"Feb");
  project->AddDictionary(months);
  months->Release();

  TextFormatter* vat = TextFormatter::Create();
  vat->SetName(L"VatId");
  vat->SetRemoveChars(L" .");
  vat->SetUpperCase(true);
  project->AddFormatter(vat);

  ClassNode* invoices = project->AddClass(nullptr, L"Invoices");
  project->AddClass(invoices, L"German");
  project->AddClass(nullptr, L"Letters");
  LocatorDef* number = invoices->AddLocator(L"InvoiceNumber");
  number->SetMethodName(L"RegularExpressions");
  number->SetFieldType(eExtractionFieldTypeSimpleField);
  number->SetDerived(true);
  number->SetStateLogging(true);
  // The length is passed explicitly because a constructor that looks for the end of the text would
  // stop at the first NUL and keep one byte of the seven.
  std::string bytes("\x0b\x00\x00\x00\xff\xfe\x00", 7);  // any bytes, NULs included
  number->SetMethodDefinition(bytes);
  LocatorDef* amounts = invoices->AddLocator(L"Amounts");
  amounts->SetFieldType(eExtractionFieldTypeFieldGroup);
  amounts->SetSourceLocator(L"InvoiceNumber.Value");
  amounts->SetSubFieldName(0, L"Net");
  amounts->SetSubFieldName(1, L"Total");
  amounts->SetFireScriptEvent(true);
  LocatorRegions* regions = amounts->GetLocatorRegions();
  regions->SetActivePages(-1);
  regions->SetBackgroundAccessibility(LocatorRegionBackgroundAccessible);
  LocatorRegion* region = LocatorRegion::Create();
  region->SetName(L"bottom");
  region->SetLeft(0.1);
  // Two thirds has no finite decimal form. Dump prints it with the stream's default six
  // significant digits, as 0.666667, so it shows a difference only down to that precision.
  region->SetTop(2.0 / 3.0);
  region->SetWidth(0.8);
  region->SetHeight(1e-3);
  region->SetUnits(LocatorRegionUnitsMillimetres);
  region->SetPages(2);
  regions->AddRegion(region);
  region->Release();
  // No definition is set on this locator. Its definition has to come from the attached method when
  // the project is saved.
  StoringMethod* method = StoringMethod::Create("stored now");
  amounts->SetLocatorMethod(method);
  method->Release();

  const std::wstring file = PathOf("invoices.xml");
  project->Save(file);
  EXPECT_EQ(amounts->GetMethodDefinition(), "stored now");  // what the method's Save wrote
  EXPECT_EQ(project->GetProjectPath(), m_Folder.wstring());

  ProjectHolder loaded;
  loaded->Load(file);
  // The comparison must follow the save: only then does the Amounts locator hold its definition of
  // 10 bytes, which Dump prints as its length.
  EXPECT_EQ(Dump(loaded.project), Dump(project.project));
  EXPECT_EQ(loaded->GetProjectFile(), file);
  // The connection string is the bare name orders.db, and the loaded project has to resolve it
  // against the folder of the project file.
  EXPECT_EQ(loaded->GetDatabase(L"Orders")->GetSQLDataTable()->GetFilePath(),
            (m_Folder / "orders.db").wstring());
  ClassNode* loaded_invoices = loaded->GetRootClass()->GetSubClass(L"Invoices");
  ASSERT_NE(loaded_invoices, nullptr);
  EXPECT_EQ(loaded_invoices->GetLocator(L"InvoiceNumber")->GetMethodDefinition(), bytes);
  // Loaded objects must point back to the project that loaded them, as objects added by hand do.
  EXPECT_EQ(loaded_invoices->GetProject(), loaded.project);
  EXPECT_EQ(loaded->GetDatabase(L"Vendors")->GetProject(), loaded.project);
  ClassNode* added = loaded->AddClass(nullptr, L"Reminders");  // ids go on after the file's
  // The file holds the root and three more classes. An id given out twice would make lookup by id
  // ambiguous.
  EXPECT_GT(added->GetClassId(), 3u);

  // Saving what was loaded writes the same file again.
  ProjectHolder again;
  again->Load(file);
  again->Save(PathOf("again.xml"));
  EXPECT_EQ(ReadBack("again.xml"), ReadBack("invoices.xml"));
}

// Saves once successfully, then lets the method fail on the same path. The second attempt must
// throw and leave the bytes of the first file as they were.
TEST_F(ProjectFileTest, FailingMethodSaveKeepsTheEarlierFile) {
  ProjectHolder project;
  LocatorDef* locator = project->GetRootClass()->AddLocator(L"Total");
  StoringMethod* method = StoringMethod::Create("x");
  locator->SetLocatorMethod(method);
  const std::wstring file = PathOf("p.xml");
  project->Save(file);
  const std::string before = ReadBack("p.xml");
  // The method still writes its bytes and only then reports failure, so output that looks complete
  // must not reach the file either.
  method->m_SaveWorks = false;
  EXPECT_THROW(project->Save(file), FileIOException);
  EXPECT_EQ(ReadBack("p.xml"), before);
  method->Release();
}

// Each row is a file with one fault. Load has to report the place as a path of elements joined by
// " > ", and the project has to keep its earlier state.
TEST_F(ProjectFileTest, BadFilesThrowNamingThePlaceAndChangeNothing) {
  const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  struct Row {
    const char* name;
    std::string text;
    int32_t id;
    const wchar_t* place;  // a part of the detail
  };
  const Row rows[] = {
      {"not a project", head + "<projekt version=\"1\"/>", ErrorId::kProjectFormat, L"<project>"},
      {"unknown version", head + "<project version=\"2\"><class name=\"P\" id=\"0\"/></project>",
       ErrorId::kProjectFormat, L"version 2"},
      {"no root class", head + "<project version=\"1\"/>", ErrorId::kProjectFormat, L"root"},
      {"bad field type",
       head + "<project version=\"1\"><class name=\"P\" id=\"0\"><class name=\"Inv\" id=\"1\">"
              "<locator name=\"Total\" fieldType=\"x\"/></class></class></project>",
       ErrorId::kProjectFormat, L"class \"Inv\" > locator \"Total\": attribute \"fieldType\""},
      {"field type out of range",
       head + "<project version=\"1\"><class name=\"P\" id=\"0\"><locator name=\"T\" "
              "fieldType=\"7\"/></class></project>",
       ErrorId::kProjectFormat, L"locator \"T\""},
      {"duplicate class id",
       head + "<project version=\"1\"><class name=\"P\" id=\"0\"><class name=\"A\" id=\"1\"/>"
              "<class name=\"B\" id=\"1\"/></class></project>",
       ErrorId::kProjectFormat, L"class \"B\": class id 1"},
      {"duplicate sibling",
       head + "<project version=\"1\"><class name=\"P\" id=\"0\"><class name=\"A\" id=\"1\"/>"
              "<class name=\"A\" id=\"2\"/></class></project>",
       ErrorId::kProjectFormat, L"class \"A\""},
      {"bad base64",
       head + "<project version=\"1\"><class name=\"P\" id=\"0\"><locator name=\"T\">"
              "<definition>abc!</definition></locator></class></project>",
       ErrorId::kProjectFormat, L"locator \"T\" > definition"},
      {"bad flag",
       head + "<project version=\"1\"><database name=\"V\" ignoreCase=\"yes\"/>"
              "<class name=\"P\" id=\"0\"/></project>",
       ErrorId::kProjectFormat, L"database \"V\": attribute \"ignoreCase\""},
      {"duplicate database",
       head + "<project version=\"1\"><database name=\"V\"/><database name=\"V\"/>"
              "<class name=\"P\" id=\"0\"/></project>",
       ErrorId::kProjectFormat, L"database \"V\""},
      {"unknown formatter kind",
       head + "<project version=\"1\"><formatter name=\"F\" kind=\"Date\"/>"
              "<class name=\"P\" id=\"0\"/></project>",
       ErrorId::kProjectFormat, L"formatter \"F\""},
      {"bad formatter setting",
       head + "<project version=\"1\"><formatter name=\"F\" kind=\"Text\" upperCase=\"1\"/>"
              "<class name=\"P\" id=\"0\"/></project>",
       ErrorId::kProjectFormat, L"formatter \"F\": upperCase is not true or false"},
      {"unknown element",
       head + "<project version=\"1\"><class name=\"P\" id=\"0\"><widget/></class></project>",
       ErrorId::kProjectFormat, L"<widget>"},
      {"region units",
       head + "<project version=\"1\"><class name=\"P\" id=\"0\"><locator name=\"T\"><regions>"
              "<region units=\"9\"/></regions></locator></class></project>",
       ErrorId::kProjectFormat, L"regions > region 1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The project gets a description and a class before the load, so that a loader which cleared
    // or filled it before finding the fault would be noticed.
    ProjectHolder project;
    project->SetDescription(L"before");
    project->AddClass(nullptr, L"Kept");
    Write("bad.xml", row.text);
    try {
      project->Load(PathOf("bad.xml"));
      ADD_FAILURE() << "no exception";
    } catch (XMLFormatException& error) {
      EXPECT_EQ(error.GetErrorId(), row.id);
      // The place only has to occur within the detail, so the wording around it may change. For
      // "bad field type" the path must run from class "Inv" to its locator "Total" and end at the
      // attribute.
      EXPECT_NE(error.GetDetail().find(row.place), std::wstring::npos)
          << std::string(error.GetDetail().begin(), error.GetDetail().end());
    }
    EXPECT_EQ(project->GetDescription(), L"before");
    EXPECT_NE(project->GetRootClass()->GetSubClass(L"Kept"), nullptr);
    // The path of the refused file must not be recorded either.
    EXPECT_TRUE(project->GetProjectFile().empty());
  }
}

// These faults arise before the content can be judged as a project, so the XML exception is
// expected here: first for a file that does not exist, then for a text that ends inside a start
// tag.
TEST_F(ProjectFileTest, MissingOrMalformedFileThrowsXmlException) {
  ProjectHolder project;
  EXPECT_THROW(project->Load(PathOf("none.xml")), XmlException);
  Write("cut.xml", "<?xml version=\"1.0\"?>\n<project version=\"1\"><class name=\"P\"");
  try {
    project->Load(PathOf("cut.xml"));
    ADD_FAILURE() << "no exception";
  } catch (XmlException& error) {
    // Line numbers start at 1, so a value above 0 means the position of the break was passed on.
    EXPECT_GT(error.GetLine(), 0);
  }
  // Just the root is left, so the class begun in the cut file was not added.
  EXPECT_EQ(project->GetClassCount(), 1u);
}

}  // namespace
}  // namespace Vyx
