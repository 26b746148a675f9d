// The command-line host's `run` job on projects and documents written here:
// which locators run for a document's class, what the text and JSON outputs
// show, the result documents of --out, and the failures that end one
// document (the batch goes on) or the whole job.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/project.h"
#include "framework/xdoc_fields.h"
#include "framework/xdocument.h"
#include "platform/host/cli/host_runner.h"
#include "regexploc/regexp_locator.h"
#include "tests/support/document_builder.h"
#include "tests/support/ref.h"

namespace Lumora::Host {
namespace {

namespace fs = std::filesystem;
using test_support::DocumentBuilder;
using test_support::Ref;

// A format locator that finds `pattern`, stored as its Save writes it.
void AddFormatLocator(Vyx::ClassNode* node, const std::wstring& name, const std::wstring& pattern,
                      const std::wstring& method = L"RegularExpressions") {
  // The stored definition comes from the locator class's own Save, so a run that loads it back
  // tests the real byte format rather than a hand-made copy.
  Ref<Vyx::RegExpLocator> locator(Vyx::RegExpLocator::Create());
  locator->AddRegExp(pattern);
  locator->GetRegExp(0)->SetIgnoreBlanks(false);
  std::ostringstream bytes;
  // A fatal assertion returns only from this helper. The calling test would go on with a project
  // that lacks the locator, so this message is the one to look at first.
  ASSERT_TRUE(locator->Save(&bytes));
  Vyx::LocatorDef* def = node->AddLocator(name);
  // The method name is independent of the definition bytes. That lets a test store a valid
  // expression under a name the host does not know, as the batch test does with NoSuchMethod.
  def->SetMethodName(method);
  def->SetMethodDefinition(bytes.str());
  def->SetFieldType(Vyx::eExtractionFieldTypeSimpleField);
}

// Sets only the project and the documents. The JSON switch and the result directory keep their
// defaults until a test changes them on the returned value.
RunOptions Options(const std::string& project, std::vector<std::string> documents) {
  RunOptions options;
  options.project = project;
  options.documents = std::move(documents);
  return options;
}

// Builds a small class tree in memory: Number on the root, Total on Invoices, and another Total on
// CreditNotes below it. A run reads the project from disk, so a test has to finish its changes to
// the tree before it calls SaveProject.
class HostRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together give each test its own directory, so test programs
    // running side by side do not overwrite each other's files.
    scratch = fs::temp_directory_path() /
              ("lumora-host-run-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids come round again, so a directory left by an aborted run may still be there.
    // Removing a path that does not exist is no error.
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    project.Reset(Vyx::Project::Create());
    invoices = project->AddClass(nullptr, L"Invoices");
    credit_notes = project->AddClass(invoices, L"CreditNotes");
    AddFormatLocator(project->GetRootClass(), L"Number", L"\\d{5}");
    AddFormatLocator(invoices, L"Total", L"\\d+\\.\\d{2}");
    // The sub-class's own Total takes the place of the inherited one.
    AddFormatLocator(credit_notes, L"Total", L"-\\d+\\.\\d{2}");
  }
  void TearDown() override { fs::remove_all(scratch); }

  // Writes the project as it stands at the moment of the call; locators added afterwards do not
  // reach the file. Returns the path in the form RunOptions takes.
  std::string SaveProject() {
    const fs::path path = scratch / "test.project";
    project->Save(path.wstring());
    return path.string();
  }

  // The class name is stored in the document itself, and the run chooses the locators by it. It is
  // not checked against the project here, so a test can name a class the project lacks. The page
  // is A4 at 300 dpi: 2480 / 300 is about 8.27 inches and 3508 / 300 about 11.69.
  std::string SaveDocument(const std::string& name, const std::wstring& class_name,
                           const std::wstring& line) {
    Ref<Vyx::XDocument> document = DocumentBuilder().Page(2480, 3508, 300).Line(line).Build();
    document->SetExtractionClass(class_name);
    const fs::path path = scratch / name;
    document->Save(path.wstring());
    return path.string();
  }

  // Both streams are emptied first, so what a test reads afterwards belongs to this run alone.
  int Run(RunOptions options) {
    out.str("");
    err.str("");
    return RunDocuments(options, out, err);
  }

