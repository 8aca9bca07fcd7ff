// Every word of the four option blocks at start-up and after
// "初期設定に戻す", and the first run's settings built from them.
#include "platform/gui/option_words.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "platform/gui/app_settings.h"

namespace platform::gui {
namespace {

// One word's value at start-up and after "初期設定に戻す".
struct Expected {
  std::int32_t startup;
  std::int32_t reset;
};

// The named words, written out from the blocks' tables rather than from the
// code; every other word of the 80 is reserved and expected to be 1 / 1.
const std::map<std::pair<OptionBlockKind, int>, Expected>& NamedWords() {
  using K = OptionBlockKind;
  // Built on the first call and kept for later calls. The key pairs the block with the word index,
  // so the same index in two blocks stays apart. The entries that differ between the two sets are
  // CrossTbl ColourCells {1,0}, EvalDisp MainField {1,2}, SubField {0,4} and SkipBirthYearWarning
  // {1,0}, and PickUp ShownEvaluation {1,0}.
  static const std::map<std::pair<OptionBlockKind, int>, Expected> words = {
      {{K::Cross, CrossOptionWord::Generations}, {1, 1}},
      {{K::Cross, CrossOptionWord::Font}, {1, 1}},
      {{K::Cross, CrossOptionWord::ShowCrossMarks}, {1, 1}},
      {{K::Cross, CrossOptionWord::ShowShiftMarks}, {1, 1}},
      {{K::Cross, CrossOptionWord::ShowInfluence}, {1, 1}},
      {{K::Cross, CrossOptionWord::ShowCrossCount}, {1, 1}},
      {{K::Cross, CrossOptionWord::ShowBirthYear}, {1, 1}},
      {{K::Cross, CrossOptionWord::ColourCells}, {1, 1}},
      {{K::Cross, CrossOptionWord::ColourBasis}, {0, 0}},
      {{K::Cross, CrossOptionWord::ChosenMark}, {0, 0}},
      {{K::Cross, CrossOptionWord::ColourScheme}, {0, 0}},
      {{K::CrossTbl, CrossTblOptionWord::Blocks}, {0, 0}},
      {{K::CrossTbl, CrossTblOptionWord::Font}, {1, 1}},
      {{K::CrossTbl, CrossTblOptionWord::ShowTotal}, {1, 1}},
      {{K::CrossTbl, CrossTblOptionWord::ColourCells}, {1, 0}},
      {{K::CrossTbl, CrossTblOptionWord::ColourBasis}, {0, 0}},
      {{K::CrossTbl, CrossTblOptionWord::ChosenMark}, {0, 0}},
      {{K::CrossTbl, CrossTblOptionWord::ColourScheme}, {0, 0}},
      {{K::EvalDisp, EvalDispOptionWord::MainField}, {1, 2}},
      {{K::EvalDisp, EvalDispOptionWord::SubField}, {0, 4}},
      {{K::EvalDisp, EvalDispOptionWord::Font}, {1, 1}},
      {{K::EvalDisp, EvalDispOptionWord::SkipBirthYearWarning}, {1, 0}},
      {{K::PickUp, PickUpOptionWord::ShownEvaluation}, {1, 0}},
      {{K::PickUp, PickUpOptionWord::Font}, {1, 1}},
  };
  return words;
}

// In OptionBlockKind order, so StartupWords and ResetWords are asked for each of the four blocks.
constexpr OptionBlockKind kKinds[] = {OptionBlockKind::Cross, OptionBlockKind::CrossTbl, OptionBlockKind::EvalDisp,
                                      OptionBlockKind::PickUp};

// Checks all 4 × 20 = 80 words of both sets against the written-out table.
TEST(OptionWords, EveryWordOfEveryBlockStartsAndResetsToItsValue) {
  for (OptionBlockKind kind : kKinds) {
    const OptionWords startup = StartupWords(kind);
    const OptionWords reset = ResetWords(kind);
    for (int word = 0; word < kOptionWordCount; ++word) {
      const auto named = NamedWords().find({kind, word});
      // A word with no entry is reserved and must read 1 in both sets. For example, Cross words 11
      // to 19 and EvalDisp words 4 to 19 are reserved.
      const Expected expected = named == NamedWords().end() ? Expected{1, 1} : named->second;
      // Tags each failure with the block's number and the word's index. For example, "block 2 word
      // 1" is EvalDisp's SubField.
      SCOPED_TRACE(::testing::Message() << "block " << static_cast<int>(kind) << " word " << word);
      EXPECT_EQ(startup[static_cast<std::size_t>(word)], expected.startup);
      EXPECT_EQ(reset[static_cast<std::size_t>(word)], expected.reset);
    }
  }
}

// After SetStartupValues, both the Working and the Saved copy of every block hold the start-up
// set, not the reset set.
TEST(OptionWords, AFirstRunHasTheStartupValuesInBothCopiesOfEveryBlock) {
  AppSettings settings;
  settings.SetStartupValues();
  for (OptionBlockKind kind : kKinds) {
    EXPECT_EQ(OptionBlockOf(settings, kind).Working, StartupWords(kind));
    EXPECT_EQ(OptionBlockOf(settings, kind).Saved, StartupWords(kind));
  }
  // The addresses must match: OptionBlockOf returns the settings' own member for each kind, not a
  // copy, and each kind maps to its own member.
  EXPECT_EQ(&OptionBlockOf(settings, OptionBlockKind::Cross), &settings.CrossOptions);
  EXPECT_EQ(&OptionBlockOf(settings, OptionBlockKind::CrossTbl), &settings.CrossTblOptions);
  EXPECT_EQ(&OptionBlockOf(settings, OptionBlockKind::EvalDisp), &settings.EvalDispOptions);
  EXPECT_EQ(&OptionBlockOf(settings, OptionBlockKind::PickUp), &settings.PickUpOptions);
}

}  // namespace
}  // namespace platform::gui
