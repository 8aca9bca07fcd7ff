// The words of the four display option blocks: where each word sits, the
// values it takes, the values a first run starts with and the values
// "初期設定に戻す" offers.
//
// A block is 20 words. The pages read the words by the names below; a word
// no name covers is reserved: 1 at start and after a reset, stored and
// reloaded with the rest, read by nobody. Start-up and reset values are two
// separate sets: they differ in CrossTblOptions' ColourCells, in
// EvalDispOptions' MainField, SubField and SkipBirthYearWarning, and in
// PickUpOptions' ShownEvaluation.
//
// Qt-free, so every page renderer can include it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/canvas.h"

namespace platform::gui {

inline constexpr int kOptionWordCount = 20;
using OptionWords = std::array<std::int32_t, kOptionWordCount>;

// The four blocks, in the order of the settings file.
enum class OptionBlockKind { Cross, CrossTbl, EvalDisp, PickUp };

// ---- words ------------------------------------------------------------

// `CrossOptions`: the pedigree table.
struct CrossOptionWord {
  enum : int {
    Generations = 0,     // GenerationsChoice
    Font = 1,            // FontChoice
    ShowCrossMarks = 2,  // 1 draw the cross-horse marks
    ShowShiftMarks = 3,  // 1 draw the generation-shift marks
    ShowInfluence = 4,   // 1 the four blocks' influence; the evaluation sheet's circles follow it too
    ShowCrossCount = 5,  // 1 the number of occurrences of each cross horse
    ShowBirthYear = 6,   // 1 the birth year under each ancestor
    ColourCells = 7,     // 1 colour the cells
    ColourBasis = 8,     // ColourBasisChoice
    ChosenMark = 9,      // cross number chosen in the mark box; kNoChosenMark (or -1) none
    ColourScheme = 10,   // index into kSchemeColours
  };
};

// `CrossTblOptions`: the cross-horse table.
struct CrossTblOptionWord {
  enum : int {
    Blocks = 0,  // BlocksChoice
    Font = 1,
    ShowTotal = 2,  // 1 the total number of cross-horse occurrences
    ColourCells = 3,
    ColourBasis = 4,
    ChosenMark = 5,
    ColourScheme = 6,
  };
};

// `EvalDispOptions`: the evaluation sheet.
struct EvalDispOptionWord {
  enum : int {
    MainField = 0,  // MainFieldChoice
    SubField = 1,   // SubFieldChoice; not drawn while MainField is DosageField
    Font = 2,
    SkipBirthYearWarning = 3,  // 1 the birth-year warning dialog is not shown
  };
};

// `PickUpOptions`: the pick-up sheet.
struct PickUpOptionWord {
  enum : int {
    ShownEvaluation = 0,  // ShownEvaluationChoice; any value but 0 is the logic evaluation
    Font = 1,
  };
};

// ---- values -----------------------------------------------------------

// Every block's Font word: any value but 0 is the Mincho face.
enum FontChoice : std::int32_t { GothicFont = 0, MinchoFont = 1 };
enum GenerationsChoice : std::int32_t { SixGenerations = 0, NineGenerations = 1 };
enum BlocksChoice : std::int32_t { FourBlocks = 0, EightBlocks = 1 };
enum ColourBasisChoice : std::int32_t { BySireLine = 0, ByChefDeRace = 1, ByChosenCross = 2 };
// The mark box's first item; a dialog's OK stores -1 when the box shows no
// item, which the pages read as none too.
inline constexpr std::int32_t kNoChosenMark = 0;
// Highlight colour of each ColourScheme value, as 0x00BBGGRR (red in the
// low byte).
inline constexpr std::array<Colour, 3> kSchemeColours = {0xCCCCFF, 0xFFECCE, 0xCCFFFF};
// The highlight colour a page paints for a ColourScheme word: any value
// but 0 and 1 (a settings file may hold one) gives the third.
constexpr Colour SchemeColour(std::int32_t scheme) {
  return kSchemeColours[scheme == 0 || scheme == 1 ? static_cast<std::size_t>(scheme) : 2];
}
enum MainFieldChoice : std::int32_t {
  OfficialListField = 0,
  OfficialGraphField = 1,
  LogicListField = 2,
  LogicGraphField = 3,
  DosageField = 4,
};
enum SubFieldChoice : std::int32_t {
  NoSubField = 0,
  OfficialListSubField = 1,
  OfficialGraphSubField = 2,
  LogicListSubField = 3,
  LogicGraphSubField = 4,
};
enum ShownEvaluationChoice : std::int32_t { OfficialEvaluation = 0, LogicEvaluation = 1 };

// ---- start-up and reset values ----------------------------------------

namespace option_words_detail {
constexpr OptionWords AllOnes() {
  OptionWords words{};
  for (auto& word : words) word = 1;
  return words;
}
}  // namespace option_words_detail

constexpr OptionWords StartupCrossOptions() {
  OptionWords words = option_words_detail::AllOnes();
  words[CrossOptionWord::ColourBasis] = BySireLine;
  words[CrossOptionWord::ChosenMark] = kNoChosenMark;
  words[CrossOptionWord::ColourScheme] = 0;
  return words;
}
// The pedigree table resets to its start-up values.
constexpr OptionWords ResetCrossOptions() { return StartupCrossOptions(); }

constexpr OptionWords StartupCrossTblOptions() {
  OptionWords words = option_words_detail::AllOnes();
  words[CrossTblOptionWord::Blocks] = FourBlocks;
  words[CrossTblOptionWord::ColourBasis] = BySireLine;
  words[CrossTblOptionWord::ChosenMark] = kNoChosenMark;
  words[CrossTblOptionWord::ColourScheme] = 0;
  return words;
}
constexpr OptionWords ResetCrossTblOptions() {
  OptionWords words = StartupCrossTblOptions();
  words[CrossTblOptionWord::ColourCells] = 0;  // starts coloured, resets to plain
  return words;
}

constexpr OptionWords StartupEvalDispOptions() {
  OptionWords words = option_words_detail::AllOnes();
  words[EvalDispOptionWord::MainField] = OfficialGraphField;
  words[EvalDispOptionWord::SubField] = NoSubField;
  words[EvalDispOptionWord::SkipBirthYearWarning] = 1;
  return words;
}
constexpr OptionWords ResetEvalDispOptions() {
  OptionWords words = option_words_detail::AllOnes();
  words[EvalDispOptionWord::MainField] = LogicListField;
  words[EvalDispOptionWord::SubField] = LogicGraphSubField;
  words[EvalDispOptionWord::SkipBirthYearWarning] = 0;
  return words;
}

constexpr OptionWords StartupPickUpOptions() {
  OptionWords words = option_words_detail::AllOnes();
  words[PickUpOptionWord::ShownEvaluation] = LogicEvaluation;
  return words;
}
constexpr OptionWords ResetPickUpOptions() {
  OptionWords words = StartupPickUpOptions();
  words[PickUpOptionWord::ShownEvaluation] = OfficialEvaluation;
  return words;
}

// By block, in the order of OptionBlockKind.
constexpr OptionWords StartupWords(OptionBlockKind kind) {
  constexpr std::array<OptionWords, 4> words = {StartupCrossOptions(), StartupCrossTblOptions(),
                                                StartupEvalDispOptions(), StartupPickUpOptions()};
  return words[static_cast<std::size_t>(kind)];
}
constexpr OptionWords ResetWords(OptionBlockKind kind) {
  constexpr std::array<OptionWords, 4> words = {ResetCrossOptions(), ResetCrossTblOptions(), ResetEvalDispOptions(),
                                                ResetPickUpOptions()};
  return words[static_cast<std::size_t>(kind)];
}

}  // namespace platform::gui
