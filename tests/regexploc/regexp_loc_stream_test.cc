// The format locator's definition stream: Save's exact bytes, the round trip,
// every readable version 1 to 11 (built field by field by the writer below
// from the documented layouts), the refused versions, truncation at every
// byte, corrupt counts and values, and write failures. A failed load must
// leave the locator exactly as it was.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "framework/exceptions.h"
#include "gtest/gtest.h"
#include "regexploc/regexp_locator.h"
#include "tests/support/byte_corruption.h"

namespace Vyx {
namespace {

// ---- A writer of definition streams, independent of the locator's code ----

struct RegExpRecord {
  // The defaults here are those of a newly added expression: the worked example below saves one
  // with the flag bytes 01 01 01 00 00 00 00, which is this order of members. Tests can therefore
  // fill in a pattern alone and still expect the locator's own bytes.
  std::wstring pattern, description, ignore_chars, name;
  bool enabled = true, ignore_case = true, ignore_blanks = true, whole_word = false,
       search_exact = false, tolerate_ocr_fault = false, delete_ignore_chars = false;
};

// Distance 1, relation 21 and weight 1.0 are what a newly added keyword saves. Encode writes the
// relation number unchanged in each version, so the caller must choose a value that fits: a code
// up to version 8, a bit mask from version 9 on.
struct KeywordRecord {
  std::wstring text, dictionary;
  int32_t distance = 1;
  int32_t relation = 21;  // an old relation code in versions 1 to 8
  double weight = 1.0;
  bool search_exact = false, whole_phrase = false;
};

// One locator's settings as plain data, which Encode turns into bytes. The replace characters
// default to those of a new locator, so a definition that doesn't set them matches an untouched
// one.
struct Definition {
  bool use_ocr_errors = false;
  std::vector<RegExpRecord> regexps;
  std::vector<KeywordRecord> keywords;
  std::wstring replace_chars = L"!/()-.:,;";
};

// Append-only byte buffer whose writers return the object itself, so that a record can be written
// as one chain in stream order. Numbers are split by shifts rather than copied from memory, which
// keeps the output little-endian on whatever machine runs the test.
class Bytes {
 public:
  Bytes& Int32(int32_t value) {
    // The shifts work on the unsigned value, so negative numbers come out in two's complement: 11
    // gives 0B 00 00 00 and -1 gives FF FF FF FF.
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) m_Bytes.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
    return *this;
  }
  Bytes& Byte(uint8_t value) {
    m_Bytes.push_back(static_cast<char>(value));
    return *this;
  }
  Bytes& Flag(bool value) { return Byte(value ? 1 : 0); }
  Bytes& Fill(int count, uint8_t value) {
    for (int i = 0; i < count; ++i) Byte(value);
    return *this;
  }
  Bytes& Double(double value) {
    // The bit pattern is copied, not converted, so NaN and infinity can be written as well. 1.0
    // becomes six zero bytes followed by F0 3F.
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i) m_Bytes.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
    return *this;
  }
  // UTF-16LE with the terminator, preceded by the byte count.
  Bytes& String(const std::wstring& text) {
    // The units are collected before anything is written because the count in front depends on
    // them: a character above U+FFFF takes two units. U+1F600 leaves 0xF600 after the subtraction,
    // whose upper bits give D83D and whose lower ten bits give DE00.
    std::vector<uint16_t> units;
    for (wchar_t c : text) {
      const uint32_t code = static_cast<uint32_t>(c);
      if (code > 0xFFFF) {
        units.push_back(static_cast<uint16_t>(0xD800 + ((code - 0x10000) >> 10)));
        units.push_back(static_cast<uint16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
      } else {
        units.push_back(static_cast<uint16_t>(code));
      }
    }
    // The terminator belongs to the count, so an empty string is stored as count 2 and two zero
    // bytes, and a three-character pattern has count 8. A count of 0 is therefore never written
    // here, and the corrupt-value test uses it as an error.
    units.push_back(0);
    Int32(static_cast<int32_t>(units.size() * 2));
    for (uint16_t unit : units) Byte(unit & 0xFF).Byte(unit >> 8);
    return *this;
  }
  Bytes& Raw(const std::string& bytes) {
    m_Bytes += bytes;
    return *this;
  }
  const std::string& Str() const { return m_Bytes; }

 private:
  std::string m_Bytes;
};

// The bytes of `definition` in the layout of `version`. `padding` fills the
// header bytes that the reader must skip.
std::string Encode(const Definition& d, int32_t version, uint8_t padding = 0xA5) {
  Bytes out;
  out.Int32(version)
      .Int32(static_cast<int32_t>(d.regexps.size()))
      .Int32(static_cast<int32_t>(d.keywords.size()));
  // The header is 40 bytes long up to version 6, 44 bytes in versions 7 to 10, where the flag
  // follows the skipped block, and 16 bytes in version 11. The three bytes after the version 11
  // flag are zero whatever the padding argument says, because this layout is compared with Save
  // byte for byte.
  if (version <= 6) {
    out.Fill(28, padding);
  } else if (version <= 10) {
    out.Fill(28, padding).Flag(d.use_ocr_errors).Fill(3, padding);
  } else {
    out.Flag(d.use_ocr_errors).Fill(3, 0);
  }
  for (const RegExpRecord& r : d.regexps) {
    out.String(r.pattern).String(r.description);
    // Later versions put new fields in the middle of the record, not at its end: the ignore
    // characters stand between description and name, and the blanks flag between the case and
    // whole-word flags. The order of these statements is the layout, so moving one changes the
    // bytes of each version that has the field.
    if (version >= 4) out.String(r.ignore_chars);
    out.String(r.name).Flag(r.enabled).Flag(r.ignore_case);
    if (version >= 3) out.Flag(r.ignore_blanks);
    out.Flag(r.whole_word);
    if (version >= 2) out.Flag(r.search_exact);
    if (version >= 5) out.Flag(r.tolerate_ocr_fault);
    if (version >= 6) out.Flag(r.delete_ignore_chars);
  }
  for (const KeywordRecord& k : d.keywords) {
    out.String(k.text).String(k.dictionary).Int32(k.distance).Int32(k.relation).Double(k.weight);
    if (version >= 2) out.Flag(k.search_exact);
    if (version >= 10) out.Flag(k.whole_phrase);
  }
  // The replace characters come after the last record, so a reader that loses its place in the
  // records fails or gets a wrong text here.
  if (version >= 8) out.String(d.replace_chars);
  return out.Str();
}

// ---- Helpers ----

std::string Narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char buffer[16];
      std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(c));
      out += buffer;
    }
  }
  return out;
}

