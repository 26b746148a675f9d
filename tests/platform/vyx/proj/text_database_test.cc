// Tests of the text database's record-search side: records by byte
// position in both encodings, searching with field restrictions, record data,
// record splitting and damaged or missing files.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "framework/database.h"
#include "framework/error_ids.h"
#include "framework/exceptions.h"
#include "framework/record_search.h"
#include "framework/text_reader.h"

namespace Vyx {
namespace {

// Checks a text file used as a database, from raw bytes to found records. Test text is encoded,
// written to a temporary file and named to a Database with three fields and a header line;
// GetRecSearch then builds the search over it. Each result carries an id that is a byte position
// in the file, and GetRecordData or a TextReader turns that id back into the record. The objects
// from Create functions are given back with Release instead of delete, which is why the smart
// pointers use this deleter.
struct Released {
  template <typename T>
  void operator()(T* object) const {
    object->Release();
  }
};

// The lines cover a header, a delimiter inside quotes, a record one field short and an empty line.
// The non-ASCII letters take two bytes in UTF-8, so character and byte positions drift apart.
const wchar_t kLines[] =
    L"Name;Street;City\r\n"
    L"Berlin Bau GmbH;Hauptstra\u00DFe 1;Hamburg\r\n"
    L"\"Schmidt; Partner\";Berliner Weg 5;Berlin\r\n"
    L"missing a field;Berlin\r\n"
    L"\r\n"
    L"M\u00FCller KG;Ringstra\u00DFe 9;K\u00F6ln\r\n";

// Covers just what the test text needs: one or two bytes per character in UTF-8, so up to U+07FF,
// and one unit per character in UTF-16. For example, U+00DF becomes C3 9F in UTF-8 and DF 00 in
// UTF-16.
std::string Encode(const std::wstring& text, bool utf16) {
  std::string bytes;
  if (utf16) {
    // The byte order mark says UTF-16 with the low byte first. Its two bytes count in every record
    // position.
    bytes = "\xFF\xFE";
    for (wchar_t c : text) {
      bytes += static_cast<char>(c & 0xFF);
      bytes += static_cast<char>((c >> 8) & 0xFF);
    }
    return bytes;
  }
  for (wchar_t c : text) {
    const uint32_t v = static_cast<uint32_t>(c);
    if (v < 0x80) {
      bytes += static_cast<char>(v);
    } else {
      bytes += static_cast<char>(0xC0 | (v >> 6));
      bytes += static_cast<char>(0x80 | (v & 0x3F));
    }
  }
  return bytes;
}

std::wstring WriteFile(const char* name, const std::string& bytes) {
  const std::string path = ::testing::TempDir() + "textdb_" + name;
  // Binary mode keeps line ends as written; a translated line end would shift the byte positions.
  // The stream closes on return, so the file is complete before a database reads it.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return std::wstring(path.begin(), path.end());
}

// Only sets properties and doesn't open the file, so a missing one shows up first in GetRecSearch.
// The order of the AddField calls gives the field positions 0 to 2.
std::unique_ptr<Database, Released> MakeDatabase(const std::wstring& path) {
  std::unique_ptr<Database, Released> database(Database::Create());
  database->SetFileName(path);
  database->SetHasHeaderLine(true);
  database->AddField(L"Name");
  database->AddField(L"Street");
  database->AddField(L"City");
  return database;
}

std::vector<std::wstring> RecordData(Database& database, const ResItem& item) {
  std::vector<std::wstring> fields;
  database.GetRecordData(static_cast<int32_t>(item.GetRecID()), fields);
  return fields;
}

TEST(TextDatabaseTest, RecordsAreLinesFoundByBytePosition) {
  for (bool utf16 : {false, true}) {
    SCOPED_TRACE(utf16 ? "UTF-16" : "UTF-8");
    const std::string bytes = Encode(kLines, utf16);
    auto database = MakeDatabase(WriteFile(utf16 ? "utf16.txt" : "utf8.txt", bytes));
    RecordSearch* search = database->GetRecSearch();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(database->GetRecSearch(), search);      // built once
    // The empty line is not counted as invalid.
    EXPECT_EQ(database->GetInvalidRecordCount(), 1);  // the line with two fields

    // The city "Berlin" exactly, in any field: both records holding the word.
    std::vector<ResItem> results;
    // The two-field line also ends in Berlin, so a third result would mean that it had been
    // imported. "Berliner" is a different word and adds no record.
    database->Search({L"Berlin"}, {0}, QueryTypeWords, 10, results);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_GE(results[0].GetScore(), 1.0f);
    EXPECT_EQ(RecordData(*database, results[0]),
              (std::vector<std::wstring>{L"Berlin Bau GmbH", L"Hauptstra\u00DFe 1", L"Hamburg"}));
    EXPECT_EQ(RecordData(*database, results[1]),
              (std::vector<std::wstring>{L"Schmidt; Partner", L"Berliner Weg 5", L"Berlin"}));
    // The id is the byte position of the record's line.
    const std::wstring second =
        L"Name;Street;City\r\nBerlin Bau GmbH;Hauptstra\u00DFe 1;Hamburg\r\n";
    // The two lines before it have 57 characters, one of them non-ASCII: 58 bytes in UTF-8, and 2
    // + 2 x 57 = 116 in UTF-16.
    EXPECT_EQ(results[1].GetRecID(), Encode(second, utf16).size());

    // Only the city field (position 2).
    database->Search({L"berlin"}, {2}, QueryTypeWords, 10, results);
    // The other record has Berlin only in its name. The lower-case query still finds the
    // capitalised word.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(RecordData(*database, results[0])[0], L"Schmidt; Partner");

    // An OCR reading scores below an exact hit.
    database->Search({L"M\u00FC11er"}, {0}, QueryTypeWords, 10, results);
    // The query has two digits 1 where the name has the letters ll.
    ASSERT_FALSE(results.empty());
    EXPECT_LT(results[0].GetScore(), 1.0f);
    EXPECT_EQ(RecordData(*database, results[0])[2], L"K\u00F6ln");

    // The reader returns the record's line from its id.
    std::unique_ptr<TextReader, Released> reader(database->CreateTextReader());
    // With lower-casing on, the line would not come back as it stands in the file.
    reader->SetConvertToLowerCase(false);
    reader->SetCurrentFilePos(results[0].GetRecID());
    EXPECT_EQ(reader->GetNextLine(), L"M\u00FCller KG;Ringstra\u00DFe 9;K\u00F6ln");

    // A position that starts no record is refused.
    std::vector<std::wstring> fields;
    try {
      // One byte further lies inside the record's line, not at its start.
      database->GetRecordData(static_cast<int32_t>(results[0].GetRecID() + 1), fields);
      FAIL() << "no exception";
    } catch (OutOfBoundsException& e) {
      EXPECT_EQ(e.GetErrorId(), ErrorId::kIndexOutOfRange);
    }
  }
}

TEST(TextDatabaseTest, SplitRecordLineGivesWordsAndTheirFields) {
  auto database = MakeDatabase(L"unused.txt");
  database->SetRemoveChars(L".");
  // Two filters work in turn: this one cuts the line into fields, and the second cuts each field
  // into words.
  std::unique_ptr<RecordFilter, Released> fields(RecordFilter::Create());
  fields->SetDelimiterChars(database->GetDelimiterChars());
  // Dropping the empty second field would move the street from index 2 to index 1.
  fields->SetKeepEmptyFields(true);
  fields->SetHandleQuotes(true);
  fields->SetRemoveChars(database->GetRemoveChars());
  std::unique_ptr<RecordFilter, Released> words(database->CreateRecordFilter());
  std::vector<std::wstring> out;
  std::vector<int32_t> indexes;
  // The fields are "Acme Co.", an empty one and "Main St. 4". The empty one gives no word but
  // keeps its index, so the indexes jump from 0 to 2.
  EXPECT_TRUE(database->SplitRecordLine(L"Acme Co.;;\"Main St. 4\"", fields.get(), words.get(), out,
                                        indexes));
  EXPECT_EQ(out, (std::vector<std::wstring>{L"acme", L"co", L"main", L"st", L"4"}));
  EXPECT_EQ(indexes, (std::vector<int32_t>{0, 0, 2, 2, 2}));
  // Two fields where the database has three make the line invalid, which is reported by the return
  // value and not by an exception.
  EXPECT_FALSE(database->SplitRecordLine(L"only;two", fields.get(), words.get(), out, indexes));
  EXPECT_FALSE(database->SplitRecordLine(L"a;b;c", nullptr, words.get(), out, indexes));
}

TEST(TextDatabaseTest, MissingOrDamagedFiles) {
  auto missing = MakeDatabase(L"/nonexistent/vendors.txt");
  EXPECT_THROW(missing->GetRecSearch(), FileIOException);

  // Bytes that are not UTF-8 read as U+FFFD and do not stop the import.
  auto damaged = MakeDatabase(WriteFile("damaged.txt", "N;S;C\nAb\xC3\x28z;x;y\nKoeln;a;b\n"));
  // C3 opens a two-byte sequence, but 28 can't continue it. The C3 alone becomes U+FFFD and the 28
  // stays as an opening parenthesis.
  ASSERT_NE(damaged->GetRecSearch(), nullptr);
  std::vector<ResItem> results;
  // This record comes after the damaged one, so finding it shows that the import went on.
  damaged->Search({L"koeln"}, {0}, QueryTypeWords, 10, results);
  ASSERT_EQ(results.size(), 1u);
  std::vector<std::wstring> fields;
  damaged->Search({std::wstring(L"ab\uFFFD(z")}, {0}, QueryTypeWords, 10, results);
  ASSERT_EQ(results.size(), 1u);
  damaged->GetRecordData(static_cast<int32_t>(results[0].GetRecID()), fields);
  // The search took lower-case text, while the record data keeps the capital letter of the file.
  EXPECT_EQ(fields[0], std::wstring(L"Ab\uFFFD(z"));
}

}  // namespace
}  // namespace Vyx
