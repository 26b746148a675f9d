// Record search against its baseline on a generated vendor database
// (bench/vendor_generator.h) of 100k and 1M records: building the store,
// approximate and exact SearchForRecord with the database evaluator's
// arguments (one word, up to 500 results, threshold 0.1, matched fields),
// and the exhaustive scan of every distinct word with the same similarity;
// also an article dictionary's store of 100k entries, whose short size words
// are dense (its build, and its size words searched as the keyword search
// asks a dictionary).
// Latencies are per query (p50, p90, p99 in microseconds); the recall
// benchmark compares the top ten words of both. Figures and how to run:
// docs/record-search.md.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cwchar>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "bench/vendor_generator.h"
#include "framework/record_search.h"
#include "platform/vyx/recsrch/search_engine.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint64_t kSeed = 20240607;

struct Released {
  void operator()(Vyx::RecordSearch* search) const { search->Release(); }
};

struct Dataset {
  std::vector<bench::VendorRecord> records;
  std::unique_ptr<Vyx::RecordSearch, Released> search;
  double build_seconds = 0.0;
};

double PeakRssMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The phases of one build, in seconds: splitting the records into words
// (what a database import does before it inserts), InsertRecord and
// FixateAll.
struct BuildTimes {
  double split = 0.0;
  double insert = 0.0;
  double fixate = 0.0;
};

std::unique_ptr<Vyx::RecordSearch, Released> BuildStore(
    const std::vector<bench::VendorRecord>& records, BuildTimes* times = nullptr) {
  std::unique_ptr<Vyx::RecordSearch, Released> search(Vyx::RecordSearch::Create());
  bench::RecordSplitter splitter;
  BuildTimes local;
  for (uint32_t r = 0; r < records.size(); ++r) {
    const Clock::time_point start = Clock::now();
    splitter.Split(records[r]);
    const Clock::time_point split = Clock::now();
    search->InsertRecord(splitter.Words(), splitter.Fields(), r, 0);
    local.split += std::chrono::duration<double>(split - start).count();
    local.insert += std::chrono::duration<double>(Clock::now() - split).count();
  }
  const Clock::time_point start = Clock::now();
  search->FixateAll();
  local.fixate = std::chrono::duration<double>(Clock::now() - start).count();
  if (times != nullptr) *times = local;
  return search;
}

// One store per size, built on first use and kept for the process.
Dataset& GetDataset(uint32_t size) {
  static std::map<uint32_t, Dataset> datasets;
  Dataset& dataset = datasets[size];
  if (!dataset.search) {
    dataset.records = bench::GenerateVendors(size, kSeed);
    const Clock::time_point start = Clock::now();
    dataset.search = BuildStore(dataset.records);
    dataset.build_seconds = std::chrono::duration<double>(Clock::now() - start).count();
  }
  return dataset;
}

const std::vector<bench::VendorQuery>& GetQueries(uint32_t size, int edits) {
  static std::map<std::pair<uint32_t, int>, std::vector<bench::VendorQuery>> queries;
  std::vector<bench::VendorQuery>& list = queries[{size, edits}];
  if (list.empty()) list = bench::MakeQueries(GetDataset(size).records, edits, 2000, kSeed + size);
  return list;
}

void ReportPercentiles(benchmark::State& state, std::vector<double>& micros) {
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  auto at = [&](double q) {
    return micros[std::min(micros.size() - 1, static_cast<size_t>(q * micros.size()))];
  };
  state.counters["p50_us"] = at(0.50);
  state.counters["p90_us"] = at(0.90);
  state.counters["p99_us"] = at(0.99);
}

// Times `build`, which makes a store, each iteration; the store is
// released outside the clock.
template <typename Build>
void TimeBuilds(benchmark::State& state, Build build) {
  for (auto _ : state) {
    auto search = build();
    benchmark::DoNotOptimize(search.get());
    state.PauseTiming();
    search.reset();
    state.ResumeTiming();
  }
}

