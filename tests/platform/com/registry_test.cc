// The registry key tree and its file; tests registry.cc.
#include "platform/com/registry.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using lumora_com::Registry;

// Exercises a key tree held in memory, its text form and its file, from single calls up to the
// process-wide instance. The early cases build their own Registry on the stack and so share
// nothing. The text cases go through Serialize and Deserialize, and the file cases add a path to
// which changes are written through. The last group must set an environment variable before the
// first Instance call, so it makes that call in a forked child and inspects the file from the
// parent afterwards.
TEST(RegistryTest, NamesIgnoreLetterCaseAndKeepTheirOwn) {
  Registry r;
  // This write also creates Lumora2.Foo, so its spelling is the one kept. The next write, with the
  // long root name and lower case, lands in the same key.
  ASSERT_EQ(r.SetValue(L"HKCR\\Lumora2.Foo\\CLSID", L"", L"{X}"), S_OK);
  ASSERT_EQ(r.SetValue(L"HKEY_CLASSES_ROOT\\lumora2.foo", L"Named", L"v"), S_OK);
  std::wstring value;
  EXPECT_EQ(r.GetValue(L"hkcr\\LUMORA2.FOO\\clsid", L"", &value), S_OK);
  EXPECT_EQ(value, L"{X}");
  EXPECT_EQ(r.GetValue(L"HKCR\\Lumora2.Foo", L"NAMED", &value), S_OK);
  EXPECT_EQ(value, L"v");
  // A single name in the first spelling shows that the second write added no sibling key.
  EXPECT_EQ(r.SubKeyNames(L"HKCR"), std::vector<std::wstring>{L"Lumora2.Foo"});
  EXPECT_EQ(r.ValueNames(L"HKCR\\LUMORA2.FOO"), std::vector<std::wstring>{L"Named"});
  // A key without a default value is not the same as an empty default value.
  EXPECT_EQ(r.GetValue(L"HKCR\\Lumora2.Foo", L"", &value), REGISTRY_E_NOTFOUND);
}

