// The evaluation sheet window's logic with a fake window, database and
// evaluation: what giving it a horse gathers, the birth-year gate and its
// notice, redraws that recompute nothing, and the history box's picks
// under the window's own wait.
#include "views/eval_sheet/eval_disp_model.h"

#include <gtest/gtest.h>

#include "platform/gui/test_application.h"
#include "platform/text.h"
#include "views/eval_sheet/testdata/eval_fakes.h"
#include "views/frame/testdata/frame_fakes.h"

namespace views {
namespace {

using platform::Sjis;
using platform::gui::EvalDispOptionWord;

class EvalModel : public ::testing::Test {
 protected:
  EvalModel() {
    platform::gui::TestApplication();
    settings_.SetStartupValues();
  }

  void Show(int id) {
    source_.BuildPedigree(id);
    model_.SetHorse(id);
    model_.FormShow();
  }

  platform::gui::AppSettings settings_;
  testing::FakeSource source_;
  testing::FakeView view_;
  testing::FakeEvalSources sources_{source_};
  testing::FakeWarning warning_;
  EvalFrameModel model_{settings_, source_, view_, sources_, warning_};
};

TEST_F(EvalModel, AHorseIsGatheredAndDrawnWithoutAWaitOfItsOwn) {
  EXPECT_EQ(model_.FirstCaption(), Sjis("評価データ - Sorrelbrooke"));
  source_.years[101] = "1995";
  Show(101);
  EXPECT_EQ(view_.caption, Sjis("H101 評価データ - Sorrelbrooke"));
  EXPECT_EQ(view_.box, std::vector<std::string>{"H101"});
  EXPECT_EQ(settings_.HorseHistory[platform::gui::EvaluationHistory].size(), 1u);
  EXPECT_EQ(model_.Sheet.Blocked, 0);
  EXPECT_EQ(model_.Sheet.Logic[0], "7");
  EXPECT_EQ(model_.Sheet.Official[0], "1");
  EXPECT_EQ(model_.Sheet.Turf[2], "4");
  EXPECT_GT(model_.Sheet.Dosage.DosageTotal, 0);  // the founder, horse 1, is a sprinter
  EXPECT_EQ(sources_.evaluated, std::vector<int>{101});

  EXPECT_EQ(view_.waits, 0);
  EXPECT_EQ(view_.fits, (std::vector<PageSize>{{670, 964}}));
  ASSERT_EQ(view_.shown, std::vector<QSize>{QSize(670, 964)});
  EXPECT_EQ(model_.PageBitmap.pixel(10, 400) & 0xFFFFFF, 0u);  // the frame
  EXPECT_EQ(model_.Kind(), kPrintEvalSheet);
  EXPECT_DOUBLE_EQ(model_.Scale, 1.0);

  // Another option redraws from what was gathered.
  settings_.EvalDispOptions.Working[EvalDispOptionWord::MainField] = platform::gui::DosageField;
  model_.FormShow();
  EXPECT_EQ(sources_.evaluated, std::vector<int>{101});
  EXPECT_EQ(sources_.officialRead, std::vector<int>{101});
  EXPECT_EQ(view_.shown.size(), 2u);
}

TEST_F(EvalModel, TheGateWithholdsTheLogicEvaluationAndShowsItsNoticeWhenAsked) {
  source_.years[101] = "1989";
  Show(101);  // start-up: the notice is not shown
  EXPECT_EQ(model_.Sheet.Blocked, 1);
  EXPECT_EQ(model_.Sheet.Logic, engine::ResultSlots{});
  EXPECT_TRUE(sources_.evaluated.empty());
  EXPECT_EQ(model_.Sheet.Official[0], "1");
  EXPECT_GT(model_.Sheet.Dosage.DosageTotal, 0);
  EXPECT_TRUE(warning_.shown.empty());

  settings_.EvalDispOptions.Working[EvalDispOptionWord::SkipBirthYearWarning] = 0;
  Show(102);  // no year at all
  ASSERT_EQ(warning_.shown.size(), 1u);
  EXPECT_EQ(warning_.shown[0], Sjis("生年が1990年未満の馬のﾛｼﾞｯｸＶ理論評価は、出来ません。"));

  // Lifting the restriction leaves the horse shown as it is; showing it
  // again evaluates it.
  settings_.BirthYearRestriction = false;
  model_.FormShow();
  EXPECT_EQ(model_.Sheet.Blocked, 1);
  Show(102);
  EXPECT_EQ(model_.Sheet.Blocked, 0);
  EXPECT_EQ(sources_.evaluated, std::vector<int>{102});
  EXPECT_EQ(warning_.shown.size(), 1u);
}

// A change of the user's horses gathers the sheet again from the tables
// (a birth year changed to one the gate withholds, here), without the
// gate's notice, which the horse's showing gave already.
TEST_F(EvalModel, AChangeOfTheStoredHorsesGathersTheSheetAgainWithoutTheNotice) {
  settings_.EvalDispOptions.Working[EvalDispOptionWord::SkipBirthYearWarning] = 0;
  source_.years[101] = "1995";
  Show(101);
  source_.years[101] = "1985";
  model_.StoredHorsesChanged(true);
  EXPECT_EQ(model_.Sheet.Blocked, 1);
  EXPECT_EQ(model_.Sheet.Logic, engine::ResultSlots{});
  EXPECT_TRUE(warning_.shown.empty());
  EXPECT_EQ(view_.shown.size(), 2u);
}

TEST_F(EvalModel, APlannedMatingIsJudgedByItsParents) {
  const int mating = source_.Database()->VirtualIdForPair(5, 25);
  source_.years = {{5, "1980"}, {25, "1970"}};
  Show(mating);
  EXPECT_EQ(model_.Sheet.Blocked, 0);
  EXPECT_EQ(sources_.evaluated, std::vector<int>{mating});
  // No data row: the official data stays empty.
  source_.years[25] = "1969";
  settings_.EvalDispOptions.Working[EvalDispOptionWord::SkipBirthYearWarning] = 0;
  Show(mating);
  EXPECT_EQ(model_.Sheet.Blocked, 1);
  ASSERT_EQ(warning_.shown.size(), 1u);
  EXPECT_EQ(warning_.shown[0], Sjis("父母の生年が1970年未満の場合は評価できません。"));
}

TEST_F(EvalModel, AHistoryPickWaitsForTheWholeWork) {
  for (int id : {101, 102}) source_.years[id] = "2000";
  Show(101);
  Show(102);
  ASSERT_EQ(view_.box, (std::vector<std::string>{"H102", "H101"}));
  source_.calls.clear();
  model_.ComboBox1Change(1);
  EXPECT_EQ(view_.waits, 1);
  EXPECT_FALSE(view_.waiting);
  EXPECT_EQ(view_.waitTexts, std::make_pair(Sjis("評価更新中..."), Sjis("評価の更新をしています")));
  EXPECT_EQ(source_.calls.front(), "build 101");
  EXPECT_EQ(model_.HorseId, 101);
  EXPECT_EQ(sources_.evaluated, (std::vector<int>{101, 102, 101}));

  // The horse shown: nothing at all.
  model_.ComboBox1Change(0);
  EXPECT_EQ(view_.waits, 1);
  EXPECT_EQ(sources_.evaluated.size(), 3u);
}

}  // namespace
}  // namespace views
