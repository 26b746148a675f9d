// The format locator's Locate on generated invoices (60 text lines a page,
// bench/regexp_locator_generator.h) with 20 patterns and 8 keywords, with and
// without two more keywords whose dictionaries hold 100,000 entries each,
// against its baseline in the same run: the same 20 patterns, compiled before
// the clock starts, matched with PCRE2-JIT over the same line texts (built by
// the locator's own line-text code), which every format locator must pay.
// Locate without any keyword shows what the pattern half of the pipeline
// costs on its own. Each case runs at 50, 100 and 200 pages and reports its
// time per page.
// Figures and where the time goes: docs/performance.md.
#define PCRE2_CODE_UNIT_WIDTH 32
#include <benchmark/benchmark.h>
#include <pcre2.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "bench/regexp_locator_generator.h"
#include "framework/dictionary.h"
#include "framework/project.h"
#include "framework/string_helpers.h"
#include "framework/xdoc_fields.h"
#include "framework/xdoc_text_line.h"
#include "framework/xdocument.h"
#include "regexploc/line_texts.h"
#include "regexploc/regexp_locator.h"
#include "tests/support/ref.h"

namespace {

using test_support::Ref;

constexpr uint64_t kSeed = 0x1F0C2024;
constexpr uint32_t kDictionaryEntries = 100000;

const bench::InvoiceCorpus& Corpus() {
  static const bench::InvoiceCorpus corpus =
      bench::GenerateInvoiceCorpus(kDictionaryEntries, kSeed);
  return corpus;
}

// One document per page count, made on first use and kept for the process.
Vyx::XDocument* Document(int32_t pages) {
  static std::map<int32_t, Ref<Vyx::XDocument>> documents;
  Ref<Vyx::XDocument>& document = documents[pages];
  if (!document) document.Reset(bench::GenerateInvoiceDocument(Corpus(), pages, kSeed));
  return document.get();
}

Vyx::Dictionary* MakeDictionary(const wchar_t* name, const std::vector<std::wstring>& entries) {
  Vyx::Dictionary* dictionary = Vyx::Dictionary::Create();
  dictionary->SetName(name);
  for (const std::wstring& entry : entries) dictionary->AddEntry(entry);
  return dictionary;
}

// The project of every locator here, holding the two dictionaries.
Vyx::Project* InvoiceProject() {
  static Ref<Vyx::Project> project;
  if (!project) {
    project.Reset(Vyx::Project::Create());
    Ref<Vyx::Dictionary> vendors(MakeDictionary(bench::kVendorDictionary, Corpus().vendors));
    Ref<Vyx::Dictionary> articles(MakeDictionary(bench::kArticleDictionary, Corpus().articles));
    project->AddDictionary(vendors.get());
    project->AddDictionary(articles.get());
    // The dictionaries prepare their stores on first use, once per project.
    vendors->GetRecSearch();
    articles->GetRecSearch();
  }
  return project.get();
}

Ref<Vyx::RegExpLocator> InvoiceLocator(bench::InvoiceKeywords keywords) {
  Ref<Vyx::RegExpLocator> locator(Vyx::RegExpLocator::Create());
  locator->SetProject(InvoiceProject());
  bench::DefineInvoiceLocator(locator.get(), keywords);
  return locator;
}

void SetPageCounters(benchmark::State& state, int32_t pages) {
  state.counters["pages"] = pages;
  // Seconds per page (shown in the benchmark's time unit).
  state.counters["per_page"] = benchmark::Counter(
      pages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// --- Baseline ---

struct PcreFree {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

// One pattern as Locate compiles it (escaped tabs replaced by the tab
// marker; Unicode, end-only dollar, caseless when the pattern ignores case),
// with the line texts it searches.
struct BaselinePattern {
  std::unique_ptr<pcre2_code, PcreFree> code;
  std::unique_ptr<pcre2_match_data, PcreFree> match_data;
  const std::vector<std::wstring>* texts = nullptr;
};

struct Baseline {
  // Line texts by (ignore blanks, ignore characters, lower-cased).
  std::map<std::tuple<bool, std::wstring, bool>, std::vector<std::wstring>> texts;
  std::vector<BaselinePattern> patterns;
};

// The text of every line of the document as Locate searches it for
// `expression`: GetLineText with its blank and ignore settings, lower-cased
// when it ignores case.
std::vector<std::wstring> LineTextsFor(Vyx::XDocument* document, const std::wstring& tab_marker,
                                       const Vyx::RegularExpression& expression) {
  const Vyx::LineTexts builder(document, tab_marker, {});
  std::vector<std::wstring> texts;
  std::vector<int32_t> indexes;
  texts.reserve(document->GetTextLineCount());
  for (unsigned i = 0; i < document->GetTextLineCount(); ++i) {
    std::wstring text = builder.GetLineText(document->GetTextLine(i), expression.GetIgnoreBlanks(),
                                            expression.GetIgnoreChars(), &indexes);
    texts.push_back(expression.GetIgnoreCase() ? Vyx::VyxStrToLower(text) : text);
  }
  return texts;
}

std::unique_ptr<Baseline> MakeBaseline(Vyx::XDocument* document) {
  auto baseline = std::make_unique<Baseline>();
  Ref<Vyx::RegExpLocator> locator = InvoiceLocator(bench::InvoiceKeywords::kNone);
  const std::wstring& tab_marker = locator->GetTabMarker();
  for (unsigned p = 0; p < locator->RegExpCount(); ++p) {
    const Vyx::RegularExpression& expression = *locator->GetRegExp(p);
    auto key = std::make_tuple(expression.GetIgnoreBlanks(), expression.GetIgnoreChars(),
                               expression.GetIgnoreCase());
    auto found = baseline->texts.find(key);
    if (found == baseline->texts.end()) {
      found = baseline->texts.emplace(key, LineTextsFor(document, tab_marker, expression)).first;
    }
    const std::wstring pattern = Vyx::Replace(expression.GetRegExp(), L"\\t", tab_marker);
    uint32_t options = PCRE2_UTF | PCRE2_UCP | PCRE2_DOLLAR_ENDONLY | PCRE2_MATCH_INVALID_UTF;
    if (expression.GetIgnoreCase()) options |= PCRE2_CASELESS;
    int error = 0;
    PCRE2_SIZE offset = 0;
    BaselinePattern compiled;
    compiled.code.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.c_str()),
                                      pattern.size(), options, &error, &offset, nullptr));
    if (!compiled.code || pcre2_jit_compile(compiled.code.get(), PCRE2_JIT_COMPLETE) != 0) {
      return nullptr;
    }
    compiled.match_data.reset(pcre2_match_data_create_from_pattern(compiled.code.get(), nullptr));
    compiled.texts = &found->second;
    baseline->patterns.push_back(std::move(compiled));
  }
  return baseline;
}

// Every match of the pattern in the text, left to right, each search starting
// where the previous match ended (one character on after an empty match), as
// the locator's regular expressions find them.
int64_t CountMatches(const BaselinePattern& pattern, const std::wstring& text) {
  const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.data());
  const PCRE2_SIZE length = text.size();
  int64_t matches = 0;
  PCRE2_SIZE offset = 0;
  while (offset <= length) {
    if (pcre2_jit_match(pattern.code.get(), subject, length, offset, 0, pattern.match_data.get(),
                        nullptr) < 0) {
      break;
    }
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(pattern.match_data.get());
    ++matches;
    offset = ovector[1] > offset ? ovector[1] : offset + 1;
  }
  return matches;
}

