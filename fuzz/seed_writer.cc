// fuzz_seed_writer: writes the seed corpus of the fuzz targets,
// fuzz/corpus/<target>/, with the loaders' own writers: for each target a
// few valid inputs (an empty object, a small one, one that uses every part
// of its format) and a few broken ones made from them (cut short, a refused
// version, a bad count or value). Usage: fuzz_seed_writer <corpus folder>.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include "framework/database.h"
#include "framework/dictionary.h"
#include "framework/field_formatter.h"
#include "framework/project.h"
#include "framework/sql.h"
#include "framework/xdocument.h"
#include "fuzz/fuzz_support.h"
#include "regexploc/regexp_locator.h"
#include "tests/platform/vyx/xdoc/xdc_test_document.h"
#include "tests/support/document_builder.h"

namespace {

namespace fs = std::filesystem;
using fuzz_support::Held;

// Set once by main before a writer runs; Put reads it, so calling Put earlier would write under an
// empty root, relative to the working directory.
fs::path g_Root;

// Writes one seed as <root>/<target>/<name>. The folder is created on demand, and one that already
// exists is no error, so each call stands alone.
void Put(const char* target, const char* name, const std::string& bytes) {
  const fs::path folder = g_Root / target;
  fs::create_directories(folder);
  fuzz_support::WriteFile((folder / name).string(), bytes);
}

// Replaces the first `from` in `text` by `to`; the seed writer's own
// fixtures must contain it.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  // A missing `from` has to stop the run: an unchanged text would be written as a "broken" seed
  // that is in fact valid.
  if (at == std::string::npos) fuzz_support::Fail("seed text lacks \"" + from + "\"");
  return text.replace(at, from.size(), to);
}

// The division rounds down, so 7 bytes give the first 3 and an empty string stays empty.
std::string Half(const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); }

// An XML prologue whose entity &a9; expands to a billion characters.
std::string EntityExpansionDoctype(const std::string& root) {
  std::string doctype = "<?xml version=\"1.0\"?>\n<!DOCTYPE " + root + " [<!ENTITY a0 \"AAAAAAAAAA\">";
  // Each level refers ten times to the one before: a0 has 10 characters, a1 100, a2 1000, and a9
  // would reach 10^10, while the prologue itself stays small. Only a parser that expands the
  // entities pays the cost.
  for (int i = 1; i <= 9; ++i) {
    doctype += "<!ENTITY a" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k) doctype += "&a" + std::to_string(i - 1) + ";";
    doctype += "\">";
  }
  return doctype + "]>\n";
}

// --- format locator definitions ---

std::string Saved(Vyx::RegExpLocator* locator) {
  std::ostringstream out;
  locator->Save(&out);
  return out.str();
}

void PutInt32(std::string& bytes, int32_t value) {
  // Least significant byte first, whatever the byte order of the host: 8 becomes 08 00 00 00. The
  // cast to unsigned makes negative values shift as their two's complement bits.
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
}

// The stream string: byte count, UTF-16LE units (ASCII here), a zero unit.
void PutText(std::string& bytes, const std::string& text) {
  // The count is in bytes, not characters, and includes the closing zero unit: "date" gives 4 * 2
  // + 2 = 10, an empty text gives 2.
  PutInt32(bytes, static_cast<int32_t>(text.size() * 2 + 2));
  for (char c : text) {
    bytes += c;
    bytes += '\0';
  }
  bytes += std::string(2, '\0');
}

void PutDouble(std::string& bytes, double value) {
  uint64_t bits = 0;
  // Copies the bit pattern instead of converting the value; 0.5 is 3FE0000000000000 in hexadecimal
  // and is written as six zero bytes, then E0 3F.
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 8; ++i) bytes += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

// A version 8 definition, as older projects hold it (Save writes only the
// current version): one pattern, one keyword with an old relation code.
std::string Version8Definition() {
  std::string bytes;
  // The stream carries no field names, so the order and width of every write from here on are the
  // format. The two counts of 1 after the version stand for the single pattern and the single
  // keyword below.
  PutInt32(bytes, 8);
  PutInt32(bytes, 1);
  PutInt32(bytes, 1);
  bytes += std::string(28, '\0');
  bytes += '\1';  // UseOCRErrors
  bytes += std::string(3, '\0');
  PutText(bytes, "[0-9]{2}\\.[0-9]{2}\\.[0-9]{4}");
  PutText(bytes, "date");
  PutText(bytes, " ");
  PutText(bytes, "Date");
  // The explicit length 7 is needed because the literal contains zero bytes; without it the string
  // would end after the second byte.
  bytes += std::string("\1\1\0\1\1\0\1", 7);  // Enabled ... DeleteIgnoreChars
  PutText(bytes, "Datum");
  PutText(bytes, "");
  PutInt32(bytes, 2);   // distance
  PutInt32(bytes, 12);  // old relation code: left or right
  PutDouble(bytes, 0.5);
  bytes += '\0';        // SearchExact
  PutText(bytes, ":");  // KeywordReplaceChars
  return bytes;
}

