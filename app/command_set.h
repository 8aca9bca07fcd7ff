// The main window's commands as the program runs them: adapters over the
// database form, the evaluation driver and the user-horse dialogs, the
// tracked letter key of this build, the print views' printer setup, and
// the command model they serve.
//
//   app::MainCommandSet commands(MainF, settings, *DbF, evaluation.Driver());
//   MainF.Commands = &commands.Commands();
//   commands.Commands().Windows.CrossDispF = &pedigreeWindowAdapter;
#pragma once

#include <QWidget>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_commands.h"
#include "database/db_form.h"
#include "engine/eval_driver.h"
#include "platform/gui/key_state.h"

namespace app {

class TMainF;

// The database form as the commands and dialogs see it; a registration
// first clears any stored result under the new horse's ID (see
// AddUserHorse).
class DbCommandDatabase final : public CommandDatabase {
 public:
  DbCommandDatabase(database::TDbF& db, EvaluationResults& results) : db_(db), results_(results) {}
  void GetHorseRecord(int id, database::HorseRecord& rec) override { db_.GetHorseRecord(id, rec); }
  std::string GetNameByIdString(const std::string& idText) override { return db_.GetNameByIdString(idText); }
  int AddUserHorse(int sire, int dam, const UserHorseRow& row) override;
  int UpdateUserHorse(int id, const UserHorseRow& row) override;
  std::size_t ColumnWidth(std::string_view column) override { return db_.UserColumnWidth(column); }
  void BuildPedigree(int id) override { db_.BuildPedigree(id); }
  int VirtualIdForPair(int sire, int dam) override { return db_.VirtualIdForPair(sire, dam); }
  std::string GetNameById(int id) override { return db_.GetNameById(id); }
  void CollectOffspring(int id, std::vector<int>& out) override { db_.CollectOffspring(id, out); }
  void DeleteUserHorse(int id) override { db_.DeleteUserHorse(id); }

 private:
  database::TDbF& db_;
  EvaluationResults& results_;
};

// The evaluation driver's stored and cached results.
class DriverResults final : public EvaluationResults {
 public:
  explicit DriverResults(engine::TEvalF& driver) : driver_(driver) {}
  void ClearUserResult(int id) override { driver_.ClearUserResult(id); }
  void ForgetCachedResults(const std::vector<int>& ids) override { driver_.ForgetCachedResults(ids); }

 private:
  engine::TEvalF& driver_;
};

// The dialogs of user_horse_dialogs.h, owned by the main window while they run.
class QtUserHorseDialogs final : public UserHorseDialogs {
 public:
  QtUserHorseDialogs(UserHorseDatabase& db, QWidget* owner) : db_(db), owner_(owner) {}
  bool RunNewData(const NewDataRequest& request) override;
  int RunDelDataAsk(const database::HorseRecord& rec) override;
  int RunDelAskKasou(int horseId, const std::vector<int>& childIds) override;

 private:
  UserHorseDatabase& db_;
  QWidget* owner_;
};

// The letter key that, held while the search sheet's evaluation button is
// pressed, lifts the birth-year restriction: a setting of the build.
char RestrictionLetter();

class MainCommandSet {
 public:
  MainCommandSet(TMainF& main, platform::gui::AppSettings& settings, database::TDbF& db, engine::TEvalF& driver);
  MainCommandSet(const MainCommandSet&) = delete;
  MainCommandSet& operator=(const MainCommandSet&) = delete;

  MainCommands& Commands() { return commands_; }

 private:
  DriverResults results_;
  DbCommandDatabase db_;
  QtUserHorseDialogs dialogs_;
  platform::gui::TrackedLetterKey restrictionKey_;
  MainCommands commands_;
};

}  // namespace app
