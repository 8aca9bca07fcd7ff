// The margins dialog: what OK stores, the warning and the reset to 4, the
// up-down buttons, and the dialog driven through its widgets.
#include "views/print/print_margins.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "platform/gui/app_settings.h"
#include "platform/gui/message_box.h"
#include "platform/gui/test_application.h"
#include "platform/text.h"

namespace views {
namespace {

using Texts = std::array<std::string, 4>;

TEST(PrintMarginsModelTest, OkStoresEveryBoxAndChecksTheRange) {
  platform::gui::TestApplication();
  struct Case {
    Texts edits;  // left, top, right, bottom
    bool accepted;
    PrintMarginValues margins;
  };
  const Case cases[] = {
      {{"40", "40", "40", "40"}, true, {40, 40, 40, 40}},
      {{"0", "0", "0", "0"}, true, {0, 0, 0, 0}},
      {{"10", "41", "10", "10"}, false, {4, 4, 4, 4}},
      {{"", "x", "0", "5"}, true, {0, 0, 0, 5}},  // what is not a number counts as 0
      {{" 12 ", "+3", "12abc", "7"}, true, {12, 3, 0, 7}},
      {{"-1", "4", "4", "4"}, false, {4, 4, 4, 4}},
      {{"99999999999", "4", "4", "4"}, true, {0, 4, 4, 4}},  // beyond 32 bits is no number
  };
  for (const Case& c : cases) {
    // A fresh recorder for each case keeps one case's warning out of the next case's count.
    platform::gui::RecordingMessageBackend messages;
    PrintMarginValues margins = {9, 9, 9, 9};
    PrintMarginsModel model(margins);
    model.FormShow();
    EXPECT_EQ(model.Edits, (Texts{"9", "9", "9", "9"}));
    model.Edits = c.edits;
    SCOPED_TRACE(c.edits[0] + "," + c.edits[1] + "," + c.edits[2] + "," + c.edits[3]);
    EXPECT_EQ(model.OKBtnClick(), c.accepted);
    EXPECT_EQ(margins, c.margins);
    if (c.accepted) {
      EXPECT_TRUE(messages.shown.empty());
    } else {
      ASSERT_EQ(messages.shown.size(), 1u);
      EXPECT_EQ(messages.shown[0].kind, platform::gui::MessageKind::Warning);
      EXPECT_EQ(messages.shown[0].text, platform::Sjis(kMarginsOutOfRange));
      EXPECT_EQ(model.Edits, (Texts{"4", "4", "4", "4"}));
    }
  }
}

TEST(PrintMarginsModelTest, TheWarningSpellsItsRangeWithAFullWidthTilde) {
  const std::string text = platform::Sjis(kMarginsOutOfRange);
  // The literal is split after \x60 so the hex escape ends there and does not take in the digit 4.
  EXPECT_NE(text.find("0%\x81\x60" "40%"), std::string::npos);  // "～" is 0x8160
  // The line break between the two sentences must survive the conversion to CP932.
  EXPECT_NE(text.find("\r"), std::string::npos);
}

TEST(PrintMarginsModelTest, UpDownStepsWithinZeroToForty) {
  PrintMarginValues margins = {4, 4, 4, 4};
  PrintMarginsModel model(margins);
  // Box 2 reads as 0, so its step up gives 1. Box 0 stays at 40 and box 1 stays at 0 because both
  // are held at the range's ends.
  model.Edits = {"40", "0", "abc", "17"};
  model.UpDownClick(0, 1);
  model.UpDownClick(1, -1);
  model.UpDownClick(2, 1);
  model.UpDownClick(3, -1);
  model.UpDownClick(4, 1);  // no such box
  EXPECT_EQ(model.Edits, (Texts{"40", "0", "1", "16"}));
  // 55 is first held to 40, then stepped down to 39.
  model.Edits[0] = "55";
  model.UpDownClick(0, -1);
  EXPECT_EQ(model.Edits[0], "39");
  EXPECT_EQ(margins, (PrintMarginValues{4, 4, 4, 4}));  // only OK stores
}

class PrintMarginsDialogTest : public ::testing::Test {
 protected:
  // A Qt application must exist before any widget is made.
  void SetUp() override { platform::gui::TestApplication(); }

  // The index relies on findChildren listing the boxes in the order they were made: left, top,
  // right, bottom.
  QLineEdit* Edit(TPrintYohakuF& dialog, int index) { return dialog.findChildren<QLineEdit*>().at(index); }
  // Finds a button by its caption, or null when no button has it.
  QPushButton* Button(TPrintYohakuF& dialog, const QString& caption) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
      if (button->text() == caption) return button;
    return nullptr;
  }

  platform::gui::RecordingMessageBackend messages;
};

TEST_F(PrintMarginsDialogTest, ShowsTheMarginsAndStoresThemOnOk) {
  PrintMarginValues margins = {1, 2, 3, 40};
  TPrintYohakuF dialog(margins);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("印刷余白設定 - Sorrelbrooke"));
  EXPECT_EQ(dialog.size(), QSize(305, 235));
  dialog.show();
  EXPECT_EQ(Edit(dialog, 0)->text(), QStringLiteral("1"));  // Edit1, left
  EXPECT_EQ(Edit(dialog, 1)->text(), QStringLiteral("2"));  // Edit2, top
  EXPECT_EQ(Edit(dialog, 3)->text(), QStringLiteral("40"));
  Edit(dialog, 1)->setText(QStringLiteral("20"));
  Button(dialog, QStringLiteral("OK"))->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(margins, (PrintMarginValues{1, 20, 3, 40}));
}

// A refused OK has already written 4 into the margins, so a later Cancel cannot bring back the
// 10s.
TEST_F(PrintMarginsDialogTest, AWarningResetsAllFourEvenWhenCancelledAfterwards) {
  PrintMarginValues margins = {10, 10, 10, 10};
  TPrintYohakuF dialog(margins);
  dialog.show();
  Edit(dialog, 1)->setText(QStringLiteral("41"));
  Button(dialog, QStringLiteral("OK"))->click();
  // OK answered false, so the dialog was neither accepted nor closed.
  EXPECT_TRUE(dialog.isVisible());  // stays open
  EXPECT_EQ(messages.shown.size(), 1u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Edit(dialog, i)->text(), QStringLiteral("4"));
  Edit(dialog, 0)->setText(QStringLiteral("30"));  // typed, then cancelled
  Button(dialog, QStringLiteral("ｷｬﾝｾﾙ"))->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  // The 30 typed after the warning is dropped, because only OK stores the boxes.
  EXPECT_EQ(margins, (PrintMarginValues{4, 4, 4, 4}));
  // The next showing reloads the boxes from the margins.
  dialog.show();
  // Showing the dialog again refills the boxes from the stored margins, not from what was typed
  // last.
  EXPECT_EQ(Edit(dialog, 0)->text(), QStringLiteral("4"));
}

}  // namespace
}  // namespace views