// A version 1 definition: the shortest records.
std::string Version1Definition() {
  // Compared with version 8, there is no UseOCRErrors byte with its three zero bytes, the pattern
  // has three texts instead of four and three flag bytes instead of seven, and the record ends
  // with the weight.
  std::string bytes;
  PutInt32(bytes, 1);
  PutInt32(bytes, 1);
  PutInt32(bytes, 1);
  bytes += std::string(28, '\0');
  PutText(bytes, "\\d+");
  PutText(bytes, "");
  PutText(bytes, "");
  bytes += std::string("\1\0\0", 3);  // Enabled, IgnoreCase, WholeWord
  PutText(bytes, "Nr");
  PutText(bytes, "Numbers");
  PutInt32(bytes, 1);
  PutInt32(bytes, 3);
  PutDouble(bytes, 1.0);
  return bytes;
}

// Valid seeds come from Save or, for the old versions, from the hand-written definitions above.
// Most broken ones patch the rich bytes at fixed offsets: version at 0, counts at 4 and 8, a
// string's byte count at 16. If the layout that Save writes changes, these offsets must change
// with it.
void WriteRegExpLocSeeds() {
  const char* target = "regexp_loc_load_fuzzer";
  Held<Vyx::RegExpLocator> empty(Vyx::RegExpLocator::Create());
  Put(target, "valid-empty.bin", Saved(empty.get()));

  Held<Vyx::RegExpLocator> small(Vyx::RegExpLocator::Create());
  small->AddRegExp(L"\\d+");
  small->AddKeyword(L"Total");
  Put(target, "valid-small.bin", Saved(small.get()));

  Held<Vyx::RegExpLocator> rich(Vyx::RegExpLocator::Create());
  rich->SetUseOCRErrors(true);
  rich->SetKeywordReplaceChars(L"#*\u00B1");
  rich->AddRegExp(L"(?<amount>[0-9]+[.,][0-9]{2})\\s*\u20AC");
  Vyx::RegularExpression* amount = rich->GetRegExp(0);
  amount->SetName(L"Amount");
  amount->SetDescription(L"amounts in euro");
  amount->SetIgnoreChars(L" .");
  amount->SetIgnoreCase(false);
  amount->SetIgnoreBlanks(false);
  amount->SetWholeWord(true);
  amount->SetSearchExact(true);
  amount->SetTolerateOCRFault(true);
  amount->SetDeleteIgnoreChars(true);
  rich->AddRegExp(L"INV-\\d{6}");
  rich->GetRegExp(1)->SetEnabled(false);
  rich->AddKeyword(L"Gesamtbetrag");
  Vyx::Keyword* total = rich->GetKeyword(0);
  total->SetDictionary(L"Totals");
  total->SetDistance(Vyx::eKeywordDistanceTwelfthOfPage);
  // Three separate relation bits combined, 21 in all; the second keyword below takes the other
  // extreme, -1, which has every bit set.
  total->SetRelation(1 | 4 | 16);
  total->SetWeight(-0.75);
  total->SetSearchExact(true);
  total->SetWholePhrase(true);
  // The character U+1F4B6 lies outside the 16-bit range and takes two UTF-16 units, so the unit
  // count of this text differs from its character count.
  rich->AddKeyword(L"Invoice \U0001F4B6 number");
  rich->GetKeyword(1)->SetRelation(-1);
  const std::string rich_bytes = Saved(rich.get());
  Put(target, "valid-rich.bin", rich_bytes);
  Put(target, "valid-version8.bin", Version8Definition());
  Put(target, "valid-version1.bin", Version1Definition());

  Put(target, "broken-truncated.bin", Half(rich_bytes));
  std::string version12 = rich_bytes;
  // Byte 0 is the low byte of the little-endian version number, so one assignment is enough to
  // change it.
  version12[0] = 12;
  Put(target, "broken-version12.bin", version12);
  std::string negative = rich_bytes;
  // Four bytes replace four, so everything behind the count keeps its place; read as a signed
  // number they are -1.
  negative.replace(4, 4, std::string("\xff\xff\xff\xff", 4));
  Put(target, "broken-negative-count.bin", negative);
  std::string huge = rich_bytes;
  // Little-endian 7FFFFFFF, or 2147483647, the largest signed 32-bit value: positive, but far more
  // records than the file holds.
  huge.replace(8, 4, std::string("\xff\xff\xff\x7f", 4));
  Put(target, "broken-huge-count.bin", huge);
  std::string odd = rich_bytes;
  // A valid byte count is even, since each unit takes two bytes; setting the lowest bit therefore
  // makes it odd, for instance 22 becomes 23.
  odd[16] = static_cast<char>(odd[16] | 1);  // the first string's byte count
  Put(target, "broken-odd-string.bin", odd);
  Held<Vyx::RegExpLocator> nan(Vyx::RegExpLocator::Create());
  nan->AddKeyword(L"x");
  // The value goes in through the setter and is written by Save, so no offset of the weight has to
  // be known here.
  nan->GetKeyword(0)->SetWeight(std::numeric_limits<double>::quiet_NaN());
  Put(target, "broken-nan-weight.bin", Saved(nan.get()));
}

