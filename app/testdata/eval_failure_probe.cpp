// eval_failure_probe FOLDER: the main window's evaluation command on a
// real display, over a database whose stored evaluations cannot be opened,
// wired as the program wires it (the wait window, the evaluation sheet,
// the driver with its message boxes). While the driver's box is open it
// checks that the box is the window on top, whole on the screen where the
// wait window stood, and answers it; then that the wait window did not come
// back once the command had ended. Prints what was wrong and exits 1, or
// exits 0. The evaluation test runs it on private X servers.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/main_window.h"
#include "app/testdata/box_probe.h"
#include "app/testdata/probe_program.h"
#include "database/db_form.h"
#include "platform/gui/message_box.h"
#include "platform/gui/wait_window.h"
#include "platform/text.h"
#include "sample/data/sample_tables.h"
#include "views/colours/chef_de_race_list.h"

namespace {

constexpr int kHorse = 10;

class Boxes final : public database::DbNotifier, public views::ChefDeRaceNotifier {
 public:
  void ShowMessage(const std::string& text) override {
    platform::gui::ShowMessage(nullptr, platform::gui::MessageKind::Plain, text);
  }
  void ShowErrorLater(const std::string& text) override { ShowMessage(text); }
  void Beep() override {}
};

class ShowCounter final : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    count += event->type() == QEvent::Show;
    return false;
  }
  int count = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: eval_failure_probe FOLDER\n", stderr);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  sample_data::Population population;
  sample_data::Horse horse;
  horse.name = platform::Sjis("ヒョウカウマ");
  horse.id = kHorse;
  horse.year = 2000;  // not held back by the birth-year gate
  population.horses = {horse};
  sample_data::WriteSampleFolder(folder, population, 1);
  // No "EVAL_DATA.dat": the driver cannot open its stored evaluations.

  QApplication application(argc, argv);
  Boxes boxes;
  boxprobe::ProbeProgram program(folder, boxes, boxes);
  app::TMainF& main = program.main;
  platform::gui::TWaitF& wait = program.wait;
  main.show();
  boxprobe::Settle(500);

  // The box, looked at once it has been on the screen for a moment.
  boxprobe::Findings findings;
  ShowCounter waitShows;
  wait.installEventFilter(&waitShows);
  int boxes_seen = 0;
  QTimer look;
  look.setInterval(50);
  QObject::connect(&look, &QTimer::timeout, [&] {
    platform::gui::MessageBoxWindow* box = boxprobe::ExposedBox();
    if (box == nullptr) return;
    look.stop();
    ++boxes_seen;
    boxprobe::Settle(700);
    if (box->Text() != QStringLiteral("評価ﾃﾞｰﾀﾌｧｲﾙ EVAL_DATA.dat が開けません。"))
      findings.Fail("another box: " + box->Text().toStdString());
    if (waitShows.count == 0) findings.Fail("the wait window never showed");
    if (!wait.geometry().intersects(box->geometry())) findings.Fail("the box does not lie where the wait window stood");
    if (wait.isVisible()) findings.Fail("the wait window shows while the box is open");
    findings.ExpectSeen(*box);
    box->accept();
  });
  look.start();

  main.Model().Slots[0].Results = {kHorse};
  main.Model().Slots[0].Selection = {1};
  main.Model().Slots[0].SelectedRow = 1;
  main.RunCommand(&app::MainCommands::DispEvalBtn1Click);
  boxprobe::Settle(300);
  if (boxes_seen != 1) findings.Fail("the driver's box did not show");
  if (wait.isVisible() || waitShows.count != 1) findings.Fail("the wait window came back after the command had ended");
  if (!program.sheet.isVisible()) findings.Fail("the evaluation sheet did not show");
  return findings.Report();
}
