// Record search against its baseline on a generated vendor database
// (bench/vendor_generator.h) of 100k and 1M records: building the store,
// approximate and exact SearchForRecord with the database evaluator's
// arguments (one word, up to 500 results, threshold 0.1, matched fields),
// and the exhaustive scan of every distinct word with the same similarity.
// Latencies are per query (p50, p90, p99 in microseconds); the recall
// benchmark compares the top ten words of both. Figures and how to run:
// docs/record-search.md.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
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
  for (auto _ : state) {
    auto search = BuildStore(records, &times);
    benchmark::DoNotOptimize(search.get());
    state.PauseTiming();
    search.reset();
    state.ResumeTiming();
  }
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
  std::vector<double> micros;
  size_t next = 0;
  size_t found = 0;
  for (auto _ : state) {
    const bench::VendorQuery& query = queries[next++ % queries.size()];
    const Clock::time_point start = Clock::now();
    found += RunSearch(*dataset.search, query.text, item_type, results, map);
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  state.counters["results_per_query"] =
      static_cast<double>(found) / std::max<size_t>(1, micros.size());
  ReportPercentiles(state, micros);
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
