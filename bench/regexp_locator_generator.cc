// The format locator benchmark's generated invoices, dictionaries and
// locator definition (see regexp_locator_generator.h).
#include "bench/regexp_locator_generator.h"

#include <cstdio>
#include <unordered_set>

#include "framework/xdocument.h"
#include "regexploc/regexp_locator.h"
#include "tests/support/document_builder.h"

namespace bench {

namespace {

// splitmix64: small, fast and the same everywhere.
class SplitMix {
 public:
  // Every draw advances this one state, so adding, removing or moving a draw changes all values
  // drawn after it.
  explicit SplitMix(uint64_t seed) : m_State(seed) {}
  // The state grows by an odd constant modulo 2^64, so it takes all 2^64 values before it repeats.
  // The shifts and multiplications scramble a copy; the state keeps the plain sum.
  uint64_t Next() {
    uint64_t z = (m_State += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform enough in [0, bound) for bounds far below 2^32.
  uint32_t Below(uint32_t bound) { return static_cast<uint32_t>(Next() % bound); }
  // In [low, high].
  int32_t Between(int32_t low, int32_t high) {
    // Needs high >= low. Between(1, 6) draws Below(6), 0 to 5, and adds 1. Equal bounds return low
    // but still use up one draw.
    return low + static_cast<int32_t>(Below(static_cast<uint32_t>(high - low + 1)));
  }
  bool Chance(uint32_t percent) { return Below(100) < percent; }
  // Takes the array by reference so that N comes from its type and no count has to be kept in
  // step. An entry listed twice is drawn twice as often, as with pcs in kUnits and EUR in
  // kCurrencies.
  template <size_t N>
  const wchar_t* Pick(const wchar_t* const (&list)[N]) {
    return list[Below(static_cast<uint32_t>(N))];
  }
  // The list must not be empty, since Below(0) would divide by zero. The result refers into the
  // list.
  const std::wstring& Pick(const std::vector<std::wstring>& list) {
    return list[Below(static_cast<uint32_t>(list.size()))];
  }

 private:
  uint64_t m_State;
};

// --- Vocabulary ---

const wchar_t* const kOnsets[] = {L"b",  L"br", L"d",  L"dr", L"f",  L"g",  L"gr", L"h",
                                  L"k",  L"kr", L"l",  L"m",  L"n",  L"p",  L"r",  L"s",
                                  L"st", L"t",  L"tr", L"v",  L"w",  L"z",  L"sch", L"j"};
const wchar_t* const kVowels[] = {L"a", L"e", L"i", L"o", L"u", L"au", L"ei", L"ie", L"ar", L"er"};
const wchar_t* const kCodas[] = {L"",  L"",  L"",  L"n", L"r",  L"l",  L"s",
                                 L"t", L"m", L"ck", L"nd", L"rg", L"ld", L"x"};

const wchar_t* const kTrades[] = {
    L"Metallbau",   L"Logistics",  L"Elektro",   L"Holzbau",    L"Consulting", L"Druck",
    L"Maschinen",   L"Hydraulik",  L"Software",  L"Transport",  L"Bau",        L"Kunststoff",
    L"Technik",     L"Systems",    L"Industries", L"Trading",   L"Pharma",     L"Foods",
    L"Textil",      L"Glas",       L"Papier",    L"Verpackung", L"Energie",    L"Solar",
    L"Medizintechnik", L"Automotive", L"Chemie", L"Werkzeug",   L"Antriebe",   L"Gartenbau",
    L"Reinigung",   L"Sicherheit", L"Optik",     L"Akustik",    L"Elektronik", L"Stahl",
    L"Beton",       L"Fenster",    L"Moebel",    L"Bueromarkt"};
const wchar_t* const kForms[] = {L"GmbH", L"AG",  L"KG",  L"Ltd", L"Inc",
                                 L"SE",   L"OHG", L"LLC", L"e.K.", L"GmbH&Co"};
const wchar_t* const kFinishes[] = {
    L"galvanised", L"stainless", L"black",   L"zinc-plated", L"brass",     L"heavy-duty",
    L"anodised",   L"powder-coated", L"copper", L"aluminium", L"nylon",    L"hardened",
    L"flexible",   L"insulated", L"white",   L"grey",        L"red",       L"reinforced",
    L"threaded",   L"welded",    L"forged",  L"cast",        L"polished",  L"matt",
    L"transparent", L"oil-resistant", L"fire-rated", L"waterproof", L"compact", L"industrial"};
const wchar_t* const kParts[] = {
    L"hex bolt",   L"washer",    L"nut",       L"bracket",   L"hinge",     L"flange",
    L"pipe",       L"elbow",     L"valve",     L"gasket",    L"cable",     L"connector",
    L"switch",     L"relay",     L"fuse",      L"sensor",    L"motor",     L"bearing",
    L"shaft",      L"spring",    L"clamp",     L"screw",     L"rivet",     L"anchor",
    L"plate",      L"sheet",     L"profile",   L"tube",      L"hose",      L"coupling",
    L"filter",     L"cartridge", L"pump",      L"fan",       L"housing",   L"cover",
    L"panel",      L"rail",      L"chain",     L"belt",      L"pulley",    L"gear",
    L"lamp",       L"socket",    L"plug",      L"terminal",  L"label",     L"tape",
    L"glove",      L"drill bit", L"saw blade", L"grinding disc", L"box",   L"pallet",
    L"carton",     L"bag",       L"toner",     L"paper",     L"folder",    L"cabinet"};
const wchar_t* const kMonths[] = {L"January", L"February", L"March",     L"April",
                                  L"May",     L"June",     L"July",      L"August",
                                  L"September", L"October", L"November", L"December"};
const wchar_t* const kCities[] = {L"Hamburg", L"Bremen",  L"Hannover", L"Kassel",  L"Leipzig",
                                  L"Dresden", L"Erfurt",  L"Mainz",    L"Koblenz", L"Freiburg",
                                  L"Ulm",     L"Augsburg", L"Passau",  L"Rostock", L"Kiel"};
const wchar_t* const kStreets[] = {L"Lindenstrasse", L"Hafenweg",   L"Industriestrasse",
                                   L"Am Markt",      L"Bahnhofstrasse", L"Gewerbepark",
                                   L"Muehlenweg",    L"Schillerplatz", L"Ringstrasse"};
const wchar_t* const kFirstNames[] = {L"Anna",  L"Jonas", L"Maria", L"Peter", L"Lena",
                                      L"Tobias", L"Sarah", L"Felix", L"Clara", L"Martin"};
const wchar_t* const kUnits[] = {L"pcs", L"pcs", L"pcs", L"m", L"kg", L"box", L"set", L"l"};
const wchar_t* const kCurrencies[] = {L"EUR", L"EUR", L"EUR", L"USD", L"GBP"};
// SizeCode draws its index with Below(6), so that bound has to follow the number of entries here.
const int kVoltages[] = {12, 24, 48, 110, 230, 400};

std::wstring Capitalised(std::wstring word) {
  if (!word.empty() && word[0] >= L'a' && word[0] <= L'z') word[0] = word[0] - L'a' + L'A';
  return word;
}

// A pronounceable made-up name of two or three syllables.
std::wstring MadeUpName(SplitMix& random) {
  std::wstring name;
  const int syllables = random.Chance(60) ? 2 : 3;
  for (int s = 0; s < syllables; ++s) {
    name += random.Pick(kOnsets);
    name += random.Pick(kVowels);
    // The last syllable takes a coda each time, an earlier one in 30 percent of cases: st+ei and
    // br+a+ck become "Steibrack". The short circuit skips the Chance draw for the last syllable,
    // so swapping the two conditions would change the names that follow.
    if (s + 1 == syllables || random.Chance(30)) name += random.Pick(kCodas);
  }
  return Capitalised(name);
}

// A size or type code: M8x40, 12mm, DN50, 230V, A4-70, 3/4in, 600x400.
std::wstring SizeCode(SplitMix& random) {
  wchar_t buffer[32];
  // The seven forms are equally likely although they hold very different numbers of codes: a
  // voltage has 6 values, the default form 116 * 76 = 8816.
  switch (random.Below(7)) {
    case 0:
      std::swprintf(buffer, 32, L"M%dx%d", random.Between(3, 24), 5 * random.Between(2, 40));
      break;
    case 1:
      std::swprintf(buffer, 32, L"%dmm", random.Between(2, 800));
      break;
    case 2:
      std::swprintf(buffer, 32, L"DN%d", 5 * random.Between(2, 60));
      break;
    case 3:
      std::swprintf(buffer, 32, L"%dV", kVoltages[random.Below(6)]);
      break;
    case 4:
      std::swprintf(buffer, 32, L"A%d-%d", random.Between(1, 4), 10 * random.Between(5, 9));
      break;
    case 5:
      std::swprintf(buffer, 32, L"%d/%din", random.Between(1, 7), 8);
      break;
    default:
      std::swprintf(buffer, 32, L"%dx%d", 10 * random.Between(5, 120), 10 * random.Between(5, 80));
      break;
  }
  return buffer;
}

std::wstring Digits(SplitMix& random, int count) {
  std::wstring digits;
  // Leading zeros stay, so the result has exactly `count` characters: five digits may read 00427.
  for (int i = 0; i < count; ++i) digits += static_cast<wchar_t>(L'0' + random.Below(10));
  return digits;
}

// An amount in cents written as 1,234.56.
std::wstring Amount(int64_t cents) {
  std::wstring whole = std::to_wstring(cents / 100);
  // Commas go in from the right, so an insertion does not shift the places still to come:
  // "1234567" gets one at 4, then one at 1, and reads 1,234,567. Stopping above 0 keeps "999" free
  // of a leading comma. The amount is expected to be zero or more.
  for (int position = static_cast<int>(whole.size()) - 3; position > 0; position -= 3) {
    whole.insert(static_cast<size_t>(position), L",");
  }
  wchar_t fraction[4];
  std::swprintf(fraction, 4, L"%02d", static_cast<int>(cents % 100));
  return whole + L"." + fraction;
}

// --- Page layout ---

constexpr int32_t kPageWidth = 2480;
constexpr int32_t kPageHeight = 3508;
constexpr int32_t kResolution = 300;
// Row n starts at 120 + 55 * n. The sixtieth starts at 3365 and, at body height, ends at 3397,
// inside the page height of 3508. The pitch also exceeds the tallest text used, 52 px, so rows do
// not overlap.
constexpr int32_t kFirstTop = 120;
constexpr int32_t kLinePitch = 55;
// Body text: 24 px a character, 32 px high, 22 px between the words of one
// column (below the 53 px from which the line text puts its tab marker).
constexpr int32_t kCharWidth = 24;
constexpr int32_t kHeight = 32;
constexpr int32_t kWordGap = 22;

// Builds one line description column by column.
class LineWriter {
 public:
  LineWriter(int32_t top, int32_t char_width = kCharWidth, int32_t height = kHeight)
      : m_Top(top), m_CharWidth(char_width), m_Height(height) {}

  // Words of `text` (blank-separated) from `left` on.
  LineWriter& At(int32_t left, const std::wstring& text) {
    // At top 120 and default size, At(150, "hex bolt") writes hex@150,120,72x32, moves x by 72 +
    // 22 to 244 and writes bolt@244,120,96x32. Doubled blanks give an empty piece, which is
    // skipped without moving x.
    int32_t x = left;
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find(L' ', at);
      if (end == std::wstring::npos) end = text.size();
      if (end > at) {
        const std::wstring word = text.substr(at, end - at);
        const int32_t width = m_CharWidth * static_cast<int32_t>(word.size());
        if (!m_Description.empty()) m_Description += L' ';
        m_Description += word + L"@" + std::to_wstring(x) + L"," + std::to_wstring(m_Top) +
                         L"," + std::to_wstring(width) + L"x" + std::to_wstring(m_Height);
        x += width + kWordGap;
      }
      at = end + 1;
    }
    return *this;
  }
  // Right-aligned at `right`.
  LineWriter& RightAligned(int32_t right, const std::wstring& text) {
    // Counts a blank as a full 24 px character while At leaves 22, so one word ends exactly at
    // `right` and longer text 2 px short per blank: "Unit price" starts at 1710 and ends at 1948,
    // not 1950. Amounts have no blank and line up exactly.
    return At(right - m_CharWidth * static_cast<int32_t>(text.size()), text);
  }
  const std::wstring& Description() const { return m_Description; }

 private:
  int32_t m_Top;
  int32_t m_CharWidth;
  int32_t m_Height;
  std::wstring m_Description;
};

// Seed of page `page_number`: pages do not depend on the page count before
// them, so the first 50 pages of every document are the same.
uint64_t PageSeed(uint64_t seed, int32_t page_number) {
  // Mixes the page number into the seed and takes one generator step, so that neighbouring pages
  // start from widely different states instead of seeds that differ in a few bits.
  SplitMix mix(seed ^ (0x51ED27u + static_cast<uint64_t>(page_number) * 0x9E3779B1u));
  return mix.Next();
}

}  // namespace

// One generator feeds names, then vendors, then articles. A larger `entries` therefore keeps the
// earlier vendors and appends more, but the articles start at a later point of the sequence and
// come out different.
InvoiceCorpus GenerateInvoiceCorpus(uint32_t entries, uint64_t seed) {
  SplitMix random(seed);
  InvoiceCorpus corpus;
  std::vector<std::wstring> names;
  {
    std::unordered_set<std::wstring> seen;
    // The pool is reused: at 100,000 vendors a name serves about 17 of them, so many entries share
    // their first word. The set gets its copy before the name is moved into the list; that order
    // must stay.
    while (names.size() < 6000) {
      std::wstring name = MadeUpName(random);
      if (seen.insert(name).second) names.push_back(std::move(name));
    }
  }
  std::unordered_set<std::wstring> seen;
  corpus.vendors.reserve(entries);
  // Repeats are dropped and drawn again. 6000 names, 40 trades and 10 forms make 2,400,000
  // vendors; `entries` has to stay well below that, or the loop slows down and finally cannot end.
  while (corpus.vendors.size() < entries) {
    std::wstring vendor = random.Pick(names) + L" " + random.Pick(kTrades) + L" " +
                          random.Pick(kForms);
    if (seen.insert(vendor).second) corpus.vendors.push_back(std::move(vendor));
  }
  seen.clear();
  corpus.articles.reserve(entries);
  // The 1800 finish and part pairs with 6 voltages make just 10,800 articles, yet a seventh of the
  // draws ask for one, so at 100,000 entries many draws are repeats. The larger size forms fill
  // the gap.
  while (corpus.articles.size() < entries) {
    std::wstring article =
        std::wstring(random.Pick(kFinishes)) + L" " + random.Pick(kParts) + L" " + SizeCode(random);
    if (seen.insert(article).second) corpus.articles.push_back(std::move(article));
  }
  return corpus;
}

std::vector<std::wstring> GenerateInvoicePage(const InvoiceCorpus& corpus, int32_t page_number,
                                              int32_t page_count, uint64_t seed) {
  // The page has its own generator, so it can be made alone and in any order. Both corpus lists
  // must hold entries, because Pick divides by their size.
  SplitMix random(PageSeed(seed, page_number));
  std::vector<std::wstring> lines;
  int32_t line = 0;
  // Each call takes the next row: 120, 175, 230 and so on. Call it once for each line added, or
  // the page gets gaps.
  auto next_top = [&] { return kFirstTop + kLinePitch * line++; };
  auto add = [&](const LineWriter& writer) { lines.push_back(writer.Description()); };

  const std::wstring vendor = random.Pick(corpus.vendors);
  const std::wstring city = random.Pick(kCities);
  const std::wstring vendor_word = vendor.substr(0, vendor.find(L' '));
  wchar_t text[96];

  // Vendor head.
  add(LineWriter(next_top(), 34, 44).At(150, vendor));
  add(LineWriter(next_top()).At(150, std::wstring(random.Pick(kStreets)) + L" " +
                                         std::to_wstring(random.Between(1, 180))));
  add(LineWriter(next_top()).At(150, L"D-" + Digits(random, 5) + L" " + city));
  // The area code has 2 to 4 digits and the number 5 to 7; the fax number appends a 9 and reaches
  // 8. The phone pattern in kPatterns accepts 2 to 4 and 5 to 8, so change these ranges together.
  const std::wstring phone = L"+49 " + Digits(random, 2 + random.Below(3)) + L" " +
                             Digits(random, 5 + random.Below(3));
  add(LineWriter(next_top()).At(150, L"Phone " + phone).At(1300, L"Fax " + phone + L"9"));
  std::wstring site = vendor_word;
  for (wchar_t& c : site) {
    if (c >= L'A' && c <= L'Z') c = c - L'A' + L'a';
  }
  add(LineWriter(next_top()).At(150, L"www." + site + L".com"));

  // Invoice data.
  add(LineWriter(next_top(), 40, 52).At(150, L"INVOICE"));
  // Days stop at 28 so that every month gives a real date.
  const int32_t day = random.Between(1, 28);
  const int32_t month = random.Between(1, 12);
  const int32_t year = random.Between(2021, 2025);
  std::swprintf(text, 96, L"%04d-%06d", year, random.Between(1, 999999));
  // Copied at once, because the same buffer takes the date next.
  const std::wstring invoice_number = text;
  std::swprintf(text, 96, L"%02d.%02d.%04d", day, month, year);
  add(LineWriter(next_top())
          .At(150, L"Invoice No: " + invoice_number)
          .At(1500, std::wstring(L"Date: ") + text));
  add(LineWriter(next_top())
          .At(150, L"Customer No: " + Digits(random, 5))
          .At(1500, L"Order No: PO-" + Digits(random, 5)));
  // Month and year are those of the invoice date but the day is drawn anew, so delivery can fall
  // before or after it. In a wide format %ls means a wide string on every platform, which plain %s
  // does not.
  std::swprintf(text, 96, L"Delivery date: %d %ls %d", random.Between(1, 28),
                kMonths[month - 1], year);
  add(LineWriter(next_top()).At(150, text));
  add(LineWriter(next_top()).At(150, L"Your contact: " + std::wstring(random.Pick(kFirstNames)) +
                                         L" " + MadeUpName(random)));

  // Items: column header, then items up to the totals block.
  add(LineWriter(next_top())
          .At(150, L"Pos")
          .At(280, L"Qty")
          .At(420, L"Unit")
          .At(560, L"Description")
          .RightAligned(1950, L"Unit price")
          .RightAligned(2330, L"Amount"));
  const std::wstring currency = random.Pick(kCurrencies);
  // Needs 64 bits: 38 items of up to 125,000,000 cents each can reach 4,750,000,000.
  int64_t subtotal = 0;
  // 11 lines follow the items: six for totals and payment, five for the footer. With 11 lines
  // above, 60 - 11 - 11 leaves 38 items. A line added above is absorbed here; one added below
  // needs this number raised, or the page exceeds kLinesPerPage.
  const int32_t item_lines = kLinesPerPage - static_cast<int32_t>(lines.size()) - 11;
  for (int32_t item = 1; item <= item_lines; ++item) {
    const int32_t quantity = random.Chance(70) ? random.Between(1, 20) : random.Between(21, 500);
    const int64_t unit_cents =
        random.Chance(85) ? random.Between(5, 25000) : random.Between(25001, 250000);
    const int64_t cents = unit_cents * quantity;
    subtotal += cents;
    // Most articles come from the dictionary; some are written differently.
    std::wstring description = random.Chance(80)
                                   ? random.Pick(corpus.articles)
                                   : std::wstring(random.Pick(kFinishes)) + L" " +
                                         MadeUpName(random) + L" " + SizeCode(random);
    // The last column is quantity times unit price, so each line adds up. The longest amount,
    // 1,250,000.00, is 288 px wide and starts at 2042, clear of the unit price that ends at 1950.
    add(LineWriter(next_top())
            .At(150, std::to_wstring(item))
            .At(280, std::to_wstring(quantity))
            .At(420, random.Pick(kUnits))
            .At(560, description)
            .RightAligned(1950, Amount(unit_cents))
            .RightAligned(2330, Amount(cents)));
  }

  // Totals.
  const int32_t rate = random.Chance(80) ? 19 : 7;
  // The division drops fractions of a cent: 10050 cents at 19 percent give 190950 / 100 = 1909,
  // printed as 19.09. The total is built from this value, so the printed figures add up, here to
  // 119.59.
  const int64_t vat = subtotal * rate / 100;
  add(LineWriter(next_top()).At(1300, L"Subtotal").RightAligned(2330, Amount(subtotal)));
  add(LineWriter(next_top())
          .At(1300, L"VAT " + std::to_wstring(rate) + L"%")
          .RightAligned(2330, Amount(vat)));
  add(LineWriter(next_top())
          .At(1300, L"Total " + currency)
          .RightAligned(2330, Amount(subtotal + vat)));
  add(LineWriter(next_top()).At(1300, L"Amount due").RightAligned(2330, Amount(subtotal + vat)));
  add(LineWriter(next_top())
          .At(150, L"Payment terms: " + std::to_wstring(10 * random.Between(1, 6)) +
                       L" days net"));
  add(LineWriter(next_top())
          .At(150, L"Please transfer the amount quoting the invoice number " + invoice_number));

  // Bank and company footer.
  add(LineWriter(next_top()).At(150, L"Bank: " + city + L" Savings Bank"));
  // DE and 2 + 16 + 2 = 20 random digits, with no check digits computed. One row of kPatterns
  // expects exactly this grouping and another "de" with 20 digits in a row, so a new layout
  // affects both.
  add(LineWriter(next_top())
          .At(150, L"IBAN DE" + Digits(random, 2) + L" " + Digits(random, 4) + L" " +
                       Digits(random, 4) + L" " + Digits(random, 4) + L" " + Digits(random, 4) +
                       L" " + Digits(random, 2))
          .At(1500, L"BIC " + std::wstring(L"COBADEFF") + Digits(random, 3)));
  add(LineWriter(next_top())
          .At(150, L"VAT ID DE" + Digits(random, 9))
          .At(1500, L"Tax No " + Digits(random, 2) + L"/" + Digits(random, 3) + L"/" +
                        Digits(random, 5)));
  add(LineWriter(next_top())
          .At(150, L"Managing director: " + std::wstring(random.Pick(kFirstNames)) + L" " +
                       vendor_word)
          .At(1500, L"Register court " + city + L" HRB " + Digits(random, 5)));
  // Page numbers count from 0, so page 0 of 50 prints "Page 1 of 50". This footer is the one place
  // where page_count enters the text.
  std::swprintf(text, 96, L"Page %d of %d", page_number + 1, page_count);
  add(LineWriter(next_top()).At(1100, text));
  return lines;
}

// Each Page call is followed by the lines of that page, and the locator field is added after the
// last one. With `pages` at 0 the document still gets its locator field.
Vyx::XDocument* GenerateInvoiceDocument(const InvoiceCorpus& corpus, int32_t pages,
                                        uint64_t seed) {
  test_support::DocumentBuilder builder;
  for (int32_t page = 0; page < pages; ++page) {
    builder.Page(kPageWidth, kPageHeight, kResolution);
    for (const std::wstring& line : GenerateInvoicePage(corpus, page, pages, seed)) {
      builder.Line(line);
    }
  }
  builder.Locator(kInvoiceLocator);
  return builder.BuildRaw();
}

namespace {

// A pattern and the settings that DefineInvoiceLocator passes on with it. They belong together:
// \d{10} fits an invoice number such as 2023-004217 once its hyphen is ignored, which is why that
// row names "-".
struct PatternRow {
  const wchar_t* pattern;
  bool whole_word;
  bool ignore_case;
  bool ignore_blanks;
  const wchar_t* ignore_chars;
};

// Amounts, dates, numbers and codes of an invoice; some patterns search the
// line text without blanks, some with, some without separators.
const PatternRow kPatterns[] = {
    {L"\\d{1,3}(?:,\\d{3})*\\.\\d\\d", false, true, true, L""},
    {L"(?:EUR|USD|GBP) ?\\d{1,3}(?:,\\d{3})*\\.\\d\\d", false, true, true, L""},
    {L"\\d{2}\\.\\d{2}\\.\\d{4}", true, true, true, L""},
    {L"\\d{1,2} (?:January|February|March|April|May|June|July|August|September|October|"
     L"November|December) \\d{4}",
     false, true, false, L""},
    {L"\\d{4}-\\d{6}", true, true, true, L""},
    {L"\\d{10}", true, true, true, L"-"},
    {L"\\b\\d{5}\\b", true, true, false, L""},
    {L"PO-\\d{5}", false, true, true, L""},
    {L"[A-Z]{2}\\d{2}(?: \\d{4}){4} \\d{2}", false, false, false, L""},
    {L"de\\d{20}", false, true, true, L""},
    {L"[A-Z]{6}[A-Z0-9]{2}(?:[A-Z0-9]{3})?", true, false, false, L""},
    {L"DE\\d{9}", true, true, true, L""},
    {L"\\d{1,2}(?:\\.\\d)?%", false, true, true, L""},
    {L"\\+\\d{2} \\d{2,4} \\d{5,8}", false, true, false, L""},
    {L"D-\\d{5}", true, true, true, L""},
    {L"\\d+ (?:pcs|kg|box|set|m|l)\\b", false, true, false, L""},
    {L"\\t\\d{1,3}(?:,\\d{3})*\\.\\d\\d", false, true, true, L""},
    {L"page \\d+ of \\d+", false, true, false, L""},
    {L"\\d+ days", false, true, false, L""},
    {L"\\d{3,}", true, true, true, L",."},
};

// A keyword and its settings. Weights are signed: "vat" and "article" have negative ones.
// `relation` is a sum of bits, so 21 is 1 | 4 | 16, and `distance` is cast to its enum when it is
// set.
struct KeywordRow {
  const wchar_t* text;
  const wchar_t* dictionary;
  double weight;
  int32_t distance;
  int32_t relation;
  bool exact;
};

// Eight keywords of an invoice's labels, then the two dictionary keywords.
const KeywordRow kKeywords[] = {
    {L"invoice no", L"", 1.0, 1, 21, false},
    {L"date", L"", 0.8, 1, 21, false},
    {L"total", L"", 1.0, 2, 1, false},
    {L"amount due", L"", 1.0, 1, 1, false},
    {L"subtotal", L"", 0.5, 1, 1, true},
    {L"vat", L"", -0.5, 2, 1, false},
    {L"order no", L"", 0.7, 1, 21, false},
    {L"customer no", L"", 0.7, 1, 21, true},
    {L"vendor", kVendorDictionary, 0.6, 0, 4 | 16, false},
    {L"article", kArticleDictionary, -0.3, 1, 1 | 2, false},
};

}  // namespace

// Adds to what the locator already holds and clears nothing, so a second call on the same locator
// adds the patterns and keywords again.
void DefineInvoiceLocator(Vyx::RegExpLocator* locator, InvoiceKeywords keywords) {
  for (const PatternRow& row : kPatterns) {
    locator->AddRegExp(row.pattern);
    // The expression just added is the last one, so its index is the count minus one; keywords are
    // fetched the same way below.
    Vyx::RegularExpression* expression = locator->GetRegExp(locator->RegExpCount() - 1);
    expression->SetWholeWord(row.whole_word);
    expression->SetIgnoreCase(row.ignore_case);
    expression->SetIgnoreBlanks(row.ignore_blanks);
    expression->SetIgnoreChars(row.ignore_chars);
  }
  if (keywords == InvoiceKeywords::kNone) return;
  for (const KeywordRow& row : kKeywords) {
    // A row whose dictionary name has no first character is a plain keyword. Rows that name a
    // dictionary are skipped for kPlain, so that choice ends with the first eight.
    const bool with_dictionary = row.dictionary[0] != L'\0';
    if (with_dictionary && keywords != InvoiceKeywords::kWithDictionaries) continue;
    locator->AddKeyword(row.text);
    Vyx::Keyword* keyword = locator->GetKeyword(locator->KeywordCount() - 1);
    // Passes just the name; the entries of the dictionary are not supplied by this function.
    keyword->SetDictionary(row.dictionary);
    keyword->SetWeight(row.weight);
    keyword->SetDistance(static_cast<Vyx::eKeywordDistance>(row.distance));
    keyword->SetRelation(row.relation);
    keyword->SetSearchExact(row.exact);
  }
}

}  // namespace bench
