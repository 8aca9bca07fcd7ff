// The birth-year gate (see birth_year_gate.h).
#include "views/eval_sheet/birth_year_gate.h"

#include "database/horse_id.h"
#include "platform/text.h"
#include "views/eval_data/eval_texts.h"

namespace views {
namespace {

const std::string kHorseTooOld = platform::Sjis("生年が1990年未満の馬のﾛｼﾞｯｸＶ理論評価は、出来ません。");
const std::string kParentsTooOld = platform::Sjis("父母の生年が1970年未満の場合は評価できません。");

}  // namespace

GateResult ApplyBirthYearGate(bool restriction, int id, const database::HorseRecord& rec,
                              const database::TCrossTbl* crossTbl, const RecordOf& recordOf) {
  if (!restriction) return {};
  if (id < database::VirtualIdBase) {
    if (BirthYearOf(rec) < kRestrictedBornBefore) return {true, kHorseTooOld};
    return {};
  }
  // A planned mating has no year of its own: its sire's, then its dam's.
  for (int position : {0, 1}) {
    database::HorseRecord parent;
    const int parentId = crossTbl != nullptr ? crossTbl->Ancestors[1][position] : database::NoHorseId;
    recordOf(parentId, parent);
    if (BirthYearOf(parent) < kRestrictedParentsBornBefore) return {true, kParentsTooOld};
  }
  return {};
}

}  // namespace views
