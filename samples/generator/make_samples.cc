// make-samples: writes the bundled sample of the main job — a project with
// one class of invoices whose format locators find the invoice number, the
// invoice date and the total amount, and a handful of invoice documents in
// several layouts with some OCR noise — through the framework's public API.
//
//   make-samples OUTDIR
//
// writes OUTDIR/invoices.project, OUTDIR/invoices/invoice-NN.xdc and
// OUTDIR/invoices/expected.tsv (the right answer of each locator for each
// document). The output depends on nothing but this file: the committed
// samples/ are its output, and tests/samples checks that they still are.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/dictionary.h"
#include "framework/exceptions.h"
#include "framework/project.h"
#include "framework/xdoc_fields.h"
#include "framework/xdoc_text_line.h"
#include "framework/xdoc_words.h"
#include "framework/xdocument.h"
#include "regexploc/keyword.h"
#include "regexploc/regexp_locator.h"
#include "regexploc/regular_expression.h"

namespace {

using namespace Vyx;

// Page geometry of the generated scans: A4 at 300 dpi, 20 px per character.
constexpr int32_t kPageWidth = 2480;
constexpr int32_t kPageHeight = 3508;
constexpr int32_t kResolution = 300;
constexpr int32_t kCharWidth = 20;
// One gap is as wide as one character, so words stand apart as if a single blank had been printed
// between them.
constexpr int32_t kWordGap = 20;
constexpr int32_t kLineHeight = 36;

// A small deterministic generator (xorshift), so the output never depends
// on the standard library's distributions.
class Random {
 public:
  // Xorshift maps a state of 0 to 0 and would return nothing but zeros, so a seed of 0 is replaced
  // by 1.
  explicit Random(uint32_t seed) : m_State(seed ? seed : 1) {}
  uint32_t Next() {
    m_State ^= m_State << 13;
    m_State ^= m_State >> 17;
    m_State ^= m_State << 5;
    return m_State;
  }
  // Both bounds can be returned: Between(0, 7) takes Next() modulo 8. high must not be below low.
  // A call uses up exactly one draw, so adding or removing a call changes the values that later
  // calls get.
  int32_t Between(int32_t low, int32_t high) {
    return low + static_cast<int32_t>(Next() % static_cast<uint32_t>(high - low + 1));
  }

 private:
  uint32_t m_State;
};

// One text line to place: words starting at `left`, on the line's `top`.
struct LineSpec {
  int32_t left;
  int32_t top;
  std::wstring text;
};

// Builds one document of pages of text lines, as OCR would leave it.
class DocumentWriter {
 public:
  // The writer holds one reference to the document and one to the representation until its
  // destructor releases them. CreateCDocument has to run before AddPage, which registers source
  // files and pages through GetCDocument.
  DocumentWriter() : m_Document(XDocument::Create()) {
    m_Document->CreateCDocument();
    m_Representation = XDocRepresentation::Create();
    m_Representation->SetName(L"OCR");
    m_Document->AddRepresentation(m_Representation);
  }
  ~DocumentWriter() {
    m_Representation->Release();
    m_Document->Release();
  }
  DocumentWriter(const DocumentWriter&) = delete;
  DocumentWriter& operator=(const DocumentWriter&) = delete;

  void AddPage(const std::wstring& source_file, const std::vector<LineSpec>& lines) {
    // Indexes start at 0. A call adds one source file holding one page, so the same number serves
    // as the page index and as the source file index. Both the source page and the
    // representation's page get it and must agree.
    const int32_t page_index = static_cast<int32_t>(m_PageCount++);
    CDocSourceFile* file = CDocSourceFile::Create();
    file->SetFilename(source_file);
    file->SetFileType(L"TIFF");
    file->SetPageCount(1);
    m_Document->GetCDocument()->AddSourceFile(file, std::wstring());
    // This gives up the local reference from Create once the file has been handed to the document;
    // source_page is treated the same way below.
    file->Release();
    CDocPage* source_page = CDocPage::Create();
    source_page->SetWidth(kPageWidth);
    source_page->SetHeight(kPageHeight);
    source_page->SetXRes(kResolution);
    source_page->SetYRes(kResolution);
    source_page->SetSourceFileIndex(page_index);
    source_page->SetIndexOfSourceFile(0);
    m_Document->GetCDocument()->InternalAddPage(source_page);
    source_page->Release();

    XDocPage* page = m_Representation->AddPage();
    page->SetWidth(kPageWidth);
    page->SetHeight(kPageHeight);
    page->SetXResolution(kResolution);
    page->SetYResolution(kResolution);
    page->SetSourceFileName(source_file);
    page->SetSourceFileIndex(page_index);
    for (const LineSpec& line_spec : lines) AddLine(page_index, line_spec);
    // This comes after the loop because AddLine is what adds the words to the page.
    page->ResetWordsModified();
  }

