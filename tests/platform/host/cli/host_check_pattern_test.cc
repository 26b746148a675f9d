// The command-line host's `check` and `test-pattern` jobs on a project built
// here and saved to a scratch file: the messages of the definition check
// (message 103 for a missing dictionary), and the pattern test's entries,
// class lookup and failures with their exit codes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/dictionary.h"
#include "framework/project.h"
#include "platform/host/cli/host_runner.h"
#include "regexploc/regexp_locator.h"
#include "tests/support/ref.h"

namespace Lumora::Host {
namespace {

namespace fs = std::filesystem;
using test_support::Ref;

// Runs two command-line jobs, CheckProject and TestPattern, on small projects built in memory. A
// case adds dictionaries, classes and locators to m_Project, calls Save, and gives the job only
// the file path, so everything a job reports has been through saving and loading. Whatever is
// added after Save is therefore not seen by the job. Results are judged by exit code and by what
// lands in the separate output and error streams.
struct PatternSpec {
  std::wstring pattern;
  bool ignore_case;
};

// An empty dictionary name means a keyword without a dictionary, which the check accepts.
struct KeywordSpec {
  std::wstring text;
  std::wstring dictionary;
};

// Gives the class a format locator with these patterns and keywords, stored
// as the bytes the locator's Save writes.
void AddFormatLocator(Vyx::ClassNode* node, const std::wstring& name,
                      const std::vector<PatternSpec>& patterns,
                      const std::vector<KeywordSpec>& keywords = {}) {
  // This locator only serves to produce the bytes. The class node is given those bytes and a
  // method name, not the object.
  Ref<Vyx::RegExpLocator> locator(Vyx::RegExpLocator::Create());
  for (const PatternSpec& pattern_spec : patterns) {
    locator->AddRegExp(pattern_spec.pattern);
    // AddRegExp appends, so the newest expression is at count - 1. Keywords below follow the same
    // pattern.
    Vyx::RegularExpression* expression = locator->GetRegExp(locator->RegExpCount() - 1);
    expression->SetIgnoreCase(pattern_spec.ignore_case);
    expression->SetIgnoreBlanks(false);
  }
  for (const KeywordSpec& keyword_spec : keywords) {
    locator->AddKeyword(keyword_spec.text);
    locator->GetKeyword(locator->KeywordCount() - 1)->SetDictionary(keyword_spec.dictionary);
  }
  std::ostringstream bytes;
  // A failed assertion leaves only this helper, not the calling test, and the class then has no
  // such locator.
  ASSERT_TRUE(locator->Save(&bytes));
  Vyx::LocatorDef* def = node->AddLocator(name);
  // The method name decides how the definition is read; under another name the locator is reported
  // as not being a format locator.
  def->SetMethodName(Vyx::RegExpLocFactory::GetFactoryName());
  def->SetMethodDefinition(bytes.str());
  def->SetFieldType(Vyx::eExtractionFieldTypeSimpleField);
}

class HostCheckPatternTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and case name give each case its own folder, so cases running at the same
    // time do not meet.
    m_Scratch = fs::temp_directory_path() /
                ("lumora-host-cli-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by an earlier run with the same process id would otherwise bring its old files
    // along.
    fs::remove_all(m_Scratch);
    fs::create_directories(m_Scratch);
    m_Project.Reset(Vyx::Project::Create());
  }
  void TearDown() override { fs::remove_all(m_Scratch); }

  void AddDictionary(const std::wstring& name, const std::wstring& entry) {
    Ref<Vyx::Dictionary> dictionary(Vyx::Dictionary::Create());
    dictionary->SetName(name);
    dictionary->AddEntry(entry);
    m_Project->AddDictionary(dictionary.get());
  }

  // Saves the project and returns its file.
  std::string Save() {
    const fs::path file = m_Scratch / "project.xml";
    m_Project->Save(file.wstring());
    return file.string();
  }

