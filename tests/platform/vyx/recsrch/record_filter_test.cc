// Tests of RecordFilter::SplitLine: delimiters, quotes, empty fields,
// removed characters, lower-casing and substitutions.
#include "framework/record_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vyx {
namespace {

// Checks how a RecordFilter cuts one line into fields under different settings. Each test sets up
// a new filter, passes a line to SplitLine and compares the whole output list, so order, number
// and empty entries all count. Filters are given back with Release, which this deleter does for
// the smart pointers.
struct Released {
  void operator()(RecordFilter* filter) const { filter->Release(); }
};

TEST(RecordFilterTest, SplitLine) {
  struct Row {
    const char* name;
    const wchar_t* delimiters;
    const wchar_t* remove;
    bool lower;
    bool keep_empty;
    bool quotes;
    const wchar_t* line;
    std::vector<std::wstring> expected;
  };
  // Several rows share a line and change one setting. ";a;;b;" gives two fields when empty ones
  // are dropped and five when they are kept; an empty line gives none or one.
  const Row rows[] = {
      {"plain", L";", L"", false, false, false, L"a;b;c", {L"a", L"b", L"c"}},
      {"several delimiters", L"; ", L"", false, false, false, L"a b;c", {L"a", L"b", L"c"}},
      {"empty fields dropped", L";", L"", false, false, false, L";a;;b;", {L"a", L"b"}},
      {"empty fields kept", L";", L"", false, true, false, L";a;;b;", {L"", L"a", L"", L"b", L""}},
      {"empty line kept", L";", L"", false, true, false, L"", {L""}},
      {"empty line dropped", L";", L"", false, false, false, L"", {}},
      {"quoted delimiter", L";", L"", false, true, true, L"\"a;b\";c", {L"a;b", L"c"}},
      {"doubled quote",
       L";",
       L"",
       false,
       true,
       true,
       L"\"say \"\"hi\"\"\";x",
       {L"say \"hi\"", L"x"}},
      {"quoted empty", L";", L"", false, true, true, L"\"\";x", {L"", L"x"}},
      {"unclosed quote", L";", L"", false, true, true, L"\"a;b", {L"a;b"}},
      {"quote inside a field", L";", L"", false, true, true, L"a\"b;c", {L"a\"b", L"c"}},
      {"quotes not handled", L";", L"", false, true, false, L"\"a;b\"", {L"\"a", L"b\""}},
      {"removed and lower-cased",
       L" ",
       L".,",
       true,
       false,
       false,
       L"Acme Co., Ltd.",
       {L"acme", L"co", L"ltd"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<RecordFilter, Released> filter(RecordFilter::Create());
    filter->SetDelimiterChars(row.delimiters);
    filter->SetRemoveChars(row.remove);
    filter->SetConvertToLowerCase(row.lower);
    filter->SetKeepEmptyFields(row.keep_empty);
    filter->SetHandleQuotes(row.quotes);
    // The list starts filled to show that SplitLine replaces its contents and doesn't append to
    // them.
    std::vector<std::wstring> fields = {L"left over"};
    filter->SplitLine(row.line, fields);
    EXPECT_EQ(fields, row.expected);
  }
}

TEST(RecordFilterTest, SubstitutionsApplyInOrderBeforeSplitting) {
  std::unique_ptr<RecordFilter, Released> filter(RecordFilter::Create());
  filter->SetDelimiterChars(L" ");
  filter->SetConvertToLowerCase(true);
  // The first pair turns the hyphen into a space, which is also the delimiter, so it creates a new
  // field boundary. This works only because substitution comes before splitting.
  filter->AddSubstitutionPair(SubstitutionPair(L"-", L" "));
  filter->AddSubstitutionPair(SubstitutionPair(L"str.", L"strasse"));
  std::vector<std::wstring> fields;
  // The line goes through "haupt str. 5" to "haupt strasse 5" and is then cut at the spaces. The
  // lower-case "str." of the pair also matches "Str." in the line.
  filter->SplitLine(L"Haupt-Str. 5", fields);
  EXPECT_EQ(fields, (std::vector<std::wstring>{L"haupt", L"strasse", L"5"}));
}

}  // namespace
}  // namespace Vyx