TEST(RegistryTest, BadPathsAndMissingEntries) {
  Registry r;
  struct Row {
    const char* name;
    const wchar_t* path;
  };
  // Each path fails by its shape alone: no known root, an empty part between or after backslashes,
  // or a tab inside a name.
  const Row rows[] = {{"no root", L"CLSID\\{X}"},     {"empty", L""},
                      {"empty key", L"HKCR\\\\CLSID"}, {"trailing backslash", L"HKCR\\CLSID\\"},
                      {"control character", L"HKCR\\a\tb"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(r.CreateKey(row.path), E_INVALIDARG);
    EXPECT_EQ(r.SetValue(row.path, L"", L"x"), E_INVALIDARG);
  }
  EXPECT_EQ(r.DeleteTree(L"HKCR"), E_INVALIDARG);  // roots stay
  EXPECT_EQ(r.SetValue(L"HKCR", L"", L"x"), E_INVALIDARG);  // and hold no values
  EXPECT_EQ(r.DeleteTree(L"HKCR\\Missing"), REGISTRY_E_NOTFOUND);
  EXPECT_EQ(r.DeleteValue(L"HKCR\\Missing", L"x"), REGISTRY_E_NOTFOUND);
  // One call creates A, B and C. Deleting through the lower-case name must then take the whole
  // branch, which is why B is looked up afterwards.
  ASSERT_EQ(r.SetValue(L"HKCR\\A\\B\\C", L"n", L"1"), S_OK);
  EXPECT_EQ(r.DeleteTree(L"HKCR\\a"), S_OK);
  EXPECT_FALSE(r.KeyExists(L"HKCR\\A\\B"));
}

TEST(RegistryTest, FileFormatRoundTripsEveryCharacter) {
  Registry r;
  r.SetValue(L"HKCR\\CLSID\\{B468A616-D84E-4856-BB1D-D59002C4BDC5}", L"", L"Widget \"Class\"");
  r.SetValue(L"HKCR\\CLSID\\{B468A616-D84E-4856-BB1D-D59002C4BDC5}\\InprocServer32", L"",
             L"\\work\\lib\\m.so");
  r.SetValue(L"HKCR\\CLSID\\{B468A616-D84E-4856-BB1D-D59002C4BDC5}\\InprocServer32",
             L"ThreadingModel", L"Apartment");
  // The name holds a line break and the data a tab, a control character and characters of two and
  // four UTF-8 bytes, so a format made of lines has to escape or encode them.
  r.SetValue(L"HKLM\\Odd", L"line\nbreak", L"tab\there\x01 \u00e9\U0001F600");
  // A key with no values and no sub-keys still needs its own entry in the text, or it would be
  // gone after reading.
  r.CreateKey(L"HKCU\\Empty\\Key");
  const std::string text = r.Serialize();
  Registry copy;
  ASSERT_EQ(copy.Deserialize(text), S_OK);
  EXPECT_EQ(copy.Serialize(), text);
  std::wstring value;
  // Equal texts alone would not prove this, since a character lost on writing would be missing
  // from both. The value is therefore also read from the copy.
  ASSERT_EQ(copy.GetValue(L"HKLM\\Odd", L"line\nbreak", &value), S_OK);
  EXPECT_EQ(value, L"tab\there\x01 \u00e9\U0001F600");
  EXPECT_TRUE(copy.KeyExists(L"HKCU\\Empty\\Key"));
  EXPECT_NE(text.find("\"ThreadingModel\"=\"Apartment\""), std::string::npos);
}

TEST(RegistryTest, BrokenFilesChangeNothing) {
  Registry r;
  r.SetValue(L"HKCR\\Kept", L"", L"yes");
  // Loading is all or nothing. Several rows below open with a good header and key A before their
  // fault, so a partial load would make the tree differ from this snapshot.
  const std::string before = r.Serialize();
  struct Row {
    const char* name;
    std::string text;
  };
  const Row rows[] = {
      {"no header", "[HKEY_CLASSES_ROOT\\A]\n"},
      {"unknown version", "LUMORA-REGISTRY 2\n"},
      {"value before any key", "LUMORA-REGISTRY 1\n@=\"x\"\n"},
      {"unterminated text", "LUMORA-REGISTRY 1\n[HKEY_CLASSES_ROOT\\A]\n@=\"x\n"},
      {"bad escape", "LUMORA-REGISTRY 1\n[HKEY_CLASSES_ROOT\\A]\n@=\"\\q\"\n"},
      {"trailing junk", "LUMORA-REGISTRY 1\n[HKEY_CLASSES_ROOT\\A]\n@=\"x\" y\n"},
      {"unknown root", "LUMORA-REGISTRY 1\n[HKEY_NOWHERE\\A]\n"},
      {"bad UTF-8", "LUMORA-REGISTRY 1\n[HKEY_CLASSES_ROOT\\\xff]\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(r.Deserialize(row.text), REGISTRY_E_CORRUPT);
    EXPECT_EQ(r.Serialize(), before);
  }
}

class RegistryFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = ::testing::TempDir() + "registry_test_" + std::to_string(::getpid()) + ".reg";
    // The batch case takes an existing file as proof of a write, so one left by an earlier process
    // with the same id has to go first.
    std::remove(path_.c_str());
  }
  void TearDown() override { std::remove(path_.c_str()); }
  std::string path_;
};

