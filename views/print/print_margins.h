// The print margins dialog `TPrintYohakuF`: the four margins every preview
// and printout keeps free, in percent of the printable page.
//
// PrintMarginsModel holds the dialog's logic on the texts of its four edit
// boxes; the dialog only shows them. The margins have a single copy, which
// the dialog writes directly.
#pragma once

#include <QDialog>
#include <array>
#include <string>

#include "views/print/print_preview_model.h"

class QLineEdit;

namespace views {

inline constexpr const char* kPrintMarginsCaption = "印刷余白設定 - Sorrelbrooke";
inline constexpr const char* kMarginsOutOfRange =
    "余白は、0%～40%の範囲で指定して下さい。\r余白を標準の値に設定します。";

class PrintMarginsModel {
 public:
  explicit PrintMarginsModel(PrintMarginValues& margins) : margins_(margins) {}

  // The edit boxes' texts in the margins' order: Edit1 left, Edit2 top,
  // Edit3 right, Edit4 bottom (CP932).
  std::array<std::string, 4> Edits;

  // Each box shows its margin.
  void FormShow();
  // Stores every box's number at once (a text that is not a number gives
  // 0); true when all four lie in 0 to 40 and the dialog may close.
  // Otherwise warns, sets all four margins and boxes to 4 and answers false.
  bool OKBtnClick();
  // An up-down button of box index: one step from the box's number, held
  // within 0 to 40.
  void UpDownClick(int index, int step);

  QWidget* messageParent = nullptr;

 private:
  PrintMarginValues& margins_;
};

class TPrintYohakuF : public QDialog {
  Q_OBJECT

 public:
  explicit TPrintYohakuF(PrintMarginValues& margins, QWidget* parent = nullptr);
  PrintMarginsModel& Model() { return model_; }

  void FormShow();
  void OKBtnClick();
  void CancelBtnClick() { reject(); }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowEdits();
  void TakeEdits();

  PrintMarginsModel model_;
  std::array<QLineEdit*, 4> edits_{};
};

}  // namespace views
