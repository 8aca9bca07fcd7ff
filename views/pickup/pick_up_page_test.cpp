// The pick-up page on the recording canvas for hand-made lists: the header
// and paging, a row's frame and cells, what an official and a logic row
// show, the birth-year restriction, the distance texts and the row cache.
#include "views/pickup/pick_up_page.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/recording_canvas.h"
#include "platform/text.h"
#include "views/pickup/testdata/pick_up_fakes.h"

namespace views {
namespace {

using platform::CanvasCall;
using platform::RecordingCanvas;
using platform::Sjis;
using platform::StringList;
using testing::FakePickUpSources;
using testing::ListOf;

class PickUpPageTest : public ::testing::Test {
 protected:
  // The page drawn at its logical size, so pixels are logical units.
  RecordingCanvas Draw(const StringList& list, int page, const std::string& title = "", int width = kPickUpPageWidth,
                       int height = kPickUpPageHeight, int x0 = 0) {
    RecordingCanvas canvas;
    renderer.RenderPickUpPage(canvas, {list, title, page, options, restriction}, width, height, x0, 0);
    return canvas;
  }
  void ShowOfficial() { options[platform::gui::PickUpOptionWord::ShownEvaluation] = platform::gui::OfficialEvaluation; }

  static const CanvasCall& Text(const RecordingCanvas& canvas, const std::string& utf8) {
    const CanvasCall* call = canvas.FindText(Sjis(utf8));
    if (call == nullptr) {
      ADD_FAILURE() << "no text " << utf8 << "\n" << canvas.Log();
      static const CanvasCall none;
      return none;
    }
    return *call;
  }
  static bool Has(const RecordingCanvas& canvas, const std::string& utf8) { return canvas.FindText(Sjis(utf8)) != nullptr; }
  static int LinesFrom(const RecordingCanvas& canvas, platform::Rect line) {
    const auto lines = canvas.CallsOf(CanvasCall::Kind::Line);
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const CanvasCall& call) { return call.rect == line; }));
  }

  FakePickUpSources sources;
  PickUpPage renderer{sources};
  platform::gui::OptionWords options = platform::gui::StartupPickUpOptions();  // the logic evaluation
  bool restriction = false;
};

TEST_F(PickUpPageTest, ThirteenEntriesShowThreeHorsesOnTheSecondPage) {
  std::vector<int> ids;
  for (int id = 101; id <= 113; ++id) ids.push_back(id);
  const RecordingCanvas canvas = Draw(ListOf(ids), 1);

  EXPECT_EQ(Text(canvas, "2 / 2").textOrigin, (platform::Point{690, 30}));
  EXPECT_TRUE(Has(canvas, "H111") && Has(canvas, "H112") && Has(canvas, "H113"));
  EXPECT_FALSE(Has(canvas, "H110"));
  EXPECT_EQ(sources.analysed, (std::vector<int>{111, 112, 113}));
  // The header and ten rows, the seven empty ones with their cells too.
  EXPECT_EQ(canvas.CallsOf(CanvasCall::Kind::Rectangle).size(), 11u);
  for (int row = 1; row <= 10; ++row) {
    const int top = 90 * row + 50;
    EXPECT_EQ(LinesFrom(canvas, {230, top, 230, top + 24}), 1) << row;
  }
}

TEST_F(PickUpPageTest, AnEmptyListIsPageOneOfOneAndABlankTitleIsNotDrawn) {
  const RecordingCanvas canvas = Draw({}, 0, "   ");
  EXPECT_TRUE(Has(canvas, "1 / 1"));
  for (const std::string& text : canvas.Texts()) EXPECT_EQ(text.find(Sjis("《")), std::string::npos);
  EXPECT_EQ(canvas.CallsOf(CanvasCall::Kind::Rectangle).size(), 11u);
  EXPECT_TRUE(sources.analysed.empty());
  EXPECT_TRUE(sources.evaluated.empty());
  // The logic evaluation's heading and the fixed labels.
  EXPECT_EQ(Text(canvas, " [ロジックＶ理論評価]").textOrigin, (platform::Point{190, 55}));
  EXPECT_EQ(Text(canvas, "影響度数").textOrigin, (platform::Point{80, 72}));
  EXPECT_EQ(Text(canvas, "生産者").font.height, 10);
}