  void SetClass(const std::wstring& name) { m_Document->SetExtractionClass(name); }

  void Save(const std::filesystem::path& path) { m_Document->Save(path.wstring()); }

 private:
  // Places the words from left to right and derives the line's box from them. "Invoice Date:" at
  // 150 gives a word 7 * 20 = 140 wide, then the next at 150 + 140 + 20 = 310, 100 wide. left ends
  // at 430, and the line width is 430 - 20 - 150 = 260.
  void AddLine(int32_t page_index, const LineSpec& line_spec) {
    XDocTextLine* line = m_Representation->AddTextLine(page_index);
    int32_t left = line_spec.left;
    std::wistringstream words(line_spec.text);
    std::wstring text;
    // Extraction skips runs of whitespace, so no empty word is added. The text needs at least one
    // word, because the width below takes back the gap after the last one.
    while (words >> text) {
      XDocWord* word = m_Representation->AddWord(page_index);
      word->SetText(text);
      word->SetLeft(left);
      word->SetTop(line_spec.top);
      word->SetWidth(static_cast<int32_t>(text.size()) * kCharWidth);
      word->SetHeight(kLineHeight);
      line->AddWord(word);
      left += word->GetWidth() + kWordGap;
    }
    line->SetLeft(line_spec.left);
    line->SetTop(line_spec.top);
    line->SetWidth(left - kWordGap - line_spec.left);
    line->SetHeight(kLineHeight);
  }

  XDocument* m_Document;
  XDocRepresentation* m_Representation;
  unsigned m_PageCount = 0;
};

// ---------------------------------------------------------------- invoices

struct Invoice {
  std::wstring number;
  std::wstring date;        // as printed
  std::wstring total;       // as printed
  std::wstring currency;    // as printed beside the total
  std::wstring order;       // a decoy for the number
  std::wstring due_date;    // a decoy for the date
  std::wstring subtotal;    // decoys for the total
  std::wstring vat;
  std::vector<std::pair<std::wstring, std::wstring>> items;  // description, amount
};

const wchar_t* const kVendors[] = {L"Nordwind Office Supplies Ltd", L"Harbour Tools GmbH",
                                   L"Pinecrest Paper Company", L"Atlas Print & Copy",
                                   L"Blue River Electronics"};
const wchar_t* const kItems[] = {L"Copy paper A4 80g", L"Toner cartridge black",
                                 L"Desk lamp LED", L"Ring binders (10)", L"USB cable 2m",
                                 L"Stapler heavy duty", L"Envelopes C5 (500)", L"Whiteboard markers"};
const wchar_t* const kMonths[] = {L"January", L"February", L"March", L"April", L"May", L"June",
                                  L"July", L"August", L"September", L"October", L"November",
                                  L"December"};

// Formats a non-negative number of cents with a comma before each full group of three digits. For
// 1234567 the digits are "12345"; at i = 2 three digits remain, so a comma goes in and the result
// is "12,345.67". The amount pattern in WriteProject relies on this form.
std::wstring Amount(int64_t cents) {
  const int64_t units = cents / 100;
  std::wstring digits = std::to_wstring(units);
  std::wstring grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += L',';
    grouped += digits[i];
  }
  wchar_t fraction[8];
  // The padding keeps two decimals: 5 cents become ".05", not ".5".
  std::swprintf(fraction, 8, L".%02d", static_cast<int>(cents % 100));
  return grouped + fraction;
}