// Every stored field of a locator as one line, to compare whole states.
std::string Dump(RegExpLocator& locator) {
  std::string out = "ocr=" + std::to_string(locator.GetUseOCRErrors()) +
                    " replace=" + Narrow(locator.GetKeywordReplaceChars());
  for (unsigned i = 0; i < locator.RegExpCount(); ++i) {
    RegularExpression* r = locator.GetRegExp(i);
    out += " | re " + Narrow(r->GetRegExp()) + "," + Narrow(r->GetDescription()) + "," +
           Narrow(r->GetIgnoreChars()) + "," + Narrow(r->GetName()) + "," +
           std::to_string(r->GetEnabled()) + std::to_string(r->GetIgnoreCase()) +
           std::to_string(r->GetIgnoreBlanks()) + std::to_string(r->GetWholeWord()) +
           std::to_string(r->GetSearchExact()) + std::to_string(r->GetTolerateOCRFault()) +
           std::to_string(r->GetDeleteIgnoreChars());
  }
  for (unsigned i = 0; i < locator.KeywordCount(); ++i) {
    Keyword* k = locator.GetKeyword(i);
    char weight[32];
    // Seventeen significant digits tell any two different finite doubles apart, so a weight that
    // changed in its last bit still changes the dump.
    std::snprintf(weight, sizeof weight, "%.17g", k->GetWeight());
    out += " | kw " + Narrow(k->GetKeyword()) + "," + Narrow(k->GetDictionary()) + "," +
           std::to_string(k->GetDistance()) + "," + std::to_string(k->GetRelation()) + "," +
           weight + "," + std::to_string(k->GetSearchExact()) +
           std::to_string(k->GetWholePhrase());
  }
  return out;
}

// Owns the reference that Create returns and releases it when the test leaves the scope, also
// after a failed ASSERT or an exception. Copying is deleted because two holders would release the
// same reference twice.
struct HeldLocator {
  HeldLocator() : locator(RegExpLocator::Create()) {}
  ~HeldLocator() { locator->Release(); }
  HeldLocator(const HeldLocator&) = delete;
  HeldLocator& operator=(const HeldLocator&) = delete;
  RegExpLocator* operator->() const { return locator; }
  RegExpLocator& operator*() const { return *locator; }
  RegExpLocator* locator;
};

std::string SaveToBytes(RegExpLocator& locator) {
  std::ostringstream out(std::ios::binary);
  // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that returns a
  // value. After a failure the bytes written so far are returned, and the caller's comparison
  // fails too.
  EXPECT_TRUE(locator.Save(&out));
  return out.str();
}

