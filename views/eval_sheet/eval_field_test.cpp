// The evaluation fields on the recording canvas: the list's rows (item ⑥'s
// three parts, the logic list's count of main cross kinds), the radar
// graph's polygon, and the Dosage field's bars, texts, CD marker, range
// bar and metre-scale colours.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/recording_canvas.h"
#include "platform/text.h"
#include "views/colours/sd_colours.h"
#include "views/eval_sheet/eval_sheet_page.h"
#include "views/eval_sheet/testdata/hand_made_sheet.h"

namespace views {
namespace {

using platform::CanvasCall;
using platform::RecordingCanvas;
using platform::Sjis;
using Kind = platform::CanvasCall::Kind;

class EvalField : public testing::HandMadeSheet {
 protected:
  RecordingCanvas Draw(EvalFieldSlot which = EvalFieldSlot::Main, int width = 670, int height = 964) const {
    RecordingCanvas canvas;
    canvas.font.height = 12;
    DrawEvalField(canvas, platform::PageTransform{670, 964, width, height, 0, 0}, Page(), which);
    return canvas;
  }
  static const CanvasCall* Text(const RecordingCanvas& canvas, const std::string& utf8) {
    return canvas.FindText(Sjis(utf8));
  }
  static std::vector<CanvasCall> RedLines(const RecordingCanvas& canvas) {
    std::vector<CanvasCall> red;
    for (const CanvasCall& call : canvas.CallsOf(Kind::Line))
      if (call.pen.colour == 0x0000FF) red.push_back(call);
    return red;
  }
  // The cells filled with colour, apart from the metre scale's.
  static std::vector<CanvasCall> Fills(const RecordingCanvas& canvas, platform::Colour colour) {
    std::vector<CanvasCall> found;
    for (const CanvasCall& call : canvas.CallsOf(Kind::FillRect))
      if (call.brush.colour == colour && call.rect.top != kScaleTop) found.push_back(call);
    return found;
  }
  static constexpr int kScaleTop = 690;
};

TEST_F(EvalField, OfficialListRows) {
  options_.MainField = 0;
  for (int k = 0; k < 30; ++k) data_.Official[k] = "c" + std::to_string(k);
  data_.Official[0] = "4";
  data_.Official[1] = "1";
  data_.Official[15] = "2";
  data_.Official[24] = "7";
  const RecordingCanvas canvas = Draw();
  ASSERT_NE(Text(canvas, "《血統評価》 公式Ｖ理論評価"), nullptr);
  EXPECT_EQ(Text(canvas, "《血統評価》 公式Ｖ理論評価")->textOrigin, (platform::Point{30, 480}));

  const CanvasCall* first = Text(canvas, "◎  c2");
  ASSERT_NE(first, nullptr) << canvas.Log();
  EXPECT_EQ(first->rect, (platform::Rect{128, 509, 649, 520}));
  // ⑤ reads its comment from slot 14; ⑥ shows mark, kind code and comment.
  EXPECT_NE(Text(canvas, "  c14"), nullptr);
  const CanvasCall* kind = Text(canvas, "○  c16  c17");
  ASSERT_NE(kind, nullptr) << canvas.Log();
  EXPECT_EQ(kind->textOrigin, (platform::Point{128, 509 + 27 * 5}));
  // A mark code above 5 shows no mark.
  EXPECT_NE(Text(canvas, "  c25"), nullptr);
  const CanvasCall* grade = Text(canvas, "3B");
  ASSERT_NE(grade, nullptr);
  EXPECT_EQ(grade->rect, (platform::Rect{128, 779, 649, 790}));
  EXPECT_EQ(Text(canvas, "⑩成長力")->textOrigin, (platform::Point{25, 509 + 27 * 9}));
  EXPECT_EQ(Text(canvas, "総合評価")->textOrigin, (platform::Point{25, 779}));

  // Row lines: short ones, except under ⑧ and above the grade.
  const auto lines = canvas.CallsOf(Kind::Line);
  auto has = [&](platform::Rect r) {
    return std::any_of(lines.begin(), lines.end(), [&](const CanvasCall& c) { return c.rect == r; });
  };
  EXPECT_TRUE(has({20, 527, 120, 527}));
  EXPECT_TRUE(has({20, 716, 650, 716}));
  EXPECT_TRUE(has({20, 770, 650, 770}));
  EXPECT_TRUE(has({120, 500, 120, 800}));
}

TEST_F(EvalField, LogicListShowsTheNumberOfMainCrossKinds) {
  options_.MainField = 2;
  options_.SubField = 4;
  table_->FirstGapCrossNo = 4;
  data_.Logic[15] = "3";
  data_.Logic[2] = Sjis("影響馬");
  const RecordingCanvas canvas = Draw();
  EXPECT_NE(Text(canvas, "《血統評価》 ロジックＶ理論評価"), nullptr);
  const CanvasCall* kind = Text(canvas, "□  3  ");
  ASSERT_NE(kind, nullptr) << canvas.Log();
  // Beside the sub field the list ends at 330.
  EXPECT_EQ(kind->rect, (platform::Rect{128, 509 + 135, 329, 520 + 135}));
  EXPECT_NE(Text(canvas, "  影響馬"), nullptr);

  // The sub field beside it: the logic graph from 340.
  const RecordingCanvas sub = Draw(EvalFieldSlot::Sub);
  EXPECT_EQ(Text(sub, "《血統評価》 ロジックＶ理論グラフ")->textOrigin, (platform::Point{350, 480}));
  // Nothing beside the Dosage field, nothing when no sub field is chosen.
  options_.MainField = 4;
  EXPECT_TRUE(Draw(EvalFieldSlot::Sub).Calls().empty());
  options_.MainField = 2;
  options_.SubField = 0;
  EXPECT_TRUE(Draw(EvalFieldSlot::Sub).Calls().empty());
}

TEST_F(EvalField, GraphPolygonOnlyWithANumericMark) {
  options_.MainField = 1;
  RecordingCanvas canvas = Draw();
  // Eight spokes and the octagon, no polygon.
  EXPECT_EQ(canvas.CallsOf(Kind::Line).size(), 16u + 2u);
  EXPECT_TRUE(RedLines(canvas).empty());
  ASSERT_NE(Text(canvas, "主導勢力"), nullptr);
  EXPECT_EQ(Text(canvas, "ｽﾋﾟｰﾄﾞ/ｽﾀﾐﾅ")->textOrigin.y, 636 - 71 - 16);

  // One mark ◎ (code 1): its point reaches the outline, the others lie at
  // a fifth of the radius; the path closes at item ①.
  data_.Official[1] = "1";
  canvas = Draw();
  const auto red = RedLines(canvas);
  ASSERT_EQ(red.size(), 8u);
  EXPECT_EQ(red.front().pen.width, 2);
  EXPECT_EQ(red.front().rect.left, 175);
  EXPECT_EQ(red.front().rect.top, 536);  // ① straight up at radius 100
  EXPECT_EQ(red.front().rect.right, 175 + 14);  // ② at 20 px, 45° on
  EXPECT_EQ(red.front().rect.bottom, 636 - 14);
  EXPECT_EQ(red.back().rect.right, 175);
  EXPECT_EQ(red.back().rect.bottom, 536);
  // The pen is black again for the grade row.
  EXPECT_EQ(canvas.CallsOf(Kind::Line).back().pen, platform::Pen{});

  // A code outside 1 to 5 still counts as a number, at a fifth.
  data_.Official[1] = "7";
  EXPECT_EQ(RedLines(Draw()).front().rect.top, 636 - 20);
}

TEST_F(EvalField, DosageBarsAndTexts) {
  options_.MainField = 4;
  data_.Dosage = DosageFromCounts({16, 8, 24, 4, 0});
  const RecordingCanvas canvas = Draw();
  const int tops[] = {679, 714, 643, 732, 750};
  const char* percents[] = {"31%", "15%", "46%", " 8%", " 0%"};
  for (int i = 0; i < 5; ++i) {
    const auto bars = Fills(canvas, kDosageCategoryColours[static_cast<std::size_t>(i)]);
    // The table cell, the bar, the key cell.
    ASSERT_EQ(bars.size(), 3u) << i;
    EXPECT_EQ(bars[1].rect, (platform::Rect{135 + 40 * i, tops[i], 165 + 40 * i, 750})) << i;
    const CanvasCall* percent = canvas.FindText(percents[i]);
    ASSERT_NE(percent, nullptr) << i;
    EXPECT_EQ(percent->textOrigin, (platform::Point{140 + 40 * i, 728}));
    EXPECT_EQ(percent->brush.style, platform::BrushStyle::Clear);
  }
  // Table texts on their cells' colours.
  const CanvasCall* total = canvas.FindText(" 52");
  ASSERT_NE(total, nullptr);
  EXPECT_EQ(total->textOrigin, (platform::Point{95, 728}));
  EXPECT_EQ(total->brush.colour, 0xD1D1D1u);
  EXPECT_EQ(canvas.FindText(" 24")->brush.colour, kDosageCategoryColours[2]);
  EXPECT_EQ(canvas.FindText(" 24")->font.height, 13);
}

TEST_F(EvalField, DosageOfAHorseWithoutChefDeRace) {
  options_.MainField = 4;
  const RecordingCanvas canvas = Draw();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Fills(canvas, kDosageCategoryColours[static_cast<std::size_t>(i)]).size(), 2u);
  EXPECT_EQ(canvas.FindText(" 0%"), nullptr);
  // Right-aligned at 410: six single bytes of 6 pixels.
  EXPECT_EQ(canvas.FindText("+0.00")->textOrigin, (platform::Point{410 - 30, 548}));
  EXPECT_EQ(canvas.FindText("  1.00")->textOrigin, (platform::Point{410 - 36, 598}));
  EXPECT_EQ(Text(canvas, "1600m ～ 2400m")->textOrigin, (platform::Point{440, 648}));
  const CanvasCall* marker = Text(canvas, "◆");
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->textOrigin, (platform::Point{540 - 10, 546}));
  EXPECT_EQ(marker->font.height, 20);
  EXPECT_EQ(marker->brush.style, platform::BrushStyle::Clear);
}

