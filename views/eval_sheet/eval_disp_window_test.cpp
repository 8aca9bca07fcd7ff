// The evaluation sheet window offscreen: its tool bar without the HTML
// button, the window fitted to the page's width, and the birth-year notice
// shown while the wait window of the command that gave the horse is up.
#include "views/eval_sheet/eval_disp_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "platform/gui/busy.h"
#include "platform/gui/test_application.h"
#include "platform/gui/wait_window.h"
#include "platform/text.h"
#include "views/eval_sheet/testdata/eval_fakes.h"
#include "views/frame/testdata/frame_fakes.h"

namespace views {
namespace {

using platform::gui::EvalDispOptionWord;

class EvalWindow : public ::testing::Test {
 protected:
  EvalWindow() { settings_.SetStartupValues(); }

  QApplication& application_ = platform::gui::TestApplication();  // before any widget
  platform::gui::AppSettings settings_;
  testing::FakeSource source_;
  testing::FakeEvalSources sources_{source_};
  platform::gui::TWaitF wait_{"/nonexistent/wait.avi"};
  TEvalDispF window_{settings_, source_, sources_};
};

TEST_F(EvalWindow, ToolBarWithoutHtmlAndThePageFittedAcross) {
  EXPECT_EQ(window_.windowTitle(), QStringLiteral("評価データ - Sorrelbrooke"));
  EXPECT_EQ(window_.SaveHtmlBtn, nullptr);
  EXPECT_EQ(window_.PrintBtn->geometry(), QRect(195, 2, 100, 44));
  EXPECT_EQ(window_.PrintPreveiwBtn->x(), 295);
  EXPECT_EQ(window_.OptionBtn->x(), 395);
  EXPECT_EQ(window_.CloseBtn->geometry(), QRect(495, 2, 70, 44));
  EXPECT_EQ(window_.pos(), QPoint(196, 138));

  window_.WaitF = &wait_;
  source_.years[101] = "1995";
  source_.BuildPedigree(101);
  window_.SetHorse(101);
  window_.ShowAgain();
  EXPECT_EQ(window_.windowTitle(), QStringLiteral("H101 評価データ - Sorrelbrooke"));
  EXPECT_EQ(window_.Image1->pixmap().size(), QSize(670, 964));
  EXPECT_EQ(window_.width(), window_.maximumWidth());
  EXPECT_GE(window_.width(), 670);
  EXPECT_FALSE(wait_.isVisible());
  EXPECT_FALSE(platform::gui::IsBusy());
}

// The commands show the wait window and the busy cursor, then give the
// horse; the notice must be usable meanwhile.
TEST_F(EvalWindow, TheBirthYearNoticeStandsWhileTheWaitWindowStepsAside) {
  window_.WaitF = &wait_;
  settings_.EvalDispOptions.Working[EvalDispOptionWord::SkipBirthYearWarning] = 0;
  platform::gui::WaitPeriod command(&wait_, nullptr, "wait", "line");
  ASSERT_TRUE(wait_.isVisible());
  bool waitVisible = true;
  bool noticeUp = false;
  QTimer::singleShot(0, &window_, [&] {
    TWarnEvalMessageF& notice = window_.WarnEvalMessageF();
    noticeUp = notice.isVisible();
    waitVisible = wait_.isVisible();
    notice.CheckBox1->setChecked(true);
    notice.Button1->click();
  });
  source_.BuildPedigree(101);
  window_.SetHorse(101);  // no year: withheld
  EXPECT_TRUE(noticeUp);
  EXPECT_FALSE(waitVisible);
  QApplication::processEvents();  // the command goes on
  EXPECT_TRUE(wait_.isVisible());
  EXPECT_EQ(settings_.EvalDispOptions.Working[EvalDispOptionWord::SkipBirthYearWarning], 1);
  EXPECT_EQ(window_.Model().Sheet.Blocked, 1);
}

TEST_F(EvalWindow, AHistoryPickShowsTheWaitWindowAndEndsIt) {
  window_.WaitF = &wait_;
  for (int id : {101, 102}) {
    source_.BuildPedigree(id);
    window_.SetHorse(id);
  }
  window_.ShowAgain();
  window_.ComboBox1Change(1);
  EXPECT_EQ(window_.Model().HorseId, 101);
  EXPECT_EQ(wait_.windowTitle(), QStringLiteral("評価更新中..."));
  EXPECT_EQ(wait_.Label1()->text(), QStringLiteral("評価の更新をしています"));
  EXPECT_FALSE(wait_.isVisible());
  EXPECT_FALSE(platform::gui::IsBusy());
}

}  // namespace
}  // namespace views