TEST_F(PickUpPageTest, ARowIsItsFrameAndItemCells) {
  const RecordingCanvas canvas = Draw({}, 0);
  const auto rectangles = canvas.CallsOf(CanvasCall::Kind::Rectangle);
  // Far edges one pixel further, so neighbouring rows share their lines.
  EXPECT_EQ(rectangles.front().rect, (platform::Rect{5, 50, 738, 141}));
  EXPECT_EQ(rectangles.back().rect, (platform::Rect{5, 950, 738, 1041}));
  const int top = 950;
  EXPECT_EQ(LinesFrom(canvas, {180, top, 180, 1040}), 1);
  // Cells ① to ⑧ underlined from their last line back to the name column,
  // ⑨ and ⑩ on to the right edge; the distance column's line.
  EXPECT_EQ(LinesFrom(canvas, {592, top, 592, top + 24}), 1);
  EXPECT_EQ(LinesFrom(canvas, {592, top + 24, 180, top + 24}), 1);
  EXPECT_EQ(LinesFrom(canvas, {642, top + 24, 737, top + 24}), 1);
  EXPECT_EQ(LinesFrom(canvas, {692, top, 692, top + 24}), 1);
  EXPECT_EQ(LinesFrom(canvas, {657, top + 24, 657, 1040}), 1);
}

TEST_F(PickUpPageTest, TheTitleIsCentredOnThePageWhereverItLies) {
  // 《春》: three double-byte characters of 14 pixels.
  EXPECT_EQ(Text(Draw({}, 0, Sjis("春")), "《春》").textOrigin, (platform::Point{371 - 21, 16}));
  EXPECT_EQ(Text(Draw({}, 0, Sjis("春"), 742, 1050, 300), "《春》").textOrigin, (platform::Point{300 + 371 - 21, 16}));
}

TEST_F(PickUpPageTest, AnOfficialRowShowsTheStoredEvaluation) {
  ShowOfficial();
  const int id = 500;
  database::HorseRecord& rec = sources.records[id];
  rec[2] = "2001";
  rec[3] = Sjis("牡");
  rec[7] = Sjis("調教師");
  rec[8] = Sjis("美浦");
  rec[9] = Sjis("馬主");
  rec[10] = Sjis("生産者");
  rec[12] = Sjis("よく伸びる。");
  rec[14] = "2";  // a horse from abroad: its name gets the circled letter
  OfficialData& data = sources.official[id];
  data.Official[0] = "1";                                             // 3A
  data.Official[1] = "1";                                             // ① ◎
  data.Official[15] = "2";                                            // ⑥ ○
  data.Official[16] = "12";                                           // ⑥'s kind code
  data.Official[24] = "5";                                            // ⑩ ×
  data.Official[10] = "3";
  data.Official[11] = "0";
  data.Official[12] = "x";  // not a number: no circle
  data.Turf[0] = "2";
  data.Turf[8] = "4";
  data.Dirt[3] = "1";  // no aptitude mark
  sources.logic[id][0] = "4";  // 3B: asked for, not shown

  const RecordingCanvas canvas = Draw(ListOf({id}), 0);
  const int top = 140;
  EXPECT_EQ(sources.evaluated, std::vector<int>{id});
  EXPECT_FALSE(Has(canvas, "3B"));
  EXPECT_EQ(Text(canvas, " [公式Ｖ理論評価]").textOrigin, (platform::Point{190, 55}));
  const CanvasCall& name = Text(canvas, "H500");
  EXPECT_EQ(name.kind, CanvasCall::Kind::TextRect);
  EXPECT_EQ(name.rect, (platform::Rect{20, top + 7, 180, top + 21}));
  EXPECT_GT(name.textOrigin.x, 20);  // after the status letter
  EXPECT_TRUE(Has(canvas, "外"));
  EXPECT_EQ(Text(canvas, "3A").font.height, 18);
  EXPECT_EQ(Text(canvas, "① ◎").textOrigin, (platform::Point{185, top + 5}));
  EXPECT_EQ(Text(canvas, "⑥ ○12").textOrigin, (platform::Point{435, top + 5}));
  EXPECT_EQ(Text(canvas, "⑦ ").textOrigin, (platform::Point{497, top + 5}));
  EXPECT_EQ(Text(canvas, "⑨ ").textOrigin, (platform::Point{647, top + 5}));
  EXPECT_EQ(Text(canvas, "⑩ ×").textOrigin, (platform::Point{697, top + 5}));
  EXPECT_EQ(Text(canvas, "2001  牡").rect, (platform::Rect{100, top + 41, 180, top + 55}));
  EXPECT_EQ(Text(canvas, "調教師    美浦").rect, (platform::Rect{15, top + 52, 180, top + 66}));
  EXPECT_EQ(Text(canvas, "父 H501   母 H502   （H503）").textOrigin, (platform::Point{190, top + 30}));
  // The comment begins with a full-width blank, on the line under the
  // parents.
  EXPECT_EQ(Text(canvas, "　よく伸びる。").textOrigin, (platform::Point{190, top + 49}));
  EXPECT_EQ(Text(canvas, "距離適性").textOrigin, (platform::Point{670, top + 35}));
  EXPECT_EQ(Text(canvas, "芝 5～16F").textOrigin, (platform::Point{670, top + 55}));
  EXPECT_EQ(Text(canvas, "ダ ").textOrigin, (platform::Point{670, top + 70}));
  // Circles for 3 and 0, none for a text that is no number or is empty.
  const auto circles = canvas.CallsOf(CanvasCall::Kind::Ellipse);
  ASSERT_EQ(circles.size(), 2u + 1u);  // and the status letter's
  EXPECT_EQ(circles[1].rect, (platform::Rect{90 - 8, top + 29 - 8, 90 + 9, top + 29 + 9}));
  EXPECT_EQ(circles[2].rect, (platform::Rect{106 - 8, top + 29 - 8, 106 + 9, top + 29 + 9}));
}