// --- .xdc documents ---

void WriteXdcSeeds() {
  const char* target = "xdc_load_fuzzer";
  Held<Vyx::XDocument> empty(Vyx::XDocument::Create());
  Put(target, "valid-empty.xdc", empty->SaveToString());

  // The replacements below rely on this exact content: three words in the first line (indexes 0 1
  // 2) and two in the second make a WordCount of 5. Changing the lines makes Replaced fail.
  const test_support::Ref<Vyx::XDocument> small = test_support::DocumentBuilder()
                                                       .Page(2480, 3508, 300)
                                                       .Line(L"Invoice@100,200,150x30 Number 12345")
                                                       .Line(L"Total 12.50")
                                                       .Field(L"Total")
                                                       .Locator(L"AmountLoc")
                                                       .Build();
  const std::string small_text = small->SaveToString();
  Put(target, "valid-small.xdc", small_text);

  const std::string rich = Vyx::RichDocument()->SaveToString();
  Put(target, "valid-rich.xdc", rich);

  Put(target, "broken-truncated.xdc", Half(rich));
  // Only words 0 to 4 exist, so index 99 points outside the document; the next seed instead
  // announces 9 words where 5 are present.
  Put(target, "broken-word-index.xdc", Replaced(small_text, "Words=\"0 1 2\"", "Words=\"0 1 99\""));
  Put(target, "broken-word-count.xdc", Replaced(small_text, "WordCount=\"5\"", "WordCount=\"9\""));
  Put(target, "broken-entity-expansion.xdc",
      EntityExpansionDoctype("XDocument") + "<XDocument Version=\"1\" Folder=\"&a9;\"/>\n");
  Put(target, "broken-not-xml.xdc", "<?xml version=\"1.0\"?>\n<<>>&;\n");
  // Both the opening and the closing tag are renamed, so the text stays well-formed and only the
  // root's name is wrong.
  Put(target, "broken-wrong-root.xdc", Replaced(Replaced(rich, "<XDocument", "<Document"),
                                                "</XDocument>", "</Document>"));
}

// --- project files ---

std::string SavedProject(Vyx::Project* project, const fs::path& scratch) {
  // Project::Save writes to a path, so the text takes a detour through a file. Each call uses the
  // same name, which is why the result is read back at once.
  const fs::path file = scratch / "seed.xml";
  project->Save(file.wstring());
  return fuzz_support::ReadFile(file.string());
}

