// What the evaluation sheet gathers when it is given a horse: the
// birth-year gate (with its notice), the official data of the horse's data
// row, the logic evaluation unless the gate withheld it, and the Dosage.
// The window does it in SetHorse; page_render and the benchmark do it the
// same way without a window.
#pragma once

#include <functional>
#include <string>

#include "database/cross_table.h"
#include "database/db_form.h"
#include "engine/rule_engine.h"
#include "platform/gui/app_settings.h"
#include "views/colours/chef_de_race_list.h"
#include "views/eval_data/official_data.h"
#include "views/eval_sheet/eval_sheet_page.h"
#include "views/frame/display_source.h"

namespace engine {
class TEvalF;
}

namespace views {

// Where the gathering reads from.
class EvalSources {
 public:
  virtual ~EvalSources() = default;
  virtual void GetHorseRecord(int id, database::HorseRecord& rec) = 0;
  virtual OfficialData ReadOfficial(int id) = 0;
  // `TEvalF::Evaluate`: 30 empty texts when the evaluation cannot run.
  virtual void Evaluate(int id, engine::ResultSlots& out) = 0;
  virtual const ChefDeRaceList& SdList() = 0;
};

// The sources for the whole run: the database through a display source,
// the evaluation driver once it exists (until then every evaluation is 30
// empty texts), and the shared chef-de-race list, which must outlive them.
class LateEvalSources final : public EvalSources {
 public:
  LateEvalSources(DisplaySource& source, const ChefDeRaceList& sdList) : source_(source), sdList_(sdList) {}
  void AttachDriver(engine::TEvalF* driver) { driver_ = driver; }

  void GetHorseRecord(int id, database::HorseRecord& rec) override { source_.GetHorseRecord(id, rec); }
  OfficialData ReadOfficial(int id) override;
  void Evaluate(int id, engine::ResultSlots& out) override;
  const ChefDeRaceList& SdList() override { return sdList_; }

 private:
  DisplaySource& source_;
  const ChefDeRaceList& sdList_;
  engine::TEvalF* driver_ = nullptr;
};

// The gate's notice, shown modally; it may change the working
// `SkipBirthYearWarning`.
using WarnBirthYear = std::function<void(const std::string& message)>;

// The sheet's data for horse id, its record rec and its cross analysis
// (its pedigree built last, so the evaluation runs on it): restriction is
// `BirthYearRestriction`; warn is called for a withheld horse unless
// skipWarning (the working `SkipBirthYearWarning` is set).
EvalSheetData GatherEvalSheet(int id, const database::HorseRecord& rec, const database::TCrossTbl* crossTbl,
                              bool restriction, bool skipWarning, EvalSources& sources, const WarnBirthYear& warn);

// The working option words the page reads: `MainField`, `SubField`, `Font`
// of `EvalDispOptions`, `ShowInfluence` of `CrossOptions`.
EvalSheetOptions EvalSheetOptionsOf(const platform::gui::AppSettings& settings);

// One drawing's inputs with the working options of settings.
EvalPage EvalSheetPageOf(const database::HorseRecord& rec, const database::TCrossTbl* crossTbl,
                         const EvalSheetData& data, const platform::gui::AppSettings& settings,
                         std::function<std::string(int id)> nameById);

}  // namespace views