TEST_F(PickUpPageTest, ALogicRowShowsTheRulesEvaluationAndTheDosageRange) {
  const int id = 600;
  sources.records[id][2] = "2005";
  sources.records[id][12] = Sjis("コメント");
  sources.logic[id][0] = "4";   // 3B
  sources.logic[id][3] = "3";   // ② □
  sources.logic[id][15] = "1";  // ⑥ ◎
  sources.official[id].Official[0] = "1";
  sources.official[id].Turf[2] = "2";

  const RecordingCanvas canvas = Draw(ListOf({id}), 0);
  const int top = 140;
  EXPECT_EQ(sources.evaluated, std::vector<int>{id});
  EXPECT_TRUE(Has(canvas, "3B"));
  EXPECT_FALSE(Has(canvas, "3A"));
  EXPECT_TRUE(Has(canvas, "② □"));
  // ⑥ counts every cross kind: CrossNoEnd 5 less one.
  EXPECT_TRUE(Has(canvas, "⑥ ◎4"));
  // Circles from the cross analysis: (600 + i) % 7 is 5, 6, 0, 1.
  for (const char* figure : {"5", "6", "0", "1"}) EXPECT_TRUE(Has(canvas, figure)) << figure;
  EXPECT_EQ(canvas.CallsOf(CanvasCall::Kind::Ellipse).size(), 4u);
  // The Dosage classes 0 to 8 on the turf line; no dirt line, no comment.
  EXPECT_EQ(Text(canvas, "芝 5～16F").textOrigin, (platform::Point{670, top + 55}));
  EXPECT_FALSE(Has(canvas, "ダ "));
  EXPECT_FALSE(Has(canvas, "　コメント"));
}

