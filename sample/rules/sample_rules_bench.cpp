// Evaluating every horse of the 300,000-horse sample database with the
// sample rules, single-threaded: pedigree build, cross analysis and rules,
// each horse timed. Reports the median time per horse and the share of
// the rules (counters "median_us", "rules_share").
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "database/cross_table.h"
#include "database/db_form.h"
#include "engine/db_horse_data.h"
#include "engine/rule_engine.h"
#include "platform/text.h"
#include "sample/data/sample_population.h"
#include "sample/data/sample_tables.h"
#include "sample/rules/sample_rules.h"

namespace {

// Database notifier that drops every message, so nothing the tables report interrupts or slows the
// timed run.
class IgnoreMessages : public database::DbNotifier {
 public:
  void ShowMessage(const std::string&) override {}
};

void EvaluateSampleDatabase(benchmark::State& state) {
  // mkdtemp rewrites the trailing XXXXXX in this buffer in place and creates that directory, so
  // the pattern must be a writable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "marebook-bench-XXXXXX").string();
  const std::filesystem::path folder = ::mkdtemp(pattern.data());
  sample_data::SampleOptions options;
  // The horse count comes from the Arg registered below, 300000.
  options.horses = static_cast<int>(state.range(0));
  sample_data::WriteSampleFolder(folder, sample_data::GeneratePopulation(options), options.seed);
  sample_rules::WriteSampleRules(folder);
  IgnoreMessages messages;
  {
    database::TDbF db(folder, messages);
    engine::DbHorseData data(db);
    engine::RuleEngine rules(data);
    if (rules.LoadFile(folder / "Rule.kb") != engine::RuleEngine::Status::Ready) {
      // Called before the timing loop, so the loop body then does not run and the benchmark is
      // reported as skipped.
      state.SkipWithError("the sample rules do not compile");
    }
    std::vector<int> ids;
    db.GetAllIds(ids, false);
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
      std::vector<double> perHorse;
      perHorse.reserve(ids.size());
      double inRules = 0.0, total = 0.0;
      for (int id : ids) {
        // Three timestamps split each horse: start to built covers the pedigree build and cross
        // analysis, built to done covers only the rules.
        const auto start = Clock::now();
        db.BuildPedigree(id);
        database::TCrossTbl tbl(db, platform::IdText(id));
        const auto built = Clock::now();
        engine::ResultSlots slots;
        rules.Evaluate(tbl, platform::IdText(id), "", slots);
        const auto done = Clock::now();
        // Keeps the evaluation's results live so the call cannot be optimised away.
        benchmark::DoNotOptimize(slots);
        const double all = std::chrono::duration<double, std::micro>(done - start).count();
        inRules += std::chrono::duration<double, std::micro>(done - built).count();
        total += all;
        perHorse.push_back(all);
      }
      // nth_element places only the middle element in order, which is cheaper than a full sort;
      // with 300000 horses index 150000 is read, the upper of the two middle values.
      std::nth_element(perHorse.begin(), perHorse.begin() + perHorse.size() / 2, perHorse.end());
      state.counters["median_us"] = perHorse[perHorse.size() / 2];
      state.counters["mean_us"] = total / static_cast<double>(perHorse.size());
      // Share of all measured time spent in the rules: 20 s in rules out of 25 s total gives 0.8.
      state.counters["rules_share"] = inRules / total;
      state.counters["horses"] = static_cast<double>(perHorse.size());
    }
  }
  std::filesystem::remove_all(folder);
}

// A single iteration is enough, because one pass already evaluates every horse; results are shown
// in seconds.
BENCHMARK(EvaluateSampleDatabase)->Arg(300000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
