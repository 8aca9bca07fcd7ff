// The frame's logic with a fake window and a fake database: SetHorse with
// its caption, history and chosen-mark reset, the history box's picks and
// forgetting, FormShow's wait and its failure, and the page as the preview
// asks for it.
#include "views/frame/display_frame_model.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/gui/test_application.h"
#include "platform/recording_canvas.h"
#include "platform/text.h"
#include "views/frame/mark_drawing.h"
#include "views/frame/testdata/frame_fakes.h"
#include "views/frame/testdata/mark_fixture.h"

namespace views {
namespace {

using platform::Sjis;

class FrameModel : public ::testing::Test {
 protected:
  FrameModel()
      : pedigree_(CrossFrameKind::Pedigree, settings_, source_, view_, marks_.Path(), messages_),
        crossTable_(CrossFrameKind::CrossTable, settings_, crossView_, crossView_, marks_.Path(), messages_) {}

  void SetUp() override {
    platform::gui::TestApplication();
    settings_.SetStartupValues();
    marks_.WriteGeneric(3);
  }

  std::vector<std::string> Names(const platform::StringList& history) const {
    std::vector<std::string> names;
    for (const auto& item : history) names.push_back(item.text);
    return names;
  }

  platform::gui::AppSettings settings_;
  testing::FakeSource source_;
  testing::FakeView view_;
  testing::MarkFolder marks_;
  testing::RecordedMessages messages_;
  CrossFrameModel pedigree_;
  // The cross-horse table, with a view of its own (its source is the same
  // fake database through a second interface).
  struct CrossView : testing::FakeView, testing::FakeSource {} crossView_;
  CrossFrameModel crossTable_;
};

TEST_F(FrameModel, CaptionsBeforeAndAfterAHorse) {
  EXPECT_EQ(pedigree_.FirstCaption(), Sjis("血統表 - Sorrelbrooke"));
  EXPECT_EQ(crossTable_.FirstCaption(), Sjis("クロス馬集計表 - Sorrelbrooke"));
  source_.names[101] = Sjis("サクラ");
  pedigree_.SetHorse(101);
  EXPECT_EQ(view_.caption, Sjis("サクラ 血統表 - Sorrelbrooke"));
  crossTable_.SetHorse(102);
  EXPECT_EQ(crossView_.caption, Sjis("H102 クロス馬集計表 - Sorrelbrooke"));
}

TEST_F(FrameModel, SetHorseTakesTheAnalysisTheRecordAndTheMarks) {
  pedigree_.SetHorse(101);
  EXPECT_EQ(pedigree_.HorseId, 101);
  ASSERT_NE(pedigree_.CrossTbl, nullptr);
  EXPECT_EQ(pedigree_.CrossTbl->IdText, "000101");
  EXPECT_EQ(pedigree_.HorseRec[0], "H101");
  // One main cross: entry 0 and the cross's generic mark.
  EXPECT_EQ(pedigree_.Marks.Count(), pedigree_.CrossTbl->CrossNoEnd);
  EXPECT_EQ(pedigree_.Marks.Path(1).filename(), "Temp0002.bmp");
  EXPECT_EQ(source_.calls, (std::vector<std::string>{"analysis 101"})) << "SetHorse builds no pedigree";
  EXPECT_TRUE(view_.fits.empty()) << "SetHorse draws nothing";
}

// The history: newest first, unique by horse ID, at most 20, mirrored by
// the box with its first item selected; a blank name leaves both alone.
TEST_F(FrameModel, TheHistoryKeepsTheLastTwentyHorsesNewestFirst) {
  for (int id = 101; id <= 121; ++id) pedigree_.SetHorse(id);
  const auto& history = settings_.HorseHistory[platform::gui::PedigreeHistory];
  ASSERT_EQ(history.size(), 20u);
  EXPECT_EQ(history.front(), (platform::StringListItem{"H121", 121}));
  EXPECT_EQ(history.back(), (platform::StringListItem{"H102", 102}));
  EXPECT_EQ(view_.box, Names(history));
  EXPECT_EQ(view_.selected, 0);

  pedigree_.SetHorse(110);
  EXPECT_EQ(history.size(), 20u);
  EXPECT_EQ(history.front().object, 110);
  EXPECT_EQ(std::count_if(history.begin(), history.end(), [](const auto& item) { return item.object == 110; }), 1);
  EXPECT_TRUE(settings_.HorseHistory[platform::gui::CrossTableHistory].empty()) << "each window its own list";

  const struct {
    const char* what;
    std::string name;
    std::string caption;
  } blanks[] = {{"empty", "", Sjis(" 血統表 - Sorrelbrooke")},
                {"blanks", "  \t ", Sjis("  \t  血統表 - Sorrelbrooke")},
                {"full-width blanks", Sjis("　　"), Sjis(" 血統表 - Sorrelbrooke")}};
  for (const auto& blank : blanks) {
    source_.names[122] = blank.name;
    view_.selected = 7;
    pedigree_.SetHorse(122);
    EXPECT_EQ(history.front().object, 110) << blank.what;
    EXPECT_EQ(view_.selected, 7) << blank.what << ": the box is not refilled";
    EXPECT_EQ(view_.caption, blank.caption) << blank.what;
    EXPECT_EQ(pedigree_.HorseId, 122) << blank.what << ": the horse is shown all the same";
  }
}

// Trailing full-width blanks go character by character: a trail byte 0x81
// followed by "@" is not a blank.
TEST_F(FrameModel, TrailingFullWidthBlanksLeaveTheName) {
  const std::pair<std::string, std::string> cases[] = {
      {Sjis("ＡＢ　　"), Sjis("ＡＢ")},
      {Sjis("　ＡＢ"), Sjis("　ＡＢ")},
      {Sjis("＝") + "@", Sjis("＝") + "@"},  // 81 81 40
      {Sjis("＝") + "@" + Sjis("　"), Sjis("＝") + "@"},
      {Sjis("ＡＢ ") + Sjis("　"), Sjis("ＡＢ ")},
      {Sjis("　"), ""},
      {"", ""},
  };
  for (const auto& [name, shown] : cases) EXPECT_EQ(DisplayName(name), shown) << name;
  source_.names[103] = Sjis("ＡＢ　　");
  pedigree_.SetHorse(103);
  EXPECT_EQ(settings_.HorseHistory[platform::gui::PedigreeHistory].front().text, Sjis("ＡＢ"));
  EXPECT_TRUE(IsBlankName(" \x01\t"));
  EXPECT_FALSE(IsBlankName(Sjis("　")));
}

// The chosen cross horse of the colouring survives a redraw of the same
// horse and goes with another one.
TEST_F(FrameModel, ChosenMarkIsResetOnlyForAnotherHorse) {
  auto& crossWord = settings_.CrossOptions.Working[9];
  auto& crossTableWord = settings_.CrossTblOptions.Working[5];
  crossWord = 3;
  pedigree_.SetHorse(101);
  EXPECT_EQ(crossWord, 0) << "the first horse differs from none";
  crossWord = 3;
  pedigree_.SetHorse(101);
  EXPECT_EQ(crossWord, 3);
  pedigree_.SetHorse(102);
  EXPECT_EQ(crossWord, 0);

  crossTableWord = 2;
  crossWord = 4;
  crossTable_.SetHorse(101);
  EXPECT_EQ(crossTableWord, 0);
  EXPECT_EQ(crossWord, 4) << "the other window's block is left alone";
  EXPECT_EQ(settings_.CrossTblOptions.Saved[5], 0);
  crossTableWord = 2;
  crossTable_.SetHorse(101);
  EXPECT_EQ(crossTableWord, 2);
}

TEST_F(FrameModel, APickInTheHistoryBoxBuildsSetsAndDraws) {
  int drawn = 0;
  pedigree_.SetPages([&](platform::Canvas&, const platform::PageTransform&) { ++drawn; },
                     [&](platform::Canvas&, const platform::PageTransform&) { ++drawn; });
  for (int id : {101, 102, 103}) pedigree_.SetHorse(id);
  source_.calls.clear();
  pedigree_.ComboBox1Change(0);  // the horse shown
  pedigree_.ComboBox1Change(-1);
  pedigree_.ComboBox1Change(3);
  EXPECT_TRUE(source_.calls.empty());
  EXPECT_EQ(drawn, 0);

  pedigree_.ComboBox1Change(2);  // 101
  EXPECT_EQ(source_.calls, (std::vector<std::string>{"build 101", "analysis 101"}));
  EXPECT_EQ(pedigree_.HorseId, 101);
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(view_.waits, 1);
  EXPECT_EQ(view_.box, (std::vector<std::string>{"H101", "H103", "H102"}));
  EXPECT_EQ(view_.selected, 0);
}

TEST_F(FrameModel, ForgettingHorsesLeavesThePageAndTheHorseShown) {
  for (int id : {101, 102, 103, 104}) pedigree_.SetHorse(id);  // box: 104 103 102 101
  pedigree_.ComboBox1Change(1);  // 103, now shown and selected
  pedigree_.ComboBox1Change(2);  // 102
  ASSERT_EQ(pedigree_.HorseId, 102);
  EXPECT_EQ(view_.box, (std::vector<std::string>{"H102", "H103", "H104", "H101"}));
  pedigree_.ForgetHorses({999, 101});
  EXPECT_EQ(view_.box, (std::vector<std::string>{"H102", "H103", "H104"}));
  EXPECT_EQ(view_.selected, 0);
  pedigree_.ForgetHorses({102, 104});
  EXPECT_EQ(view_.box, (std::vector<std::string>{"H103"}));
  EXPECT_EQ(view_.selected, -1) << "the selected item went";
  EXPECT_EQ(pedigree_.HorseId, 102);
  ASSERT_NE(pedigree_.CrossTbl, nullptr);
  EXPECT_EQ(pedigree_.CrossTbl->IdText, "000102");

  // An item below the selection leaves the selection where it is.
  for (int id : {105, 106}) pedigree_.SetHorse(id);  // 106 105 103
  pedigree_.ComboBox1Change(2);                      // 103 106 105, 0 selected
  pedigree_.ComboBox1Change(1);                      // 106 103 105
  pedigree_.ForgetHorses({103});
  EXPECT_EQ(view_.box, (std::vector<std::string>{"H106", "H105"}));
  EXPECT_EQ(view_.selected, 0);
  pedigree_.SetHorse(107);
  pedigree_.ComboBox1Change(1);  // 106, selected at 0 after the redraw
  pedigree_.ClearHistoryBox();
  EXPECT_EQ(view_.selected, -1);
}

// The user's horses changed in the tables: a window on the screen takes
// its horse again and draws it, so its name, caption and history entry are
// as stored; its marks stay while its crosses do. A horse deleted since it
// was shown stays as drawn, even once its ID names another horse.
TEST_F(FrameModel, AChangeOfTheStoredHorsesTakesTheHorseShownAgainUnlessItIsGone) {
  int drawn = 0;
  pedigree_.SetPages([&](platform::Canvas&, const platform::PageTransform&) { ++drawn; },
                     [&](platform::Canvas&, const platform::PageTransform&) { ++drawn; });
  source_.names[101] = Sjis("テストサン");
  pedigree_.SetHorse(101);
  pedigree_.FormShow();
  source_.names[101] = Sjis("テストサンカイ");
  source_.calls.clear();
  drawn = 0;

  pedigree_.StoredHorsesChanged(false);
  EXPECT_TRUE(source_.calls.empty()) << "a hidden window is given its horse afresh when it shows";
  EXPECT_EQ(drawn, 0);

  // Without its generic marks the mark list would say so if it were loaded.
  std::filesystem::remove(marks_.Path() / "Temp0002.bmp");
  pedigree_.StoredHorsesChanged(true);
  EXPECT_EQ(source_.calls, (std::vector<std::string>{"build 101", "analysis 101"}));
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(pedigree_.HorseRec[0], Sjis("テストサンカイ"));
  EXPECT_EQ(view_.caption, Sjis("テストサンカイ 血統表 - Sorrelbrooke"));
  EXPECT_EQ(view_.box, (std::vector<std::string>{Sjis("テストサンカイ")}));
  EXPECT_EQ(pedigree_.Marks.Path(1).filename(), "Temp0002.bmp");
  EXPECT_TRUE(messages_.shown.empty());

  source_.gone.insert(101);
  pedigree_.StoredHorsesChanged(true);
  source_.gone.clear();
  source_.names[101] = Sjis("シンバ");  // a new horse under the ID
  pedigree_.StoredHorsesChanged(true);
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(pedigree_.HorseRec[0], Sjis("テストサンカイ"));

  // Given a horse again, the window follows the tables again.
  pedigree_.SetHorse(101);
  pedigree_.StoredHorsesChanged(true);
  EXPECT_EQ(drawn, 2);
  EXPECT_EQ(pedigree_.HorseRec[0], Sjis("シンバ"));
}

TEST_F(FrameModel, FormShowFitsDrawsAndShowsThePageWithinTheWait) {
  std::vector<platform::PageTransform> drawn;
  pedigree_.SetPages(
      [&](platform::Canvas& canvas, const platform::PageTransform& page) {
        EXPECT_TRUE(view_.waiting);
        drawn.push_back(page);
        canvas.brush.colour = platform::kBlack;
        canvas.FillRect({0, 0, 10, 10});
      },
      [&](platform::Canvas&, const platform::PageTransform& page) { drawn.push_back(page); });
  pedigree_.SetHorse(101);
  settings_.CrossOptions.Working[0] = 0;  // six generations
  pedigree_.FormShow();
  EXPECT_EQ(view_.waitTexts, (std::pair{Sjis("血統表更新中..."), Sjis("血統表の更新をしています")}));
  EXPECT_FALSE(view_.waiting);
  settings_.CrossOptions.Working[0] = 1;
  pedigree_.FormShow();
  EXPECT_EQ(view_.fits, (std::vector<PageSize>{{690, 468}, {1180, 1790}}));
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].width, 690);
  EXPECT_EQ(drawn[0].logicalWidth, 690);
  EXPECT_EQ(drawn[1].height, 1790);
  EXPECT_EQ(view_.shown, (std::vector<QSize>{{690, 468}, {1180, 1790}}));
  EXPECT_EQ(pedigree_.PageBitmap.size(), QSize(1180, 1790));
  EXPECT_EQ(pedigree_.Scale, 1.0);

