// The commands of the main window's buttons, menus and tool buttons, free
// of widgets: showing the selected horse or a planned mating in the
// pedigree table, the cross-horse table or the evaluation sheet (with the
// letter key that lifts `BirthYearRestriction`), adding horses to the
// pick-up list, registering, changing and deleting the user's horses, the
// printer setup and opening a pick-up list file.
//
// The commands reach the database, the evaluation driver, the dialogs and
// the other windows only through the small interfaces below, in the order
// each command needs; the program hands in adapters over the real ones
// (command_set.h), tests hand in fakes that record the calls. A window
// that is not there (null) is skipped.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/main_model.h"
#include "app/user_horse_forms.h"
#include "platform/gui/app_settings.h"
#include "platform/gui/key_state.h"

namespace app {

// What the commands need of the database, besides the dialogs' needs.
class CommandDatabase : public UserHorseDatabase {
 public:
  virtual void BuildPedigree(int id) = 0;
  virtual int VirtualIdForPair(int sire, int dam) = 0;
  virtual std::string GetNameById(int id) = 0;
  // Children of id: shipped, then user horses, then planned matings.
  virtual void CollectOffspring(int id, std::vector<int>& out) = 0;
  virtual void DeleteUserHorse(int id) = 0;
};

// What the delete command needs of the evaluation driver.
class EvaluationResults {
 public:
  virtual ~EvaluationResults() = default;
  // Forgets a user horse's stored and cached result.
  virtual void ClearUserResult(int id) = 0;
  // Forgets these horses' cached results.
  virtual void ForgetCachedResults(const std::vector<int>& ids) = 0;
};

// The pedigree table, the cross-horse table and the evaluation sheet.
class DisplayWindow {
 public:
  virtual ~DisplayWindow() = default;
  // Makes id the horse shown. Its pedigree was built just before.
  virtual void SetHorse(int id) = 0;
  // Hides the window and shows it again: its show handler draws the page,
  // even when the window was already visible.
  virtual void ShowAgain() = 0;
  // Drops these horses from the window's history.
  virtual void ForgetHorses(const std::vector<int>& ids) = 0;
  // The user's horses in the tables changed (a registration, a change, a
  // deletion): a window on the screen takes its horse from them again and
  // redraws, so its page shows what the preview and the printer would.
  virtual void StoredHorsesChanged() = 0;
};

// The pick-up list.
class PickUpWindow {
 public:
  virtual ~PickUpWindow() = default;
  // Appends (name, id) unless the ID is listed already.
  virtual void AddPickUpEntry(const std::string& name, int id) = 0;
  virtual void Show() = 0;
  virtual void ForgetHorses(const std::vector<int>& ids) = 0;
  // The list's own open command: choose a file, read it, show the list.
  virtual void OpenBtnClick() = 0;
  // The user's horses in the tables changed: the page on the screen is
  // drawn again from them.
  virtual void StoredHorsesChanged() = 0;
};

// The main window, for the long commands.
class CommandHost {
 public:
  virtual ~CommandHost() = default;
  // The busy cursor and input block of a long operation.
  virtual void BeginBusy() = 0;
  virtual void EndBusy() = 0;
  // Shows the wait window with caption and line and lets pending events
  // through.
  virtual void BeginWait(const std::string& caption, const std::string& line) = 0;
  virtual void EndWait() = 0;
  virtual void ProcessPendingEvents() = 0;
};

// How the entry form is opened: a new horse (EditId 0, its chosen parents)
// or a change of a user horse (its record fills the form).
struct NewDataRequest {
  int EditId = 0;
  int SireId = 0;
  int DamId = 0;
  std::string Caption;
  std::string OkCaption;
  const database::HorseRecord* Record = nullptr;  // a change only
};

// The dialogs, each made, run modally and destroyed.
class UserHorseDialogs {
 public:
  virtual ~UserHorseDialogs() = default;
  // `TNewDataF`: does its own confirmation and write; whether it wrote.
  virtual bool RunNewData(const NewDataRequest& request) = 0;
  // `TDelDataAskF` and `TDelAskKasouF`: their modal results.
  virtual int RunDelDataAsk(const database::HorseRecord& rec) = 0;
  virtual int RunDelAskKasou(int horseId, const std::vector<int>& childIds) = 0;
};

// The windows made after the main window, handed in as they exist.
struct CommandWindows {
  DisplayWindow* CrossDispF = nullptr;
  DisplayWindow* CrossTblDispF = nullptr;
  DisplayWindow* EvalDispF = nullptr;
  PickUpWindow* PickUpF = nullptr;
  // Runs the printer setup dialog (captioned "プリンタの設定 - Sorrelbrooke").
  std::function<void()> PrinterSetup;
};

class MainCommands {
 public:
  MainCommands(MainModel& model, platform::gui::AppSettings& settings, CommandDatabase& db,
               EvaluationResults& evaluation, CommandHost& host, UserHorseDialogs& dialogs,
               const platform::gui::LetterKey& restrictionKey);
  MainCommands(const MainCommands&) = delete;
  MainCommands& operator=(const MainCommands&) = delete;

  CommandWindows Windows;

  // Search sheet: the selected horse (the topmost selected row).
  void DispCrossBtn1Click();
  void DispCrossTblBtn1Click();
  void DispEvalBtn1Click();
  void AddPickUpBtn1Click();
  // Planned mating sheet: slot 1's sire with slot 2's dam.
  void DispCrossBtn2Click();
  void DispCrossTblBtn2Click();
  void DispEvalBtn2Click();
  // New registration sheet.
  void AddNewDataBtnClick();
  // Registered horses sheet.
  void DispCrossBtn4Click();
  void DispEvalBtn4Click();
  void EditDataBtnClick();
  void DelDataBtnClick();
  // Menus and tool buttons.
  void PrinterSetupClick();
  void OpenMItemClick();

 private:
  void ShowIn(DisplayWindow* window, int id);
  void ShowEvaluation(int id);
  int PlannedMating();
  void TellStoredHorsesChanged();

  MainModel& model_;
  platform::gui::AppSettings& settings_;
  CommandDatabase& db_;
  EvaluationResults& evaluation_;
  CommandHost& host_;
  UserHorseDialogs& dialogs_;
  const platform::gui::LetterKey& restrictionKey_;
};

}  // namespace app
