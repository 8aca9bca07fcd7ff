// The part of the program the box probes run, wired as main() wires it:
// the database form over a folder, the main window with its commands, the
// wait window, the evaluation sheet, and the evaluation with its progress
// window kept above the main window. The application object comes first,
// the probe's own.
#pragma once

#include <filesystem>

#include "app/command_set.h"
#include "app/display_windows.h"
#include "app/eval_progress.h"
#include "app/main_window.h"
#include "database/db_form.h"
#include "engine/eval_driver_backend.h"
#include "platform/gui/app_settings.h"
#include "platform/gui/wait_window.h"
#include "views/colours/chef_de_race_list.h"
#include "views/eval_sheet/eval_disp_window.h"
#include "views/eval_sheet/eval_sheet_gather.h"
#include "views/frame/display_source.h"

namespace boxprobe {

// The program's faces and a first start's settings, before any window.
struct ProbeStart {
  ProbeStart();
  platform::gui::AppSettings settings;
};

class ProbeProgram : public ProbeStart {
 public:
  // The folder's tables must open; the notifiers say the database form's
  // and the chef-de-race list's messages.
  ProbeProgram(const std::filesystem::path& folder, database::DbNotifier& dbMessages,
               views::ChefDeRaceNotifier& sdMessages);
  ProbeProgram(const ProbeProgram&) = delete;
  ProbeProgram& operator=(const ProbeProgram&) = delete;

  // Each part is made once those it needs exist.
  database::TDbF db;
  app::DbHorseSource horses;
  app::TMainF main;
  platform::gui::TWaitF wait;
  views::LateDisplaySource displaySource;
  const views::ChefDeRaceList sdList;
  views::LateEvalSources evalSources;
  views::TEvalDispF sheet;
  app::EvalMessageBoxes evalMessages;
  engine::Evaluation evaluation;
  app::EvalProgressWindow progress;
  app::MainCommandSet commands;
  app::FrameWindowCommands sheetCommands;
};

}  // namespace boxprobe