  fs::path m_Scratch;
  Ref<Vyx::Project> m_Project;
};

TEST_F(HostCheckPatternTest, CheckPrintsTheMissingDictionary) {
  Vyx::ClassNode* root = m_Project->GetRootClass();
  AddDictionary(L"Cities", L"Paris");
  // A dictionary is named inside a pattern between section signs. Cities exists, so both this
  // pattern and the keyword pass and the locator is valid.
  AddFormatLocator(root, L"Number", {{L"INV-\\d+", true}, {L"\u00A7Cities\u00A7 \\d{5}", true}},
                   {{L"City", L"Cities"}});
  // The name contains %s, which has to appear unchanged in the message, so a name must never be
  // used as a format string.
  AddFormatLocator(root, L"Total", {{L"\\d+\\.\\d\\d", false}},
                   {{L"Total", L""}, {L"Sum", L"Sums %s"}});
  Vyx::ClassNode* invoice = m_Project->AddClass(nullptr, L"Invoice");
  AddFormatLocator(invoice, L"Place", {{L"x\u00A7Towns\u00A7", false}});
  const std::string project = Save();

  std::ostringstream out;
  std::ostringstream err;
  // One missing dictionary is enough for this exit code, but the check goes on to the remaining
  // locators. Findings belong to the normal output, and the error stream stays empty.
  EXPECT_EQ(CheckProject(project, out, err), kExitSomeFailed);
  EXPECT_EQ(out.str(),
            "Project/Number: valid\n"
            "Project/Total: invalid: A dictionary with the name \"Sums %s\" does not exist.\n"
            "Invoice/Place: invalid: A dictionary with the name \"Towns\" does not exist.\n");
  EXPECT_EQ(err.str(), "");
}

TEST_F(HostCheckPatternTest, CheckPassesWhenEveryDictionaryExists) {
  // The pattern is the one that failed in the case above; here its dictionary exists, and the
  // keyword's too.
  AddDictionary(L"Towns", L"Lyon");
  AddFormatLocator(m_Project->GetRootClass(), L"Place", {{L"x\u00A7Towns\u00A7", false}},
                   {{L"Town", L"Towns"}});
  const std::string project = Save();
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(CheckProject(project, out, err), kExitOk);
  EXPECT_EQ(out.str(), "Project/Place: valid\n");
}

TEST_F(HostCheckPatternTest, TestPatternPrintsTheEntries) {
  Vyx::ClassNode* root = m_Project->GetRootClass();
  // The keyword's dictionary does not exist, yet the pattern test still runs, as it does not
  // depend on the check. In "Grand Total 12.50" the first pattern ignores case, and its entry is
  // printed in lower case as "total 12.50"; the second finds just "12.50".
  AddFormatLocator(root, L"Total", {{L"TOTAL \\d+\\.\\d\\d", true}, {L"\\d+\\.\\d\\d", false}},
                   {{L"Sum", L"Missing"}});
  AddFormatLocator(root, L"Euro", {{L"\\d+,\\d\\d \u20AC", false}});
  AddFormatLocator(root, L"Yen", {{L"\u00A5\\d", false}});
  Vyx::ClassNode* credit = m_Project->AddClass(nullptr, L"Credit");
  Vyx::ClassNode* invoice = m_Project->AddClass(nullptr, L"Invoice");
  // Invoice has a Total as well, with a pattern that matches none of the texts. The expected
  // "Project/Total" shows that the root class is searched first.
  AddFormatLocator(invoice, L"Total", {{L"never", false}});
  // Sub-classes come in name order: Credit's Date is the first.
  AddFormatLocator(invoice, L"Date", {{L"\\d+", false}});
  // For "12 2024" the four-digit pattern yields only 2024, while Invoice's would also take 12, so
  // the entries tell which locator ran.
  AddFormatLocator(credit, L"Date", {{L"\\d{4}", false}});
  const std::string project = Save();

  struct Row {
    const char* name;
    std::string locator;
    std::string text;
    std::string out;
  };
  // Printed entries are numbered from 1 but patterns from 0, and a single result is worded "1
  // entry".
  const Row rows[] = {
      {"entries in pattern order", "Total", "Grand Total 12.50",
       "Project/Total: 2 entries\n  1. \"total 12.50\"  pattern 0\n  2. \"12.50\"  pattern 1\n"},
      {"no entry", "Total", "nothing here", "Project/Total: 0 entries\n"},
      {"text in UTF-8 both ways", "Euro", "Summe 12,50 \u20AC",
       "Project/Euro: 1 entry\n  1. \"12,50 \u20AC\"  pattern 0\n"},
      {"an entry holding the index sign stays whole", "Yen", "\u00A55 x",
       "Project/Yen: 1 entry\n  1. \"\u00A55\"  pattern 0\n"},
      {"the first class that defines the locator", "Date", "12 2024",
       "Credit/Date: 1 entry\n  1. \"2024\"  pattern 0\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(TestPattern(project, row.locator, row.text, out, err), kExitOk) << err.str();
    EXPECT_EQ(out.str(), row.out);
    EXPECT_EQ(err.str(), "");
  }
}

TEST_F(HostCheckPatternTest, TestPatternFailures) {
  Vyx::ClassNode* root = m_Project->GetRootClass();
  // The first pattern would match the 12 in the text, but one broken pattern fails the whole
  // locator and no partial entries are printed.
  AddFormatLocator(root, L"Broken", {{L"\\d+", false}, {L"(unclosed", false}});
  Vyx::LocatorDef* garbled = root->AddLocator(L"Garbled");
  garbled->SetMethodName(Vyx::RegExpLocFactory::GetFactoryName());
  // The length is passed because the bytes include zeros, and a plain literal would end after its
  // first byte.
  garbled->SetMethodDefinition(std::string("\x0b\x00\x00\x00\xff", 5));
  Vyx::LocatorDef* other = root->AddLocator(L"Vendor");
  other->SetMethodName(L"DBEvaluator");
  const std::string project = Save();

  struct Row {
    const char* name;
    std::string project;
    std::string locator;
    int exit_code;
    std::string err_part;
  };
  // The exit code separates two situations: a format locator that was found but cannot be run
  // gives kExitSomeFailed, while arguments that lead to no project or no format locator give
  // kExitUsage.
  const Row rows[] = {
      {"a pattern that does not compile", project, "Broken", kExitSomeFailed,
       "Project/Broken: "},
      {"a definition that does not load", project, "Garbled", kExitSomeFailed,
       "Project/Garbled: locator Garbled: definition does not load"},
      {"not a format locator", project, "Vendor", kExitUsage,
       "Project/Vendor is not a format locator (method \"DBEvaluator\")"},
      {"no such locator", project, "Missing", kExitUsage,
       "no class defines a locator \"Missing\""},
      {"no project", (m_Scratch / "absent.xml").string(), "Total", kExitUsage, "absent.xml: "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(TestPattern(row.project, row.locator, "12 unclosed", out, err), row.exit_code);
    EXPECT_EQ(out.str(), "");
    // Only a part is compared, because the full message may hold the scratch path or the wording
    // of the pattern compiler.
    EXPECT_NE(err.str().find(row.err_part), std::string::npos) << err.str();
  }
}

}  // namespace
}  // namespace Lumora::Host
