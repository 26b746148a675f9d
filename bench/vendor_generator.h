// A reproducible vendor-like database for the record-search benchmark: name,
// street, zip, city, tax id and bank account of each record, with words
// drawn from skewed (Zipf-like) distributions, and single-word queries taken
// from its records with OCR-like edits. The same seed gives the same data on
// every machine (own random generator, no library distributions). Used by
// bench/record_search_benchmark.cc.
#ifndef BENCH_VENDOR_GENERATOR_H_
#define BENCH_VENDOR_GENERATOR_H_

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// Field positions of a vendor record.
enum VendorField : uint8_t { kName = 0, kStreet, kZip, kCity, kTaxId, kAccount, kFieldCount };

// One record, compactly: its fields in UTF-8, separated by U+001F.
struct VendorRecord {
  std::string line;
  std::wstring Field(VendorField field) const;
};

// A small deterministic generator (splitmix64).
class Random {
 public:
  explicit Random(uint64_t seed) : m_State(seed) {}
  uint64_t Next();
  // Uniform in [0, bound).
  uint32_t Below(uint32_t bound) { return static_cast<uint32_t>(Next() % bound); }
  // Rank in [0, count) with probability falling as 1 / (rank + 1)^s.
  uint32_t Zipf(uint32_t count, double s);

 private:
  uint64_t m_State;
};

// `count` records (the seed decides everything).
std::vector<VendorRecord> GenerateVendors(uint32_t count, uint64_t seed);

// The record as the store holds it: its lower-cased words (split at blanks)
// and, per word, the field it came from.
void RecordWords(const VendorRecord& record, std::vector<std::wstring>& words,
                 std::vector<uint8_t>& fields);

// RecordWords for record after record without freeing and allocating the
// word strings again (their buffers are kept between records).
class RecordSplitter {
 public:
  void Split(const VendorRecord& record);
  const std::vector<std::wstring>& Words() const { return m_Words; }
  const std::vector<uint8_t>& Fields() const { return m_Fields; }

 private:
  std::vector<std::wstring> m_Words;
  std::vector<std::wstring> m_Spare;
  std::vector<uint8_t> m_Fields;
  std::wstring m_Text;
};

struct VendorQuery {
  std::wstring text;    // the query word
  std::wstring source;  // the record word it was made from
  uint32_t record = 0;  // the record it was taken from
};

// `count` queries: a word of at least four characters of a random record
// (any field), with `edits` OCR-like edits (a confusion such as 0/o, 1/l,
// 5/s, 8/b, c/e or rn/m, a lost or an extra character, or another
// character), never one that gives back the source word.
std::vector<VendorQuery> MakeQueries(const std::vector<VendorRecord>& records, int edits,
                                     uint32_t count, uint64_t seed);

}  // namespace bench

#endif  // BENCH_VENDOR_GENERATOR_H_