void BM_Pcre2JitBaseline(benchmark::State& state) {
  const int32_t pages = static_cast<int32_t>(state.range(0));
  const std::unique_ptr<Baseline> baseline = MakeBaseline(Document(pages));
  if (!baseline) {
    state.SkipWithError("a pattern does not compile with PCRE2-JIT");
    return;
  }
  int64_t matches = 0;
  for (auto _ : state) {
    matches = 0;
    for (const BaselinePattern& pattern : baseline->patterns) {
      for (const std::wstring& text : *pattern.texts) matches += CountMatches(pattern, text);
    }
    benchmark::DoNotOptimize(matches);
  }
  SetPageCounters(state, pages);
  state.counters["matches"] = static_cast<double>(matches);
}

// --- Locate ---

// Removes what a run wrote into the field, so that every run starts from the
// same empty field (a second run would otherwise meet the first one's
// alternatives in the admission rule).
void ClearField(Vyx::XDocField* field) {
  while (field->GetAlternativeCount() > 0) {
    field->DeleteAlternative(field->GetAlternativeCount() - 1);
  }
  field->ClearKeywords();
}

// A 32-bit FNV-1a digest of what a run wrote: every alternative (text,
// confidence, quality tag, rectangle, page, word count) in field order and
// the keyword string. Two builds that give the same digest wrote the same
// result; a counter shows it beside the time.
class Digest {
 public:
  void Add(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) m_Value = (m_Value ^ bytes[i]) * 16777619u;
  }
  template <typename T>
  void AddValue(T value) {
    Add(&value, sizeof value);
  }
  void AddText(std::wstring_view text) {
    Add(text.data(), text.size() * sizeof(wchar_t));
    AddValue(text.size());
  }
  uint32_t Value() const { return m_Value; }

 private:
  uint32_t m_Value = 2166136261u;
};

