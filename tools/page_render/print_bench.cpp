// Speed and memory of printing, from the print command (the preview's print
// button, its dialog answered at once) to the PDF file renamed into place:
// a nine-generation pedigree page of a horse rich in crosses, and a
// pick-up list of ten pages whose rows are evaluated afresh, drawn on the
// printer at its own resolution through the same page kinds page_render
// prints.
//
// Each benchmark reports the peak resident memory while it printed
// ("peak_MB", the high-water mark reset before the first print) and how
// far that rose above what the process held before ("rise_MB").
//
// The sample folder is MAREBOOK_SAMPLE_DIR when set (made beforehand with
// marebook-sample-data), else a sample of MAREBOOK_SAMPLE_HORSES horses
// (default 300000) generated for the run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "database/db_form.h"
#include "database/testdata/richest_horse.h"
#include "platform/gui/app_settings.h"
#include "platform/gui/print_dialog.h"
#include "platform/gui/printer.h"
#include "platform/gui/test_application.h"
#include "platform/message_text.h"
#include "platform/text.h"
#include "sample/data/benchmark_sample.h"
#include "tools/page_render/page_kinds.h"
#include "views/print/print_preview_model.h"

namespace {

namespace fs = std::filesystem;

class QuietMessages final : public database::DbNotifier {
 public:
  void ShowMessage(const std::string& text) override { std::cerr << platform::MessageToUtf8(text) << '\n'; }
};

struct Sample {
  sample_data::BenchmarkSample folder{"marebook_print_bench"};
  QuietMessages messages;
  std::unique_ptr<database::TDbF> db;
  platform::gui::AppSettings settings;
  int richest = 0;       // the youngest horses' one with the most cross occurrences
  std::vector<int> ids;  // the pick-up list's hundred horses: ten pages

  Sample() {
    db = std::make_unique<database::TDbF>(folder.Folder(), messages);
    settings.SetStartupValues();
    const auto [id, most] = database::testing::RichestOfYoungest(*db, 300);
    richest = id;
    std::vector<int> all;
    db->GetAllIds(all, false);
    // A hundred horses of the last two thousand, each evaluated on its row.
    for (std::size_t i = all.size() > 2000 ? all.size() - 2000 : 0; i < all.size() && ids.size() < 100; i += 20)
      ids.push_back(all[i]);
    std::cerr << "horse " << richest << ": " << most << " cross occurrences\n";
  }
};

Sample& TheSample() {
  static Sample sample;
  return sample;
}

// Prints kind's page from the print command on. With fresh, each print
// gets a page made anew beforehand (untimed): nothing the page caches (the
// pick-up list's evaluations) is left from the print before.
void Print(benchmark::State& state, const char* kindName, int id, std::vector<int> ids, bool fresh) {
  platform::gui::BenchmarkApplication();
  Sample& sample = TheSample();
  const page_render::PageKind* kind = page_render::FindPageKind(kindName);
  page_render::PageContext context{*sample.db, sample.settings, sample.folder.Folder(), id, std::move(ids)};
  std::unique_ptr<page_render::RenderedPage> page = kind->make(context, *kind);
  const fs::path pdf = fs::temp_directory_path() / ("marebook_print_bench_" + std::to_string(::getpid()) + ".pdf");

  platform::gui::QtPrinter printer;
  printer.Device().setOutputFormat(QPrinter::PdfFormat);
  printer.Device().setOutputFileName(QString::fromStdString(pdf.string()));
  platform::gui::FakePrintDialog dialog;
  views::PrintPreviewModel model(sample.settings, printer, dialog);
  model.Kind = kind->kind;

  const double before = sample_data::StatusMegabytes("VmRSS");
  sample_data::ResetPeakMemory();
  for (auto _ : state) {
    if (fresh) {
      state.PauseTiming();
      page.reset();
      page = kind->make(context, *kind);
      state.ResumeTiming();
    }
    model.SetPageSource(kind->kind, &page->Source());
    model.PrintBtnClick();
    if (!fs::exists(pdf)) state.SkipWithError("the PDF file was not written");
  }
  const double peak = sample_data::StatusMegabytes("VmHWM");
  state.counters["peak_MB"] = peak;
  state.counters["rise_MB"] = peak - before;
  state.counters["file_kB"] = static_cast<double>(fs::file_size(pdf)) / 1024.0;
  std::error_code ignored;
  fs::remove(pdf, ignored);
}

void BM_PrintNineGenerationPageToPdf(benchmark::State& state) {
  Print(state, "pedigree9", TheSample().richest, {}, false);
}
BENCHMARK(BM_PrintNineGenerationPageToPdf)->Unit(benchmark::kMillisecond);

void BM_PrintTenPagePickUpListToPdf(benchmark::State& state) {
  Print(state, "pick-up", 0, TheSample().ids, true);
}
BENCHMARK(BM_PrintTenPagePickUpListToPdf)->Unit(benchmark::kMillisecond);

}  // namespace
