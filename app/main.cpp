// Marebook's entry point: the command line, the display check, the
// single-instance guards, the long-lived windows in their fixed order, the
// database and the evaluation, the event loop.
#include <QApplication>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/application.h"
#include "app/command_line.h"
#include "app/command_set.h"
#include "app/dialogs.h"
#include "app/display_windows.h"
#include "app/eval_progress.h"
#include "app/find_options.h"
#include "app/late_horse_source.h"
#include "app/main_window.h"
#include "app/splash_window.h"
#include "database/db_form.h"
#include "engine/eval_driver_backend.h"
#include "platform/file_size_limit.h"
#include "platform/gui/app_settings.h"
#include "platform/gui/display_probe.h"
#include "platform/gui/fonts.h"
#include "platform/gui/folders.h"
#include "platform/gui/message_box.h"
#include "platform/gui/single_instance.h"
#include "platform/gui/toolkit_translations.h"
#include "platform/gui/wait_window.h"
#include "platform/program_folder_files.h"
#include "platform/text.h"
#include "views/colours/chef_de_race_list.h"
#include "views/cross_table/cross_table_window.h"
#include "views/eval_sheet/eval_disp_window.h"
#include "views/frame/display_source.h"
#include "views/frame/display_window.h"
#include "views/frame/mark_list.h"
#include "views/pedigree/pedigree_window.h"
#include "views/pickup/pick_up_sources.h"
#include "views/pickup/pick_up_window.h"
#include "views/print/print_preview.h"

namespace {

const char* const kInstanceName = "Sorrelbrooke Quillan";

// The chef-de-race list's message, shown once when it cannot be read.
class ChefDeRaceMessageBoxes final : public views::ChefDeRaceNotifier {
 public:
  void ShowMessage(const std::string& text) override {
    platform::gui::ShowMessage(nullptr, platform::gui::MessageKind::Plain, text);
  }
};

int Run(app::MarebookApplication& application, const std::filesystem::path& folder) {
  platform::gui::InstallFontSubstitutes();
  platform::gui::InstallToolkitTranslations();
  application.setFont(platform::gui::WindowFont(9));

  platform::gui::AppSettings settings;
  app::LateHorseSource horses;
  // The long-lived windows, in their fixed order; the splash comes first
  // and stays the window whose close ends the run.
  app::TTitleF TitleF;
  app::TMainF MainF(settings, horses, folder);
  app::TFindOptionF FindOptionF(settings, &MainF);
  // The chef-de-race list "SD_Data.csv", read on the first look-up and kept
  // for the run by every window that colours by it.
  ChefDeRaceMessageBoxes sdMessages;
  const views::ChefDeRaceList sdList(folder / views::kChefDeRaceFileName, sdMessages);
  // The pick-up list reads the database, the evaluation and the
  // chef-de-race list through this source, attached once they exist.
  views::LatePickUpSources pickUpSources;
  views::TPickUpF PickUpF(settings, pickUpSources);
  // The display windows reach the database through this source, attached
  // once the database form exists.
  views::LateDisplaySource displaySource;
  views::MarkMessageBoxes markMessages;
  const std::filesystem::path markFolder = folder / views::kMarkFolderName;
  views::TCrossTblDispF CrossTblDispF(settings, displaySource, markFolder, markMessages);
  views::TCrossDispF CrossDispF(settings, displaySource, markFolder, markMessages);
  // The pedigree window's pages and web page.
  views::PedigreeWindowPages pedigreePages(CrossDispF, settings, displaySource, sdList);
  views::ConnectCrossTable(CrossTblDispF, settings, displaySource, sdList, CrossDispF.SaveDialog1());
  views::LateEvalSources evalSources(displaySource, sdList);
  views::TEvalDispF EvalDispF(settings, displaySource, evalSources, &MainF);
  const app::DisplayWindows displayWindows = {&CrossDispF, &CrossTblDispF, &EvalDispF};
  app::ConnectHistoryClearing(FindOptionF, displayWindows);
  app::TAboutF AboutF(&MainF);
  app::TUpDateF UpDateF(app::MakerPageAddress(), &MainF);
  MainF.FindOptionF = &FindOptionF;
  MainF.AboutF = &AboutF;
  MainF.UpDateF = &UpDateF;

  std::unique_ptr<database::TDbF> DbF;
  app::DbMessageBoxes dbMessages;
  try {
    DbF = std::make_unique<database::TDbF>(folder, dbMessages);
  } catch (const database::DatabaseOpenError& error) {
    // The form has said which table failed; never run half-made.
    std::fputs(app::TablesUnusableText(error.ShownMessage(), error.what()).c_str(), stderr);
    // A table that is not there at all (a first start, a folder named
    // wrong): the terminal says how to come by tables.
    std::error_code ignored;
    if (platform::EqualsIgnoringCase(error.File().extension().string(), ".db") &&
        !std::filesystem::exists(error.File(), ignored)) {
      const bool sampleFits = platform::ProgramFolderFilesPresent(folder).empty();
      std::fputs(app::MissingTablesHint(folder, sampleFits).c_str(), stderr);
    }
    return app::kExitCouldNotStart;
  }
  horses.Attach(DbF.get());
  displaySource.Attach(DbF.get());

  platform::gui::TWaitF WaitF(platform::gui::CarriedFile(folder, "wait.avi"));
  MainF.WaitF = &WaitF;
  CrossDispF.WaitF = &WaitF;
  CrossTblDispF.WaitF = &WaitF;
  EvalDispF.WaitF = &WaitF;
  PickUpF.WaitF = &WaitF;

  // The print preview, with its margins dialog; the display windows hand
  // it their pages.
  views::TPrintPrvF PrintPrvF(settings, &MainF);
  PrintPrvF.Model().WaitF = &WaitF;
  app::ConnectPrinting(PrintPrvF, displayWindows);
  app::ConnectPrinting(PrintPrvF, PickUpF);

  app::EvalMessageBoxes evalMessages;
  engine::Evaluation evaluation(*DbF, folder, evalMessages);
  app::EvalProgressWindow progress(evaluation.Driver());
  evalSources.AttachDriver(&evaluation.Driver());
  app::MainCommandSet commands(MainF, settings, *DbF, evaluation.Driver());
  MainF.Commands = &commands.Commands();
  app::FrameWindowCommands pedigreeCommands(CrossDispF);
  app::FrameWindowCommands crossTableCommands(CrossTblDispF);
  commands.Commands().Windows.CrossDispF = &pedigreeCommands;
  commands.Commands().Windows.CrossTblDispF = &crossTableCommands;
  app::FrameWindowCommands evaluationCommands(EvalDispF);
  commands.Commands().Windows.EvalDispF = &evaluationCommands;
  views::DbPickUpSources dbPickUpSources(*DbF, evaluation.Driver(), sdList);
  pickUpSources.Attach(&dbPickUpSources);
  app::PickUpListCommands pickUpCommands(PickUpF);
  commands.Commands().Windows.PickUpF = &pickUpCommands;

  MainF.EndProgram = [&TitleF] { TitleF.close(); };
  MainF.DeferCloseWhileBusy = [&progress](std::function<void()> close) {
    return progress.DeferWhileRebuilding(std::move(close));
  };
  MainF.ReleaseRules = [&evaluation] { evaluation.Driver().ReleaseRules(); };
  TitleF.ShowMainWindow = [&MainF] { MainF.show(); };
  progress.KeepAbove(MainF, {&TitleF});
  progress.OfferRebuild();

  TitleF.show();
  application.exec();
  return app::kExitNormal;
}

}  // namespace

