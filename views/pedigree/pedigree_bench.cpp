// Speed of the pedigree pages on a large sample: the nine-generation page
// of a horse drawn into its 1180 × 1790 page bitmap, as the window does on
// every showing, with the database's 766 name look-ups, marks and sire-line
// colours; and the six-generation page beside it.
//
// The sample folder is MAREBOOK_SAMPLE_DIR when set (made beforehand with
// marebook-sample-data), else a sample of MAREBOOK_SAMPLE_HORSES horses
// (default 300000) generated for the run. Of its youngest 500
// shipped horses the one with the most cross occurrences is drawn, so the
// page carries as many marks as the sample offers.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <vector>

#include "database/cross_table.h"
#include "database/db_form.h"
#include "database/testdata/richest_horse.h"
#include "platform/gui/app_settings.h"
#include "platform/gui/raster_canvas.h"
#include "platform/gui/test_application.h"
#include "platform/message_text.h"
#include "platform/text.h"
#include "sample/data/benchmark_sample.h"
#include "sample/data/sample_marks.h"
#include "views/colours/chef_de_race_list.h"
#include "views/frame/display_source.h"
#include "views/frame/mark_list.h"
#include "views/pedigree/pedigree_page.h"

namespace {

class QuietMessages final : public database::DbNotifier, public views::MarkMessages, public views::ChefDeRaceNotifier {
 public:
  void ShowMessage(const std::string& text) override { std::cerr << platform::MessageToUtf8(text) << '\n'; }
};

// The sample's "Mark" folder, or, for a sample made before the generator
// wrote one, a folder of its generic and generation-shift marks made for
// the run, so the page carries its marks either way.
class MarkFolder {
 public:
  explicit MarkFolder(const std::filesystem::path& programFolder) : path_(programFolder / views::kMarkFolderName) {
    if (std::filesystem::is_directory(path_)) return;
    path_ = std::filesystem::temp_directory_path() / ("marebook_pedigree_bench_marks_" + std::to_string(::getpid()));
    owned_ = true;
    std::filesystem::create_directories(path_);
    Write(views::kGapMarkFileName, sample_data::GapMarkPicture());
    for (int number = 1; number <= sample_data::kSampleGenericMarks; ++number) {
      char name[32];
      std::snprintf(name, sizeof name, "Temp%04d.bmp", number);
      Write(name, sample_data::GenericMarkPicture(number));
    }
  }
  ~MarkFolder() {
    std::error_code ignored;
    if (owned_) std::filesystem::remove_all(path_, ignored);
  }
  MarkFolder(const MarkFolder&) = delete;
  MarkFolder& operator=(const MarkFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  void Write(const std::string& name, const platform::Bitmap& picture) const {
    std::ofstream(path_ / name, std::ios::binary) << sample_data::BmpBytes(picture, 24);
  }
  std::filesystem::path path_;
  bool owned_ = false;
};

struct Sample {
  sample_data::BenchmarkSample folder{"marebook_pedigree_bench"};
  MarkFolder markFolder{folder.Folder()};
  QuietMessages messages;
  std::unique_ptr<database::TDbF> db;
  std::unique_ptr<database::TCrossTbl> table;
  database::HorseRecord record;
  std::unique_ptr<views::MarkList> marks;
  std::unique_ptr<views::ChefDeRaceList> sdList;
  views::LateDisplaySource source;

  Sample() {
    db = std::make_unique<database::TDbF>(folder.Folder(), messages);
    const auto [best, most] = database::testing::RichestOfYoungest(*db, 500);
    db->BuildPedigree(best);
    table = std::make_unique<database::TCrossTbl>(*db, platform::IdText(best));
    db->GetHorseRecord(best, record);
    marks = std::make_unique<views::MarkList>(markFolder.Path(), messages);
    marks->Load(*table);
    sdList = std::make_unique<views::ChefDeRaceList>(folder.Folder() / views::kChefDeRaceFileName, messages);
    source.Attach(db.get());
    std::cerr << "horse " << best << ": " << most << " cross occurrences\n";
  }
};

Sample& TheSample() {
  static Sample sample;
  return sample;
}

void DrawPage(benchmark::State& state, int generations, int basis) {
  platform::gui::BenchmarkApplication();
  Sample& sample = TheSample();
  platform::gui::OptionWords options = platform::gui::StartupCrossOptions();
  options[platform::gui::CrossOptionWord::Generations] = generations;
  options[platform::gui::CrossOptionWord::ColourBasis] = basis;
  const views::PedigreePageData data{*sample.table, sample.record, options, *sample.marks, *sample.sdList,
                                     sample.source};
  const bool six = views::IsSixGenerations(options);
  const int width = six ? views::kPedigree6Width : views::kPedigree9Width;
  const int height = six ? views::kPedigree6Height : views::kPedigree9Height;
  for (auto _ : state) {
    // What the window does: a white bitmap of the page's size, drawn 1:1.
    QImage bitmap = platform::gui::MakePageImage(width, height);
    platform::gui::RasterCanvas canvas(bitmap);
    views::DrawPedigree(canvas, views::PedigreeTransform(options, width, height, 0, 0), data);
    benchmark::DoNotOptimize(bitmap.constBits());
  }
}

void BM_NineGenerationPageBySireLine(benchmark::State& state) {
  DrawPage(state, platform::gui::NineGenerations, platform::gui::BySireLine);
}
BENCHMARK(BM_NineGenerationPageBySireLine)->Unit(benchmark::kMillisecond);

void BM_NineGenerationPageByChefDeRace(benchmark::State& state) {
  DrawPage(state, platform::gui::NineGenerations, platform::gui::ByChefDeRace);
}
BENCHMARK(BM_NineGenerationPageByChefDeRace)->Unit(benchmark::kMillisecond);

void BM_SixGenerationPage(benchmark::State& state) {
  DrawPage(state, platform::gui::SixGenerations, platform::gui::BySireLine);
}
BENCHMARK(BM_SixGenerationPage)->Unit(benchmark::kMillisecond);

}  // namespace