// Times `search` on the queries in turn, one a timed iteration: the
// percentiles of the iterations and the results a query found on average.
// `search` returns the number of results.
template <typename Query, typename Search>
void TimeQueries(benchmark::State& state, const std::vector<Query>& queries, Search search) {
  std::vector<double> micros;
  size_t next = 0;
  size_t found = 0;
  for (auto _ : state) {
    const Query& query = queries[next++ % queries.size()];
    const Clock::time_point start = Clock::now();
    found += search(query);
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  state.counters["results_per_query"] =
      static_cast<double>(found) / std::max<size_t>(1, micros.size());
  ReportPercentiles(state, micros);
}

unsigned RunSearch(Vyx::RecordSearch& search, const std::wstring& word, uint8_t item_type,
                   std::vector<Vyx::ResItem>& results, std::vector<Vyx::ResMapItem>& map) {
  return search.SearchForRecord({word}, {0}, {Vyx::ItemQueryType(item_type)}, {1.0f}, 0,
                                Vyx::QueryTypeWords, 500, 0.1f, results, map,
                                Vyx::SearchResultItemsAndMap);
}

// Building the store for all records (records generated beforehand).
void BM_BuildStore(benchmark::State& state) {
  const uint32_t size = static_cast<uint32_t>(state.range(0));
  const std::vector<bench::VendorRecord> records = bench::GenerateVendors(size, kSeed);
  const double rss_before = PeakRssMegabytes();
  BuildTimes times;
  TimeBuilds(state, [&] { return BuildStore(records, &times); });
  // Run alone (--benchmark_filter=BM_BuildStore/1000000) for a peak of the
  // build itself: the generated records are counted in input_rss_mb.
  state.counters["peak_rss_mb"] = PeakRssMegabytes();
  state.counters["input_rss_mb"] = rss_before;
  state.counters["split_s"] = times.split;
  state.counters["insert_s"] = times.insert;
  state.counters["fixate_s"] = times.fixate;
  state.counters["store_build_s"] = times.insert + times.fixate;
}
BENCHMARK(BM_BuildStore)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void SearchBenchmark(benchmark::State& state, uint8_t item_type) {
  const uint32_t size = static_cast<uint32_t>(state.range(0));
  const int edits = static_cast<int>(state.range(1));
  Dataset& dataset = GetDataset(size);
  const std::vector<bench::VendorQuery>& queries = GetQueries(size, edits);
  std::vector<Vyx::ResItem> results;
  std::vector<Vyx::ResMapItem> map;
  TimeQueries(state, queries, [&](const bench::VendorQuery& query) {
    return RunSearch(*dataset.search, query.text, item_type, results, map);
  });
}

void BM_SearchApproximate(benchmark::State& state) { SearchBenchmark(state, 3); }
BENCHMARK(BM_SearchApproximate)
    ->ArgsProduct({{100000, 1000000}, {0, 1, 2}})
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

void BM_SearchExact(benchmark::State& state) { SearchBenchmark(state, 1); }
BENCHMARK(BM_SearchExact)
    ->ArgsProduct({{100000, 1000000}, {0}})
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

// An article dictionary's store: entries "finish part size" ("galvanised hex
// bolt m8x40"), one record each with its words as fields, lower-cased. The
// size words are short and dense: "110x670", "25mm", "m8x40", hundreds of
// them within two edits of each other.
struct ArticleStore {
  std::vector<std::vector<std::wstring>> entries;
  std::unique_ptr<Vyx::RecordSearch, Released> search;
  // Size words of random entries with 0, 1 and 2 edits.
  std::vector<std::wstring> queries[3];
};

std::vector<std::vector<std::wstring>> GenerateArticles(uint32_t count, uint64_t seed) {
  const wchar_t* finishes[] = {L"galvanised", L"zinc plated", L"stainless", L"brass",
                               L"black", L"plain", L"hot dip", L"nickel"};
  const wchar_t* parts[] = {L"hex bolt", L"washer", L"nut", L"wood screw", L"threaded rod",
                            L"anchor", L"rivet", L"cable tie", L"pipe clamp", L"hinge"};
  const int voltages[] = {12, 24, 48, 110, 230, 400};
  std::mt19937_64 random(seed);
  auto between = [&](int low, int high) {
    return low + static_cast<int>(random() % static_cast<uint64_t>(high - low + 1));
  };
  std::unordered_set<std::wstring> seen;
  std::vector<std::vector<std::wstring>> entries;
  while (entries.size() < count) {
    wchar_t size[32];
    switch (random() % 7) {
      case 0:
        std::swprintf(size, 32, L"m%dx%d", between(3, 24), 5 * between(2, 40));
        break;
      case 1:
        std::swprintf(size, 32, L"%dmm", between(2, 800));
        break;
      case 2:
        std::swprintf(size, 32, L"dn%d", 5 * between(2, 60));
        break;
      case 3:
        std::swprintf(size, 32, L"%dv", voltages[random() % 6]);
        break;
      case 4:
        std::swprintf(size, 32, L"a%d-%d", between(1, 4), 10 * between(5, 9));
        break;
      case 5:
        std::swprintf(size, 32, L"%d/%din", between(1, 7), 8);
        break;
      default:
        std::swprintf(size, 32, L"%dx%d", 10 * between(5, 120), 10 * between(5, 80));
        break;
    }
    const std::wstring entry = std::wstring(finishes[random() % 8]) + L" " +
                               parts[random() % 10] + L" " + size;
    if (!seen.insert(entry).second) continue;
    std::vector<std::wstring> words;
    for (size_t at = 0; at < entry.size();) {
      size_t end = entry.find(L' ', at);
      if (end == std::wstring::npos) end = entry.size();
      words.push_back(entry.substr(at, end - at));
      at = end + 1;
    }
    entries.push_back(std::move(words));
  }
  return entries;
}

std::unique_ptr<Vyx::RecordSearch, Released> BuildArticleStore(
    const std::vector<std::vector<std::wstring>>& entries) {
  std::unique_ptr<Vyx::RecordSearch, Released> search(Vyx::RecordSearch::Create());
  for (uint32_t e = 0; e < entries.size(); ++e) {
    const std::vector<uint8_t> types = {1, 2, 3, 4, 5};
    search->InsertRecord(entries[e], std::vector<uint8_t>(types.begin(),
                                                          types.begin() + entries[e].size()),
                         e, 0);
  }
  search->FixateAll();
  return search;
}

ArticleStore& GetArticleStore(uint32_t size) {
  static std::map<uint32_t, ArticleStore> stores;
  ArticleStore& store = stores[size];
  if (!store.search) {
    store.entries = GenerateArticles(size, kSeed);
    store.search = BuildArticleStore(store.entries);
    std::mt19937_64 random(kSeed + 1);
    for (int edits = 0; edits < 3; ++edits) {
      for (int q = 0; q < 2000; ++q) {
        std::wstring word = store.entries[random() % store.entries.size()].back();
        for (int e = 0; e < edits; ++e) {
          const size_t at = random() % word.size();
          const wchar_t digit = static_cast<wchar_t>(L'0' + random() % 10);
          switch (random() % 3) {
            case 0:
              word[at] = digit;
              break;
            case 1:
              if (word.size() > 1) word.erase(at, 1);
              break;
            default:
              word.insert(at, 1, digit);
              break;
          }
        }
        store.queries[edits].push_back(word);
      }
    }
  }
  return store;
}

// Building an article store (entries generated beforehand).
void BM_BuildArticleStore(benchmark::State& state) {
  const uint32_t size = static_cast<uint32_t>(state.range(0));
  const std::vector<std::vector<std::wstring>> entries = GenerateArticles(size, kSeed);
  const double rss_before = PeakRssMegabytes();
  TimeBuilds(state, [&] { return BuildArticleStore(entries); });
  state.counters["peak_rss_mb"] = PeakRssMegabytes();
  state.counters["input_rss_mb"] = rss_before;
}
BENCHMARK(BM_BuildArticleStore)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A size word with 0, 1 or 2 edits searched as the keyword search asks a
// dictionary: best 50 records by share of fields, threshold 0.1, matched
// fields.
void BM_SearchArticleSizes(benchmark::State& state) {
  ArticleStore& store = GetArticleStore(static_cast<uint32_t>(state.range(0)));
  const std::vector<std::wstring>& queries = store.queries[state.range(1)];
  std::vector<Vyx::ResItem> results;
  std::vector<Vyx::ResMapItem> map;
  TimeQueries(state, queries, [&](const std::wstring& word) {
    return store.search->SearchForRecord({word}, {0}, {Vyx::ItemQueryType(3)}, {1.0f}, 0,
                                         Vyx::QueryTypeRecord, 50, 0.1f, results, map,
                                         Vyx::SearchResultItemsAndMap);
  });
}
BENCHMARK(BM_SearchArticleSizes)
    ->ArgsProduct({{100000}, {0, 1, 2}})
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

// The baseline: every distinct word of the store scored with the same
// similarity (the words only; no records are gathered).
void BM_ScanBaseline(benchmark::State& state) {
  const uint32_t size = static_cast<uint32_t>(state.range(0));
  const int edits = static_cast<int>(state.range(1));
  Dataset& dataset = GetDataset(size);
  const std::vector<bench::VendorQuery>& queries = GetQueries(size, edits);
  std::vector<Vyx::recsrch_internal::Candidate> candidates;
  std::vector<double> micros;
  size_t next = 0;
  for (auto _ : state) {
    Vyx::recsrch_internal::QueryItem item;
    item.text = queries[next++ % queries.size()].text;
    const Clock::time_point start = Clock::now();
    for (unsigned m = 0; m < dataset.search->GetModuleCount(); ++m) {
      Vyx::recsrch_internal::ScanCandidates(*dataset.search->GetModule(m), item, 0.0f, candidates);
    }
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  ReportPercentiles(state, micros);
}
BENCHMARK(BM_ScanBaseline)
    ->ArgsProduct({{100000, 1000000}, {0, 1, 2}})
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond);

// Top-ten recall of the source word: among the first ten distinct words
// that SearchForRecord's results matched, and among the scan's first ten
// words; agreement: the share of the scan's ten that the index's candidate
// list also has in its first ten. Also the median speed-up of the search
// over the scan on the same queries, and whether the source record is among
// the search's results.
void BM_Recall(benchmark::State& state) {
  const uint32_t size = static_cast<uint32_t>(state.range(0));
  const int edits = static_cast<int>(state.range(1));
  Dataset& dataset = GetDataset(size);
  const std::vector<bench::VendorQuery>& all = GetQueries(size, edits);
  const size_t count = std::min<size_t>(all.size(), 400);
  Vyx::Tarvel& store = *dataset.search->GetModule(0);
  size_t search_hits = 0, scan_hits = 0, agreed = 0, compared = 0, record_hits = 0;
  std::vector<double> search_us, scan_us;
  for (auto _ : state) {
    std::vector<Vyx::ResItem> results;
    std::vector<Vyx::ResMapItem> map;
    std::vector<std::wstring> words;
    std::vector<uint8_t> fields;
    for (size_t q = 0; q < count; ++q) {
      const bench::VendorQuery& query = all[q];
      Clock::time_point start = Clock::now();
      RunSearch(*dataset.search, query.text, 3, results, map);
      search_us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
      std::vector<std::wstring> top;
      bool record_found = false;
      for (const Vyx::ResMapItem& item : map) {
        record_found = record_found || item.GetRecID() == query.record;
        if (top.size() == 10 || item.GetMapSize() == 0) continue;
        bench::RecordWords(dataset.records[item.GetRecID()], words, fields);
        const std::wstring& word = words[item.GetFQVector()[0].first - 1];
        if (std::find(top.begin(), top.end(), word) == top.end()) top.push_back(word);
      }
      search_hits += std::find(top.begin(), top.end(), query.source) != top.end();
      record_hits += record_found;

      Vyx::recsrch_internal::QueryItem item;
      item.text = query.text;
      std::vector<Vyx::recsrch_internal::Candidate> scanned, indexed;
      start = Clock::now();
      Vyx::recsrch_internal::ScanCandidates(store, item, 0.0f, scanned);
      scan_us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
      Vyx::recsrch_internal::FindCandidates(store, item, 0.0f, indexed);
      unsigned short length = 0;
      for (size_t k = 0; k < std::min<size_t>(10, scanned.size()); ++k) {
        scan_hits += std::wstring(store.GetText(scanned[k].text_id, &length)) == query.source;
        ++compared;
        for (size_t j = 0; j < std::min<size_t>(10, indexed.size()); ++j) {
          if (indexed[j].text_id == scanned[k].text_id) {
            ++agreed;
            break;
          }
        }
      }
    }
  }
  std::sort(search_us.begin(), search_us.end());
  std::sort(scan_us.begin(), scan_us.end());
  state.counters["search_recall10"] = static_cast<double>(search_hits) / count;
  state.counters["scan_recall10"] = static_cast<double>(scan_hits) / count;
  state.counters["agreement10"] = compared == 0 ? 1.0 : static_cast<double>(agreed) / compared;
  state.counters["record_in_results"] = static_cast<double>(record_hits) / count;
  state.counters["speedup_p50"] = scan_us[scan_us.size() / 2] / search_us[search_us.size() / 2];
  state.counters["build_s"] = dataset.build_seconds;
}
BENCHMARK(BM_Recall)
    ->ArgsProduct({{100000, 1000000}, {1, 2}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