// A definition whose every field differs from the defaults.
Definition FullDefinition() {
  Definition d;
  d.use_ocr_errors = true;
  RegExpRecord r;
  // The character beyond U+FFFF forces a surrogate pair through both the writer and the locator's
  // own string code.
  r.pattern = L"Nr\\D?\\d+ \U0001F600";
  r.description = L"invoice number";
  r.ignore_chars = L".-";
  r.name = L"Number";
  r.enabled = false;
  r.ignore_case = false;
  r.ignore_blanks = false;
  r.whole_word = true;
  r.search_exact = true;
  r.tolerate_ocr_fault = true;
  r.delete_ignore_chars = true;
  d.regexps.push_back(r);
  // This record keeps the default flags, the opposite of several in the first one. If the reader
  // takes a byte too many or too few from the first record, this one no longer reads correctly.
  RegExpRecord second;
  second.pattern = L"\u00A7Months\u00A7\\s\\d{4}";
  d.regexps.push_back(second);
  KeywordRecord k;
  k.text = L"Invoice NO \u00DCBER";
  k.dictionary = L"Months";
  k.distance = 2;
  // Both relations used here, 5 and 14, are valid as an old code and as a mask but mean different
  // things: as codes they load as 185 and -1, as masks they stay 5 and 14. One definition can thus
  // check both readings.
  k.relation = 5;
  k.weight = -0.75;
  k.search_exact = true;
  k.whole_phrase = true;
  d.keywords.push_back(k);
  KeywordRecord plain;
  plain.text = L"total";
  plain.distance = 0;
  plain.relation = 14;
  plain.weight = 2.5;
  d.keywords.push_back(plain);
  d.replace_chars = L"@&";
  return d;
}

// Gives the locator a state of its own, so a load that changed anything shows.
void Prefill(RegExpLocator& locator) {
  // Expects an empty locator: the calls that follow address the new expression and keyword by
  // index 0. The old keyword is already in lower case, so use the Dump comparison, not its text,
  // to see whether a load touched the locator.
  locator.AddRegExp(L"old\\d");
  locator.GetRegExp(0)->SetName(L"Old");
  locator.AddKeyword(L"old keyword");
  locator.GetKeyword(0)->SetWeight(0.25);
  locator.SetUseOCRErrors(true);
  locator.SetKeywordReplaceChars(L"#%");
}

// Runs Load on a prefilled locator and compares its dump before and after. The exception type is a
// template argument so that the right id on the wrong class still fails; the handler for the exact
// type must come before the one for BaseException, which would otherwise catch it first.
template <typename Exception>
void ExpectLoadFails(const std::string& bytes, int32_t id, const std::string& what) {
  SCOPED_TRACE(what);
  HeldLocator locator;
  Prefill(*locator);
  const std::string before = Dump(*locator);
  std::istringstream in(bytes, std::ios::binary);
  try {
    locator->Load(&in);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.GetErrorId(), id);
  } catch (const BaseException& e) {
    ADD_FAILURE() << "other exception, id " << e.GetErrorId();
  }
  EXPECT_EQ(Dump(*locator), before);
}

// ---- Save ----

TEST(RegExpLocStreamTest, EmptyLocatorSavesHeaderAndReplaceChars) {
  HeldLocator locator;
  // The replace characters take 20 bytes: nine characters and a terminator of two bytes each. The
  // literal needs its explicit length because it contains zero bytes; without it the string would
  // end after the exclamation mark.
  const std::string expected = Bytes()
                                   .Int32(11)
                                   .Int32(0)
                                   .Int32(0)
                                   .Byte(0)
                                   .Fill(3, 0)
                                   .Int32(20)
                                   .Raw(std::string("!\0/\0(\0)\0-\0.\0:\0,\0;\0\0\0", 20))
                                   .Str();
  EXPECT_EQ(SaveToBytes(*locator), expected);
}

// The bytes of hex digit pairs, blanks and line breaks ignored.
std::string FromHex(const std::string& hex) {
  std::string bytes;
  std::string digits;
  for (char c : hex) {
    if (c == ' ' || c == '\n') continue;
    digits += c;
    // A byte is emitted once two digits are together, so blanks may stand anywhere, but a single
    // digit left at the end is dropped silently. Keep the digits of a hex text even in number.
    if (digits.size() == 2) {
      bytes.push_back(static_cast<char>(std::stoi(digits, nullptr, 16)));
      digits.clear();
    }
  }
  return bytes;
}