  crossTable_.SetHorse(101);
  crossTable_.FormShow();
  EXPECT_EQ(crossView_.fits, (std::vector<PageSize>{{670, 1764}}));
  EXPECT_EQ(crossView_.waitTexts, (std::pair{Sjis("ｸﾛｽ馬集計表更新中..."), Sjis("ｸﾛｽ馬集計表の更新をしています")}));
  EXPECT_EQ(crossTable_.PageBitmap.pixel(5, 5), qRgb(255, 255, 255)) << "no page yet: white";
}

// An error while the page is drawn ends the wait and keeps the page drawn
// before; the error goes on to the application's handler.
TEST_F(FrameModel, AnErrorWhileDrawingEndsTheWaitAndKeepsTheOldPage) {
  bool fail = false;
  pedigree_.SetPages([&](platform::Canvas& canvas, const platform::PageTransform&) {
    canvas.brush.colour = 0x0000FF;
    canvas.FillRect({0, 0, 5, 5});
    if (fail) throw std::runtime_error("page");
  });
  settings_.CrossOptions.Working[0] = 0;
  pedigree_.SetHorse(101);
  pedigree_.FormShow();
  const QImage before = pedigree_.PageBitmap;
  fail = true;
  EXPECT_THROW(pedigree_.FormShow(), std::runtime_error);
  EXPECT_FALSE(view_.waiting);
  EXPECT_EQ(view_.waits, 2);
  EXPECT_EQ(view_.shown.size(), 1u);
  EXPECT_EQ(pedigree_.PageBitmap, before);
}