std::wstring TwoDigits(int32_t value) {
  wchar_t text[8];
  std::swprintf(text, 8, L"%02d", value);
  return text;
}

// Fills one invoice from the shared generator. The order of the draws is part of the output: a
// draw added here shifts the noise of this document and the contents of the documents after it.
Invoice MakeInvoice(Random& random, int index) {
  Invoice invoice;
  // The sum lies between 1000 and 9999, so the last group has four digits and "INV-2026-4711" fits
  // the pattern for invoice numbers in WriteProject.
  invoice.number = L"INV-2026-" + std::to_wstring(1000 + random.Between(0, 8999));
  // The range 40000 to 99999 keeps five digits, which is what the order-like pattern asks for.
  invoice.order = L"PO-" + std::to_wstring(40000 + random.Between(0, 59999));
  // Days stop at 28 so that the date exists in any month, February included.
  const int32_t day = random.Between(1, 28), month = random.Between(1, 12);
  // Even indexes print a padded numeric date such as "05.03.2026", odd ones a written date such as
  // "5 March 2026", so both date patterns of the locator get used.
  if (index % 2 == 0) {
    invoice.date = TwoDigits(day) + L"." + TwoDigits(month) + L".2026";
  } else {
    invoice.date = std::to_wstring(day) + L" " + kMonths[month - 1] + L" 2026";
  }
  // The day is capped at 28 and the month moves on by one, with 12 wrapping to 1: day 20 in month
  // 3 gives min(34, 28) and 4, printed as "28.04.2026". This stays numeric even when the invoice
  // date is written out.
  invoice.due_date = TwoDigits(std::min(day + 14, 28)) + L"." + TwoDigits(month % 12 + 1) + L".2026";
  int64_t subtotal = 0;
  const int count = random.Between(2, 5);
  for (int i = 0; i < count; ++i) {
    const int64_t cents = random.Between(500, 250000);
    subtotal += cents;
    // The upper bound 7 is the last index of kItems and must follow any change to that table. The
    // same description may be drawn twice.
    invoice.items.emplace_back(kItems[random.Between(0, 7)], Amount(cents));
  }
  // Integer division drops fractions of a cent: 1005 * 19 / 100 is 190. The total is summed from
  // these cents rather than from the printed texts, so the three printed amounts add up exactly.
  const int64_t vat = subtotal * 19 / 100;
  invoice.subtotal = Amount(subtotal);
  invoice.vat = Amount(vat);
  invoice.total = Amount(subtotal + vat);
  invoice.currency = (index % 3 == 0) ? L"USD" : L"EUR";
  return invoice;
}

// OCR noise: a few characters of a text misread the way scanners misread
// them (O for 0, l for 1, S for 5), never in the fields the sample checks.
std::wstring Noisy(Random& random, std::wstring text) {
  for (wchar_t& c : text) {
    if (random.Between(0, 19) != 0) continue;
    switch (c) {
      case L'o': c = L'0'; break;
      case L'l': c = L'1'; break;
      case L's': c = L'5'; break;
      case L'e': c = L'c'; break;
      default: break;
    }
  }
  return text;
}