TEST(RegExpLocStreamTest, WorkedExampleOfTheFormatDocument) {
  HeldLocator locator;
  locator->AddRegExp(L"\\d+");
  locator->AddKeyword(L"Total");
  // By rows: the header with version 11, one expression and one keyword; the pattern with count 8;
  // three empty strings; seven flags; the keyword text with count 12; then empty dictionary,
  // distance 1, relation 0x15 or 21, weight 1.0 and two flags; last the replace characters with
  // count 0x14 or 20.
  const std::string expected = FromHex(
      "0B 00 00 00 01 00 00 00 01 00 00 00 00 00 00 00\n"
      "08 00 00 00 5C 00 64 00 2B 00 00 00\n"
      "02 00 00 00 00 00 02 00 00 00 00 00 02 00 00 00 00 00\n"
      "01 01 01 00 00 00 00\n"
      "0C 00 00 00 54 00 6F 00 74 00 61 00 6C 00 00 00\n"
      "02 00 00 00 00 00 01 00 00 00 15 00 00 00 00 00 00 00 00 00 F0 3F 00 00\n"
      "14 00 00 00 21 00 2F 00 28 00 29 00 2D 00 2E 00 3A 00 2C 00 3B 00 00 00");
  const std::string saved = SaveToBytes(*locator);
  EXPECT_EQ(saved, expected);

  // Save keeps the capital T (54 00 above); the lower case appears on loading. Saving a loaded
  // locator therefore need not give back the bytes it was loaded from.
  HeldLocator loaded;
  std::istringstream in(saved, std::ios::binary);
  ASSERT_TRUE(loaded->Load(&in));
  EXPECT_EQ(loaded->GetKeyword(0)->GetKeyword(), L"total");
}

TEST(RegExpLocStreamTest, SaveWritesTheVersion11LayoutAndLoadRestoresIt) {
  const Definition d = FullDefinition();
  // Build the locator through its own API, then compare Save with the writer.
  HeldLocator source;
  source->SetUseOCRErrors(d.use_ocr_errors);
  source->SetKeywordReplaceChars(d.replace_chars);
  for (const RegExpRecord& r : d.regexps) {
    source->AddRegExp(r.pattern);
    RegularExpression* e = source->GetRegExp(source->RegExpCount() - 1);
    e->SetDescription(r.description);
    e->SetIgnoreChars(r.ignore_chars);
    e->SetName(r.name);
    e->SetEnabled(r.enabled);
    e->SetIgnoreCase(r.ignore_case);
    e->SetIgnoreBlanks(r.ignore_blanks);
    e->SetWholeWord(r.whole_word);
    e->SetSearchExact(r.search_exact);
    e->SetTolerateOCRFault(r.tolerate_ocr_fault);
    e->SetDeleteIgnoreChars(r.delete_ignore_chars);
  }
  for (const KeywordRecord& k : d.keywords) {
    source->AddKeyword(k.text);
    Keyword* w = source->GetKeyword(source->KeywordCount() - 1);
    w->SetDictionary(k.dictionary);
    w->SetDistance(static_cast<eKeywordDistance>(k.distance));
    w->SetRelation(k.relation);
    w->SetWeight(k.weight);
    w->SetSearchExact(k.search_exact);
    w->SetWholePhrase(k.whole_phrase);
  }
  const std::string saved = SaveToBytes(*source);
  EXPECT_EQ(saved, Encode(d, 11));

  HeldLocator copy;
  std::istringstream in(saved, std::ios::binary);
  ASSERT_TRUE(copy->Load(&in));
  // Checks that the load stopped exactly at the end. Had it tried to read further, the stream
  // would be in a failed state and tellg would return -1.
  EXPECT_EQ(in.tellg(), static_cast<std::streamoff>(saved.size()));
  // Everything comes back; keyword texts come back lower-cased.
  std::string expected = Dump(*source);
  const std::string upper = "Invoice NO \\u00DCBER";
  expected.replace(expected.find(upper), upper.size(), "invoice no \\u00FCBER");
  // (U+00DC lower-cases to U+00FC; "BER" is ASCII and lower-cases too.)
  const std::string ascii_upper = "\\u00FCBER";
  // This search finds the text only after the replacement above has produced it, so the two steps
  // can't be swapped: a text that isn't found gives npos, and replace then throws out_of_range.
  expected.replace(expected.find(ascii_upper), ascii_upper.size(), "\\u00FCber");
  EXPECT_EQ(Dump(*copy), expected);
}

// An output buffer that accepts `limit` bytes and then fails.
class LimitedBuffer : public std::streambuf {
 public:
  explicit LimitedBuffer(size_t limit) : m_Limit(limit) {}

 protected:
  // No put area is ever set, so each single character written arrives here. An end-of-file
  // argument means that there is no character to store, and it must be answered with something
  // other than end-of-file, which would signal failure.
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (m_Written >= m_Limit) return traits_type::eof();
    ++m_Written;
    return c;
  }
  // Block writes count against the same limit as single characters and may be accepted in part:
  // with a limit of 6, the second of two 4-byte writes takes 2 bytes. The short count is what
  // makes ostream::write set badbit.
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    std::streamsize done = 0;
    while (done < n && m_Written < m_Limit) {
      ++done;
      ++m_Written;
    }
    (void)s;
    return done;
  }

 private:
  size_t m_Limit;
  size_t m_Written = 0;
};