  fs::path scratch;
  Ref<Vyx::Project> project;
  // Plain pointers to classes of the project, used to add locators; the fixture never releases
  // them itself.
  Vyx::ClassNode* invoices = nullptr;
  Vyx::ClassNode* credit_notes = nullptr;
  std::ostringstream out, err;
};

TEST_F(HostRunTest, RunsTheLocatorsOfTheClassAndItsParents) {
  const std::string project_file = SaveProject();
  const std::string invoice = SaveDocument("invoice.xdc", L"Invoices", L"No 12345 Total 99.50");
  const std::string credit = SaveDocument("credit.xdc", L"CreditNotes", L"No 54321 Total -12.00");
  ASSERT_EQ(Run(Options(project_file, {invoice, credit})), kExitOk) << err.str();
  const std::string text = out.str();
  // Number is defined on the root only, so finding it under an Invoices document shows the
  // inheritance. 12345 is the only run of five digits in the line, hence one alternative.
  EXPECT_NE(text.find("invoice.xdc (class \"Invoices\")\n  Number: 1 alternative\n    1. \"12345\""),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  Total: 1 alternative\n    1. \"99.50\"  confidence 1.000  page 0"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("credit.xdc (class \"CreditNotes\")"), std::string::npos) << text;
  // The sign tells the two Total locators apart. The inherited pattern would match just 12.00 in
  // "-12.00", while the sub-class's own pattern takes the minus with it.
  EXPECT_NE(text.find("1. \"-12.00\""), std::string::npos) << text;
  // The closing summary goes to the error stream, which leaves the output stream to the results.
  EXPECT_NE(err.str().find("2 documents in "), std::string::npos) << err.str();
}

TEST_F(HostRunTest, JsonShowsTheSameAlternatives) {
  const std::string project_file = SaveProject();
  const std::string invoice = SaveDocument("invoice.xdc", L"Invoices", L"No 12345 \"Total\" 99.50");
  RunOptions options = Options(project_file, {invoice});
  options.json = true;
  ASSERT_EQ(Run(options), kExitOk) << err.str();
  const std::string json = out.str();
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test. Together with the check of the last three characters it pins both ends of the JSON text.
  EXPECT_EQ(json.rfind("{\"documents\": [", 0), 0u) << json;
  EXPECT_NE(json.find("\"class\": \"Invoices\""), std::string::npos) << json;
  EXPECT_NE(json.find("{\"name\": \"Total\", \"alternatives\": [{\"text\": \"99.50\", "
                      "\"confidence\": 1.000, \"page\": 0"),
            std::string::npos)
      << json;
  EXPECT_EQ(json.substr(json.size() - 3), "]}\n");
}

TEST_F(HostRunTest, OutWritesResultDocumentsThatLoadBack) {
  const std::string project_file = SaveProject();
  const std::string invoice = SaveDocument("invoice.xdc", L"Invoices", L"No 12345 Total 99.50");
  RunOptions options = Options(project_file, {invoice});
  // The test does not create this directory, so the run has to. The result keeps the file name of
  // its input, which is how it is found again below.
  options.out_dir = (scratch / "results").string();
  ASSERT_EQ(Run(options), kExitOk) << err.str();
  // A fresh document is loaded from the result file, so the values checked below have been through
  // saving and loading.
  Ref<Vyx::XDocument> result(Vyx::XDocument::Create());
  result->Load((scratch / "results" / "invoice.xdc").wstring());
  const Vyx::XDocField* total = result->GetLocatorByName(L"Total");
  ASSERT_NE(total, nullptr);
  ASSERT_EQ(total->GetAlternativeCount(), 1u);
  EXPECT_EQ(total->GetAlternative(0)->GetText(), L"99.50");
}

TEST_F(HostRunTest, ABadDocumentIsReportedAndTheBatchGoesOn) {
  // Placed on the root, this locator is inherited by every class of the project. It has to be
  // added before the project is saved.
  AddFormatLocator(project->GetRootClass(), L"Unknown", L"x", L"NoSuchMethod");
  const std::string project_file = SaveProject();
  const std::string good = SaveDocument("good.xdc", L"CreditNotes", L"No 12345");
  const std::string stranger = SaveDocument("stranger.xdc", L"Letters", L"No 12345");
  const std::string missing = (scratch / "missing.xdc").string();
  // The good document comes last on purpose: its error can appear only if the batch went on after
  // the first two failures.
  const int status = Run(Options(project_file, {missing, stranger, good}));
  EXPECT_EQ(status, kExitSomeFailed);
  const std::string errors = err.str();
  // Just the prefix with the path is compared; the wording of the load error that follows is left
  // open.
  EXPECT_NE(errors.find("lumora-host: " + missing + ": "), std::string::npos) << errors;
  EXPECT_NE(errors.find("lumora-host: " + stranger + ": class \"Letters\" is not in the project"),
            std::string::npos)
      << errors;
  // The root class's locator of an unknown method fails the good document
  // too, with a line naming the method.
  EXPECT_NE(errors.find("unknown extraction method \"NoSuchMethod\""), std::string::npos) << errors;
  // The total counts failed documents too, even the one that could not be opened. All three fail
  // here, yet the status is still kExitSomeFailed.
  EXPECT_NE(errors.find("3 documents in "), std::string::npos) << errors;
  EXPECT_NE(errors.find(", 3 failed"), std::string::npos) << errors;
}

TEST_F(HostRunTest, ADefinitionThatDoesNotLoadNamesItsLocator) {
  Vyx::LocatorDef* broken = invoices->AddLocator(L"Broken");
  broken->SetMethodName(L"RegularExpressions");
  // The explicit length is needed because a string built from the literal alone would end at the
  // first zero byte and hold one byte instead of four. Read with the low byte first, 0x63 is 99.
  broken->SetMethodDefinition(std::string("\x63\x00\x00\x00", 4));  // version 99
  const std::string project_file = SaveProject();
  const std::string invoice = SaveDocument("invoice.xdc", L"Invoices", L"No 12345");
  EXPECT_EQ(Run(Options(project_file, {invoice})), kExitSomeFailed);
  EXPECT_NE(err.str().find("locator Broken: definition does not load"), std::string::npos)
      << err.str();
}

TEST_F(HostRunTest, AnUnusableProjectEndsTheJob) {
  const fs::path bad = scratch / "bad.project";
  {
    // The inner block closes the stream, so the truncated XML is on disk before the run opens it.
    std::ofstream file(bad);
    file << "<project version=\"1\"><class";
  }
  // The named document does not exist either, but the status is kExitUsage and not
  // kExitSomeFailed: the project fails first and ends the job before any result is written.
  EXPECT_EQ(Run(Options(bad.string(), {"whatever.xdc"})), kExitUsage);
  EXPECT_EQ(err.str().rfind("lumora-host: " + bad.string() + ": ", 0), 0u) << err.str();
  EXPECT_TRUE(out.str().empty());
}

}  // namespace
}  // namespace Lumora::Host
