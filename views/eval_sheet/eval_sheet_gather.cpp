// Gathering a horse's sheet (see eval_sheet_gather.h).
#include "views/eval_sheet/eval_sheet_gather.h"

#include "engine/eval_driver.h"
#include "views/eval_sheet/birth_year_gate.h"

namespace views {

// With no database behind the display source, the horse gets a default-built OfficialData instead
// of a read.
OfficialData LateEvalSources::ReadOfficial(int id) {
  const database::TDbF* db = source_.Database();
  return db != nullptr ? ReadOfficialData(*db, id) : OfficialData{};
}

// Clearing first means that, before a driver is attached, the caller gets empty slots rather than
// the previous horse's results.
void LateEvalSources::Evaluate(int id, engine::ResultSlots& out) {
  out = {};
  if (driver_ != nullptr) driver_->Evaluate(id, out);
}

EvalSheetData GatherEvalSheet(int id, const database::HorseRecord& rec, const database::TCrossTbl* crossTbl,
                              bool restriction, bool skipWarning, EvalSources& sources, const WarnBirthYear& warn) {
  EvalSheetData data;
  // The gate reads parents' records through the sources, so a fake source decides the birth years
  // it sees.
  const GateResult gate = ApplyBirthYearGate(restriction, id, rec, crossTbl,
                                             [&](int parent, database::HorseRecord& out) {
                                               sources.GetHorseRecord(parent, out);
                                             });
  data.Blocked = gate.Blocked ? 1 : 0;
  // The notice is shown only for a blocked horse, only when the working SkipBirthYearWarning is
  // unset and only if a callback was given.
  if (gate.Blocked && !skipWarning && warn) warn(gate.Message);

  // Assigning through the OfficialData base overwrites just that part, leaving Blocked, Logic and
  // Dosage alone.
  static_cast<OfficialData&>(data) = sources.ReadOfficial(id);

  // A withheld horse's Logic stays as default-built, equal to empty ResultSlots, and the driver is
  // never called.
  if (!gate.Blocked) sources.Evaluate(id, data.Logic);
  // The Dosage is the pedigree's own, shown whatever the gate decided.
  if (crossTbl != nullptr) data.Dosage = ComputeDosage(*crossTbl, sources.SdList());
  return data;
}

EvalSheetOptions EvalSheetOptionsOf(const platform::gui::AppSettings& settings) {
  using platform::gui::CrossOptionWord;
  using platform::gui::EvalDispOptionWord;
  const auto& words = settings.EvalDispOptions.Working;
  // The brace order must follow EvalSheetOptions' member order: main field, sub field, font, then
  // influence.
  return {words[EvalDispOptionWord::MainField], words[EvalDispOptionWord::SubField], words[EvalDispOptionWord::Font],
          settings.CrossOptions.Working[CrossOptionWord::ShowInfluence]};
}

EvalPage EvalSheetPageOf(const database::HorseRecord& rec, const database::TCrossTbl* crossTbl,
                         const EvalSheetData& data, const platform::gui::AppSettings& settings,
                         std::function<std::string(int id)> nameById) {
  return {rec, crossTbl, data, EvalSheetOptionsOf(settings), std::move(nameById)};
}

}  // namespace views
