// `TWarnEvalMessageF`: the notice the birth-year gate shows when it
// withholds a horse's logic evaluation, with the box that keeps it away
// for the rest of the run.
//
// The box starts checked exactly when the working `SkipBirthYearWarning`
// is set, and however the dialog closes (OK, the close box, Escape) the
// working word takes the box's state; the saved copy is left to the
// option dialog.
//
// The gate runs inside a long operation, under the always-on-top wait
// window and the busy cursor; RunAboveWait opens the notice as every box of
// the program opens (BoxAboveWaits): the wait window steps aside and the
// cursor is the ordinary arrow while it is open, so it can be seen and
// answered.
#pragma once

#include <QDialog>
#include <string>

#include "platform/gui/app_settings.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace views {

class TWarnEvalMessageF final : public QDialog {
  Q_OBJECT

 public:
  // centreOn: the window the dialog is centred on (the main window).
  TWarnEvalMessageF(platform::gui::AppSettings& settings, QWidget* centreOn = nullptr);

  // Label1 gets message (CP932); the dialog runs modally, above the wait
  // windows.
  void RunAboveWait(const std::string& message);

  QLabel* Label1 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QPushButton* Button1 = nullptr;

  // FormShow: the box from the working word.
  void FormShow();
  // FormClose, however the dialog closes: the working word from the box.
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  platform::gui::AppSettings& settings_;
  QWidget* centreOn_;
};

}  // namespace views