TEST(RegExpLocStreamTest, SaveToAFailingStreamThrows2001) {
  HeldLocator locator;
  locator->AddRegExp(L"\\d+");
  locator->AddKeyword(L"Total");
  const size_t size = SaveToBytes(*locator).size();
  // Each limit below the full size lets the stream fail at a different byte, so every field
  // written by Save gets its turn, including the last terminator. The full size itself is left out
  // because that save would succeed.
  for (size_t limit = 0; limit < size; ++limit) {
    SCOPED_TRACE(limit);
    LimitedBuffer buffer(limit);
    std::ostream out(&buffer);
    try {
      locator->Save(&out);
      ADD_FAILURE() << "no exception";
    } catch (const FileIOException& e) {
      EXPECT_EQ(e.GetErrorId(), 2001);
    }
  }
  std::ostream* none = nullptr;
  EXPECT_THROW(locator->Save(none), FileIOException);
}

// ---- Load: versions ----

TEST(RegExpLocStreamTest, EveryReadableVersionMapsOntoTheDefinitions) {
  // What each version stores; a field it lacks keeps the default of a new
  // object, and a locator setting it lacks keeps the locator's value.
  struct Row {
    int32_t version;
    // A true column means that the version stores the field. The exception is relation_mask: the
    // relation is present in each version, and the column tells whether the number is a mask or an
    // old code to be translated.
    bool ignore_chars, ignore_blanks, regexp_exact, tolerate, delete_ignore, keyword_exact,
        whole_phrase, relation_mask, use_ocr_errors, replace_chars;
  };
  const Row rows[] = {
      // v  ichr  iblk  rexact tol   del   kexact whole mask  ocr   repl
      {1, false, false, false, false, false, false, false, false, false, false},
      {2, false, false, true, false, false, true, false, false, false, false},
      {3, false, true, true, false, false, true, false, false, false, false},
      {4, true, true, true, false, false, true, false, false, false, false},
      {5, true, true, true, true, false, true, false, false, false, false},
      {6, true, true, true, true, true, true, false, false, false, false},
      {7, true, true, true, true, true, true, false, false, true, false},
      {8, true, true, true, true, true, true, false, false, true, true},
      {9, true, true, true, true, true, true, false, true, true, true},
      {10, true, true, true, true, true, true, true, true, true, true},
      {11, true, true, true, true, true, true, true, true, true, true},
  };
  for (const Row& row : rows) {
    // Both directions of the UseOCRErrors flag, so that reading a padding
    // byte instead of the flag shows.
    for (bool stored_flag : {false, true}) {
      SCOPED_TRACE("version " + std::to_string(row.version) + ", stored UseOCRErrors " +
                   std::to_string(stored_flag));
      Definition d = FullDefinition();
      d.use_ocr_errors = stored_flag;
      const std::string bytes = Encode(d, row.version);

      HeldLocator locator;
      // The locator starts with the opposite of the stored flag, so a flag that was applied and
      // one that was left alone give different results. For version 6 and a stored true, the
      // expected value is the false set here.
      locator->SetUseOCRErrors(!stored_flag);
      locator->SetKeywordReplaceChars(L"#%");
      std::istringstream in(bytes, std::ios::binary);
      ASSERT_TRUE(locator->Load(&in));
      EXPECT_EQ(in.tellg(), static_cast<std::streamoff>(bytes.size())) << "not every byte read";

      EXPECT_EQ(locator->GetUseOCRErrors(), row.use_ocr_errors ? stored_flag : !stored_flag);
      EXPECT_EQ(locator->GetKeywordReplaceChars(), row.replace_chars ? L"@&" : L"#%");

      ASSERT_EQ(locator->RegExpCount(), 2u);
      RegularExpression* r = locator->GetRegExp(0);
      EXPECT_EQ(r->GetRegExp(), d.regexps[0].pattern);
      EXPECT_EQ(r->GetDescription(), L"invoice number");
      EXPECT_EQ(r->GetName(), L"Number");
      EXPECT_FALSE(r->GetEnabled());
      EXPECT_FALSE(r->GetIgnoreCase());
      EXPECT_TRUE(r->GetWholeWord());
      EXPECT_EQ(r->GetIgnoreChars(), row.ignore_chars ? L".-" : L"");
      EXPECT_EQ(r->GetIgnoreBlanks(), !row.ignore_blanks);  // stored false, default true
      EXPECT_EQ(r->GetSearchExact(), row.regexp_exact);
      EXPECT_EQ(r->GetTolerateOCRFault(), row.tolerate);
      EXPECT_EQ(r->GetDeleteIgnoreChars(), row.delete_ignore);
      EXPECT_EQ(locator->GetRegExp(1)->GetRegExp(), d.regexps[1].pattern);
      // The first expression is stored disabled and this one enabled, so the check fails if flags
      // are carried over from one record to the next.
      EXPECT_TRUE(locator->GetRegExp(1)->GetEnabled());

      ASSERT_EQ(locator->KeywordCount(), 2u);
      Keyword* k = locator->GetKeyword(0);
      EXPECT_EQ(k->GetKeyword(), L"invoice no \u00FCber");
      EXPECT_EQ(k->GetDictionary(), L"Months");
      EXPECT_EQ(k->GetDistance(), 2);
      EXPECT_EQ(k->GetWeight(), -0.75);
      // Stored code 5: the mask 185 in versions 1 to 8, the mask 5 from 9 on.
      EXPECT_EQ(k->GetRelation(), row.relation_mask ? 5 : 185);
      EXPECT_EQ(k->GetSearchExact(), row.keyword_exact);
      EXPECT_EQ(k->GetWholePhrase(), row.whole_phrase);
      Keyword* plain = locator->GetKeyword(1);
      EXPECT_EQ(plain->GetDistance(), 0);
      EXPECT_EQ(plain->GetWeight(), 2.5);
      // Code 14 turns into -1, the mask with all bits set, while from version 9 on the same number
      // is taken as it stands.
      EXPECT_EQ(plain->GetRelation(), row.relation_mask ? 14 : -1);
    }
  }
}