int main(int argc, char** argv) {
  platform::LetWritesPastTheFileSizeLimitFail();
  const app::CommandLine line = app::ParseCommandLine(argc, argv);
  if (line.help) {
    std::fputs(app::Usage().c_str(), stdout);
    return app::kExitNormal;
  }
  if (!line.error.empty()) {
    std::fputs(line.error.c_str(), stderr);
    return app::kExitWrongCommandLine;
  }
  // Without a display the toolkit would end the process with an abort.
  platform::gui::DisplayHold display;
  if (!platform::gui::WindowSystemReachable(&display)) {
    std::fputs(app::NoDisplayText().c_str(), stderr);
    return app::kExitCouldNotStart;
  }
  // Taken before this process starts the toolkit: a second copy of the
  // user's shows no window, and says on the terminal why it ends (the
  // first copy's window may be on another display).
  platform::gui::InstanceLock lock(kInstanceName);
  switch (lock.Acquire()) {
    case platform::gui::LockResult::Held:
      break;
    case platform::gui::LockResult::AlreadyHeld:
      std::fputs(app::AlreadyRunningText().c_str(), stderr);
      return app::kExitCouldNotStart;
    case platform::gui::LockResult::Error:
      std::fputs(app::LockErrorText(lock.ErrorText()).c_str(), stderr);
      return app::kExitCouldNotStart;
  }
  app::MarebookApplication application(argc, argv);
  display.Release();
  const std::filesystem::path folder = platform::gui::ProgramFolder(line.folder);
  // Another user's copy on the same tables: this user would otherwise see
  // nothing happen, so it is said in a window too. A lock that cannot be
  // made (a missing folder, say) lets the start go on to say what is wrong
  // with the folder.
  platform::gui::InstanceLock folderLock = platform::gui::FolderLock(folder);
  if (folderLock.Acquire() == platform::gui::LockResult::AlreadyHeld) {
    std::fputs(app::FolderInUseText(folder.string()).c_str(), stderr);
    platform::gui::ShowMessage(nullptr, platform::gui::MessageKind::Warning, app::FolderInUseNotice(folder));
    return app::kExitCouldNotStart;
  }
  try {
    const int code = Run(application, folder);
    // A folder the program could not use keeps no trace of the attempt.
    if (code == app::kExitCouldNotStart) folderLock.Discard();
    return code;
  } catch (const std::exception& error) {
    // Shown, then the program ends normally; the locks go with it.
    app::ShowException(error);
  }
  return app::kExitNormal;
}