double ResultDigest(Vyx::XDocField* field, const Vyx::RegExpLocator& locator) {
  Digest digest;
  for (unsigned i = 0; i < field->GetAlternativeCount(); ++i) {
    const Vyx::XDocFieldAlternative* alternative = field->GetAlternative(i);
    digest.AddText(alternative->GetText());
    digest.AddValue(alternative->GetConfidence());
    digest.AddValue(alternative->GetLongTag());
    digest.AddValue(alternative->GetLeft());
    digest.AddValue(alternative->GetTop());
    digest.AddValue(alternative->GetWidth());
    digest.AddValue(alternative->GetHeight());
    digest.AddValue(alternative->GetPageNr());
    digest.AddValue(alternative->GetWordCount());
  }
  digest.AddText(locator.GetKeywordString());
  return digest.Value();
}

void BM_Locate(benchmark::State& state, bench::InvoiceKeywords keywords) {
  const int32_t pages = static_cast<int32_t>(state.range(0));
  Vyx::XDocument* document = Document(pages);
  Ref<Vyx::RegExpLocator> locator = InvoiceLocator(keywords);
  Vyx::LocatorDef definition(bench::kInvoiceLocator);
  Vyx::XDocField* field = document->GetLocatorByName(bench::kInvoiceLocator);
  // A first run outside the clock, which also gives the figures of the
  // result.
  ClearField(field);
  locator->Locate(document, &definition);
  const double alternatives = field->GetAlternativeCount();
  const double keyword_hits = field->GetKeywordCount();
  const double digest = ResultDigest(field, *locator);
  ClearField(field);
  for (auto _ : state) {
    locator->Locate(document, &definition);
    state.PauseTiming();
    ClearField(field);
    state.ResumeTiming();
  }
  SetPageCounters(state, pages);
  state.counters["alternatives"] = alternatives;
  state.counters["keyword_hits"] = keyword_hits;
  state.counters["digest"] = digest;
  // Every word on an active page is one query of each keyword store.
  state.counters["words"] = document->GetWordCount();
}

constexpr int32_t kPageCounts[] = {50, 100, 200};

void PageCounts(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgName("pages")->Unit(benchmark::kMillisecond);
  for (int32_t pages : kPageCounts) benchmark->Arg(pages);
}

BENCHMARK(BM_Pcre2JitBaseline)->Apply(PageCounts);
// Without keywords: the pattern half of Locate alone (line texts, matching,
// line marks, scoring by quality, admission), for the breakdown.
BENCHMARK_CAPTURE(BM_Locate, no_keywords, bench::InvoiceKeywords::kNone)->Apply(PageCounts);
BENCHMARK_CAPTURE(BM_Locate, plain_keywords, bench::InvoiceKeywords::kPlain)->Apply(PageCounts);
BENCHMARK_CAPTURE(BM_Locate, dictionary_keywords, bench::InvoiceKeywords::kWithDictionaries)
    ->Apply(PageCounts);

// Every input is made before the first case runs, in one order, so that no
// case pays for it and every case meets the same heap: a document built
// among the holes the dictionary generation leaves behind is slower to walk
// than one built later.
void PrepareInputs() {
  InvoiceProject();
  for (int32_t pages : kPageCounts) Document(pages);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  PrepareInputs();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