TEST(RegExpLocStreamTest, OldRelationCodesMapOntoMasks) {
  struct Row {
    int32_t code, mask;
  };
  // Codes 0 to 3 and 8 to 11 each give a single bit, but not simply 1 shifted by the code: 1 gives
  // 4 and 2 gives 2. The others combine bits, as 12 gives 1 + 2 = 3. Codes outside 0 to 14,
  // negative ones included, fall back to 21, the relation of a new keyword.
  const Row rows[] = {{0, 1},    {1, 4},     {2, 2},    {3, 8},    {4, 21},   {5, 185},
                      {6, 214},  {7, 234},   {8, 16},   {9, 32},   {10, 64},  {11, 128},
                      {12, 3},   {13, 12},   {14, -1},  {15, 21},  {-1, 21},  {255, 21},
                      {std::numeric_limits<int32_t>::min(), 21}};
  for (int32_t version : {1, 5, 8}) {
    for (const Row& row : rows) {
      SCOPED_TRACE("version " + std::to_string(version) + ", code " + std::to_string(row.code));
      Definition d;
      KeywordRecord k;
      k.text = L"k";
      k.relation = row.code;
      d.keywords.push_back(k);
      HeldLocator locator;
      std::istringstream in(Encode(d, version), std::ios::binary);
      ASSERT_TRUE(locator->Load(&in));
      EXPECT_EQ(locator->GetKeyword(0)->GetRelation(), row.mask);
    }
  }
}

TEST(RegExpLocStreamTest, LoadAppendsAndLowerCasesEveryKeyword) {
  HeldLocator locator;
  locator->AddKeyword(L"Held Before");
  locator->AddRegExp(L"first");
  Definition d;
  RegExpRecord r;
  r.pattern = L"\\W\\S\\B";  // never lower-cased
  d.regexps.push_back(r);
  KeywordRecord k;
  k.text = L"NEW";
  d.keywords.push_back(k);
  const std::string bytes = Encode(d, 11);
  // Two loads of the same bytes add their records twice, with no check for duplicates: one held
  // entry plus two loaded ones makes three. The keyword held before the first load is lower-cased
  // along with the new ones.
  for (int round = 0; round < 2; ++round) {
    std::istringstream in(bytes, std::ios::binary);
    ASSERT_TRUE(locator->Load(&in));
  }
  ASSERT_EQ(locator->RegExpCount(), 3u);
  EXPECT_EQ(locator->GetRegExp(0)->GetRegExp(), L"first");
  EXPECT_EQ(locator->GetRegExp(1)->GetRegExp(), L"\\W\\S\\B");
  EXPECT_EQ(locator->GetRegExp(2)->GetRegExp(), L"\\W\\S\\B");
  ASSERT_EQ(locator->KeywordCount(), 3u);
  EXPECT_EQ(locator->GetKeyword(0)->GetKeyword(), L"held before");
  EXPECT_EQ(locator->GetKeyword(1)->GetKeyword(), L"new");
  EXPECT_EQ(locator->GetKeyword(2)->GetKeyword(), L"new");
}

