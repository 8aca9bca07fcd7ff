// Speed of the evaluation command: from the command to the drawn sheet for
// a horse the evaluation has not seen yet, on a large sample -- the
// pedigree built, the horse set (its analysis, record, official data, the
// logic evaluation run by the rules, the Dosage) and the 670 × 964 page
// drawn into the window's bitmap, as the command and the window's showing
// do it. The horses are the youngest shipped horses born from 1990 (so
// the birth-year gate lets them through), more than the driver's cache
// holds, so every one is evaluated afresh.
//
//   MAREBOOK_SAMPLE_DIR=/tmp/sample views_eval_sheet_benchmarks
//
// The folder is one made by marebook-sample-data (its rule file is copied
// beside empty stored-evaluation files, so nothing is answered from them).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "database/db_form.h"
#include "engine/eval_driver_backend.h"
#include "platform/gui/app_settings.h"
#include "platform/gui/test_application.h"
#include "platform/message_text.h"
#include "platform/text.h"
#include "views/eval_sheet/eval_disp_model.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kHorses = 500;  // well over the driver's 101

class Quiet final : public database::DbNotifier, public engine::EvalNotifier, public views::ChefDeRaceNotifier {
 public:
  void ShowMessage(const std::string& text) override {
    std::fprintf(stderr, "%s\n", platform::MessageToUtf8(text).c_str());
  }
};

// The window without widgets: the page is drawn into the model's bitmap.
class NoView final : public views::FrameView {
 public:
  void SetCaption(const std::string&) override {}
  void ShowHistory(const std::vector<std::string>&, int) override {}
  void BeginWait(const std::string&, const std::string&) override {}
  void EndWait() override {}
  void FitPage(int, int) override {}
  void ShowPage(const QImage&) override {}
};

class NoWarning final : public views::EvalWarning {
 public:
  void ShowBirthYearWarning(const std::string&) override {}
};

void BM_EvaluationCommandToDrawnSheet(benchmark::State& state) {
  const char* sample = std::getenv("MAREBOOK_SAMPLE_DIR");
  if (sample == nullptr || !fs::exists(fs::path(sample) / "PAR.db") || !fs::exists(fs::path(sample) / "Rule.kb")) {
    state.SkipWithError("set MAREBOOK_SAMPLE_DIR to a folder made by marebook-sample-data");
    return;
  }
  platform::gui::BenchmarkApplication();
  std::string pattern = (fs::temp_directory_path() / "marebook-eval-sheet-XXXXXX").string();
  const fs::path work = ::mkdtemp(pattern.data());
  fs::copy_file(fs::path(sample) / "Rule.kb", work / "Rule.kb");
  {
    std::ofstream(work / "EVAL_DATA.dat", std::ios::binary);
    std::ofstream(work / "EVAL_DATA2.dat", std::ios::binary);
  }
  {
    Quiet quiet;
    database::TDbF db(sample, quiet);
    engine::Evaluation evaluation(db, work, quiet);
    views::ChefDeRaceList sdList(fs::path(sample) / views::kChefDeRaceFileName, quiet);
    views::LateDisplaySource source;
    source.Attach(&db);
    views::LateEvalSources sources(source, sdList);
    sources.AttachDriver(&evaluation.Driver());
    platform::gui::AppSettings settings;
    settings.SetStartupValues();
    NoView view;
    NoWarning warning;
    views::EvalFrameModel model(settings, source, view, sources, warning);

    std::vector<int> ids;
    db.GetAllIds(ids, false);
    std::vector<int> horses;
    database::HorseRecord record;
    for (auto id = ids.rbegin(); id != ids.rend() && horses.size() <= kHorses; ++id) {
      db.GetHorseRecord(*id, record);
      if (platform::LeadingInt(record[2]) >= 1990) horses.push_back(*id);
    }
    // The first horse reads and compiles the rules, once a run: not timed.
    const int first = horses.back();
    horses.pop_back();
    db.BuildPedigree(first);
    model.SetHorse(first);

    std::size_t next = 0;
    for (auto _ : state) {
      const int id = horses[next++ % horses.size()];
      source.BuildPedigree(id);
      model.SetHorse(id);
      model.FormShow();
      benchmark::DoNotOptimize(model.PageBitmap.constBits());
    }
    state.counters["horses"] = static_cast<double>(horses.size());
    state.counters["rule_runs"] = static_cast<double>(evaluation.Driver().RuleRuns());
  }
  fs::remove_all(work);
}
BENCHMARK(BM_EvaluationCommandToDrawnSheet)->Unit(benchmark::kMillisecond);

}  // namespace
