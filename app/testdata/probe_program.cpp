// The probes' program; see probe_program.h.
#include "app/testdata/probe_program.h"

#include <QApplication>

#include "platform/gui/folders.h"
#include "platform/gui/fonts.h"

namespace boxprobe {

// ProbeStart is the base class, so the fonts and the start-up settings are in place before any
// member window is constructed.
ProbeStart::ProbeStart() {
  platform::gui::InstallFontSubstitutes();
  QApplication::setFont(platform::gui::WindowFont(9));
  settings.SetStartupValues();
}

// Members are built in their declaration order, so each argument here refers to a member that
// already exists.
ProbeProgram::ProbeProgram(const std::filesystem::path& folder, database::DbNotifier& dbMessages,
                           views::ChefDeRaceNotifier& sdMessages)
    : db(folder, dbMessages),
      horses(db),
      main(settings, horses, folder),
      wait(platform::gui::CarriedFile(folder, "wait.avi")),
      sdList(folder / views::kChefDeRaceFileName, sdMessages),
      evalSources(displaySource, sdList),
      sheet(settings, displaySource, evalSources, &main),
      evaluation(db, folder, evalMessages),
      progress(evaluation.Driver()),
      commands(main, settings, db, evaluation.Driver()),
      sheetCommands(sheet) {
  // The cross-links are set only after every member is constructed: the shared wait window, the
  // late sources' backends, the command tables, and the progress window kept above the main
  // window.
  main.WaitF = &wait;
  sheet.WaitF = &wait;
  displaySource.Attach(&db);
  evalSources.AttachDriver(&evaluation.Driver());
  main.Commands = &commands.Commands();
  commands.Commands().Windows.EvalDispF = &sheetCommands;
  progress.KeepAbove(main, {});
}

}  // namespace boxprobe