TEST(RegExpLocStreamTest, TwoDefinitionsInOneStreamLoadOneAfterTheOther) {
  Definition first;
  first.regexps.push_back(RegExpRecord{L"a", L"", L"", L""});
  Definition second;
  second.regexps.push_back(RegExpRecord{L"b", L"", L"", L""});
  second.replace_chars = L"x";
  // Load must stop right behind its own definition, or the second call would start at the wrong
  // byte and find no valid version. Version 3 stores no replace characters, so the value checked
  // at the end comes from the second definition.
  std::istringstream in(Encode(first, 3) + Encode(second, 11), std::ios::binary);
  HeldLocator locator;
  ASSERT_TRUE(locator->Load(&in));
  ASSERT_TRUE(locator->Load(&in));
  ASSERT_EQ(locator->RegExpCount(), 2u);
  EXPECT_EQ(locator->GetRegExp(1)->GetRegExp(), L"b");
  EXPECT_EQ(locator->GetKeywordReplaceChars(), L"x");
}

TEST(RegExpLocStreamTest, RefusedVersionsThrow305BeforeReadingFurther) {
  const int32_t versions[] = {0, 12, -1, 13, 100, std::numeric_limits<int32_t>::min(),
                              std::numeric_limits<int32_t>::max()};
  for (int32_t version : versions) {
    SCOPED_TRACE(version);
    std::string bytes = Encode(FullDefinition(), 11);
    // The rest of the stream remains a valid version 11 definition, so the version number is the
    // sole reason for the refusal. The position check below shows that nothing after these four
    // bytes was consumed.
    bytes.replace(0, 4, Bytes().Int32(version).Str());
    HeldLocator locator;
    Prefill(*locator);
    const std::string before = Dump(*locator);
    std::istringstream in(bytes, std::ios::binary);
    try {
      locator->Load(&in);
      ADD_FAILURE() << "no exception";
    } catch (const LocatorException& e) {
      EXPECT_EQ(e.GetErrorId(), 305);
      EXPECT_EQ(e.GetDescription(), L"Format Locator");
    }
    EXPECT_EQ(in.tellg(), 4) << "read beyond the version";
    EXPECT_EQ(Dump(*locator), before);
  }
  // A version that cannot be read counts as version 0.
  ExpectLoadFails<LocatorException>("", 305, "empty stream");
  // The first byte alone would be the low byte of version 11, so this shows that a partly read
  // number isn't used. The length is given because the literal contains zero bytes.
  ExpectLoadFails<LocatorException>(std::string("\x0B\x00\x00", 3), 305, "three bytes");
  HeldLocator locator;
  EXPECT_THROW(locator->Load(nullptr), LocatorException);
}

// ---- Load: damaged streams ----

TEST(RegExpLocStreamTest, TruncationAtEveryByteChangesNothing) {
  // These versions cover the three header layouts: 1 and 6 without the flag, 7 and 9 with the flag
  // after the skipped block, and 11 with the short header.
  for (int32_t version : {1, 6, 7, 9, 11}) {
    const std::string bytes = Encode(FullDefinition(), version);
    test_support::ForEachTruncation(bytes, 1, [&](const std::string& prefix, size_t length) {
      const std::string what =
          "version " + std::to_string(version) + " cut at " + std::to_string(length);
      // With fewer than four bytes the version itself is unreadable and counts as refused, id 305.
      // From four bytes on the version is valid and the missing rest is a read error, id 2004.
      if (length < 4) {
        ExpectLoadFails<LocatorException>(prefix, 305, what);
      } else {
        ExpectLoadFails<FileIOException>(prefix, 2004, what);
      }
    });
  }
}

TEST(RegExpLocStreamTest, AFlippedByteLoadsOrFailsCleanly) {
  // Whatever byte is damaged, the load either succeeds or fails with the
  // framework's ids and leaves the locator as it was.
  const std::string bytes = Encode(FullDefinition(), 11);
  for (size_t position = 0; position < bytes.size(); ++position) {
    SCOPED_TRACE(position);
    HeldLocator locator;
    Prefill(*locator);
    const std::string before = Dump(*locator);
    std::istringstream in(test_support::FlipByte(bytes, position), std::ios::binary);
    try {
      // A load that succeeds is accepted without looking at the result, since a changed letter or
      // flag can still form a valid definition. The state is compared only when the load throws.
      locator->Load(&in);
    } catch (const BaseException& e) {
      EXPECT_TRUE(e.GetErrorId() == 305 || e.GetErrorId() == 2004) << e.GetErrorId();
      EXPECT_EQ(Dump(*locator), before);
    }
  }
}

