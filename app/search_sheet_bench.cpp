// Speed of the main window's road on a large sample: from the database
// form's opening to the first paint of the main window, a partial-name
// search over every horse, and sorting 50,000 results by name.
//
// The sample folder is MAREBOOK_SAMPLE_DIR when set (made beforehand with
// marebook-sample-data), else a sample of MAREBOOK_SAMPLE_HORSES horses
// (default 300000) generated into a temporary folder. Windows draw on the
// offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QPaintEvent>
#include <QTimer>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>

#include "app/late_horse_source.h"
#include "app/grid_fakes.h"
#include "app/main_model.h"
#include "app/main_window.h"
#include "database/db_form.h"
#include "database/horse_search.h"
#include "platform/gui/owner_drawn_grid.h"
#include "platform/message_text.h"
#include "platform/text.h"
#include "sample/data/benchmark_sample.h"

namespace {

namespace fs = std::filesystem;

class QuietNotifier : public database::DbNotifier {
 public:
  void ShowMessage(const std::string& text) override { std::cerr << platform::MessageToUtf8(text) << '\n'; }
};

QApplication& App() {
  static int argc = 1;
  static char name[] = "app_benchmarks";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *app;
}

const fs::path& SampleFolder() {
  static const sample_data::BenchmarkSample sample("marebook_app_bench");
  return sample.Folder();
}

database::TDbF& Db() {
  static QuietNotifier notifier;
  static database::TDbF db(SampleFolder(), notifier);
  return db;
}

// The database form's opening, the main window's construction and first
// showing (settings, six grids), up to the end of its first paint.
void BM_StartToFirstPaint(benchmark::State& state) {
  App();
  const fs::path folder = SampleFolder();
  for (auto _ : state) {
    QuietNotifier notifier;
    platform::gui::AppSettings settings;
    app::LateHorseSource horses;
    auto db = std::make_unique<database::TDbF>(folder, notifier);
    horses.Attach(db.get());
    app::TMainF main(settings, horses, folder);
    main.show();
    QImage surface(main.size(), QImage::Format_RGB32);
    main.render(&surface);  // the whole first paint, grids included
    benchmark::DoNotOptimize(surface.bits());
    main.hide();
  }
}
BENCHMARK(BM_StartToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);

// A find with an empty text lists every horse: the search, the grid's fill
// with 300,000 rows and the paint of the rows in view.
void BM_FindEveryHorseAndPaint(benchmark::State& state) {
  App();
  database::TDbF& db = Db();
  platform::gui::AppSettings settings;
  app::DbHorseSource horses(db);
  app::TMainF main(settings, horses, fs::temp_directory_path());
  main.show();
  QImage surface(main.size(), QImage::Format_RGB32);
  for (auto _ : state) {
    main.NewFindBtnClick(0);
    main.render(&surface);
    benchmark::DoNotOptimize(surface.bits());
  }
  state.counters["rows"] = static_cast<double>(main.Model().Slots[0].Results.size());
  main.hide();
}
BENCHMARK(BM_FindEveryHorseAndPaint)->Unit(benchmark::kMillisecond);

void BM_PartialNameSearch(benchmark::State& state) {
  database::TDbF& db = Db();
  const std::string text = platform::Sjis("ール");
  std::vector<int> results;
  for (auto _ : state) {
    database::SearchHorses(db, false, 0, text, database::SearchConditions{}, results);
    benchmark::DoNotOptimize(results.data());
  }
  state.counters["hits"] = static_cast<double>(results.size());
  std::vector<int> all;
  db.GetAllIds(all, false);
  state.counters["horses"] = static_cast<double>(all.size());
}
BENCHMARK(BM_PartialNameSearch)->Unit(benchmark::kMillisecond);

// A grid that keeps nothing: the sort's own cost, not a widget's.
using app::testing::NullGrid;

class NullView : public app::MainView {
 public:
  app::GridView& Grid(int) override { return grid_; }
  void BeginWait(const std::string&, const std::string&) override {}
  void EndWait() override {}

 private:
  NullGrid grid_;
};

void BM_SortFiftyThousandByName(benchmark::State& state) {
  App();
  database::TDbF& db = Db();
  std::vector<int> ids;
  db.GetAllIds(ids, false);
  ids.resize(std::min<std::size_t>(ids.size(), 50000));
  platform::gui::AppSettings settings;
  settings.SetStartupValues();
  app::DbHorseSource horses(db);
  NullView view;
  app::MainModel model(settings, horses, view);
  for (auto _ : state) {
    model.Slots[0].Results = ids;
    model.Slots[0].SortState = 0;
    model.SortSlot(0, 1);
    benchmark::DoNotOptimize(model.Slots[0].Results.data());
  }
  state.counters["rows"] = static_cast<double>(ids.size());
}
BENCHMARK(BM_SortFiftyThousandByName)->Unit(benchmark::kMillisecond);

}  // namespace
