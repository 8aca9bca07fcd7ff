// The option dialogs' logic without widgets: which copy each button
// writes, the reset values and the cross-horse table's saved reset, the
// colour enabling, the evaluation dialog's coupling, words no button
// shows, and a restart that keeps only what was saved.
#include "views/options/option_dialog_model.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace views {
namespace {

using platform::gui::AppSettings;
using platform::gui::CrossOptionWord;
using platform::gui::CrossTblOptionWord;
using platform::gui::EvalDispOptionWord;
using platform::gui::OptionBlockKind;
using platform::gui::OptionBlockOf;
using platform::gui::OptionWords;
using platform::gui::PickUpOptionWord;

// The four dialog kinds, in the order each loop over every dialog visits them.
constexpr OptionBlockKind kKinds[] = {OptionBlockKind::Cross, OptionBlockKind::CrossTbl, OptionBlockKind::EvalDisp,
                                      OptionBlockKind::PickUp};

// Settings as a first start leaves them. The tests below rely on both the working and the saved
// copies then holding the start-up values, for example StartupCrossOptions and
// StartupEvalDispOptions.
AppSettings FirstRun() {
  AppSettings settings;
  settings.SetStartupValues();
  return settings;
}

// Words unlike both the start-up and the reset values: every named word
// at a value one of its buttons shows, reserved words 7.
OptionWords Unusual(OptionBlockKind kind) {
  // Every word starts at 7, so a reserved word no control writes can still be told apart after a
  // button has written the block.
  OptionWords words{};
  words.fill(7);
  switch (kind) {
    case OptionBlockKind::Cross:
      // This assumes the cross dialog's named words run without a gap from Generations to
      // ColourScheme; each is set to 0, then basis and scheme are raised to 2.
      for (int w = CrossOptionWord::Generations; w <= CrossOptionWord::ColourScheme; ++w) {
        words[static_cast<std::size_t>(w)] = 0;
      }
      words[CrossOptionWord::ColourBasis] = 2;
      words[CrossOptionWord::ColourScheme] = 2;
      break;
    case OptionBlockKind::CrossTbl:
      for (int w = CrossTblOptionWord::Blocks; w <= CrossTblOptionWord::ColourScheme; ++w) {
        words[static_cast<std::size_t>(w)] = 0;
      }
      words[CrossTblOptionWord::Blocks] = 1;
      words[CrossTblOptionWord::ColourCells] = 1;
      words[CrossTblOptionWord::ColourBasis] = 1;
      words[CrossTblOptionWord::ColourScheme] = 1;
      break;
    case OptionBlockKind::EvalDisp:
      words[EvalDispOptionWord::MainField] = 3;
      words[EvalDispOptionWord::SubField] = 2;
      words[EvalDispOptionWord::Font] = 0;
      words[EvalDispOptionWord::SkipBirthYearWarning] = 1;
      break;
    case OptionBlockKind::PickUp:
      words[PickUpOptionWord::ShownEvaluation] = 0;
      words[PickUpOptionWord::Font] = 0;
      break;
  }
  return words;
}

// The named words lead each block.
int NamedWordCount(OptionBlockKind kind) {
  // This gives the count of leading words the dialog's controls write: the index of the block's
  // last named word plus one. PickUp leaves the switch and takes the shared final return.
  switch (kind) {
    case OptionBlockKind::Cross:
      return CrossOptionWord::ColourScheme + 1;
    case OptionBlockKind::CrossTbl:
      return CrossTblOptionWord::ColourScheme + 1;
    case OptionBlockKind::EvalDisp:
      return EvalDispOptionWord::SkipBirthYearWarning + 1;
    case OptionBlockKind::PickUp:
      break;
  }
  return PickUpOptionWord::Font + 1;
}

// What the controls would write, read without touching the settings.
OptionWords Shown(OptionDialogModel& model, AppSettings& settings) {
  // OK is the only way to read what the controls hold, and it writes into the working copy. The
  // copy is kept and put back, so the settings end as they began.
  auto& block = OptionBlockOf(settings, model.Kind());
  const OptionWords kept = block.Working;
  model.OKBtnClick();
  const OptionWords shown = block.Working;
  block.Working = kept;
  return shown;
}

TEST(OptionDialogs, ResetShowsTheResetValuesAndCancelKeepsThemOnlyInTheCrossTableSavedCopy) {
  for (OptionBlockKind kind : kKinds) {
    SCOPED_TRACE(static_cast<int>(kind));
    AppSettings settings = FirstRun();
    auto& block = OptionBlockOf(settings, kind);
    block.Working = Unusual(kind);
    block.Saved = Unusual(kind);
    // Word 19, the last of the 20, differs in the saved copy alone. The cross-horse table check
    // then proves its reset replaced the whole saved copy, not only the named words.
    block.Saved[19] = 5;
    const OptionWords savedBefore = block.Saved;

    OptionDialogModel model(settings, kind);
    model.FormShow();
    // The reset shows its values in the controls and then puts the working copy back as it was.
    // This is why the check on Working below still finds Unusual.
    model.ResetBtnClick();
    // The controls show the reset values; the reserved words are not
    // among the controls, so what OK would write keeps them.
    const OptionWords reset = platform::gui::ResetWords(kind);
    // Expected is the unusual words with the block's leading named words swapped for the reset
    // words. Reserved words keep their 7s because no control writes them.
    OptionWords expected = Unusual(kind);
    std::copy_n(reset.begin(), NamedWordCount(kind), expected.begin());
    EXPECT_EQ(Shown(model, settings), expected);
    // "ｷｬﾝｾﾙ" writes nothing.
    EXPECT_EQ(block.Working, Unusual(kind));
    // Only the cross-horse table dialog's reset reaches its saved copy; the other three leave it
    // as the test set it.
    if (kind == OptionBlockKind::CrossTbl) {
      EXPECT_EQ(block.Saved, reset);  // all 20 words, colouring off, reserved words 1
      EXPECT_EQ(block.Saved[CrossTblOptionWord::ColourCells], 0);
    } else {
      EXPECT_EQ(block.Saved, savedBefore);
    }
  }
}

TEST(OptionDialogs, ResetThenOkBringsTheResetValuesToTheNamedWordsOfTheWorkingCopy) {
  AppSettings settings = FirstRun();
  settings.EvalDispOptions.Working[EvalDispOptionWord::SkipBirthYearWarning] = 1;
  // Word 10 is reserved. Its 9 must survive reset and OK, since WriteControls skips words no
  // control covers.
  settings.EvalDispOptions.Working[10] = 9;
  OptionDialogModel model(settings, OptionBlockKind::EvalDisp);
  model.FormShow();
  model.ResetBtnClick();
  model.OKBtnClick();
  // The reset chooses main 2 and sub 4. The coupling row for main 2 allows values 0, 1 and 4, so
  // sub 4 stays checked rather than moving.
  EXPECT_EQ(settings.EvalDispOptions.Working[EvalDispOptionWord::MainField], 2);
  EXPECT_EQ(settings.EvalDispOptions.Working[EvalDispOptionWord::SubField], 4);
  EXPECT_EQ(settings.EvalDispOptions.Working[EvalDispOptionWord::SkipBirthYearWarning], 0);
  EXPECT_EQ(settings.EvalDispOptions.Working[10], 9);  // a reserved word no control writes
  // The evaluation dialog's reset never touches its saved copy, so it still equals the start-up
  // values FirstRun put there.
  EXPECT_EQ(settings.EvalDispOptions.Saved, platform::gui::StartupEvalDispOptions());
}

TEST(OptionDialogs, SaveWritesTheSavedCopyOnlyAndOkTheWorkingCopyOnly) {
  AppSettings settings = FirstRun();
  OptionDialogModel model(settings, OptionBlockKind::Cross);
  model.FormShow();
  model.PressRadio(1);         // six generations
  model.PressRadio(3);         // Gothic
  model.ClickCheck(2, false);  // no generation-shift marks
  model.PressRadio(9);         // second scheme
  model.SaveBtnClick();

  OptionWords expected = platform::gui::StartupCrossOptions();
  expected[CrossOptionWord::Generations] = 0;
  expected[CrossOptionWord::Font] = 0;
  expected[CrossOptionWord::ShowShiftMarks] = 0;
  expected[CrossOptionWord::ColourScheme] = 1;
  EXPECT_EQ(settings.CrossOptions.Saved, expected);
  // Save wrote the saved copy alone, so the working copy still holds the start-up values.
  EXPECT_EQ(settings.CrossOptions.Working, platform::gui::StartupCrossOptions());

  model.ClickCheck(6, false);  // colouring off: the colour controls go grey but are still written
  model.OKBtnClick();
  expected[CrossOptionWord::ColourCells] = 0;
  EXPECT_EQ(settings.CrossOptions.Working, expected);
  // OK wrote only the working copy, so the saved copy keeps colouring on, as the start-up values
  // set it.
  EXPECT_EQ(settings.CrossOptions.Saved[CrossOptionWord::ColourCells], 1);
}

TEST(OptionDialogs, AWordNoButtonShowsLeavesItsGroupUncheckedAndIsKept) {
  AppSettings settings = FirstRun();
  // Neither value matches any button's Value, so FormShow leaves both groups unchecked.
  settings.PickUpOptions.Working[PickUpOptionWord::Font] = 7;
  settings.PickUpOptions.Working[PickUpOptionWord::ShownEvaluation] = -3;
  OptionDialogModel model(settings, OptionBlockKind::PickUp);
  model.FormShow();
  for (int number = 1; number <= 4; ++number) EXPECT_FALSE(model.Radio(number).Checked) << number;
  // With no group checked, and no check boxes or mark box in this dialog, Save writes nothing. The
  // saved copy therefore stays the start-up values.
  model.SaveBtnClick();
  EXPECT_EQ(settings.PickUpOptions.Saved, platform::gui::StartupPickUpOptions());
  // Pressing 3 checks the typeface group at value 0. The evaluation group stays unchecked, so OK
  // keeps the -3.
  model.PressRadio(3);
  model.OKBtnClick();
  EXPECT_EQ(settings.PickUpOptions.Working[PickUpOptionWord::Font], 0);
  EXPECT_EQ(settings.PickUpOptions.Working[PickUpOptionWord::ShownEvaluation], -3);
}

TEST(OptionDialogs, ColourCellsEnablesTheBasisTheMarkBoxAndTheSchemes) {
  struct Case {
    OptionBlockKind kind;
    int colourCheck;
    int colourWord;
  };
  for (const Case& c : {Case{OptionBlockKind::Cross, 6, CrossOptionWord::ColourCells},
                        Case{OptionBlockKind::CrossTbl, 2, CrossTblOptionWord::ColourCells}}) {
    AppSettings settings = FirstRun();
    // Colouring is turned off before FormShow so that showing the dialog must disable the colour
    // controls at once.
    OptionBlockOf(settings, c.kind).Working[static_cast<std::size_t>(c.colourWord)] = 0;
    OptionDialogModel model(settings, c.kind);
    model.FormShow();
    auto colourControlsEnabled = [&](bool enabled) {
      for (int number = 5; number <= 10; ++number) EXPECT_EQ(model.Radio(number).Enabled, enabled) << number;
      EXPECT_EQ(model.MarkBox.Enabled, enabled);
      // Buttons 1 to 4 belong to the generations or blocks group and the typeface group. Colouring
      // never greys them out.
      for (int number = 1; number <= 4; ++number) EXPECT_TRUE(model.Radio(number).Enabled) << number;
    };
    colourControlsEnabled(false);
    model.ClickCheck(c.colourCheck, true);
    colourControlsEnabled(true);
    model.ClickCheck(c.colourCheck, false);
    colourControlsEnabled(false);
    // A radio button checks itself at the press, whatever the colouring.
    model.PressRadio(7);
    EXPECT_TRUE(model.Radio(7).Checked);
    EXPECT_FALSE(model.Radio(5).Checked);
  }
}

// The evaluation dialog's main and sub buttons, by field value.
constexpr int kMainButton[] = {1, 11, 2, 12, 3};
// Sub field value v is RadioButton 4 + v; for example, value 2 is RadioButton6.
int SubButton(int value) { return 4 + value; }

TEST(OptionDialogs, TheSecondFieldFollowsTheMainFieldAndADisallowedChoiceMoves) {
  struct Case {
    int main;
    std::array<bool, 5> enabled;
    int movesTo;  // -1 stays
  };
  // This restates the coupling table by hand, so a changed row in kCouplings shows up as a failing
  // case.
  const Case cases[] = {
      {0, {true, false, true, true, false}, 2},     {1, {true, true, false, false, true}, 1},
      {2, {true, true, false, false, true}, 4},     {3, {true, false, true, true, false}, 3},
      {4, {false, false, false, false, false}, -1},
  };
  for (const Case& c : cases) {
    for (int sub = 0; sub < 5; ++sub) {
      SCOPED_TRACE(::testing::Message() << "main " << c.main << " sub " << sub);
      AppSettings settings = FirstRun();
      settings.EvalDispOptions.Working[EvalDispOptionWord::MainField] = c.main;
      settings.EvalDispOptions.Working[EvalDispOptionWord::SubField] = sub;
      OptionDialogModel model(settings, OptionBlockKind::EvalDisp);
      model.FormShow();
      const bool allowed = c.enabled[static_cast<std::size_t>(sub)];
      // An allowed sub choice stays put, and so does any choice beside main 4, whose movesTo is
      // -1. Otherwise the choice moves. For example, main 0 with sub 1 moves to 2; main 4 with sub
      // 1 stays 1.
      const int shown = allowed || c.movesTo < 0 ? sub : c.movesTo;
      for (int value = 0; value < 5; ++value) {
        EXPECT_EQ(model.Radio(SubButton(value)).Enabled, c.enabled[static_cast<std::size_t>(value)]) << value;
        EXPECT_EQ(model.Radio(SubButton(value)).Checked, value == shown) << value;
      }
      EXPECT_TRUE(model.Radio(kMainButton[c.main]).Checked);
      model.OKBtnClick();
      // OK writes the moved value, so the coupling's correction reaches the working copy.
      EXPECT_EQ(settings.EvalDispOptions.Working[EvalDispOptionWord::SubField], shown);
    }
  }
}

TEST(OptionDialogs, PressingAMainChoiceCouplesAtOnce) {
  AppSettings settings = FirstRun();
  settings.EvalDispOptions.Working[EvalDispOptionWord::MainField] = 2;
  settings.EvalDispOptions.Working[EvalDispOptionWord::SubField] = 4;
  OptionDialogModel model(settings, OptionBlockKind::EvalDisp);
  model.FormShow();
  EXPECT_TRUE(model.Radio(SubButton(4)).Checked);

  // Main 0 disallows sub 4, so the check moves to sub 2, the row's movesTo. Main 2's button is
  // cleared because it shares the MainField word.
  model.PressRadio(kMainButton[0]);  // official list: the logic graph is not allowed beside it
  EXPECT_FALSE(model.Radio(kMainButton[2]).Checked);
  EXPECT_TRUE(model.Radio(SubButton(2)).Checked);
  EXPECT_FALSE(model.Radio(SubButton(4)).Enabled);

  model.PressRadio(kMainButton[4]);  // Dosage: every sub choice off, the checked one stays
  for (int value = 0; value < 5; ++value) EXPECT_FALSE(model.Radio(SubButton(value)).Enabled);
  EXPECT_TRUE(model.Radio(SubButton(2)).Checked);

  // The typeface buttons do not touch the fields.
  model.PressRadio(9);
  model.OKBtnClick();
  EXPECT_EQ(settings.EvalDispOptions.Working[EvalDispOptionWord::MainField], 4);
  EXPECT_EQ(settings.EvalDispOptions.Working[EvalDispOptionWord::SubField], 2);
  // Radio 9 is the typeface group's value 0, and the coupling ignored it.
  EXPECT_EQ(settings.EvalDispOptions.Working[EvalDispOptionWord::Font], 0);
}

TEST(OptionDialogs, AMainFieldNoButtonShowsLeavesEverySubChoiceOpen) {
  AppSettings settings = FirstRun();
  // A main value of 9 matches no button. ApplyCoupling finds no checked main, so it enables every
  // sub choice and moves none.
  settings.EvalDispOptions.Working[EvalDispOptionWord::MainField] = 9;
  settings.EvalDispOptions.Working[EvalDispOptionWord::SubField] = 1;
  OptionDialogModel model(settings, OptionBlockKind::EvalDisp);
  model.FormShow();
  for (int value = 0; value < 5; ++value) EXPECT_TRUE(model.Radio(SubButton(value)).Enabled);
  model.OKBtnClick();
  // No main button is checked, so WriteControls leaves the 9 as it was.
  EXPECT_EQ(settings.EvalDispOptions.Working[EvalDispOptionWord::MainField], 9);
  EXPECT_EQ(settings.EvalDispOptions.Working[EvalDispOptionWord::SubField], 1);
}

std::filesystem::path TempFolder() {
  // mkdtemp replaces the X's in place and creates the folder, so the pattern must be a writable
  // array rather than a string literal.
  char pattern[] = "/tmp/marebook-options-XXXXXX";
  return ::mkdtemp(pattern);
}

std::int32_t WordAt(const std::string& bytes, std::size_t offset) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
  // The word is read little-endian; for example, bytes 01 00 00 00 give 1. The top byte is widened
  // to unsigned before its shift, so a byte of 0x80 or more does not overflow an int.
  return static_cast<std::int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
}

