// The four dialog windows over their model: captions, the controls that
// mirror the model, presses that check at mouse-down, the buttons, and the
// scheme buttons painted in their colours.
#include "views/options/option_dialogs.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "platform/gui/test_application.h"

namespace views {
namespace {

using platform::gui::AppSettings;
using platform::gui::EvalDispOptionWord;

// These are settings as a first run leaves them, the baseline every test starts from and the one
// StartupEvalDispOptions and StartupCrossTblOptions are compared against.
AppSettings FirstRun() {
  AppSettings settings;
  settings.SetStartupValues();
  return settings;
}

// Returns the nth button with exactly this text in findChildren's order. nth is decremented only
// on matches, so nth 1 skips the first match; the evaluation test uses this to reach the sub field
// button that shares its text with a main field one.
QRadioButton* RadioWithText(QWidget& dialog, const QString& text, int nth = 0) {
  for (QRadioButton* button : dialog.findChildren<QRadioButton*>()) {
    if (button->text() == text && nth-- == 0) return button;
  }
  return nullptr;
}

// Returns the first push button whose text matches exactly, or null.
QPushButton* Button(QWidget& dialog, const QString& text) {
  for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
    if (button->text() == text) return button;
  }
  return nullptr;
}

// QAbstractButton covers radios, check boxes and push buttons, so the list holds every group title
// and button text, with empty strings for the scheme buttons.
QStringList Texts(QWidget& dialog) {
  QStringList texts;
  for (auto* box : dialog.findChildren<QGroupBox*>()) texts << box->title();
  for (auto* button : dialog.findChildren<QAbstractButton*>()) texts << button->text();
  return texts;
}

void MouseDown(QWidget* widget) {
  // Sends a press only, with no release, so pressed fires but clicked never does. A button that
  // checks only on click would stay unchanged.
  const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
  QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
}

TEST(OptionDialogWindows, CaptionsAndTexts) {
  platform::gui::TestApplication();
  AppSettings settings = FirstRun();
  struct Case {
    std::unique_ptr<OptionDialog> dialog;
    QString caption;
    QStringList texts;
  };
  // Each dialog gets a null cross table and an empty NameById. The texts are checked with
  // contains, so a dialog may show more texts than listed.
  Case cases[] = {
      {std::make_unique<TCrossOptionF>(settings, nullptr, NameById{}),
       QStringLiteral("血統表ｵﾌﾟｼｮﾝ - Sorrelbrooke"),
       {QStringLiteral("　表示する世代　"), QStringLiteral("６代血統表"), QStringLiteral("９代血統表"),
        QStringLiteral("　表示する書体　"), QStringLiteral("ゴシック体"), QStringLiteral("明朝体"),
        QStringLiteral("　表示する項目　"), QStringLiteral("クロス馬マークを表示する"),
        QStringLiteral("世代ズレマークを表示する"), QStringLiteral("影響度数を表示する"),
        QStringLiteral("クロス馬数を表示する"), QStringLiteral("生年を表示する"), QStringLiteral("色分け表示する"),
        QStringLiteral("父系別"), QStringLiteral("シェフ・ド・ラス・サイアー別"),
        QStringLiteral("指定したクロス馬別")}},
      {std::make_unique<TCrossTblOptionF>(settings, nullptr, NameById{}),
       QStringLiteral("ｸﾛｽ馬集計表ｵﾌﾟｼｮﾝ　- Sorrelbrooke"),
       {QStringLiteral("　表示するブロック数　"), QStringLiteral("４ブロックで分割表示"),
        QStringLiteral("８ブロックで分割表示"), QStringLiteral("クロス馬総数を表示する"),
        QStringLiteral("色分け表示する")}},
      {std::make_unique<TEvalDispOptionF>(settings),
       QStringLiteral("評価ﾃﾞｰﾀｵﾌﾟｼｮﾝ - Sorrelbrooke"),
       {QStringLiteral("　評価欄 (ﾒｲﾝ) "), QStringLiteral("　評価欄　（ｻﾌﾞ） "), QStringLiteral("公式Ｖ理論評価"),
        QStringLiteral("公式Ｖ理論評価グラフ"), QStringLiteral("ロジックＶ理論評価"),
        QStringLiteral("ロジックＶ理論評価グラフ"), QStringLiteral("ドサージュ理論評価"), QStringLiteral("表示なし"),
        QStringLiteral("警告ﾒｯｾｰｼﾞ表示なし")}},
      {std::make_unique<TPickUpOptionF>(settings),
       QStringLiteral("ピックアップリストオプション - Sorrelbrooke"),
       {QStringLiteral("　表示する評価　"), QStringLiteral("公式Ｖ理論評価"), QStringLiteral("ロジックＶ理論評価"),
        QStringLiteral("　表示する書体　")}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.caption.toStdString());
    EXPECT_EQ(c.dialog->windowTitle(), c.caption);
    const QStringList texts = Texts(*c.dialog);
    for (const QString& text : c.texts) EXPECT_TRUE(texts.contains(text)) << text.toStdString();
    // All four push buttons added by Finish must exist in every dialog.
    for (const QString& text : {QStringLiteral("OK"), QStringLiteral("ｷｬﾝｾﾙ"), QStringLiteral("設定を保存する"),
                                QStringLiteral("初期設定に戻す")}) {
      EXPECT_NE(Button(*c.dialog, text), nullptr) << text.toStdString();
    }
  }
}

TEST(OptionDialogWindows, TheEvaluationDialogCouplesAtMouseDownAndOkStores) {
  platform::gui::TestApplication();
  AppSettings settings = FirstRun();
  // The working words are set before the dialog is made; the show below is what brings them into
  // the controls.
  settings.EvalDispOptions.Working[EvalDispOptionWord::MainField] = 0;
  settings.EvalDispOptions.Working[EvalDispOptionWord::SubField] = 4;
  TEvalDispOptionF dialog(settings);
  dialog.show();

  // Main: official list; the sub choice shows moved to the official graph.
  QRadioButton* subOfficialGraph = RadioWithText(dialog, QStringLiteral("公式Ｖ理論評価グラフ"), 1);
  QRadioButton* subLogicGraph = RadioWithText(dialog, QStringLiteral("ロジックＶ理論評価グラフ"), 1);
  ASSERT_NE(subOfficialGraph, nullptr);
  ASSERT_NE(subLogicGraph, nullptr);
  // Although the sub word was set to 4 above, the shown sub choice is the official graph, and the
  // logic graph is disabled beside the official list.
  EXPECT_TRUE(RadioWithText(dialog, QStringLiteral("公式Ｖ理論評価"))->isChecked());
  EXPECT_TRUE(subOfficialGraph->isChecked());
  EXPECT_FALSE(subLogicGraph->isChecked());
  EXPECT_FALSE(subLogicGraph->isEnabled());

  // The press alone checks the logic list and opens the logic graph.
  QRadioButton* logicList = RadioWithText(dialog, QStringLiteral("ロジックＶ理論評価"));
  // Only a press reaches the button, so this relies on the logic list being a ChecksOnPress
  // button.
  MouseDown(logicList);
  EXPECT_TRUE(logicList->isChecked());
  EXPECT_TRUE(subLogicGraph->isEnabled());
  EXPECT_FALSE(subOfficialGraph->isEnabled());
  // The official graph is not allowed beside the logic list: it moved.
  EXPECT_FALSE(subOfficialGraph->isChecked());
  EXPECT_TRUE(subLogicGraph->isChecked());

  // A click on a typeface button, then OK.
  RadioWithText(dialog, QStringLiteral("ゴシック体"))->click();
  EXPECT_TRUE(dialog.Model().Radio(9).Checked);
  // This is the dialog's only check box; toggled passes its click to the model.
  dialog.findChild<QCheckBox*>()->click();
  Button(dialog, QStringLiteral("OK"))->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // OK writes the working words asserted here and leaves Saved at the startup values.
  EXPECT_EQ(settings.EvalDispOptions.Working[EvalDispOptionWord::MainField], 2);
  EXPECT_EQ(settings.EvalDispOptions.Working[EvalDispOptionWord::SubField], 4);
  EXPECT_EQ(settings.EvalDispOptions.Working[EvalDispOptionWord::Font], 0);
  EXPECT_EQ(settings.EvalDispOptions.Working[EvalDispOptionWord::SkipBirthYearWarning], 0);
  EXPECT_EQ(settings.EvalDispOptions.Saved, platform::gui::StartupEvalDispOptions());
}

// Check boxes changed by a screen reader, through their accessible toggle,
// are stored by OK as they show: the next dialog opens with them so.
TEST(OptionDialogWindows, ChecksChangedByAScreenReaderAreStoredAsShown) {
  platform::gui::TestApplication();
  using Make = std::function<std::unique_ptr<OptionDialog>(AppSettings&)>;
  const std::pair<const char*, Make> dialogs[] = {
      {"pedigree", [](AppSettings& s) { return std::make_unique<TCrossOptionF>(s, nullptr, NameById{}); }},
      {"cross table", [](AppSettings& s) { return std::make_unique<TCrossTblOptionF>(s, nullptr, NameById{}); }},
      {"evaluation", [](AppSettings& s) { return std::make_unique<TEvalDispOptionF>(s); }},
  };  // the pick-up dialog has radios only
  for (const auto& [name, make] : dialogs) {
    SCOPED_TRACE(name);
    AppSettings settings = FirstRun();
    // Records each toggled box's new state by its text, so the reopened dialog can be compared box
    // by box.
    std::map<QString, bool> toggled;
    {
      // The inner scope destroys the first dialog before the second is made, so the second reads
      // only what the first left in settings.
      std::unique_ptr<OptionDialog> dialog = make(settings);
      dialog->show();
      const auto boxes = dialog->findChildren<QCheckBox*>();
      ASSERT_FALSE(boxes.empty());
      for (QCheckBox* box : boxes) {
        // Disabled boxes are left alone, so they have no entry in toggled and are not compared
        // later.
        if (!box->isEnabled()) continue;
        const bool before = box->isChecked();
        // DoAccessibleAction drives the box through its accessibility interface rather than a
        // click; the state change still arrives through toggled.
        ASSERT_TRUE(platform::gui::DoAccessibleAction(box, QAccessibleActionInterface::toggleAction()));
        ASSERT_NE(box->isChecked(), before) << box->text().toStdString();
        toggled[box->text()] = box->isChecked();
      }
      Button(*dialog, QStringLiteral("OK"))->click();
    }
    // The pick-up dialog is left out of this list because it has no check boxes, and the
    // ASSERT_FALSE above would fail on it.
    std::unique_ptr<OptionDialog> again = make(settings);
    again->show();
    for (QCheckBox* box : again->findChildren<QCheckBox*>()) {
      const auto found = toggled.find(box->text());
      if (found != toggled.end()) EXPECT_EQ(box->isChecked(), found->second) << box->text().toStdString();
    }
  }
}

TEST(OptionDialogWindows, TheCrossTableDialogsResetIsSavedAtOnceAndCancelDoesNotUndoIt) {
  platform::gui::TestApplication();
  AppSettings settings = FirstRun();
  TCrossTblOptionF dialog(settings, nullptr, NameById{});
  dialog.show();
  QCheckBox* colour = nullptr;
  for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) {
    if (box->text() == QStringLiteral("色分け表示する")) colour = box;
  }
  ASSERT_NE(colour, nullptr);
  QComboBox* markBox = dialog.findChild<QComboBox*>();
  ASSERT_NE(markBox, nullptr);
  // With a null cross table the mark box holds a single entry, the text asserted below.
  EXPECT_EQ(markBox->count(), 1);
  EXPECT_EQ(markBox->currentText(), QStringLiteral("指定なし"));
  EXPECT_TRUE(colour->isChecked());
  EXPECT_TRUE(markBox->isEnabled());

