// Speed of the stored evaluations: a look-up in "EVAL_DATA.dat" of the size
// the shipped database gives, a whole rebuild of it over a sample database
// with a sample rule set, on one worker and on every core, and what one
// horse costs.
//
// The rebuild needs a sample program folder (tools/sample_data), best with
// the sample rules in it (tools/sample_rules); without a "Rule.kb" there it
// runs a small rule set of its own:
//   marebook-sample-data --folder /tmp/sample --horses 300000
//   make_sample_rules --output /tmp/sample
//   MAREBOOK_SAMPLE_DIR=/tmp/sample engine_benchmarks --benchmark_filter='Rebuild|OneHorse'
// The rebuild reports its total time, the time per horse and the workers
// it used as counters; BM_OneHorse the median and the 90th percentile of
// single horses' times on one worker, over every tenth horse.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <vector>

#include "engine/eval_data.h"
#include "engine/eval_driver_backend.h"
#include "engine/testdata/rule_writer.h"
#include "platform/message_text.h"
#include "platform/text.h"

namespace engine {
namespace {

std::string AscendingFile(int count) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(count) * EvalRecordSize);
  for (int i = 0; i < count; ++i) {
    EvalDataRecord record;
    record.HorseId = 1 + 2 * i;
    record.Grade = static_cast<std::uint8_t>(i % 8);
    auto encoded = record.Encode();
    bytes.append(encoded.data(), encoded.size());
  }
  return bytes;
}

