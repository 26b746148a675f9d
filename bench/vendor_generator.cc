// The vendor generator. Word lists are built here from syllables and a few
// common words, so the data needs no file and no download; frequencies
// follow Zipf-like ranks, as names, streets and cities do in real address
// data, while tax ids and account numbers are unique per record.
#include "bench/vendor_generator.h"

#include <cmath>
#include <unordered_set>

#include "framework/string_helpers.h"
#include "platform/vyx/base/xml_text.h"

namespace bench {

// The member state is all that a draw depends on. GenerateVendors and MakeQueries each pass one
// generator through all their steps, so an extra draw alters everything generated after it.
uint64_t Random::Next() {
  uint64_t z = (m_State += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Returns a rank from 0 to count - 1, with low ranks the most frequent, so the order of a word
// list decides how common its words are. `count` must be at least 1, since count - 1 would wrap.
uint32_t Random::Zipf(uint32_t count, double s) {
  // Inverse of the continuous approximation of the Zipf distribution.
  const double u = (static_cast<double>(Next() >> 11) + 0.5) / 9007199254740992.0;
  // The general formula divides by 1 - s, so s = 1 needs its own, logarithmic form. With count
  // 20000 and u = 0.5 the rank is sqrt(20001) - 1, about 140: half of all draws fall on the first
  // 141 or so words.
  if (s == 1.0) {
    const double rank = std::exp(u * std::log(count + 1.0)) - 1.0;
    return std::min<uint32_t>(count - 1, static_cast<uint32_t>(rank));
  }
  // For s above 1 both `top` and the exponent are negative and the rank still comes out positive.
  // With count 8, s = 1.3 and u = 0.5: top is about -0.483, the base 0.759, the power 2.51, and
  // the rank 1.
  const double top = std::pow(count + 1.0, 1.0 - s) - 1.0;
  const double rank = std::pow(u * top + 1.0, 1.0 / (1.0 - s)) - 1.0;
  // Rounding can bring u to 1 and the rank to `count`; the minimum keeps the index inside the
  // list.
  return std::min<uint32_t>(count - 1, static_cast<uint32_t>(rank));
}

namespace {

const wchar_t* const kCommonSurnames[] = {
    L"M\u00FCller", L"Schmidt",    L"Schneider", L"Fischer",     L"Weber",         L"Meyer",
    L"Wagner",      L"Becker",     L"Schulz",    L"Hoffmann",    L"Sch\u00E4fer",  L"Koch",
    L"Bauer",       L"Richter",    L"Klein",     L"Wolf",        L"Schr\u00F6der", L"Neumann",
    L"Schwarz",     L"Zimmermann", L"Braun",     L"Kr\u00FCger", L"Hofmann",       L"Hartmann",
    L"Lange",       L"Schmitt",    L"Werner",    L"Schmitz",     L"Krause",        L"Meier",
    L"Lehmann",     L"Schmid",     L"Schulze",   L"Maier",       L"K\u00F6hler",   L"Herrmann",
    L"K\u00F6nig",  L"Walter",     L"Mayer",     L"Huber",       L"Kaiser",        L"Fuchs",
    L"Peters",      L"Lang",       L"Scholz",    L"M\u00F6ller", L"Wei\u00DF",     L"Jung",
    L"Hahn",        L"Schubert"};
const wchar_t* const kFirstSyllables[] = {
    L"Al",    L"Bar",   L"Ber",   L"Bran", L"Brei", L"Dorn",  L"Eck",  L"Eich", L"Ern",
    L"Fal",   L"Fel",   L"Gold",  L"Gra",  L"Grim", L"Hau",   L"Hel",  L"Hol",  L"Horn",
    L"Kal",   L"Kel",   L"Kirch", L"Kno",  L"Lan",  L"Lie",   L"Lin",  L"Mar",  L"Mei",
    L"Mor",   L"Nie",   L"Nor",   L"Ost",  L"Pfei", L"Rau",   L"Rei",  L"Ros",  L"Sand",
    L"Schil", L"Schwa", L"Sie",   L"Sil",  L"Son",  L"Stein", L"Stra", L"Tan",  L"Thal",
    L"Ul",    L"Vo",    L"Wal",   L"Wei",  L"Wil",  L"Win",   L"Zel"};
const wchar_t* const kSurnameEndings[] = {
    L"mann",  L"er", L"ner", L"ling", L"berg",  L"stein", L"feld", L"hof",  L"bach",  L"brand",
    L"hardt", L"ke", L"se",  L"ler",  L"inger", L"bauer", L"wald", L"dorf", L"meier", L"rich"};
const wchar_t* const kCityEndings[] = {L"burg", L"dorf", L"hausen", L"heim", L"stadt", L"feld",
                                       L"bach", L"au",   L"ingen",  L"rode", L"furt",  L"tal"};
const wchar_t* const kBigCities[] = {L"Berlin",    L"Hamburg",   L"M\u00FCnchen",    L"K\u00F6ln",
                                     L"Frankfurt", L"Stuttgart", L"D\u00FCsseldorf", L"Leipzig",
                                     L"Dortmund",  L"Essen",     L"Bremen",          L"Dresden"};
const wchar_t* const kStreetEndings[] = {L"stra\u00DFe", L"weg",  L"allee", L"platz",
                                         L"gasse",       L"ring", L"damm",  L"ufer"};
const wchar_t* const kTrades[] = {L"Bau",          L"Technik",    L"Logistik",     L"Handel",
                                  L"Service",      L"Elektro",    L"Holzbau",      L"Metallbau",
                                  L"Druckerei",    L"Transporte", L"Consulting",   L"Software",
                                  L"Sanit\u00E4r", L"Heizung",    L"Malerbetrieb", L"Gartenbau",
                                  L"Reinigung",    L"Autohaus",   L"Immobilien",   L"Verpackung"};
const wchar_t* const kLegalForms[] = {L"GmbH", L"GmbH & Co. KG", L"KG",  L"AG",
                                      L"e.K.", L"OHG",           L"GbR", L"UG"};

template <size_t N>
constexpr uint32_t Count(const wchar_t* const (&)[N]) {
  return static_cast<uint32_t>(N);
}

// A word list of `count` entries: the given common words first, then
// syllable combinations (each at most once).
std::vector<std::wstring> Combine(const wchar_t* const* common, uint32_t common_count,
                                  const wchar_t* const* first, uint32_t first_count,
                                  const wchar_t* const* endings, uint32_t ending_count,
                                  uint32_t count, Random& random) {
  // The common words stay in front, where Zipf makes them the most frequent. They are not cut when
  // `count` is smaller than their number, and they enter `seen` so that no combination repeats
  // one.
  std::vector<std::wstring> words(common, common + common_count);
  std::unordered_set<std::wstring> seen(words.begin(), words.end());
  while (words.size() < count) {
    std::wstring word = first[random.Below(first_count)];
    // One word in three gets a second syllable, lowered because it stands inside the word: "Eich",
    // "Horn" and "er" give "Eichhorner".
    if (random.Below(3) == 0) word += Vyx::VyxStrToLower(first[random.Below(first_count)]);
    word += endings[random.Below(ending_count)];
    if (seen.insert(word).second) words.push_back(word);
    if (seen.size() > count * 4ull) break;  // the syllables ran out
  }
  return words;
}

std::wstring Digits(Random& random, int count) {
  std::wstring digits;
  for (int i = 0; i < count; ++i) digits += static_cast<wchar_t>(L'0' + random.Below(10));
  return digits;
}

// The two lists run in parallel: zips[i] holds the codes of cities[i].
struct Geography {
  std::vector<std::wstring> cities;
  std::vector<std::vector<std::wstring>> zips;  // per city
};

}  // namespace

// One generator feeds the word lists, zips and bank codes and then the records in turn. None of
// those tables depends on `count`, so a larger count with the same seed keeps the earlier records
// and appends more.
std::vector<VendorRecord> GenerateVendors(uint32_t count, uint64_t seed) {
  Random random(seed);
  const std::vector<std::wstring> surnames =
      Combine(kCommonSurnames, Count(kCommonSurnames), kFirstSyllables, Count(kFirstSyllables),
              kSurnameEndings, Count(kSurnameEndings), 20000, random);
  const std::vector<std::wstring> street_stems =
      Combine(kCommonSurnames, Count(kCommonSurnames), kFirstSyllables, Count(kFirstSyllables),
              kSurnameEndings, Count(kSurnameEndings), 6000, random);
  Geography geography;
  geography.cities = Combine(kBigCities, Count(kBigCities), kFirstSyllables, Count(kFirstSyllables),
                             kCityEndings, Count(kCityEndings), 8000, random);
  std::unordered_set<std::wstring> zips_seen;
  for (size_t c = 0; c < geography.cities.size(); ++c) {
    // The first 12 cities are those of kBigCities, which Combine puts in front; they get 40 to 99
    // zips, the others 1 to 4. The 12 has to follow the length of that list.
    const uint32_t zip_count = c < 12 ? 40 + random.Below(60) : 1 + random.Below(4);
    std::vector<std::wstring> zips;
    while (zips.size() < zip_count) {
      std::wstring zip = Digits(random, 5);
      // The set spans all cities, so a zip belongs to one city. At most 12 * 99 + 7988 * 4 =
      // 33,140 of the 100,000 possible codes are needed, so the loop finds enough.
      if (zips_seen.insert(zip).second) zips.push_back(zip);
    }
    geography.zips.push_back(zips);
  }
  std::vector<std::wstring> bank_codes;
  for (int b = 0; b < 2000; ++b) bank_codes.push_back(Digits(random, 8));

  std::unordered_set<std::wstring> tax_ids;
  std::vector<VendorRecord> records(count);
  std::wstring fields[kFieldCount];
  for (uint32_t r = 0; r < count; ++r) {
    VendorRecord& record = records[r];
    // Name: one or two surnames, often a trade, usually a legal form.
    std::wstring name = surnames[random.Zipf(static_cast<uint32_t>(surnames.size()), 1.0)];
    // A second surname comes in a quarter of the records, a trade in half and a legal form in
    // eight of ten. The draws are independent, so a name can also be a single surname, or the same
    // surname twice.
    if (random.Below(4) == 0)
      name += L" " + surnames[random.Zipf(static_cast<uint32_t>(surnames.size()), 1.0)];
    if (random.Below(2) == 0)
      name += L" " + std::wstring(kTrades[random.Zipf(Count(kTrades), 1.1)]);
    if (random.Below(10) < 8)
      name += L" " + std::wstring(kLegalForms[random.Zipf(Count(kLegalForms), 1.3)]);
    fields[kName] = name;
    // Street and house number (small numbers are common).
    fields[kStreet] = street_stems[random.Zipf(static_cast<uint32_t>(street_stems.size()), 1.0)] +
                      kStreetEndings[random.Zipf(Count(kStreetEndings), 1.2)] + L" " +
                      std::to_wstring(1 + random.Zipf(200, 1.1));
    // City and one of its zips.
    const uint32_t city = random.Zipf(static_cast<uint32_t>(geography.cities.size()), 1.0);
    fields[kCity] = geography.cities[city];
    const std::vector<std::wstring>& zips = geography.zips[city];
    fields[kZip] = zips[random.Below(static_cast<uint32_t>(zips.size()))];
    // A unique tax id and an account of one of the banks.
    std::wstring tax;
    // Draws again until the id is new within this call, so a tax id identifies one record.
    do {
      tax = L"DE" + Digits(random, 9);
    } while (!tax_ids.insert(tax).second);
    fields[kTaxId] = tax;
    // DE, two digits, an 8-digit bank code and ten digits make 22 characters. The Zipf draw gives
    // a few banks most of the accounts, so many accounts share their middle part.
    fields[kAccount] = L"DE" + Digits(random, 2) +
                       bank_codes[random.Zipf(static_cast<uint32_t>(bank_codes.size()), 1.0)] +
                       Digits(random, 10);
    std::wstring line;
    for (int f = 0; f < kFieldCount; ++f) {
      // The separator stands between fields and not after the last one. No word list contains it,
      // so Field and RecordSplitter can split on it while blanks remain part of a field.
      if (f > 0) line += L'\x1F';
      line += fields[f];
    }
    record.line = Vyx::WideToUtf8(line);
  }
  return records;
}

std::wstring VendorRecord::Field(VendorField field) const {
  const std::wstring text = Vyx::Utf8ToWide(line);
  size_t start = 0;
  // Each round steps past one separator. The line must hold at least `field` of them: a failed
  // find gives npos, and adding 1 wraps to 0, the start of the line. The whole line is decoded on
  // each call.
  for (int f = 0; f < field; ++f) start = text.find(L'\x1F', start) + 1;
  const size_t end = text.find(L'\x1F', start);
  return text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
}

void RecordWords(const VendorRecord& record, std::vector<std::wstring>& words,
                 std::vector<uint8_t>& fields) {
  words.clear();
  fields.clear();
  for (uint8_t f = 0; f < kFieldCount; ++f) {
    const std::wstring text = record.Field(static_cast<VendorField>(f));
    size_t start = 0;
    // The <= lets an empty field pass through once without yielding a word. "GmbH & Co. KG" gives
    // gmbh, &, co. and kg, each with the same field number at the same index in `fields`.
    while (start <= text.size()) {
      size_t end = text.find(L' ', start);
      if (end == std::wstring::npos) end = text.size();
      if (end > start) {
        words.push_back(Vyx::VyxStrToLower(text.substr(start, end - start)));
        fields.push_back(f);
      }
      start = end + 1;
    }
  }
}

void RecordSplitter::Split(const VendorRecord& record) {
  // Old words move to m_Spare instead of being destroyed, so their buffers serve the next record
  // and repeated calls need few allocations. The result is meant to equal that of RecordWords,
  // with the line decoded once instead of once per field.
  while (!m_Words.empty()) {
    m_Spare.push_back(std::move(m_Words.back()));
    m_Words.pop_back();
  }
  m_Fields.clear();
  // Decoded into the same buffer record after record (the generator writes
  // valid UTF-8).
  m_Text.clear();
  const std::string& line = record.line;
  for (size_t i = 0; i < line.size();) {
    const unsigned char lead = static_cast<unsigned char>(line[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    uint32_t value = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length && i + k < line.size(); ++k) {
      value = value << 6 | (static_cast<unsigned char>(line[i + k]) & 0x3F);
    }
    m_Text.push_back(static_cast<wchar_t>(value));
    i += length;
  }
  size_t field_start = 0;
  for (uint8_t f = 0; f < kFieldCount; ++f) {
    size_t field_end = m_Text.find(L'\x1F', field_start);
    if (field_end == std::wstring::npos) field_end = m_Text.size();
    // The view points into m_Text, which must not change until the words are copied out. The line
    // is expected to hold kFieldCount - 1 separators; otherwise field_start would pass the end of
    // the text.
    const std::wstring_view text(m_Text.data() + field_start, field_end - field_start);
    field_start = field_end + 1;
    size_t start = 0;
    while (start <= text.size()) {
      size_t end = text.find(L' ', start);
      if (end == std::wstring::npos) end = text.size();
      if (end > start) {
        if (m_Spare.empty()) {
          m_Words.emplace_back();
        } else {
          m_Words.push_back(std::move(m_Spare.back()));
          m_Spare.pop_back();
        }
        std::wstring& word = m_Words.back();
        // Copies into the buffer the string already owns and then lowers it in place, so a reused
        // word that is long enough needs no new memory.
        word.assign(text, start, end - start);
        Vyx::VyxChrToLower(word.data(), word.size());
        m_Fields.push_back(f);
      }
      start = end + 1;
    }
  }
}

namespace {

// One OCR-like edit of `word` (never the same word back).
std::wstring EditOnce(Random& random, const std::wstring& word) {
  static const std::pair<const wchar_t*, const wchar_t*> kConfusions[] = {
      {L"o", L"0"},  {L"0", L"o"}, {L"l", L"1"}, {L"1", L"l"}, {L"i", L"l"}, {L"s", L"5"},
      {L"5", L"s"},  {L"b", L"8"}, {L"8", L"b"}, {L"e", L"c"}, {L"c", L"e"}, {L"m", L"rn"},
      {L"rn", L"m"}, {L"u", L"v"}, {L"2", L"z"}, {L"6", L"b"}};
  // Half of the attempts try a confusion, a fifth drop a character, a tenth insert one and a fifth
  // replace one. `word` must not be empty, because the positions are drawn below its length.
  for (int attempt = 0; attempt < 20; ++attempt) {
    std::wstring edited = word;
    const uint32_t kind = random.Below(10);
    if (kind < 5) {  // a confusion at a place where it applies
      const auto& pair = kConfusions[random.Below(static_cast<uint32_t>(std::size(kConfusions)))];
      // The search starts at a random place, so a later occurrence can be hit too. If none
      // follows, the attempt is used up even when the pair occurs earlier in the word.
      const size_t at = edited.find(pair.first, random.Below(static_cast<uint32_t>(edited.size())));
      if (at == std::wstring::npos) continue;
      edited.replace(at, std::wcslen(pair.first), pair.second);
    } else if (kind < 7) {  // a lost character
      edited.erase(random.Below(static_cast<uint32_t>(edited.size())), 1);
    } else if (kind < 8) {  // an extra character
      edited.insert(edited.begin() + random.Below(static_cast<uint32_t>(edited.size() + 1)),
                    static_cast<wchar_t>(L'a' + random.Below(26)));
    } else {  // another character
      edited[random.Below(static_cast<uint32_t>(edited.size()))] =
          static_cast<wchar_t>(L'a' + random.Below(26));
    }
    // A replacement can draw the letter already there, and dropping the character of a one-letter
    // word leaves nothing; both lead to another attempt. After 20 attempts the added x still
    // guarantees a different word.
    if (edited != word && !edited.empty()) return edited;
  }
  return word + L"x";
}

}  // namespace

std::vector<VendorQuery> MakeQueries(const std::vector<VendorRecord>& records, int edits,
                                     uint32_t count, uint64_t seed) {
  // The number of edits is part of the seed, so each edit level draws its own records and words.
  Random random(seed * 7919 + static_cast<uint64_t>(edits));
  std::vector<VendorQuery> queries;
  std::vector<std::wstring> words;
  std::vector<uint8_t> fields;
  while (queries.size() < count) {
    const uint32_t record = random.Below(static_cast<uint32_t>(records.size()));
    RecordWords(records[record], words, fields);
    // Refers into `words`, which the next RecordWords call clears, so the query stores copies.
    // `records` must not be empty.
    const std::wstring& source = words[random.Below(static_cast<uint32_t>(words.size()))];
    // Short words are passed over, and both record and word are drawn again. A generated record
    // has at least one long enough word, its 11-character tax id.
    if (source.size() < 4) continue;
    std::wstring text = source;
    for (int e = 0; e < edits; ++e) {
      std::wstring next = EditOnce(random, text);
      // A later edit can undo an earlier one, as o to 0 and back to o, so it is tried again up to
      // five times. One edit may also change two characters, as m to rn does.
      for (int retry = 0; retry < 5 && next == source; ++retry) next = EditOnce(random, text);
      text = next;
    }
    // Drops a query whose edits still cancelled out. With `edits` at 0 the unchanged word is kept,
    // which gives exact queries.
    if (edits > 0 && text == source) continue;
    queries.push_back(VendorQuery{text, source, record});
  }
  return queries;
}

}  // namespace bench