// Layout 0: labels left of their values in a header block, items below.
std::vector<LineSpec> LayoutLabelsLeft(Random& random, const Invoice& inv, const wchar_t* vendor) {
  std::vector<LineSpec> lines;
  int32_t top = 150;
  // add places a line at the current top and then moves down by step. Lines pushed directly leave
  // top alone, which lets a label and its value share one height; top is then advanced by hand.
  auto add = [&](int32_t left, const std::wstring& text, int32_t step = 60) {
    lines.push_back({left, top, text});
    top += step;
  };
  add(150, vendor);
  add(150, Noisy(random, L"12 Harbour Street, 20457 Hamburg"), 160);
  add(150, L"INVOICE", 120);
  add(150, L"Invoice No: " + inv.number);
  add(150, L"Invoice Date: " + inv.date);
  add(150, L"Order: " + inv.order);
  add(150, L"Due date: " + inv.due_date, 140);
  add(150, L"Pos Description Amount");
  int pos = 1;
  for (const auto& [description, amount] : inv.items) {
    // Description and amount are separate entries at the same top, so AddPage makes two text lines
    // of them, with the amount in its own column at 1900.
    lines.push_back({150, top, std::to_wstring(pos++) + L" " + Noisy(random, description)});
    lines.push_back({1900, top, amount});
    top += 60;
  }
  top += 60;
  lines.push_back({1400, top, L"Subtotal"});
  lines.push_back({1900, top, inv.subtotal});
  top += 60;
  lines.push_back({1400, top, L"VAT 19%"});
  lines.push_back({1900, top, inv.vat});
  top += 60;
  // The currency belongs to the label here, to the left of the amount.
  lines.push_back({1400, top, L"Total " + inv.currency});
  lines.push_back({1900, top, inv.total});
  top += 200;
  add(150, Noisy(random, L"Please pay within 14 days. Thank you for your business."));
  return lines;
}

// Layout 1: a header table with the labels above their values.
std::vector<LineSpec> LayoutLabelsAbove(Random& random, const Invoice& inv, const wchar_t* vendor) {
  std::vector<LineSpec> lines;
  lines.push_back({1500, 150, vendor});
  lines.push_back({1500, 210, Noisy(random, L"Industrieweg 7, 3542 Utrecht")});
  lines.push_back({150, 500, L"Invoice Number"});
  lines.push_back({800, 500, L"Invoice Date"});
  lines.push_back({1400, 500, L"Order"});
  lines.push_back({150, 560, inv.number});
  lines.push_back({800, 560, inv.date});
  lines.push_back({1400, 560, inv.order});
  int32_t top = 760;
  for (const auto& [description, amount] : inv.items) {
    lines.push_back({150, top, Noisy(random, description)});
    lines.push_back({1900, top, amount});
    top += 60;
  }
  top += 100;
  lines.push_back({1400, top, L"Subtotal"});
  lines.push_back({1900, top, inv.subtotal});
  top += 60;
  lines.push_back({1400, top, L"VAT"});
  lines.push_back({1900, top, inv.vat});
  top += 60;
  lines.push_back({1400, top, L"Amount due"});
  // The currency follows the amount here, while the other two layouts print it before; the
  // currency keyword accepts both sides for that reason.
  lines.push_back({1900, top, inv.total + L" " + inv.currency});
  lines.push_back({150, top + 200, L"Due date " + inv.due_date});
  return lines;
}

// Layout 2: a compact letter style with everything on few lines.
std::vector<LineSpec> LayoutLetter(Random& random, const Invoice& inv, const wchar_t* vendor) {
  std::vector<LineSpec> lines;
  lines.push_back({150, 150, vendor});
  lines.push_back({150, 400, Noisy(random, L"Dear customer, we invoice our deliveries as follows.")});
  lines.push_back({150, 500, L"Invoice No. " + inv.number + L" of " + inv.date});
  lines.push_back({150, 560, L"Your order " + inv.order});
  int32_t top = 700;
  for (const auto& [description, amount] : inv.items) {
    // Unlike in the other layouts, description and amount form a single text line, so the amount's
    // position depends on the length of the description.
    lines.push_back({150, top, Noisy(random, description) + L" " + amount});
    top += 60;
  }
  lines.push_back({150, top + 60, L"Net " + inv.subtotal + L" VAT " + inv.vat});
  lines.push_back({150, top + 120, L"Total amount " + inv.currency + L" " + inv.total});
  lines.push_back({150, top + 240, L"Payable until " + inv.due_date});
  return lines;
}

// ---------------------------------------------------------------- project

std::string Definition(RegExpLocator* locator) {
  std::ostringstream stream;
  if (!locator->Save(&stream)) throw BaseException(17, L"saving a locator definition failed");
  return stream.str();
}

