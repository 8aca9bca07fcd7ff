// The texts an evaluation is shown with, on the evaluation sheet and the
// pick-up list: the grade and mark of a code, the mark of a distance
// aptitude code, the ten items of the theory with the slots they read, the
// nine distance columns, and a horse's birth year. Texts are CP932.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "database/db_form.h"

namespace views {

// A code "read as an integer": the whole text a decimal number (blanks
// around it allowed); none (or fallback) for any other text.
std::optional<int> CodeNumber(std::string_view code);
int CodeValue(std::string_view code, int fallback);

// Grade code 0 to 8: "", "3A", "2A", "1A", "3B", "2B", "1B", "C", "".
// Not a number counts as 0, above 8 as 8; below 0 shows nothing.
const std::string& GradeText(std::string_view code);
// Mark code 0 to 6: "", "◎", "○", "□", "△", "×", "". Not a number counts
// as 0, above 6 as 6; below 0 shows nothing.
const std::string& MarkText(std::string_view code);
// Distance aptitude code: "2" "○", "3" "□", "4" "◎"; any other text "".
const std::string& DistanceMarkText(std::string_view code);

// The grade's slot in the 30 evaluation texts.
inline constexpr int kGradeSlot = 0;

// One of the ten items ① to ⑩ of the theory: its labels and the slots of
// its mark and comment in the 30 evaluation texts. Item ⑥ has a second
// comment slot (its kind code comes first, then the comment); the graph
// shows items ① to ⑧ only.
struct EvalItem {
  std::string listLabel;   // as on the list: "①主導勢力"
  std::string graphLabel;  // on the graph: "主導勢力"; empty for ⑨ and ⑩
  int markSlot = 0;
  int commentSlot = 0;
  int secondCommentSlot = -1;  // -1 when none
};
inline constexpr int kEvalItemCount = 10;
inline constexpr int kGraphItemCount = 8;
// Item ⑥: slot 16 is its kind code, which the logic evaluation does not
// fill; the sheet shows the number of main cross kinds in its place.
inline constexpr int kKindItem = 5;
const std::array<EvalItem, kEvalItemCount>& EvalItems();

// The nine distance columns, left to right (CP932): "5F", "6～7F", "8F",
// "9F", "10F", "11F", "12F", "15F", "16F".
inline constexpr int kDistanceColumnCount = 9;
const std::array<std::string, kDistanceColumnCount>& DistanceColumnLabels();

// The birth year of a display record: the whole number at the start of
// slot 2; 0 when it is empty or does not start with a number (the record
// leaves years of 1111 and below empty).
int BirthYearOf(const database::HorseRecord& rec);

}  // namespace views
