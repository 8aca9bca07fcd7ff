// The option dialogs' controls, showing, buttons, colour enabling and the
// evaluation dialog's main and sub coupling.
#include "views/options/option_dialog_model.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

namespace views {
namespace {

using platform::gui::CrossOptionWord;
using platform::gui::CrossTblOptionWord;
using platform::gui::EvalDispOptionWord;
using platform::gui::OptionBlockKind;
using platform::gui::OptionWords;
using platform::gui::PickUpOptionWord;

// The colour part shared by the pedigree and cross-horse table dialogs:
// basis RadioButton5 to 7, scheme RadioButton8 to 10.
void AddColourRadios(std::vector<OptionRadio>& radios, int basisWord, int schemeWord) {
  for (int k = 0; k < 3; ++k) {
    radios.push_back({5 + k, basisWord, k, true});
    radios.push_back({8 + k, schemeWord, k, true});
  }
}

// The sub choices the evaluation dialog allows beside each main choice, and
// where a checked choice that is no longer allowed moves: the other style
// of the main choice's own evaluation.
struct Coupling {
  std::array<bool, 5> allowed;
  int movesTo;  // -1 stays
};
constexpr std::array<Coupling, 5> kCouplings = {{
    {{true, false, true, true, false}, 2},      // official list: official graph, logic list
    {{true, true, false, false, true}, 1},      // official graph: official list, logic graph
    {{true, true, false, false, true}, 4},      // logic list: official list, logic graph
    {{true, false, true, true, false}, 3},      // logic graph: official graph, logic list
    {{false, false, false, false, false}, -1},  // Dosage: no second field at all
}};

}  // namespace

OptionDialogModel::OptionDialogModel(platform::gui::AppSettings& settings, OptionBlockKind kind,
                                     const database::TCrossTbl* crossTbl, NameById nameById)
    : settings_(settings), kind_(kind), crossTbl_(crossTbl), nameById_(std::move(nameById)) {
  switch (kind) {
    case OptionBlockKind::Cross:
      Radios = {{1, CrossOptionWord::Generations, 0, true},
                {2, CrossOptionWord::Generations, 1, true},
                {3, CrossOptionWord::Font, 0, true},
                {4, CrossOptionWord::Font, 1, true}};
      AddColourRadios(Radios, CrossOptionWord::ColourBasis, CrossOptionWord::ColourScheme);
      for (int k = 1; k <= 5; ++k) Checks.push_back({k, CrossOptionWord::ShowCrossMarks + k - 1});
      Checks.push_back({6, CrossOptionWord::ColourCells});
      MarkBox.Word = CrossOptionWord::ChosenMark;
      colourCheck_ = 6;
      colourWords_ = {CrossOptionWord::ColourBasis, CrossOptionWord::ColourScheme};
      break;
    case OptionBlockKind::CrossTbl:
      Radios = {{1, CrossTblOptionWord::Blocks, 0, true},
                {2, CrossTblOptionWord::Blocks, 1, true},
                {3, CrossTblOptionWord::Font, 0, true},
                {4, CrossTblOptionWord::Font, 1, true}};
      AddColourRadios(Radios, CrossTblOptionWord::ColourBasis, CrossTblOptionWord::ColourScheme);
      Checks = {{1, CrossTblOptionWord::ShowTotal}, {2, CrossTblOptionWord::ColourCells}};
      MarkBox.Word = CrossTblOptionWord::ChosenMark;
      colourCheck_ = 2;
      colourWords_ = {CrossTblOptionWord::ColourBasis, CrossTblOptionWord::ColourScheme};
      break;
    case OptionBlockKind::EvalDisp: {
      // The main choices in the order the dialog lists them.
      constexpr std::array<int, 5> mainNumbers = {1, 11, 2, 12, 3};
      for (int k = 0; k < 5; ++k) {
        Radios.push_back({mainNumbers[static_cast<std::size_t>(k)], EvalDispOptionWord::MainField, k, true});
      }
      for (int k = 0; k < 5; ++k) Radios.push_back({4 + k, EvalDispOptionWord::SubField, k, true});
      Radios.push_back({9, EvalDispOptionWord::Font, 0, false});
      Radios.push_back({10, EvalDispOptionWord::Font, 1, false});
      Checks = {{kSkipMsgCBox, EvalDispOptionWord::SkipBirthYearWarning}};
      break;
    }
    case OptionBlockKind::PickUp:
      Radios = {{1, PickUpOptionWord::ShownEvaluation, 0, false},
                {2, PickUpOptionWord::ShownEvaluation, 1, false},
                {3, PickUpOptionWord::Font, 0, false},
                {4, PickUpOptionWord::Font, 1, false}};
      break;
  }
}

platform::gui::OptionBlock& OptionDialogModel::Block() { return platform::gui::OptionBlockOf(settings_, kind_); }

OptionRadio& OptionDialogModel::Radio(int number) {
  const auto it = std::find_if(Radios.begin(), Radios.end(), [&](const OptionRadio& r) { return r.Number == number; });
  if (it == Radios.end()) throw std::out_of_range("no such radio button");
  return *it;
}

OptionCheck& OptionDialogModel::Check(int number) {
  const auto it = std::find_if(Checks.begin(), Checks.end(), [&](const OptionCheck& c) { return c.Number == number; });
  if (it == Checks.end()) throw std::out_of_range("no such check box");
  return *it;
}

void OptionDialogModel::FormShow() {
  const OptionWords& words = Block().Working;
  for (auto& radio : Radios) radio.Checked = words[static_cast<std::size_t>(radio.Word)] == radio.Value;
  for (auto& check : Checks) check.Checked = words[static_cast<std::size_t>(check.Word)] != 0;
  if (HasMarkBox()) {
    MarkBox.Items = MarkBoxItems(crossTbl_, nameById_);
    const std::int32_t chosen = words[static_cast<std::size_t>(MarkBox.Word)];
    MarkBox.ItemIndex = chosen >= 0 && chosen < static_cast<std::int32_t>(MarkBox.Items.size()) ? chosen : -1;
  }
  ApplyColourEnabling();
  ApplyCoupling();
}

void OptionDialogModel::WriteControls(OptionWords& words) const {
  // A group whose word matched none of its buttons (a value from another
  // program's settings file) has none checked; its word is left as it is.
  for (const auto& radio : Radios) {
    if (radio.Checked) words[static_cast<std::size_t>(radio.Word)] = radio.Value;
  }
  for (const auto& check : Checks) words[static_cast<std::size_t>(check.Word)] = check.Checked ? 1 : 0;
  if (HasMarkBox()) words[static_cast<std::size_t>(MarkBox.Word)] = MarkBox.ItemIndex;
}

void OptionDialogModel::OKBtnClick() { WriteControls(Block().Working); }

void OptionDialogModel::SaveBtnClick() { WriteControls(Block().Saved); }

void OptionDialogModel::ResetBtnClick() {
  platform::gui::OptionBlock& block = Block();
  const OptionWords kept = block.Working;
  block.Working = platform::gui::ResetWords(kind_);
  if (kind_ == OptionBlockKind::CrossTbl) block.Saved = block.Working;
  FormShow();
  block.Working = kept;
}

void OptionDialogModel::PressRadio(int number) {
  OptionRadio& pressed = Radio(number);
  for (auto& radio : Radios) {
    if (radio.Word == pressed.Word) radio.Checked = radio.Number == number;
  }
  if (pressed.Word == EvalDispOptionWord::MainField || pressed.Word == EvalDispOptionWord::SubField) ApplyCoupling();
}

void OptionDialogModel::ClickCheck(int number, bool checked) {
  Check(number).Checked = checked;
  if (number == colourCheck_) ApplyColourEnabling();
}

void OptionDialogModel::ChooseMark(int index) {
  MarkBox.ItemIndex = index >= 0 && index < static_cast<int>(MarkBox.Items.size()) ? index : -1;
}

void OptionDialogModel::ApplyColourEnabling() {
  if (colourCheck_ == 0) return;
  const bool colour = Check(colourCheck_).Checked;
  for (auto& radio : Radios) {
    if (radio.Word == colourWords_[0] || radio.Word == colourWords_[1]) radio.Enabled = colour;
  }
  MarkBox.Enabled = colour;
}

void OptionDialogModel::ApplyCoupling() {
  if (kind_ != OptionBlockKind::EvalDisp) return;
  int main = -1;
  for (const auto& radio : Radios) {
    if (radio.Word == EvalDispOptionWord::MainField && radio.Checked) main = radio.Value;
  }
  std::vector<OptionRadio*> subs;
  for (auto& radio : Radios) {
    if (radio.Word == EvalDispOptionWord::SubField) subs.push_back(&radio);
  }
  if (main < 0) {
    // No main choice shown (a main field from the file outside 0 to 4):
    // nothing to tie the second field to.
    for (OptionRadio* sub : subs) sub->Enabled = true;
    return;
  }
  const Coupling& coupling = kCouplings[static_cast<std::size_t>(main)];
  bool moves = false;
  for (OptionRadio* sub : subs) {
    sub->Enabled = coupling.allowed[static_cast<std::size_t>(sub->Value)];
    if (!sub->Enabled && sub->Checked && coupling.movesTo >= 0) moves = true;
  }
  if (moves) {
    for (OptionRadio* sub : subs) sub->Checked = sub->Value == coupling.movesTo;
  }
}

}  // namespace views