TEST_F(EvalField, CdTextsAndMarker) {
  options_.MainField = 4;
  const struct {
    double cd;
    const char* text;
    int markerX;
  } cases[] = {{0.5, "+0.50", 520 - 10}, {-0.25, "-0.25", 550 - 10}, {2.0, "+2.00", 460 - 10}, {-0.26, "-0.26", 540}};
  for (const auto& c : cases) {
    data_.Dosage.CD = c.cd;
    const RecordingCanvas canvas = Draw();
    EXPECT_NE(canvas.FindText(c.text), nullptr) << c.cd;
    EXPECT_EQ(Text(canvas, "◆")->textOrigin.x, c.markerX) << c.cd;
  }
}

TEST_F(EvalField, RangeBarWithItsCaps) {
  options_.MainField = 4;
  data_.Dosage.DistMin = 1400;
  data_.Dosage.DistMax = 2200;
  const auto red = Fills(Draw(), 0x0000FF);
  ASSERT_EQ(red.size(), 3u);
  EXPECT_EQ(red[0].rect, (platform::Rect{386, 714, 478, 725}));
  EXPECT_EQ(red[1].rect, (platform::Rect{386, 709, 388, 730}));
  EXPECT_EQ(red[2].rect, (platform::Rect{477, 709, 479, 730}));
  // In a preview a unit is less than a pixel: the caps are one pixel wide.
  const auto small = Fills(Draw(EvalFieldSlot::Main, 335, 482), 0x0000FF);
  ASSERT_EQ(small.size(), 3u);
  EXPECT_EQ(small[1].rect.Width(), 1);
  EXPECT_EQ(small[2].rect.Width(), 1);
}

