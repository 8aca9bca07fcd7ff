// The main window's commands; see main_commands.h.
#include "app/main_commands.h"

#include <algorithm>
#include <cstdlib>

#include "database/horse_id.h"
#include "platform/gui/message_box.h"
#include "platform/text.h"

namespace app {
namespace {

using platform::Sjis;

const char* const kRestrictionLifted = "生年による評価の制限を解除します。";
const char* const kEvaluationCaption = "評価更新中...";
const char* const kEvaluationLine = "評価の更新をしています";
const char* const kNewDataButton = "新規登録";
const char* const kEditDataButton = "OK";

// Slots of the sheets.
constexpr int kSearchSlot = 0;
constexpr int kMatingSireSlot = 1;
constexpr int kMatingDamSlot = 2;
constexpr int kNewSireSlot = 3;
constexpr int kNewDamSlot = 4;
constexpr int kUserHorseSlot = 5;

// Only horses of the tables can be a new horse's parents: a planned
// mating's ID does not fit the six-digit parent column, and cut to six
// digits it would name another horse.
bool IsTableHorse(int id) { return id > database::NoHorseId && id < database::VirtualIdBase && database::IsKnownHorse(id); }

bool IsUserHorse(int id) { return id >= database::UserHorseIdBase && id < database::UnknownAncestorId; }

// The busy cursor and the wait window of an evaluation, ended on every way out.
class EvaluationWait {
 public:
  explicit EvaluationWait(CommandHost& host) : host_(host) {
    host_.BeginBusy();
    host_.BeginWait(Sjis(kEvaluationCaption), Sjis(kEvaluationLine));
  }
  ~EvaluationWait() {
    host_.EndWait();
    host_.EndBusy();
  }
  EvaluationWait(const EvaluationWait&) = delete;
  EvaluationWait& operator=(const EvaluationWait&) = delete;