// The preview and the printer draw the same page at any size: the window's
// Scale follows, the cross-horse table's marks are drawn, and a broken
// mark is reported once for the horse, after the drawing.
TEST_F(FrameModel, ThePageDrawsAtAnySizeForThePreviewAndThePrinter) {
  marks_.Write("Temp0002.bmp", "broken");
  crossTable_.SetPages([&](platform::Canvas& canvas, const platform::PageTransform& page) {
    EXPECT_DOUBLE_EQ(crossTable_.Scale, page.Scale());
    const std::size_t before = messages_.shown.size();
    for (int k = 0; k < crossTable_.Marks.Count(); ++k) DrawCrossTableMark(canvas, crossTable_.Marks, k, 0, 0, page);
    EXPECT_EQ(messages_.shown.size(), before) << "never while drawing";
  });
  crossTable_.SetHorse(101);
  platform::RecordingCanvas canvas;
  crossTable_.RenderPage(canvas, 335, 882, 20, 30);
  EXPECT_DOUBLE_EQ(crossTable_.Scale, 0.5);
  EXPECT_EQ(crossTable_.Kind(), kPrintCrossTable);
  EXPECT_EQ(pedigree_.Kind(), kPrintPedigree);
  crossTable_.RenderPage(canvas, 670, 1764, 0, 0);
  EXPECT_EQ(messages_.shown.size(), 1u);
}

}  // namespace
}  // namespace views