TEST_F(EvalField, MetreScaleColours) {
  EXPECT_EQ(DosageScaleColour(20), kDosageCategoryColours[0]);
  EXPECT_EQ(DosageScaleColour(27), kDosageCategoryColours[0]);
  EXPECT_EQ(DosageScaleColour(28), kDosageCategoryColours[0]);
  EXPECT_EQ(DosageScaleColour(36), kDosageCategoryColours[1]);
  // s 54: Cl with 0.75 of its weight, Lo with 0.25.
  EXPECT_EQ(DosageScaleColour(54), platform::MakeColour(static_cast<int>(0xA9 * 0.75 + 0xAB * 0.25),
                                                        static_cast<int>(0xFF * 0.75 + 0xAB * 0.25),
                                                        static_cast<int>(0xC4 * 0.75 + 0xFF * 0.25)));
  // s 55: Lo's weight jumps to 0.5625.
  EXPECT_EQ(DosageScaleColour(55), platform::MakeColour(static_cast<int>(0xA9 * 0.4375 + 0xAB * 0.5625),
                                                        static_cast<int>(0xFF * 0.4375 + 0xAB * 0.5625),
                                                        static_cast<int>(0xC4 * 0.4375 + 0xFF * 0.5625)));
  EXPECT_EQ(DosageScaleColour(60), kDosageCategoryColours[4]);
  EXPECT_EQ(DosageScaleColour(71), kDosageCategoryColours[4]);

  options_.MainField = 4;
  const RecordingCanvas canvas = Draw();
  const auto cells = canvas.CallsOf(Kind::FillRect);
  const auto first =
      std::find_if(cells.begin(), cells.end(), [](const CanvasCall& c) { return c.rect.top == kScaleTop; });
  ASSERT_NE(first, cells.end());
  EXPECT_EQ(first->rect, (platform::Rect{340, 690, 345, 750}));
  EXPECT_EQ(std::count_if(cells.begin(), cells.end(), [](const CanvasCall& c) { return c.rect.top == kScaleTop; }), 52);
}

}  // namespace
}  // namespace views
