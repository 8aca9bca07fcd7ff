// Speed of the pedigree build and cross analysis (BuildPedigree + TCrossTbl)
// over every horse of a sample database, single-threaded, with the
// step-by-step build (a table look-up per position, whole-grid scans per
// mark) measured beside it on a spread of the same horses; and of the
// opening of the database form they read from (the five tables and the
// parent index, the tables in the page cache).
//
// The sample folder is MAREBOOK_SAMPLE_DIR when set (made beforehand with
// marebook-sample-data, so a memory measurement of this run sees only the
// database form), else a sample of MAREBOOK_SAMPLE_HORSES horses (default
// 300000) generated into a temporary folder.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <vector>

#include "database/cross_table.h"
#include "database/db_form.h"
#include "platform/message_text.h"
#include "platform/text.h"
#include "sample/data/benchmark_sample.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class QuietNotifier : public database::DbNotifier {
 public:
  void ShowMessage(const std::string& text) override { std::cerr << platform::MessageToUtf8(text) << '\n'; }
};

struct Sample {
  sample_data::BenchmarkSample folder{"marebook_bench"};
  QuietNotifier notifier;
  std::unique_ptr<database::TDbF> db;
  std::vector<int> ids;
  Sample() {
    db = std::make_unique<database::TDbF>(folder.Folder(), notifier);
    db->GetAllIds(ids, false);
  }
};

Sample& TheSample() {
  static Sample sample;
  return sample;
}

// Times each horse and reports the median, the 90th percentile and the
// mean in microseconds per horse.
template <typename Build>
void PerHorse(benchmark::State& state, int stride, Build&& build) {
  Sample& sample = TheSample();
  std::vector<double> micros;
  for (auto _ : state) {
    micros.clear();
    for (std::size_t i = 0; i < sample.ids.size(); i += static_cast<std::size_t>(stride)) {
      const auto start = Clock::now();
      build(*sample.db, sample.ids[i]);
      micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
  }
  std::vector<double> sorted = micros;
  std::sort(sorted.begin(), sorted.end());
  double sum = 0;
  for (double m : micros) sum += m;
  state.counters["horses"] = static_cast<double>(micros.size());
  state.counters["median_us"] = sorted[sorted.size() / 2];
  state.counters["p90_us"] = sorted[sorted.size() * 9 / 10];
  state.counters["mean_us"] = sum / static_cast<double>(micros.size());
  // RssAnon is the heap and stacks, RssFile the pages of the mapped table
  // files that were touched.
  state.counters["anon_MB"] = sample_data::StatusMegabytes("RssAnon");
  state.counters["file_MB"] = sample_data::StatusMegabytes("RssFile");
}

void BuildAndAnalyse(database::TDbF& db, int id) {
  db.BuildPedigree(id);
  const database::TCrossTbl table(db, platform::IdText(id));
  benchmark::DoNotOptimize(table.Influence);
}

void BuildAndAnalysePlain(database::TDbF& db, int id) {
  db.BuildPedigreePlain(id);
  const database::TCrossTbl table(db, platform::IdText(id));
  benchmark::DoNotOptimize(table.Influence);
}

// Every horse, fast build.
void BM_BuildAndAnalyseEveryHorse(benchmark::State& state) { PerHorse(state, 1, BuildAndAnalyse); }
BENCHMARK(BM_BuildAndAnalyseEveryHorse)->Unit(benchmark::kSecond)->Iterations(1);

// Every 100th horse, both builds, for the ratio on the same horses.
void BM_BuildAndAnalyseSpread(benchmark::State& state) { PerHorse(state, 100, BuildAndAnalyse); }
BENCHMARK(BM_BuildAndAnalyseSpread)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BuildAndAnalysePlainSpread(benchmark::State& state) { PerHorse(state, 100, BuildAndAnalysePlain); }
BENCHMARK(BM_BuildAndAnalysePlainSpread)->Unit(benchmark::kMillisecond)->Iterations(1);

// A form opened anew each time: the tables' indexes and headers, the whole
// parent tables for the parent index.
void BM_OpenDatabaseForm(benchmark::State& state) {
  Sample& sample = TheSample();
  for (auto _ : state) {
    database::TDbF db(sample.folder.Folder(), sample.notifier);
    benchmark::DoNotOptimize(db.ParentsOf(sample.ids.back()));
  }
  state.counters["horses"] = static_cast<double>(sample.ids.size());
}
BENCHMARK(BM_OpenDatabaseForm)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