TEST_F(PickUpPageTest, TheRestrictionWithholdsTheLogicEvaluationButNotTheAnalysis) {
  restriction = true;
  const int old = 700;
  sources.records[old][2] = "1989";
  sources.logic[old][0] = "1";
  sources.logic[old][1] = "1";
  sources.official[old].Official[0] = "2";
  sources.official[old].Official[1] = "2";

  RecordingCanvas canvas = Draw(ListOf({old}), 0);
  EXPECT_TRUE(sources.evaluated.empty());
  EXPECT_FALSE(Has(canvas, "3A"));
  EXPECT_TRUE(Has(canvas, "① "));
  EXPECT_EQ(canvas.CallsOf(CanvasCall::Kind::Ellipse).size(), 4u);
  EXPECT_TRUE(Has(canvas, "芝 5～16F"));

  // The official evaluation of the same horse is drawn in full.
  ShowOfficial();
  canvas = Draw(ListOf({old}), 0);
  EXPECT_TRUE(Has(canvas, "2A"));
  EXPECT_TRUE(Has(canvas, "① ○"));

  // A horse born in 1990, and any horse once the restriction is lifted,
  // is evaluated; a planned mating has no year and is withheld.
  options = platform::gui::StartupPickUpOptions();
  sources.records[800][2] = "1990";
  Draw(ListOf({800, 1000002}), 0);
  EXPECT_EQ(sources.evaluated, std::vector<int>{800});
  restriction = false;
  Draw(ListOf({old}), 0);
  EXPECT_EQ(sources.evaluated, (std::vector<int>{800, old}));
}

TEST_F(PickUpPageTest, APageOfAnotherSizeMapsPositionsAndScalesFonts) {
  options[platform::gui::PickUpOptionWord::Font] = 0;
  RecordingCanvas canvas = Draw(ListOf({900}), 0, Sjis("春"), 371, 525, 10);
  EXPECT_DOUBLE_EQ(renderer.Scale, 0.5);
  EXPECT_EQ(canvas.CallsOf(CanvasCall::Kind::Rectangle).front().rect, (platform::Rect{12, 25, 379, 71}));
  EXPECT_EQ(Text(canvas, "H900").font.height, 7);
  EXPECT_EQ(Text(canvas, "距離適性").textOrigin, (platform::Point{10 + 335, 87}));
  EXPECT_EQ(Text(canvas, "《春》").font.face, platform::FontFace::Gothic);
  options[platform::gui::PickUpOptionWord::Font] = 1;
  canvas = Draw(ListOf({900}), 0);
  EXPECT_EQ(Text(canvas, "H900").font.face, platform::FontFace::Mincho);
}

TEST(DistanceRangeTextTest, NamesTheColumnsOfTheRange) {
  struct Case {
    int first, last;
    const char* text;
  };
  for (const Case& c : {Case{-1, -1, ""}, Case{2, 2, "～8F～"}, Case{0, 8, "5～16F"}, Case{1, 1, "6～7F"},
                        Case{3, 3, "～9F～"}, Case{1, 4, "6～10F"}, Case{0, 0, "～5F～"}, Case{8, 8, "～16F～"}}) {
    EXPECT_EQ(DistanceRangeText(c.first, c.last), Sjis(c.text)) << c.first << " " << c.last;
  }
}

TEST(PickUpRowCacheListTest, KeepsTheLast101HorsesOldestOutFirstAndHitsDoNotRefresh) {
  PickUpRowCacheList cache;
  for (int id = 1; id <= 101; ++id) cache.Add(id, FakePickUpSources::RowOf(id));
  ASSERT_NE(cache.Find(1), nullptr);
  EXPECT_EQ(*cache.Find(1), FakePickUpSources::RowOf(1));
  cache.Add(102, FakePickUpSources::RowOf(102));
  EXPECT_EQ(cache.Size(), 101u);
  EXPECT_EQ(cache.Find(1), nullptr);
  EXPECT_EQ(cache.Ids().front(), 2);
  EXPECT_EQ(cache.Ids().back(), 102);
}

TEST_F(PickUpPageTest, TheHundredAndSecondHorseDrawnPushesTheFirstOut) {
  std::vector<int> ids;
  for (int id = 1; id <= 102; ++id) ids.push_back(id);
  const StringList list = ListOf(ids);
  for (int page = 0; page <= 10; ++page) Draw(list, page);
  EXPECT_EQ(sources.analysed.size(), 102u);
  // Paging back within the cache builds nothing.
  Draw(list, 10);
  EXPECT_EQ(sources.analysed.size(), 102u);
  // The first horse is built again when it is drawn again.
  renderer.GatherRow(1, false);
  EXPECT_EQ(sources.analysed.back(), 1);
  EXPECT_EQ(sources.analysed.size(), 103u);
  renderer.GatherRow(1, false);
  EXPECT_EQ(sources.analysed.size(), 103u);
}

}  // namespace
}  // namespace views