void BM_LookupInStoredFile(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string file = AscendingFile(count);
  std::mt19937 random(7);
  std::uniform_int_distribution<int> pick(0, 2 * count);
  for (auto _ : state) {
    auto found = BisectRecords(file, pick(random));
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_LookupInStoredFile)->Arg(300000)->Unit(benchmark::kMicrosecond);

// When the sample folder has no rules: a rule set of the usual shape: collect the main crosses, narrow them by
// tests, count and sum them, grade by the counts, and show the result
// variables that fill the slots.
std::string SampleRules() {
  using ruletest::Rule;
  auto root = ruletest::Root();
  root.ValType = 1;
  root.Child(Rule("crosses", "主導勢力馬（集計）", 1).Add("主導勢力馬（集計）", 1, 2).Add("主導勢力馬（集計）", 1, 1));
  root.Child(Rule("count", "クロス数", 0).Add("クロス数", 0, 12, "主導勢力馬（集計）"));
  root.Child(Rule("grade", "評価ランク", 0)
                 .Add("評価ランク", 0, 10, "4")
                 .Add("クロス数", 0, 25, "3")
                 .Add("評価ランク", 0, 10, "2")
                 .Add("評価ランク", 0, 1));
  const char* marks[] = {"評価１の評価印", "評価２の評価印", "評価３の評価印", "評価４の評価印",
                         "評価５の評価印", "評価６の評価印", "評価７の評価印", "評価８の評価印"};
  int n = 1;
  for (const char* mark : marks) {
    root.Child(Rule(std::string("mark") + std::to_string(n), mark, 0)
                   .Add(mark, 0, 12, "主導勢力馬（集計）")
                   .Add(mark, 0, 40, "0")
                   .Add(mark, 0, 24, std::to_string(n))
                   .Add(mark, 0, 10, std::to_string(n % 5 + 1))
                   .Add(mark, 0, 1));
    ++n;
  }
  return ruletest::WriteRuleFile(root);
}

class QuietNotifier : public EvalNotifier, public database::DbNotifier {
 public:
  void ShowMessage(const std::string& text) override { std::fprintf(stderr, "%s\n", platform::MessageToUtf8(text).c_str()); }
};

class CountingObserver : public RebuildObserver {
 public:
  int horses = 0;
  void Progress(int done, int, std::int64_t) override { horses = done + 1; }
  void Notify(const std::string& text) override { std::fprintf(stderr, "%s\n", platform::MessageToUtf8(text).c_str()); }
};

// A work folder with the sample's rules (or the built-in ones) and empty
// stored evaluations, and the sample's database opened; null with the
// benchmark skipped when no sample is named.
class SampleRebuild {
 public:
  static std::unique_ptr<SampleRebuild> Open(benchmark::State& state) {
    const char* sample = std::getenv("MAREBOOK_SAMPLE_DIR");
    if (sample == nullptr || !std::filesystem::exists(std::filesystem::path(sample) / "PAR.db")) {
      state.SkipWithError("set MAREBOOK_SAMPLE_DIR to a sample program folder");
      return nullptr;
    }
    auto rebuild = std::unique_ptr<SampleRebuild>(new SampleRebuild(sample));
    state.SetLabel(rebuild->ownRules_ ? "built-in rules" : "sample rules");
    return rebuild;
  }
  ~SampleRebuild() {
    std::error_code ignored;
    std::filesystem::remove_all(work_, ignored);
  }
  SampleRebuild(const SampleRebuild&) = delete;
  SampleRebuild& operator=(const SampleRebuild&) = delete;

  const std::filesystem::path& Work() const { return work_; }
  database::TDbF& Db() { return db_; }
  QuietNotifier& Notifier() { return notifier_; }

 private:
  static std::filesystem::path MakeWork() {
    std::string pattern = (std::filesystem::temp_directory_path() / "marebook-rebuild-XXXXXX").string();
    return ::mkdtemp(pattern.data());
  }
  explicit SampleRebuild(const std::filesystem::path& sample) : work_(MakeWork()), db_(sample, notifier_) {
    const std::filesystem::path sampleRules = sample / "Rule.kb";
    ownRules_ = !std::filesystem::exists(sampleRules);
    if (ownRules_) {
      std::ofstream(work_ / "Rule.kb", std::ios::binary) << SampleRules();
    } else {
      std::filesystem::copy_file(sampleRules, work_ / "Rule.kb");
    }
    std::ofstream(work_ / "EVAL_DATA.dat", std::ios::binary);
    std::ofstream(work_ / "EVAL_DATA2.dat", std::ios::binary);
  }

  std::filesystem::path work_;
  QuietNotifier notifier_;
  database::TDbF db_;
  bool ownRules_ = false;
};

// Processor time of the whole process so far, every thread's.
double ProcessCpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Argument: the workers; 0 for the program's default, every core.
void BM_RebuildShippedFile(benchmark::State& state) {
  auto sample = SampleRebuild::Open(state);
  if (!sample) return;
  Evaluation evaluation(sample->Db(), sample->Work(), sample->Notifier());
  const int workers = static_cast<int>(state.range(0));
  evaluation.Driver().SetRebuildWorkers(workers > 0 ? workers : DefaultRebuildWorkers());
  CountingObserver observer;
  double seconds = 0;
  double cpuSeconds = 0;
  for (auto _ : state) {
    const double cpuStart = ProcessCpuSeconds();
    auto start = std::chrono::steady_clock::now();
    evaluation.Driver().Rebuild(false, observer);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpuSeconds = ProcessCpuSeconds() - cpuStart;
    state.SetIterationTime(seconds);
  }
  state.counters["workers_used"] = evaluation.Driver().RebuildWorkersUsed();
  // On a busy machine the wall time says little: the processor time and
  // the cores it kept busy on average show what the workers got.
  state.counters["cpu_s"] = cpuSeconds;
  state.counters["cores_busy"] = seconds > 0 ? cpuSeconds / seconds : 0.0;
  state.counters["horses"] = observer.horses;
  state.counters["total_s"] = seconds;
  state.counters["us_per_horse"] = observer.horses > 0 ? seconds * 1e6 / observer.horses : 0.0;
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(sample->Work() / "EVAL_DATA.dat"));
}
BENCHMARK(BM_RebuildShippedFile)->ArgName("workers")->Arg(1)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// One horse on one worker, as the rebuild runs it: pedigree, cross
// analysis and rules.
void BM_OneHorse(benchmark::State& state) {
  auto sample = SampleRebuild::Open(state);
  if (!sample) return;
  DbHorseData data(sample->Db());
  EngineEvalRules rules(sample->Db(), data);
  if (rules.LoadFile(sample->Work() / "Rule.kb") != EvalRules::Load::Ready) {
    state.SkipWithError("the rules cannot be used");
    return;
  }
  std::unique_ptr<EvalWorker> worker = rules.MakeWorker();
  std::vector<int> ids;
  sample->Db().GetAllIds(ids, false);
  std::vector<double> micros;
  ResultSlots slots;
  for (auto _ : state) {
    micros.clear();
    for (std::size_t i = 0; i < ids.size(); i += 10) {
      const auto start = std::chrono::steady_clock::now();
      worker->Run(ids[i], slots);
      micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
  }
  std::sort(micros.begin(), micros.end());
  auto at = [&](double share) { return micros.empty() ? 0.0 : micros[static_cast<std::size_t>(share * (micros.size() - 1))]; };
  state.counters["horses"] = static_cast<double>(micros.size());
  state.counters["median_us"] = at(0.5);
  state.counters["p90_us"] = at(0.9);
  state.counters["max_us"] = at(1.0);
}
BENCHMARK(BM_OneHorse)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace engine
