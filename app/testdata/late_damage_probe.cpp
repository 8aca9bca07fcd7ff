// late_damage_probe FOLDER ROUTE: a table cut short under the running
// program, met during real work on a real display and said by the database
// form's late error box as the program wires it (app::DbMessageBoxes, a
// call queued until the work lets events through). ROUTE is the work:
//   evaluation  the main window's evaluation command over a horse whose
//               data row was lost, under the wait window;
//   grid        the search grid's drawing of rows that were lost, after a
//               search of every horse (the rows load as they are painted);
//   rebuild     a rebuild of the stored evaluations under its progress
//               window, whose list of every horse meets the cut.
// The main window stands centred as in the program, so each box lies over
// it. While a box is open the probe checks that it is the window on top
// and painted (the screen shows its own pixels), then answers it. The late
// box must come once and name the table. Prints what was wrong and exits
// 1, or exits 0. The box tests run it on private X servers.
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/application.h"
#include "app/main_window.h"
#include "app/testdata/box_probe.h"
#include "app/testdata/probe_program.h"
#include "engine/eval_driver.h"
#include "platform/gui/message_box.h"
#include "platform/gui/owner_drawn_grid.h"
#include "platform/gui/window_placement.h"
#include "platform/text.h"
#include "platform/whole_file.h"
#include "sample/data/sample_tables.h"
#include "sample/rules/sample_rules.h"
#include "views/colours/chef_de_race_list.h"

namespace {

// Rows of a few hundred bytes, several blocks of them: half the file holds
// the first horses' rows and not the last ones'.
constexpr int kHorses = 60;

class SdListBoxes final : public views::ChefDeRaceNotifier {
 public:
  void ShowMessage(const std::string& text) override {
    platform::gui::ShowMessage(nullptr, platform::gui::MessageKind::Plain, text);
  }
};

void LayFolder(const std::filesystem::path& folder) {
  sample_data::Population population;
  for (int id = 1; id <= kHorses; ++id) {
    sample_data::Horse horse;
    horse.name = platform::Sjis("ソンショウ") + platform::IdText(id);
    horse.id = id;
    horse.year = 2000;  // not held back by the birth-year gate
    horse.sex = id % 2 == 0 ? sample_data::Sex::Female : sample_data::Sex::Male;
    population.horses.push_back(horse);
  }
  sample_data::WriteSampleFolder(folder, population, 1);
  sample_rules::WriteSampleRules(folder);
  for (const char* name : {"EVAL_DATA.dat", "EVAL_DATA2.dat"}) platform::WriteWholeFile(folder / name, "");
}

// A copy cut short on the disk while the program has it open.
void CutToHalf(const std::filesystem::path& table) {
  std::filesystem::resize_file(table, std::filesystem::file_size(table) / 2);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view route = argc == 3 ? argv[2] : "";
  if (route != "evaluation" && route != "grid" && route != "rebuild") {
    std::fputs("usage: late_damage_probe FOLDER evaluation|grid|rebuild\n", stderr);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  LayFolder(folder);
  // The parents' table is read row by row again for the rebuild's list of
  // horses; the data table for a horse's record and evaluation sheet.
  const std::filesystem::path cutTable = folder / (route == "rebuild" ? "PAR.db" : "QPDATA.db");

  app::MarebookApplication application(argc, argv);
  app::DbMessageBoxes dbMessages;
  SdListBoxes sdMessages;
  boxprobe::ProbeProgram program(folder, dbMessages, sdMessages);
  app::TMainF& main = program.main;
  platform::gui::CentreOnScreen(main);
  main.show();
  boxprobe::SettleUntilExposed(main);

  // Every box, looked at once it has been on the screen for a moment; a
  // box opened while another is looked at waits for the next tick.
  boxprobe::Findings findings;
  int lateBoxes = 0;
  std::vector<std::string> otherBoxes;
  bool looking = false;
  QTimer look;
  look.setInterval(50);
  QObject::connect(&look, &QTimer::timeout, [&] {
    platform::gui::MessageBoxWindow* box = looking ? nullptr : boxprobe::ExposedBox();
    if (box == nullptr) return;
    looking = true;
    boxprobe::Settle(400);
    findings.ExpectSeen(*box);
    const std::string text = box->Text().toStdString();
    if (text.find(cutTable.filename().string()) != std::string::npos) {
      ++lateBoxes;
    } else {
      otherBoxes.push_back(text);
    }
    box->accept();
    looking = false;
  });
  look.start();

  if (route == "evaluation") {
    CutToHalf(cutTable);
    app::SearchSlot& slot = main.Model().Slots[0];
    slot.Results = {kHorses};
    slot.Selection = {1};
    slot.SelectedRow = 1;
    main.RunCommand(&app::MainCommands::DispEvalBtn1Click);
  } else if (route == "grid") {
    // The search shows the first rows; the last ones are drawn, and so
    // read, once the grid is scrolled to them.
    main.NewFindBtnClick(0);
    boxprobe::Settle(300);
    CutToHalf(cutTable);
    main.StringGrid(0)->SetTopRow(static_cast<int>(main.Model().Slots[0].Results.size()));
  } else {
    CutToHalf(cutTable);
    platform::gui::CentreOnScreen(program.progress);
    program.progress.show();
    program.progress.Timer1Timer();
  }
  // The box may come after the work: waited for, then a while for a second.
  for (int waited = 0; (lateBoxes == 0 || looking) && waited < 10000; waited += 50) boxprobe::Settle(50);
  boxprobe::Settle(300);
  if (lateBoxes != 1) findings.Fail("the late error box came " + std::to_string(lateBoxes) + " times");
  // Besides, only the rebuild says something: once, that it stopped for the
  // damage and kept the stored evaluations.
  std::vector<std::string> expectedOthers;
  if (route == "rebuild") expectedOthers.push_back(platform::Cp932ToUtf8(engine::TEvalF::TablesDamagedNotice()));
  if (otherBoxes != expectedOthers) {
    std::string said;
    for (const std::string& text : otherBoxes) said += " \"" + text + "\"";
    findings.Fail("the boxes besides the late one were:" + (said.empty() ? std::string(" none") : said));
  }
  return findings.Report();
}
