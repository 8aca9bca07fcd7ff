// The logic of the four display option dialogs (`TCrossOptionF`,
// `TCrossTblOptionF`, `TEvalDispOptionF`, `TPickUpOptionF`), free of
// widgets: the state of their controls, filled from the working copy of
// the dialog's option block when it is shown, and the four buttons that
// write the controls back into the working copy ("OK"), into the saved
// copy ("設定を保存する"), show the reset values ("初期設定に戻す") or
// write nothing ("ｷｬﾝｾﾙ").
//
// The dialog classes mirror these controls in widgets and hand every press
// and click to the model; the tests drive the model alone.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/app_settings.h"
#include "views/options/mark_box.h"

namespace database {
class TCrossTbl;
}

namespace views {

// RadioButtonN of a dialog: checked exactly when its word holds Value.
struct OptionRadio {
  int Number = 0;
  int Word = 0;
  std::int32_t Value = 0;
  bool ChecksOnPress = false;  // checked when the mouse goes down, not on the click
  bool Checked = false;
  bool Enabled = true;
};

// CheckBoxN of a dialog (the evaluation dialog's SkipMsgCBox is number
// kSkipMsgCBox): checked while its word is not 0; writes 1 or 0.
struct OptionCheck {
  int Number = 0;
  int Word = 0;
  bool Checked = false;
  bool Enabled = true;
};

// ComboBox1, the mark box: its item index is the word; -1 none selected.
struct OptionMarkBox {
  int Word = -1;  // -1: the dialog has no mark box
  std::vector<std::string> Items;
  int ItemIndex = -1;
  bool Enabled = true;
};

inline constexpr int kSkipMsgCBox = 1;

class OptionDialogModel {
 public:
  // crossTbl is the cross analysis of the owning window's horse (null when
  // it shows none) and nameById names its horses; only the pedigree and
  // cross-horse table dialogs use them, for the mark box.
  OptionDialogModel(platform::gui::AppSettings& settings, platform::gui::OptionBlockKind kind,
                    const database::TCrossTbl* crossTbl = nullptr, NameById nameById = {});

  OptionDialogModel(const OptionDialogModel&) = delete;
  OptionDialogModel& operator=(const OptionDialogModel&) = delete;

  // Sets every control from the working copy, rebuilding the mark box,
  // then applies the colour enabling or the main and sub coupling.
  void FormShow();
  // OK: the controls into the working copy (the dialog then closes).
  void OKBtnClick();
  // "設定を保存する": the controls into the saved copy; the dialog stays.
  void SaveBtnClick();
  // "初期設定に戻す": shows the reset values without keeping them in the
  // working copy; the cross-horse table dialog writes them into its saved
  // copy at once, which a later Cancel does not undo.
  void ResetBtnClick();

  // A press on RadioButton<number>: checks it and clears the rest of its
  // group, then, in the evaluation dialog, runs the main and sub coupling.
  void PressRadio(int number);
  // A click on CheckBox<number> that left it checked or not; "色分け表示する"
  // then enables or disables the colour controls.
  void ClickCheck(int number, bool checked);
  // A choice in the mark box.
  void ChooseMark(int index);

  platform::gui::OptionBlockKind Kind() const { return kind_; }
  bool HasMarkBox() const { return MarkBox.Word >= 0; }
  OptionRadio& Radio(int number);
  OptionCheck& Check(int number);

  std::vector<OptionRadio> Radios;
  std::vector<OptionCheck> Checks;
  OptionMarkBox MarkBox;

 private:
  platform::gui::OptionBlock& Block();
  void WriteControls(platform::gui::OptionWords& words) const;
  void ApplyColourEnabling();
  void ApplyCoupling();

  platform::gui::AppSettings& settings_;
  platform::gui::OptionBlockKind kind_;
  const database::TCrossTbl* crossTbl_;
  NameById nameById_;
  // "色分け表示する" (0: the dialog has none) and the words of the colour
  // basis and scheme buttons it enables.
  int colourCheck_ = 0;
  std::array<int, 2> colourWords_{-1, -1};
};

}  // namespace views