  // Reset repaints the dialog while it stays open: the colour check clears and the controls under
  // it become disabled.
  Button(dialog, QStringLiteral("初期設定に戻す"))->click();
  EXPECT_FALSE(colour->isChecked());
  EXPECT_FALSE(markBox->isEnabled());
  EXPECT_FALSE(RadioWithText(dialog, QStringLiteral("父系別"))->isEnabled());
  EXPECT_TRUE(dialog.isVisible());
  // After reset and Cancel, Working is back at the startup values while Saved already holds the
  // reset values. Reset stored them at once, and reject did not undo them.
  Button(dialog, QStringLiteral("ｷｬﾝｾﾙ"))->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(settings.CrossTblOptions.Working, platform::gui::StartupCrossTblOptions());
  EXPECT_EQ(settings.CrossTblOptions.Saved, platform::gui::ResetCrossTblOptions());
}

TEST(OptionDialogWindows, SaveKeepsTheDialogOpenAndTheSchemesShowTheirColours) {
  platform::gui::TestApplication();
  AppSettings settings = FirstRun();
  TCrossOptionF dialog(settings, nullptr, NameById{});
  dialog.show();
  RadioWithText(dialog, QStringLiteral("６代血統表"))->click();
  // Save keeps the dialog open and, as asserted, leaves Saved with a Generations word that differs
  // from the one in Working.
  Button(dialog, QStringLiteral("設定を保存する"))->click();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(settings.CrossOptions.Saved[platform::gui::CrossOptionWord::Generations], 0);
  EXPECT_EQ(settings.CrossOptions.Working[platform::gui::CrossOptionWord::Generations], 1);

  QList<QColor> schemeColours;
  for (QRadioButton* button : dialog.findChildren<QRadioButton*>()) {
    // Scheme buttons are the only radios with empty text; they are collected in findChildren's
    // order.
    if (button->text().isEmpty()) schemeColours << button->palette().color(button->backgroundRole());
  }
  EXPECT_EQ(schemeColours,
            (QList<QColor>{QColor(0xFF, 0xCC, 0xCC), QColor(0xCE, 0xEC, 0xFF), QColor(0xFF, 0xFF, 0xCC)}));
  // RadioButton8, the first scheme, is checked in first-run settings.
  EXPECT_TRUE(dialog.Model().Radio(8).Checked);
}

}  // namespace
}  // namespace views
