// Reproducible input of the format locator benchmark: invoice documents of
// any number of pages (60 text lines a page: vendor head, invoice data, item
// lines, totals, bank footer), two dictionaries of 100,000 entries (vendor
// names and article descriptions, which the documents quote), and the
// locator definition (20 patterns, 8 keywords, and 2 keywords with those
// dictionaries). The same seed gives the same input on every machine: the
// generator has its own random numbers and no library distributions. Used by
// bench/regexp_locator_benchmark.cc.
#ifndef BENCH_REGEXP_LOCATOR_GENERATOR_H_
#define BENCH_REGEXP_LOCATOR_GENERATOR_H_

#include <cstdint>
#include <string>
#include <vector>

namespace Vyx {
class RegExpLocator;
class XDocument;
}  // namespace Vyx

namespace bench {

// Names of the two dictionaries and of the document's locator field.
inline constexpr const wchar_t* kVendorDictionary = L"Vendors";
inline constexpr const wchar_t* kArticleDictionary = L"Articles";
inline constexpr const wchar_t* kInvoiceLocator = L"InvoiceData";

inline constexpr int32_t kLinesPerPage = 60;

// The entries of both dictionaries, distinct within each, in generation
// order: vendors are "Name Trade Form" ("Kervano Metallbau GmbH"), articles
// "finish part size" ("galvanised hex bolt M8x40").
struct InvoiceCorpus {
  std::vector<std::wstring> vendors;
  std::vector<std::wstring> articles;
};

// `entries` vendors and `entries` articles.
InvoiceCorpus GenerateInvoiceCorpus(uint32_t entries, uint64_t seed);

// Text lines of one page, each a list of words with their rectangles, in the
// document builder's word notation ("text@left,top,widthxheight"); pages are
// 2480 x 3508 pixels at 300 dpi.
std::vector<std::wstring> GenerateInvoicePage(const InvoiceCorpus& corpus, int32_t page_number,
                                              int32_t page_count, uint64_t seed);

// A document of `pages` invoice pages with an empty locator field
// kInvoiceLocator; one reference for the caller. Page p is the same in every
// document made with the same corpus and seed.
Vyx::XDocument* GenerateInvoiceDocument(const InvoiceCorpus& corpus, int32_t pages,
                                        uint64_t seed);

// Which keywords the locator gets besides its 20 patterns.
enum class InvoiceKeywords {
  kNone,              // none: every match scores its quality
  kPlain,             // 8 plain keywords
  kWithDictionaries,  // those 8 and the two that search kVendorDictionary
                      // and kArticleDictionary
};

// Gives the locator its 20 patterns and the chosen keywords.
void DefineInvoiceLocator(Vyx::RegExpLocator* locator, InvoiceKeywords keywords);

}  // namespace bench

#endif  // BENCH_REGEXP_LOCATOR_GENERATOR_H_