void AddKeyword(RegExpLocator* locator, const std::wstring& text, double weight, int32_t relation,
                eKeywordDistance distance, const std::wstring& dictionary = std::wstring()) {
  locator->AddKeyword(text);
  // AddKeyword on the locator takes only the text, so the new keyword is fetched back as the last
  // one to set the rest. This relies on keywords being appended.
  Keyword* keyword = locator->GetKeyword(locator->KeywordCount() - 1);
  keyword->SetWeight(weight);
  keyword->SetRelation(relation);
  keyword->SetDistance(distance);
  keyword->SetDictionary(dictionary);
}

void AddPattern(RegExpLocator* locator, const std::wstring& name, const std::wstring& pattern) {
  locator->AddRegExp(pattern);
  RegularExpression* expression = locator->GetRegExp(locator->RegExpCount() - 1);
  expression->SetName(name);
  expression->SetIgnoreCase(true);
  // Blanks are kept because the written date pattern contains them: with blanks ignored, "5 March
  // 2026" would be joined to "5March2026" and no longer match. A new expression ignores blanks by
  // default, so this call is needed.
  expression->SetIgnoreBlanks(false);
}

// Stores the locator as text and then gives up the caller's reference, so the caller must not use
// the pointer afterwards. Patterns and keywords have to be complete before the call, as the
// definition is saved at this point.
void AddLocator(ClassNode* node, const std::wstring& name, RegExpLocator* locator) {
  LocatorDef* def = node->AddLocator(name);
  def->SetMethodName(L"RegularExpressions");
  def->SetFieldType(eExtractionFieldTypeSimpleField);
  def->SetMethodDefinition(Definition(locator));
  locator->Release();
}

void WriteProject(const std::filesystem::path& path) {
  Project* project = Project::Create();
  Dictionary* currencies = Dictionary::Create();
  // The currency keyword of the total locator refers to the dictionary by this name, so both
  // spellings must stay the same.
  currencies->SetName(L"Currencies");
  for (const wchar_t* entry : {L"EUR", L"USD", L"GBP", L"CHF", L"Euro", L"Dollar"}) {
    currencies->AddEntry(entry);
  }
  project->AddDictionary(currencies);
  currencies->Release();
  ClassNode* invoices = project->AddClass(nullptr, L"Invoice");

  // Left serves the layouts that print a label before its value, above serves the header table.
  constexpr int32_t kNear = kRelationLeft | kRelationAbove | kRelationLeftAbove;
  RegExpLocator* number = RegExpLocator::Create();
  AddPattern(number, L"Invoice number", L"[A-Z]{2,4}-\\d{4}-\\d{3,6}");
  // This also matches the order numbers, such as "PO-40123", which the documents carry as decoys.
  // The keywords tell the two apart: "Invoice" weighs 1.0 and "Order" weighs -1.0.
  AddPattern(number, L"Order-like number", L"[A-Z]{2}-\\d{5}");
  AddKeyword(number, L"Invoice", 1.0, kNear, eKeywordDistanceThirdOfPage);
  AddKeyword(number, L"Order", -1.0, kNear, eKeywordDistanceThirdOfPage);
  AddLocator(invoices, L"InvoiceNumber", number);

  RegExpLocator* date = RegExpLocator::Create();
  AddPattern(date, L"Numeric date", L"\\d{2}\\.\\d{2}\\.\\d{4}");
  // One or two digits are accepted because written dates print the day without padding. The month
  // names must match kMonths.
  AddPattern(date, L"Written date",
             L"\\d{1,2} (?:January|February|March|April|May|June|July|August|September|"
             L"October|November|December) \\d{4}");
  AddKeyword(date, L"Date", 1.0, kNear, eKeywordDistanceThirdOfPage);
  AddKeyword(date, L"of", 0.8, kRelationLeft, eKeywordDistanceTwelfthOfPage);
  // The negative weights count against the due date, which the layouts introduce with "Due date"
  // or "Payable until".
  AddKeyword(date, L"Due", -1.0, kNear, eKeywordDistanceThirdOfPage);
  AddKeyword(date, L"until", -1.0, kRelationLeft, eKeywordDistanceTwelfthOfPage);
  AddLocator(invoices, L"InvoiceDate", date);

  RegExpLocator* total = RegExpLocator::Create();
  // An amount with thousands separators, not a piece of a longer number or
  // of a date.
  AddPattern(total, L"Amount", L"(?<![\\d.,])\\d{1,3}(?:,\\d{3})*\\.\\d{2}(?![\\d.])");
  AddKeyword(total, L"Total", 1.0, kRelationLeft, eKeywordDistanceUnlimited);
  // The header table labels its total "Amount due", while the other two layouts use "Total".
  AddKeyword(total, L"Amount due", 1.0, kRelationLeft, eKeywordDistanceUnlimited);
  AddKeyword(total, L"Subtotal", -1.0, kRelationLeft, eKeywordDistanceUnlimited);
  AddKeyword(total, L"VAT", -1.0, kRelationLeft, eKeywordDistanceTwelfthOfPage);
  AddKeyword(total, L"Currency", 0.3, kRelationLeft | kRelationRight,
             eKeywordDistanceTwelfthOfPage, L"Currencies");
  AddLocator(invoices, L"Total", total);

  // Saving comes last, after the dictionary and all three locators are in the project.
  project->Save(path.wstring());
  project->Release();
}

}  // namespace

