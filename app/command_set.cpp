// The commands' adapters over the real database, driver and dialogs.
#include "app/command_set.h"

#include "app/main_window.h"
#include "app/user_horse_dialogs.h"
#include "views/print/printer_setup.h"

#ifndef MAREBOOK_RESTRICTION_KEY
#define MAREBOOK_RESTRICTION_KEY "Y"
#endif

namespace app {

int DbCommandDatabase::AddUserHorse(int sire, int dam, const UserHorseRow& row) {
  // A stored result under a free ID is a deleted horse's that a program
  // ended before it was cleared (during a rebuild, say): the new horse
  // must not show it as its own.
  const int id = db_.FreeUserHorseId();
  if (id > 0) results_.ClearUserResult(id);
  return db_.AddUserHorse(sire, dam, row.name, row.trainer, row.owner, row.breeder, row.comment, row.sex,
                          row.affiliationCode, row.birthYear);
}

int DbCommandDatabase::UpdateUserHorse(int id, const UserHorseRow& row) {
  return db_.UpdateUserHorse(id, row.name, row.trainer, row.owner, row.breeder, row.comment, row.sex,
                             row.affiliationCode, row.birthYear);
}

bool QtUserHorseDialogs::RunNewData(const NewDataRequest& request) {
  TNewDataF form(db_, owner_);
  NewDataModel& model = form.Model();
  model.EditId = request.EditId;
  model.SireId = request.SireId;
  model.DamId = request.DamId;
  model.Caption = request.Caption;
  model.OkCaption = request.OkCaption;
  if (request.Record != nullptr) model.FillFrom(*request.Record);
  form.RunModal();
  return model.Written();
}

int QtUserHorseDialogs::RunDelDataAsk(const database::HorseRecord& rec) {
  TDelDataAskF ask(DelDataAskLines(rec), owner_);
  return ask.exec();
}

int QtUserHorseDialogs::RunDelAskKasou(int horseId, const std::vector<int>& childIds) {
  TDelAskKasouF ask(db_, owner_);
  ask.HorseId = horseId;
  ask.ChildIds = childIds;
  return ask.exec();
}

char RestrictionLetter() { return MAREBOOK_RESTRICTION_KEY[0]; }

MainCommandSet::MainCommandSet(TMainF& main, platform::gui::AppSettings& settings, database::TDbF& db,
                               engine::TEvalF& driver)
    : results_(driver),
      db_(db, results_),
      dialogs_(db_, &main),
      restrictionKey_(RestrictionLetter()),
      commands_(main.Model(), settings, db_, results_, main, dialogs_, restrictionKey_) {
  commands_.Windows.PrinterSetup = [&main] { views::ShowPrinterSetup(&main); };
}

}  // namespace app