TEST(OptionDialogs, ARestartKeepsWhatWasSavedAndForgetsWhatWasOnlyApplied) {
  AppSettings settings = FirstRun();
  {
    OptionDialogModel cross(settings, OptionBlockKind::Cross);
    cross.FormShow();
    cross.PressRadio(1);
    // Save and then leaving without OK: the working copy keeps nine generations while the saved
    // copy holds value 0.
    cross.SaveBtnClick();  // then "ｷｬﾝｾﾙ"
  }
  {
    OptionDialogModel table(settings, OptionBlockKind::CrossTbl);
    table.FormShow();
    // The cross-horse table's reset writes its saved copy with no further button.
    table.ResetBtnClick();  // saved at once
  }
  {
    OptionDialogModel eval(settings, OptionBlockKind::EvalDisp);
    eval.FormShow();
    eval.PressRadio(kMainButton[4]);
    // OK alone reaches the working copy only, so the file keeps the saved main field.
    eval.OKBtnClick();  // applied for this run only
  }
  {
    OptionDialogModel pickUp(settings, OptionBlockKind::PickUp);
    pickUp.FormShow();
    pickUp.PressRadio(1);
    pickUp.SaveBtnClick();
    pickUp.OKBtnClick();
  }
  EXPECT_EQ(settings.CrossOptions.Working[CrossOptionWord::Generations], 1);  // the window still draws nine

  const std::filesystem::path folder = TempFolder();
  std::string error;
  ASSERT_TRUE(platform::gui::SaveSettingsFile(settings, folder, error)) << error;
  std::ifstream in(folder / platform::gui::kSettingsFileName, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Each block sits at its own offset in the file, with four bytes per word. Only saved copies are
  // written there, for example Generations 0 and ColourCells 0.
  EXPECT_EQ(WordAt(bytes, 128 + 4 * CrossOptionWord::Generations), 0);
  EXPECT_EQ(WordAt(bytes, 208 + 4 * CrossTblOptionWord::ColourCells), 0);
  EXPECT_EQ(WordAt(bytes, 288 + 4 * EvalDispOptionWord::MainField), 1);
  EXPECT_EQ(WordAt(bytes, 384 + 4 * PickUpOptionWord::ShownEvaluation), 0);

  AppSettings restarted = FirstRun();
  // Loading gives both copies the saved words. This is why each restarted working copy must equal
  // the earlier saved copy.
  platform::gui::LoadSettingsFile(restarted, folder);
  // The folder is removed before the checks, so a failing expectation cannot leave it behind.
  std::filesystem::remove_all(folder);
  for (OptionBlockKind kind : kKinds) {
    EXPECT_EQ(OptionBlockOf(restarted, kind).Working, OptionBlockOf(settings, kind).Saved);
    EXPECT_EQ(OptionBlockOf(restarted, kind).Saved, OptionBlockOf(settings, kind).Saved);
  }
  EXPECT_EQ(restarted.CrossOptions.Working[CrossOptionWord::Generations], 0);
  // The whole working copy of the cross-horse table equals the reset values, because the reset
  // replaced its saved copy whole.
  EXPECT_EQ(restarted.CrossTblOptions.Working, platform::gui::ResetCrossTblOptions());
  EXPECT_EQ(restarted.EvalDispOptions.Working[EvalDispOptionWord::MainField], 1);
  EXPECT_EQ(restarted.PickUpOptions.Working[PickUpOptionWord::ShownEvaluation], 0);
}

}  // namespace
}  // namespace views