// Returns 0 on success, 1 after a BaseException and 2 when the argument count is wrong, in which
// case nothing is written.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-samples OUTDIR\n");
    return 2;
  }
  try {
    const std::filesystem::path out(argv[1]);
    // This creates OUTDIR as well when it is missing and accepts existing directories. It must
    // come before WriteProject, which saves into OUTDIR.
    std::filesystem::create_directories(out / "invoices");
    WriteProject(out / "invoices.project");

    // One generator with a fixed seed serves all documents in turn. A document added at the end
    // leaves the earlier ones unchanged, while an extra draw in an early one alters those after
    // it.
    Random random(20261227);
    // Binary mode keeps line ends as a single newline on every platform, so the file has the same
    // bytes wherever it is made.
    std::ofstream expected(out / "invoices" / "expected.tsv", std::ios::binary);
    expected << "document\tInvoiceNumber\tInvoiceDate\tTotal\n";
    constexpr int kDocuments = 6;
    for (int i = 0; i < kDocuments; ++i) {
      const Invoice invoice = MakeInvoice(random, i);
      const wchar_t* vendor = kVendors[i % 5];
      std::vector<LineSpec> lines;
      // The layout repeats after three documents and the date style after two, so six documents
      // show each layout once with a numeric and once with a written date.
      switch (i % 3) {
        case 0: lines = LayoutLabelsLeft(random, invoice, vendor); break;
        case 1: lines = LayoutLabelsAbove(random, invoice, vendor); break;
        default: lines = LayoutLetter(random, invoice, vendor); break;
      }
      char name[32];
      std::snprintf(name, sizeof name, "invoice-%02d.xdc", i + 1);
      // A new writer per pass gives each document its own page count from 0 and releases it at the
      // end of the pass, after Save.
      DocumentWriter writer;
      writer.SetClass(L"Invoice");
      writer.AddPage(L"scan-" + std::to_wstring(i + 1) + L".tif", lines);
      writer.Save(out / "invoices" / name);
      auto utf8 = [](const std::wstring& text) {
        std::string bytes;
        for (wchar_t c : text) bytes += static_cast<char>(c);  // the answers are ASCII
        return bytes;
      };
      expected << name << '\t' << utf8(invoice.number) << '\t' << utf8(invoice.date) << '\t'
               << utf8(invoice.total) << '\n';
    }
  } catch (BaseException& e) {
    std::string text;
    // Characters outside ASCII are printed as question marks, so the message can go out through a
    // narrow stream.
    for (wchar_t c : e.GetErrorDescription()) text += c < 128 ? static_cast<char>(c) : '?';
    std::fprintf(stderr, "make-samples: %s\n", text.c_str());
    return 1;
  }
  return 0;
}
