// The birth-year warning dialog: its box shows the working word, closing it
// by any way writes the box into the working word only, and while it is
// open above a long operation the wait window is out of its way.
#include "views/eval_sheet/warn_eval_message.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTimer>

#include "platform/gui/option_words.h"
#include "platform/gui/test_application.h"
#include "platform/gui/wait_window.h"
#include "platform/text.h"

namespace views {
namespace {

using platform::gui::EvalDispOptionWord;

class WarnEvalMessage : public ::testing::Test {
 protected:
  void SetUp() override { platform::gui::TestApplication(); }
  std::int32_t& Working() { return settings_.EvalDispOptions.Working[EvalDispOptionWord::SkipBirthYearWarning]; }
  std::int32_t& Saved() { return settings_.EvalDispOptions.Saved[EvalDispOptionWord::SkipBirthYearWarning]; }

  platform::gui::AppSettings settings_;
};

TEST_F(WarnEvalMessage, TheBoxTakesTheWorkingWordAndGivesItBackHoweverItCloses) {
  TWarnEvalMessageF dialog(settings_);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Velder理論評価 - Sorrelbrooke"));
  EXPECT_EQ(dialog.size(), QSize(376, 154));
  Working() = 0;
  Saved() = 0;
  dialog.FormShow();
  EXPECT_FALSE(dialog.CheckBox1->isChecked());
  dialog.CheckBox1->setChecked(true);
  dialog.accept();  // OK
  EXPECT_EQ(Working(), 1);
  EXPECT_EQ(Saved(), 0);

  Working() = 1;
  dialog.FormShow();
  EXPECT_TRUE(dialog.CheckBox1->isChecked());
  dialog.CheckBox1->setChecked(false);
  dialog.reject();  // the close box or Escape
  EXPECT_EQ(Working(), 0);
  EXPECT_EQ(Saved(), 0);
}

TEST_F(WarnEvalMessage, StandsAloneWhileTheWaitWindowStepsAside) {
  platform::gui::TWaitF wait("/nonexistent/wait.avi");
  wait.show();
  Working() = 0;
  TWarnEvalMessageF dialog(settings_);
  bool waitHidden = false;
  QString shownText;
  QTimer::singleShot(0, &dialog, [&] {
    waitHidden = !wait.isVisible();
    shownText = dialog.Label1->text();
    dialog.CheckBox1->setChecked(true);
    dialog.close();
  });
  dialog.RunAboveWait(platform::Sjis("父母の生年が1970年未満の場合は評価できません。"));
  EXPECT_TRUE(waitHidden);
  EXPECT_EQ(shownText, QStringLiteral("父母の生年が1970年未満の場合は評価できません。"));
  QApplication::processEvents();  // the work goes on
  EXPECT_TRUE(wait.isVisible());
  EXPECT_EQ(Working(), 1);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace views