TEST(RegExpLocStreamTest, StreamsThatThrowFailTheSameWay) {
  const std::string bytes = Encode(FullDefinition(), 11);
  for (size_t length : {size_t{2}, size_t{20}, bytes.size() - 1}) {
    SCOPED_TRACE(length);
    HeldLocator locator;
    const std::string before = Dump(*locator);
    std::istringstream in(bytes.substr(0, length), std::ios::binary);
    // With this mask the stream itself throws std::ios_base::failure on a short read. The locator
    // has to turn that into its own exceptions; a failure that escaped would not match the handler
    // below and would fail the test.
    in.exceptions(std::ios::failbit | std::ios::badbit | std::ios::eofbit);
    try {
      locator->Load(&in);
      ADD_FAILURE() << "no exception";
    } catch (const BaseException& e) {
      EXPECT_EQ(e.GetErrorId(), length < 4 ? 305 : 2004);
    }
    EXPECT_EQ(Dump(*locator), before);
  }
  HeldLocator locator;
  locator->AddRegExp(L"x");
  // Ten bytes end in the middle of the third header number, the keyword count at offsets 8 to 11,
  // so Save fails before it reaches a record.
  LimitedBuffer buffer(10);
  std::ostream out(&buffer);
  out.exceptions(std::ios::failbit | std::ios::badbit);
  try {
    locator->Save(&out);
    ADD_FAILURE() << "no exception";
  } catch (const FileIOException& e) {
    EXPECT_EQ(e.GetErrorId(), 2001);
  }
}

TEST(RegExpLocStreamTest, CorruptCountsAndValuesThrow2004) {
  const Definition one = [] {
    Definition d;
    d.regexps.push_back(RegExpRecord{L"\\d+", L"", L"", L""});
    KeywordRecord k;
    k.text = L"total";
    d.keywords.push_back(k);
    return d;
  }();
  const std::string good = Encode(one, 11);
  // Offsets in the version-11 stream: counts at 4 and 8, first string at 16.
  auto with_int32_at = [&](size_t offset, int32_t value) {
    // Works on a copy, so each row differs from the good stream in one value alone.
    std::string bytes = good;
    bytes.replace(offset, 4, Bytes().Int32(value).Str());
    return bytes;
  };
  // Counted back from the end: the replace characters take 4 + 20 = 24 bytes, the two keyword
  // flags 2 and the weight 8. In this stream of 117 bytes the weight starts at 83. A new field
  // behind the weight would shift this offset.
  const size_t keyword_weight =
      good.size() - Bytes().String(L"!/()-.:,;").Str().size() - 2 - 8;
  auto with_weight = [&](double weight) {
    std::string bytes = good;
    bytes.replace(keyword_weight, 8, Bytes().Double(weight).Str());
    return bytes;
  };
  struct Row {
    std::string what;
    std::string bytes;
  };
  // A string count must be even and at least 2, for the terminator. In the last row the keyword is
  // read as a second expression: its text passes as the pattern and its empty dictionary as the
  // description, then the distance 1 is taken for the next string's count and refused.
  const Row rows[] = {
      {"negative regexp count", with_int32_at(4, -1)},
      {"negative keyword count", with_int32_at(8, -5)},
      {"huge regexp count", with_int32_at(4, std::numeric_limits<int32_t>::max())},
      {"huge keyword count", with_int32_at(8, std::numeric_limits<int32_t>::max())},
      {"huge string count", with_int32_at(16, static_cast<int32_t>(0xFFFFFFF0u))},
      {"string count 0", with_int32_at(16, 0)},
      {"string count 1", with_int32_at(16, 1)},
      {"odd string count", with_int32_at(16, 7)},
      {"string without terminator",
       [&] {
         std::string bytes = good;
         // Offset 26 lies behind the count at 16 and three units of two bytes, so the count still
         // says 8 but the last unit is no longer zero.
         bytes[16 + 4 + 6] = 'x';  // the terminator of "\d+"
         return bytes;
       }()},
      {"NaN weight", with_weight(std::numeric_limits<double>::quiet_NaN())},
      {"infinite weight", with_weight(std::numeric_limits<double>::infinity())},
      {"count of one record too many", with_int32_at(4, 2)},
  };
  // The unchanged stream loads; so each row's failure is its own fault.
  {
    HeldLocator locator;
    std::istringstream in(good, std::ios::binary);
    ASSERT_TRUE(locator->Load(&in));
    ASSERT_EQ(locator->GetKeyword(0)->GetWeight(), 1.0);
  }
  for (const Row& row : rows) ExpectLoadFails<FileIOException>(row.bytes, 2004, row.what);
}

}  // namespace
}  // namespace Vyx
