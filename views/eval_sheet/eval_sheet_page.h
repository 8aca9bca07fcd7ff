// The evaluation sheet's page (`TEvalDispF::DrawEvalSheet`), drawn on any
// canvas from a logical page of 670 × 964 units: the head band with the
// name, the evaluation title and grade, the influence circles and the
// horse's year, sex, trainer, owner and breeder; the parents box; the
// profile comment; the distance aptitude grid; and one or two evaluation
// fields (`TEvalDispF::DrawEvalField`: the ten items as a list or a radar
// graph, or the Dosage field).
//
// The page draws only from what the window gathered when it was given the
// horse (EvalSheetData) and the working options; it keeps nothing between
// calls, so the window's bitmap, the preview and paper agree.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "database/cross_table.h"
#include "database/db_form.h"
#include "engine/rule_engine.h"
#include "platform/canvas.h"
#include "views/dosage/dosage.h"
#include "views/eval_data/official_data.h"

namespace views {

inline constexpr int kEvalSheetWidth = 670;
inline constexpr int kEvalSheetHeight = 964;

// What the window gathers for the horse it shows besides its record and
// cross analysis: the official data (`Turf`, `Dirt`, `Official`), the
// logic evaluation, whether the birth-year gate withheld it, and the
// Dosage.
struct EvalSheetData : OfficialData {
  engine::ResultSlots Logic;
  std::uint8_t Blocked = 0;
  DosageResult Dosage;
};

// The working option words the page reads: `MainField`, `SubField` and
// `Font` of `EvalDispOptions`, `ShowInfluence` of `CrossOptions`.
struct EvalSheetOptions {
  std::int32_t MainField = 1;
  std::int32_t SubField = 0;
  std::int32_t Font = 1;
  std::int32_t ShowInfluence = 1;
};

// Everything one drawing reads.
struct EvalPage {
  const database::HorseRecord& HorseRec;
  // The horse's cross analysis; null draws no parents, no logic influence
  // circles and 0 main cross kinds.
  const database::TCrossTbl* CrossTbl;
  const EvalSheetData& Data;
  EvalSheetOptions Options;
  // A horse's display name ("" for none).
  std::function<std::string(int id)> NameById;
};

// The whole sheet mapped by page (its logical size 670 × 964).
void DrawEvalSheet(platform::Canvas& canvas, const platform::PageTransform& page, const EvalPage& sheet);

enum class EvalFieldSlot { Main, Sub };
// One field: the main field by `MainField` (0 official list, 1 official
// graph, 2 logic list, 3 logic graph, 4 Dosage) across the whole width or,
// beside a sub field, the left half; the sub field by `SubField` (1
// official list, 2 official graph, 3 logic list, 4 logic graph) in the
// right half, never beside the Dosage field.
void DrawEvalField(platform::Canvas& canvas, const platform::PageTransform& page, const EvalPage& sheet,
                   EvalFieldSlot which);

// The colour of the Dosage field's metre scale at cell s (50s m to 50s +
// 50 m): Sp below 1400 m, then each category fading into the next over
// 400 m, Cl towards Lo from 2600 m with a jump at 2750 m, Lo alone from
// 3000 m; each byte mixed separately and truncated.
platform::Colour DosageScaleColour(int s);

}  // namespace views