 private:
  CommandHost& host_;
};

}  // namespace

MainCommands::MainCommands(MainModel& model, platform::gui::AppSettings& settings, CommandDatabase& db,
                           EvaluationResults& evaluation, CommandHost& host, UserHorseDialogs& dialogs,
                           const platform::gui::LetterKey& restrictionKey)
    : model_(model),
      settings_(settings),
      db_(db),
      evaluation_(evaluation),
      host_(host),
      dialogs_(dialogs),
      restrictionKey_(restrictionKey) {}

// The pedigree is built right before the window takes the horse: the
// window's cross analysis reads the pedigree the database built last.
void MainCommands::ShowIn(DisplayWindow* window, int id) {
  if (window == nullptr || id == 0) return;
  db_.BuildPedigree(id);
  window->SetHorse(id);
  window->ShowAgain();
}

void MainCommands::ShowEvaluation(int id) {
  if (Windows.EvalDispF == nullptr || id == 0) return;
  EvaluationWait wait(host_);
  ShowIn(Windows.EvalDispF, id);
}

int MainCommands::PlannedMating() {
  if (!model_.Commands().matingSheet) return 0;
  const int sire = model_.SelectedHorse(kMatingSireSlot);
  const int dam = model_.SelectedHorse(kMatingDamSlot);
  if (sire == 0 || dam == 0) return 0;
  return db_.VirtualIdForPair(sire, dam);
}

void MainCommands::DispCrossBtn1Click() {
  if (model_.Commands().searchSheet) ShowIn(Windows.CrossDispF, model_.SelectedHorse(kSearchSlot));
}

void MainCommands::DispCrossTblBtn1Click() {
  if (model_.Commands().searchSheet) ShowIn(Windows.CrossTblDispF, model_.SelectedHorse(kSearchSlot));
}

void MainCommands::DispEvalBtn1Click() {
  if (!model_.Commands().searchSheet) return;
  // Only this button lifts the restriction, once for the run, and says so
  // before the wait window comes up.
  if (restrictionKey_.IsHeld() && settings_.BirthYearRestriction) {
    platform::gui::ShowMessage(nullptr, platform::gui::MessageKind::Plain, Sjis(kRestrictionLifted));
    settings_.BirthYearRestriction = false;
  }
  ShowEvaluation(model_.SelectedHorse(kSearchSlot));
}

void MainCommands::AddPickUpBtn1Click() {
  if (!model_.Commands().searchSheet || Windows.PickUpF == nullptr) return;
  const SearchSlot& slot = model_.Slots[kSearchSlot];
  for (int row : slot.Selection) {  // kept ascending
    if (row < 1 || static_cast<std::size_t>(row) > slot.Results.size()) continue;
    const int id = std::abs(slot.Results[static_cast<std::size_t>(row - 1)]);
    Windows.PickUpF->AddPickUpEntry(db_.GetNameById(id), id);
  }
  Windows.PickUpF->Show();
}

void MainCommands::DispCrossBtn2Click() {
  if (Windows.CrossDispF != nullptr) ShowIn(Windows.CrossDispF, PlannedMating());
}

void MainCommands::DispCrossTblBtn2Click() {
  if (Windows.CrossTblDispF != nullptr) ShowIn(Windows.CrossTblDispF, PlannedMating());
}

void MainCommands::DispEvalBtn2Click() {
  if (Windows.EvalDispF != nullptr) ShowEvaluation(PlannedMating());
}

void MainCommands::AddNewDataBtnClick() {
  if (!model_.Commands().newDataSheet) return;
  const int sire = model_.SelectedHorse(kNewSireSlot);
  const int dam = model_.SelectedHorse(kNewDamSlot);
  if (!IsTableHorse(sire) || !IsTableHorse(dam)) return;
  NewDataRequest request;
  request.SireId = sire;
  request.DamId = dam;
  request.Caption = NewDataCaption();
  request.OkCaption = Sjis(kNewDataButton);
  // The new horse is found by a search; no grid is filled again.
  if (dialogs_.RunNewData(request)) TellStoredHorsesChanged();
}

void MainCommands::DispCrossBtn4Click() {
  if (model_.Commands().userHorseSheet) ShowIn(Windows.CrossDispF, model_.SelectedHorse(kUserHorseSlot));
}

void MainCommands::DispEvalBtn4Click() {
  if (model_.Commands().userHorseSheet) ShowEvaluation(model_.SelectedHorse(kUserHorseSlot));
}

void MainCommands::EditDataBtnClick() {
  if (!model_.Commands().userHorseSheet) return;
  const int id = model_.SelectedHorse(kUserHorseSlot);
  if (!IsUserHorse(id)) return;
  database::HorseRecord rec;
  db_.GetHorseRecord(id, rec);
  NewDataRequest request;
  request.EditId = id;
  request.Caption = EditDataCaption();
  request.OkCaption = Sjis(kEditDataButton);
  request.Record = &rec;
  const bool written = dialogs_.RunNewData(request);
  // Whatever the form's end, the grid loads its rows again.
  model_.FillResultGrid(kUserHorseSlot);
  if (written) TellStoredHorsesChanged();
}

void MainCommands::DelDataBtnClick() {
  if (!model_.Commands().userHorseSheet) return;
  const int id = model_.SelectedHorse(kUserHorseSlot);
  if (!IsUserHorse(id)) return;
  database::HorseRecord rec;
  db_.GetHorseRecord(id, rec);
  if (dialogs_.RunDelDataAsk(rec) != kAffirmative) return;
  host_.ProcessPendingEvents();
  std::vector<int> children;
  db_.CollectOffspring(id, children);
  if (!children.empty() && dialogs_.RunDelAskKasou(id, children) != kAffirmative) return;

  // The windows forget the children, whose pedigrees change, then the horse.
  std::vector<int> forgotten = children;
  forgotten.push_back(id);
  for (DisplayWindow* window : {Windows.CrossDispF, Windows.CrossTblDispF, Windows.EvalDispF}) {
    if (window != nullptr) window->ForgetHorses(forgotten);
  }
  if (Windows.PickUpF != nullptr) Windows.PickUpF->ForgetHorses(forgotten);

  // The stored results go before the rows: a program ended in between
  // leaves a whole horse whose result is made again when asked for, never
  // the stored result of a horse that is gone (a new horse may take its
  // ID). The children's results were computed with the deleted parent:
  // the cached ones go, and so do the stored ones of the user's horses,
  // which would otherwise be read back in every later run.
  evaluation_.ClearUserResult(id);
  if (!children.empty()) evaluation_.ForgetCachedResults(children);
  for (int child : children) {
    if (IsUserHorse(child)) evaluation_.ClearUserResult(child);
  }
  db_.DeleteUserHorse(id);

  for (SearchSlot& slot : model_.Slots) {
    for (int entry : {id, -id}) {
      const auto found = std::find(slot.Results.begin(), slot.Results.end(), entry);
      if (found != slot.Results.end()) slot.Results.erase(found);
    }
  }
  model_.RefreshAllGrids();
  TellStoredHorsesChanged();
}

// The windows draw names, parents and pedigrees from the tables when they
// draw, and the preview and the printer draw afresh: a page left as it was
// would show what no printout shows any more.
void MainCommands::TellStoredHorsesChanged() {
  for (DisplayWindow* window : {Windows.CrossDispF, Windows.CrossTblDispF, Windows.EvalDispF}) {
    if (window != nullptr) window->StoredHorsesChanged();
  }
  if (Windows.PickUpF != nullptr) Windows.PickUpF->StoredHorsesChanged();
}

void MainCommands::PrinterSetupClick() {
  if (Windows.PrinterSetup) Windows.PrinterSetup();
}

void MainCommands::OpenMItemClick() {
  if (Windows.PickUpF != nullptr) Windows.PickUpF->OpenBtnClick();
}

}  // namespace app
