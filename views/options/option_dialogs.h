// The four display option dialogs: `TCrossOptionF` (pedigree table),
// `TCrossTblOptionF` (cross-horse table), `TEvalDispOptionF` (evaluation
// sheet) and `TPickUpOptionF` (pick-up sheet).
//
// Each is a thin window over an OptionDialogModel: it lays out the
// controls, mirrors the model's control state in them and hands every
// press and click to the model. The owning window makes one when its
// option button is pressed, runs it with exec() and redraws its page
// whatever button closed it.
#pragma once

#include <QDialog>
#include <QString>
#include <initializer_list>
#include <map>
#include <utility>

#include "platform/gui/app_settings.h"
#include "views/options/mark_box.h"
#include "views/options/option_dialog_model.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLayout;
class QRadioButton;

namespace database {
class TCrossTbl;
}

namespace views {

// What the four dialogs share: the model, the mirrored controls and the
// buttons "OK", "ｷｬﾝｾﾙ", "設定を保存する" and "初期設定に戻す".
class OptionDialog : public QDialog {
  Q_OBJECT

 public:
  OptionDialogModel& Model() { return model_; }

 protected:
  OptionDialog(platform::gui::AppSettings& settings, platform::gui::OptionBlockKind kind,
               const database::TCrossTbl* crossTbl, NameById nameById, const QString& caption, QWidget* parent);

  // The widget of the model's RadioButton<number>, CheckBox<number> and
  // mark box, wired to it.
  QRadioButton* AddRadio(int number, const QString& text);
  QCheckBox* AddCheck(int number, const QString& text);
  QComboBox* AddMarkBox();
  // A scheme button shows its highlight colour instead of a text.
  QRadioButton* AddSchemeRadio(int number, platform::Colour colour);
  // A group box of RadioButton<number> buttons, one under the other.
  QGroupBox* RadioGroup(const QString& title, std::initializer_list<std::pair<int, QString>> buttons);
  // The pedigree and cross-horse table dialogs: firstGroup and the
  // typefaces (RadioButton3 and 4) above, the items (CheckBox1 on) and
  // the colour part below.
  void LayOutCrossDialog(QGroupBox* firstGroup, std::initializer_list<QString> items, int colourCheck);
  // The pedigree and cross-horse table dialogs' colour part:
  // "色分け表示する" (CheckBox<colourCheck>), the three bases
  // (RadioButton5 to 7), the mark box and the three scheme colours
  // (RadioButton8 to 10).
  QGroupBox* ColourGroup(int colourCheck);
  // Puts controls above the four buttons and fixes the dialog's size.
  void Finish(QLayout* controls);

  void showEvent(QShowEvent* event) override;

 private:
  void ShowControls();

  OptionDialogModel model_;
  std::map<int, QRadioButton*> radios_;
  std::map<int, QButtonGroup*> groups_;  // one exclusive group per word
  std::map<int, QCheckBox*> checks_;
  QComboBox* markBox_ = nullptr;
};

class TCrossOptionF : public OptionDialog {
  Q_OBJECT

 public:
  // crossTbl: the pedigree window's cross analysis, null when it shows no
  // horse; nameById names the mark box's horses.
  TCrossOptionF(platform::gui::AppSettings& settings, const database::TCrossTbl* crossTbl, NameById nameById,
                QWidget* parent = nullptr);
};

class TCrossTblOptionF : public OptionDialog {
  Q_OBJECT

 public:
  // crossTbl: the cross-horse table window's cross analysis, or null.
  TCrossTblOptionF(platform::gui::AppSettings& settings, const database::TCrossTbl* crossTbl, NameById nameById,
                   QWidget* parent = nullptr);
};

class TEvalDispOptionF : public OptionDialog {
  Q_OBJECT

 public:
  explicit TEvalDispOptionF(platform::gui::AppSettings& settings, QWidget* parent = nullptr);
};

class TPickUpOptionF : public OptionDialog {
  Q_OBJECT

 public:
  explicit TPickUpOptionF(platform::gui::AppSettings& settings, QWidget* parent = nullptr);
};

}  // namespace views