TEST_F(RegistryFileTest, ChangesAreWrittenThroughAndBatched) {
  Registry r;
  r.SetPersistenceFile(path_);
  {
    Registry::Batch batch(r);
    r.SetValue(L"HKCR\\A", L"", L"1");
    std::ifstream none(path_);
    EXPECT_FALSE(none.good());  // nothing written while the batch is open
    r.SetValue(L"HKCR\\B", L"", L"2");
    EXPECT_EQ(batch.Commit(), S_OK);
  }
  Registry loaded;
  ASSERT_EQ(loaded.LoadFromFile(path_), S_OK);
  EXPECT_EQ(loaded.Serialize(), r.Serialize());
  // Outside a batch the change reaches the file before the call returns, so the reload that
  // follows already sees it.
  r.DeleteTree(L"HKCR\\A");
  // The same object is loaded a second time. It held A before, so A can be missing only if loading
  // replaces the tree instead of merging into it.
  ASSERT_EQ(loaded.LoadFromFile(path_), S_OK);
  EXPECT_FALSE(loaded.KeyExists(L"HKCR\\A"));
  EXPECT_EQ(r.PersistenceStatus(), S_OK);

  r.SetPersistenceFile("/no/such/folder/registry.reg");
  EXPECT_EQ(r.SetValue(L"HKCR\\C", L"", L"3"), REGISTRY_E_WRITEFAILED);
  EXPECT_TRUE(r.KeyExists(L"HKCR\\C"));  // the change stays in memory
  EXPECT_EQ(r.PersistenceStatus(), REGISTRY_E_WRITEFAILED);
}

}  // namespace

namespace {

// The process-wide registry reads LUMORA_REGISTRY_FILE at its first use, so
// each case runs in a forked child. Death tests run before all others, and
// nothing here touches the process-wide registry in the parent, so the child
// makes it first.
class RegistryDeathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fast style only forks, so the child keeps path_ and the environment. The threadsafe
    // style would start the program again, and SetUp would build another path from the new process
    // id.
    GTEST_FLAG_SET(death_test_style, "fast");
    path_ = ::testing::TempDir() + "registry_env_" + std::to_string(::getpid()) + ".reg";
  }
  void TearDown() override {
    ::unsetenv("LUMORA_REGISTRY_FILE");
    std::remove(path_.c_str());
  }
  void Write(const std::string& text) {
    // The stream closes when the function returns, so the bytes are in the file before a child is
    // forked.
    std::ofstream out(path_, std::ios::binary);
    out << text;
  }
  std::string Read() {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string path_;
};

TEST_F(RegistryDeathTest, TheEnvironmentVariableNamesTheFile) {
  Write("LUMORA-REGISTRY 1\n[HKEY_CLASSES_ROOT\\FromFile]\n@=\"yes\"\n");
  ::setenv("LUMORA_REGISTRY_FILE", path_.c_str(), 1);
  // Only the exit status comes back from the child, so its checks are exit codes: 1 means the file
  // was not loaded, 2 that the write failed.
  EXPECT_EXIT(
      {
        Registry& r = Registry::Instance();
        if (!r.KeyExists(L"HKCR\\FromFile")) std::exit(1);
        if (r.SetValue(L"HKCR\\Written", L"", L"1") != S_OK) std::exit(2);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  // A separate object reads what the child left, which keeps the process-wide instance unmade in
  // the parent. Finding both keys shows that the child saved its loaded tree together with the new
  // key.
  Registry check;
  ASSERT_EQ(check.LoadFromFile(path_), S_OK);
  EXPECT_TRUE(check.KeyExists(L"HKCR\\FromFile"));
  EXPECT_TRUE(check.KeyExists(L"HKCR\\Written"));
}

TEST_F(RegistryDeathTest, ABrokenFileIsNeverOverwritten) {
  const std::string broken = "not a registry\n";
  Write(broken);
  ::setenv("LUMORA_REGISTRY_FILE", path_.c_str(), 1);
  // The load error sticks: the instance reports it as its status, and a later SetValue returns it
  // instead of writing over the file.
  EXPECT_EXIT(
      {
        Registry& r = Registry::Instance();
        if (r.PersistenceStatus() != REGISTRY_E_CORRUPT) std::exit(1);
        if (r.SetValue(L"HKCR\\Written", L"", L"1") != REGISTRY_E_CORRUPT) std::exit(2);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(Read(), broken);
}

}  // namespace