void WriteProjectSeeds() {
  const char* target = "project_load_fuzzer";
  const fs::path scratch = fuzz_support::ScratchFolder();

  Held<Vyx::Project> empty(Vyx::Project::Create());
  Put(target, "valid-empty.xml", SavedProject(empty.get(), scratch));

  Held<Vyx::Project> project(Vyx::Project::Create());
  // Markup characters, quotes and non-ASCII letters make the writer escape and encode the text.
  project->SetDescription(L"Invoices <&> \"quoted\" \u00E4\u00DF\u20AC");
  project->SetScriptExecutionMode(Vyx::eScriptExecutionModeRuntime);
  project->AddOCRError(L"0", L"O");
  project->AddOCRError(L"rn", L"m");

  Vyx::Database* vendors = Vyx::Database::Create();
  vendors->SetName(L"Vendors");
  vendors->SetFileName(L"vendors.csv");
  vendors->SetDelimiterChars(L";\t");
  vendors->SetRemoveChars(L".-");
  vendors->SetIgnoreCase(false);
  vendors->SetHasHeaderLine(true);
  vendors->AddField(L"Name");
  vendors->AddField(L"Remark", Vyx::eDatabaseFieldTypeInformation);
  vendors->AddSubstitutionPair(Vyx::SubstitutionPair(L"str.", L"strasse"));
  project->AddDatabase(vendors);
  // Gives back the reference from Create once the project has the database; `vendors` is not to be
  // used after this. The other Release calls in this function follow the same pattern.
  vendors->Release();
  Vyx::Database* orders = Vyx::Database::Create();
  orders->SetName(L"Orders");
  auto table = std::make_unique<Vyx::SQLDataTable>();
  table->SetConnectionType(Vyx::SQLDataTable::SQLConnectionTypeSQLite);
  table->SetConnectionString(L"orders.db");
  table->SetTableName(L"Orders");
  // Ownership moves to `orders` and `table` is null afterwards, so its setters have to come first.
  orders->SetSQLDataTable(std::move(table));
  project->AddDatabase(orders);
  orders->Release();

  Vyx::Dictionary* months = Vyx::Dictionary::Create();
  months->SetName(L"Months");
  months->AddEntry(L"January", L"01");
  months->AddEntry(L"Feb");
  project->AddDictionary(months);
  months->Release();

  Vyx::TextFormatter* vat = Vyx::TextFormatter::Create();
  vat->SetName(L"VatId");
  vat->SetRemoveChars(L" .");
  vat->SetUpperCase(true);
  project->AddFormatter(vat);

  // A null parent puts the class at the top level; "German" is then nested below it, so the seed
  // holds both depths.
  Vyx::ClassNode* invoices = project->AddClass(nullptr, L"Invoices");
  project->AddClass(invoices, L"German");
  project->AddClass(nullptr, L"Letters");
  Vyx::LocatorDef* number = invoices->AddLocator(L"InvoiceNumber");
  number->SetMethodName(Vyx::RegExpLocFactory::GetFactoryName());
  number->SetFieldType(Vyx::eExtractionFieldTypeSimpleField);
  number->SetDerived(true);
  Held<Vyx::RegExpLocator> method(Vyx::RegExpLocator::Create());
  method->AddRegExp(L"INV-\\d{6}");
  method->AddKeyword(L"Invoice");
  number->SetLocatorMethod(method.get());
  Vyx::LocatorDef* amounts = invoices->AddLocator(L"Amounts");
  amounts->SetFieldType(Vyx::eExtractionFieldTypeFieldGroup);
  amounts->SetSourceLocator(L"InvoiceNumber.Value");
  amounts->SetSubFieldName(0, L"Net");
  amounts->SetSubFieldName(1, L"Total");
  amounts->SetFireScriptEvent(true);
  // The explicit length keeps the zero bytes; without it the definition would end after its first
  // byte.
  amounts->SetMethodDefinition(std::string("\x0b\x00\x00\x00\xff\xfe\x00", 7));
  Vyx::LocatorRegions* regions = amounts->GetLocatorRegions();
  regions->SetActivePages(-1);
  regions->SetBackgroundAccessibility(Vyx::LocatorRegionBackgroundAccessible);
  Vyx::LocatorRegion* region = Vyx::LocatorRegion::Create();
  region->SetName(L"bottom");
  region->SetLeft(0.1);
  // Two thirds has no finite decimal form, so this value exercises how the writer rounds a number
  // to text.
  region->SetTop(2.0 / 3.0);
  region->SetWidth(0.8);
  region->SetHeight(1e-3);
  region->SetUnits(Vyx::LocatorRegionUnitsMillimetres);
  region->SetPages(2);
  regions->AddRegion(region);
  region->Release();
  const std::string rich = SavedProject(project.get(), scratch);
  // Detaches the method only after the project was saved with it. `method` is declared after
  // `project` and so is destroyed first; by then the locator no longer refers to it.
  number->SetLocatorMethod(nullptr);
  Put(target, "valid-rich.xml", rich);

  Put(target, "broken-truncated.xml", Half(rich));
  Put(target, "broken-version2.xml", Replaced(rich, "version=\"1\"", "version=\"2\""));
  Put(target, "broken-class-id-twice.xml", Replaced(rich, "id=\"2\"", "id=\"1\""));
  Put(target, "broken-entity-expansion.xml",
      EntityExpansionDoctype("project") +
          "<project version=\"1\" description=\"&a9;\"><class name=\"Project\" id=\"0\"/></project>\n");
  // An asterisk is not in the base64 alphabet, so the first definition can no longer be decoded
  // strictly.
  Put(target, "broken-base64.xml", Replaced(rich, "<definition>", "<definition>*"));
}

}  // namespace

int main(int argc, char** argv) {
  // Exit code 2 means wrong usage, 1 a framework exception while writing, 0 success.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  g_Root = argv[1];
  try {
    // The three writers are independent, each with its own target folder; when one throws, the
    // seeds written before it stay on disk.
    WriteRegExpLocSeeds();
    WriteXdcSeeds();
    WriteProjectSeeds();
  } catch (Vyx::BaseException& exception) {
    std::fprintf(stderr, "%s\n", fuzz_support::Describe(exception).c_str());
    return 1;
  }
  return 0;
}
