// The evaluation sheet's page on the recording canvas, for a horse made by
// hand: the head band, the circles, the comment, the distance grid with
// and without the birth-year gate, the field boxes and the mapping onto a
// larger surface.
#include "views/eval_sheet/eval_sheet_page.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/recording_canvas.h"
#include "platform/text.h"
#include "views/eval_sheet/testdata/hand_made_sheet.h"

namespace views {
namespace {

using platform::CanvasCall;
using platform::RecordingCanvas;
using platform::Sjis;
using Kind = platform::CanvasCall::Kind;

// Fills the record slots the head band reads: name 0, birth year 2, sex 3, trainer 7, owner 9 and
// breeder 10. The comment slots 12 and 13 stay empty unless a test sets them.
class EvalSheetPage : public testing::HandMadeSheet {
 protected:
  EvalSheetPage() {
    rec_[0] = Sjis("テストホース");
    rec_[2] = "2001";
    rec_[3] = Sjis("牡");
    rec_[7] = Sjis("調教師");
    rec_[9] = Sjis("馬主");
    rec_[10] = Sjis("生産者");
  }

  // The defaults map the 670 × 964 page onto itself, so expected positions are logical units;
  // larger sizes and offsets test the mapping.
  RecordingCanvas Draw(int width = 670, int height = 964, int x0 = 0, int y0 = 0) const {
    RecordingCanvas canvas;
    DrawEvalSheet(canvas, platform::PageTransform{670, 964, width, height, x0, y0}, Page());
    return canvas;
  }

  // Sjis converts the expectation to the canvas's encoding. A missing text throws with the canvas
  // log, so the failure shows what was drawn.
  static const CanvasCall& Text(const RecordingCanvas& canvas, const std::string& utf8) {
    const CanvasCall* call = canvas.FindText(Sjis(utf8));
    if (call == nullptr) throw std::runtime_error("no text " + utf8 + "\n" + canvas.Log());
    return *call;
  }
  static bool HasText(const RecordingCanvas& canvas, const std::string& utf8) {
    return canvas.FindText(Sjis(utf8)) != nullptr;
  }
  static bool HasLine(const RecordingCanvas& canvas, platform::Rect line) {
    const auto lines = canvas.CallsOf(Kind::Line);
    return std::any_of(lines.begin(), lines.end(), [&](const CanvasCall& call) { return call.rect == line; });
  }
  // The x of every text equal to utf8 drawn at y.
  static std::vector<int> TextXs(const RecordingCanvas& canvas, const std::string& utf8, int y) {
    std::vector<int> xs;
    for (const CanvasCall& call : canvas.Calls()) {
      if ((call.kind == Kind::TextOut || call.kind == Kind::TextRect) && call.text == Sjis(utf8) &&
          call.textOrigin.y == y)
        xs.push_back(call.textOrigin.x);
    }
    return xs;
  }
};

TEST_F(EvalSheetPage, HeadBandOfTheOfficialTheory) {
  options_.MainField = 0;
  // Grade code 2 makes the title end in 2A.
  data_.Official[0] = "2";
  const RecordingCanvas canvas = Draw();
  // The frame is the first rectangle drawn, ahead of the parents box and the grid.
  ASSERT_EQ(canvas.CallsOf(Kind::Rectangle).front().rect, (platform::Rect{10, 10, 660, 934}));
  EXPECT_TRUE(HasLine(canvas, {400, 70, 660, 70}));
  EXPECT_TRUE(HasLine(canvas, {460, 10, 460, 90}));

  const CanvasCall& name = Text(canvas, "テストホース");
  EXPECT_EQ(name.textOrigin, (platform::Point{40, 20}));
  EXPECT_EQ(name.rect, (platform::Rect{40, 20, 400, 40}));
  EXPECT_TRUE(name.font.bold);
  EXPECT_EQ(name.font.height, 20);
  const CanvasCall& title = Text(canvas, "公式Ｖ理論評価  2A");
  EXPECT_EQ(title.rect, (platform::Rect{40, 63, 400, 80}));
  EXPECT_FALSE(title.font.bold);
  EXPECT_EQ(title.font.height, 16);
  EXPECT_EQ(Text(canvas, "影響度").rect, (platform::Rect{210, 63, 400, 80}));

  // Values centred on 560, labels on 430: the recording canvas gives a
  // double-byte character 12 pixels at size 12, a single byte 6.
  EXPECT_EQ(Text(canvas, "2001年 牡").textOrigin, (platform::Point{560 - 54 / 2, 15}));
  EXPECT_EQ(Text(canvas, "生年･性").textOrigin, (platform::Point{430 - 42 / 2, 15}));
  // Three double-byte characters are 36 wide, so the value starts 18 left of 560, on the second
  // row at 35.
  EXPECT_EQ(Text(canvas, "調教師").textOrigin, (platform::Point{560 - 18, 35}));
  // The breeder is the fourth row: 15 + 3 × 20.
  EXPECT_EQ(Text(canvas, "生産者").textOrigin.y, 15 + 60);
  // The parents' names under their labels.
  EXPECT_EQ(TextXs(canvas, "N10", 175), std::vector<int>{120 - 9});
  EXPECT_EQ(TextXs(canvas, "N11", 175), std::vector<int>{330 - 9});
  EXPECT_EQ(TextXs(canvas, "N12", 175), std::vector<int>{540 - 9});
  EXPECT_EQ(Text(canvas, "《プロフィール》").textOrigin, (platform::Point{30, 220}));
}

// Each case sets both grade codes, but only the theory's own one reaches the title. A code with no
// text, such as 9, -2 or empty, leaves just the title and its blanks.
TEST_F(EvalSheetPage, TitleGradeByTheoryAndCode) {
  const struct {
    int mainField;
    const char* official;
    const char* logic;
    const char* title;
  } cases[] = {
      {0, "7", "1", "公式Ｖ理論評価  C"},   {1, "9", "1", "公式Ｖ理論評価  "},
      {1, "-2", "1", "公式Ｖ理論評価  "},   {2, "1", "3", "ﾛｼﾞｯｸＶ理論評価  1A"},
      {3, "1", "", "ﾛｼﾞｯｸＶ理論評価  "},     {4, "1", "1", "ドサージュ評価  "},
  };
  for (const auto& c : cases) {
    options_.MainField = c.mainField;
    data_.Official[0] = c.official;
    data_.Logic[0] = c.logic;
    // The second clipped text is the title; the name is the first.
    EXPECT_EQ(Draw().CallsOf(Kind::TextRect)[1].text, Sjis(c.title)) << c.mainField;
  }
}

TEST_F(EvalSheetPage, InfluenceCirclesOfEachTheory) {
  options_.MainField = 0;
  data_.Official[10] = "3";
  data_.Official[11] = "";
  data_.Official[12] = "0";
  data_.Official[13] = "x";
  // (left + right - 1) / 2 recovers the centre x, which the page sets at 280 + 20i.
  auto centres = [](const RecordingCanvas& canvas) {
    std::vector<int> xs;
    for (const CanvasCall& call : canvas.CallsOf(Kind::Ellipse)) {
      if (call.rect.top == 60) xs.push_back((call.rect.left + call.rect.right - 1) / 2);
    }
    return xs;
  };
  // Empty and non-numeric slots draw no circle; 0 draws a circled 0.
  EXPECT_EQ(centres(Draw()), (std::vector<int>{280, 320}));
  EXPECT_TRUE(HasText(Draw(), "0"));

  // The logic theory shows the analysis's four influences, whatever the
  // gate decided.
  options_.MainField = 3;
  // Blocked 1 removes the distance marks but leaves the circles.
  data_.Blocked = 1;
  table_->Influence = {5, 0, 12, 7};
  // Values 5, 0, 12 and 7 all draw, 0 included.
  EXPECT_EQ(centres(Draw()), (std::vector<int>{280, 300, 320, 340}));

  // The pedigree table's ShowInfluence turns them off; the Dosage field
  // has none.
  options_.ShowInfluence = 0;
  EXPECT_TRUE(centres(Draw()).empty());
  options_.ShowInfluence = 1;
  options_.MainField = 4;
  // MainField 4 has no theory, so neither circles nor the influence label appear.
  EXPECT_TRUE(centres(Draw()).empty());
  EXPECT_FALSE(HasText(Draw(), "影響度"));
}

TEST_F(EvalSheetPage, HeadWithoutBirthYearShowsTheSexAlone) {
  rec_[2] = "";
  const RecordingCanvas canvas = Draw();
  // The single double-byte character is 12 wide, so it starts 6 left of 560.
  EXPECT_EQ(Text(canvas, "牡").textOrigin, (platform::Point{560 - 6, 15}));
}

TEST_F(EvalSheetPage, ProfileCommentOnlyWithTheOfficialTheory) {
  rec_[12] = Sjis("短評");
  // The detailed comment wins over the short one. Its CR LF splits it into two lines, at 240 and
  // 260, and only the first carries the added blank.
  rec_[13] = Sjis("一行目\r\n二行目");
  options_.MainField = 1;
  RecordingCanvas canvas = Draw();
  EXPECT_EQ(Text(canvas, "　一行目").textOrigin, (platform::Point{40, 240}));
  EXPECT_EQ(Text(canvas, "二行目").textOrigin, (platform::Point{40, 260}));
  EXPECT_FALSE(HasText(canvas, "　短評"));

  // With the detailed comment empty, the short one is drawn.
  rec_[13] = "";
  EXPECT_EQ(Text(Draw(), "　短評").textOrigin, (platform::Point{40, 240}));
  // An empty comment still draws the added blank.
  rec_[12] = "";
  EXPECT_EQ(Text(Draw(), "　").textOrigin, (platform::Point{40, 240}));
  // A line feed inside a line is drawn as nothing.
  rec_[12] = "a\nb";
  EXPECT_TRUE(HasText(Draw(), "　ab"));

  // The logic fields and Dosage draw no comment.
  for (int field : {2, 3, 4}) {
    options_.MainField = field;
    EXPECT_FALSE(HasText(Draw(), "　ab")) << field;
  }
}

TEST_F(EvalSheetPage, OfficialDistanceMarksUnlessWithheld) {
  options_.MainField = 0;
  // Across the nine columns, turf code 2 in column 1 gives ○, 3 in column 2 gives □ and 4 in
  // column 3 gives ◎; dirt 4 in column 8 gives ◎. Each sits at 135 + 60k.
  data_.Turf = {"", "2", "3", "4", "", "1", "", "", ""};
  data_.Dirt = {"", "", "", "", "", "", "", "", "4"};
  RecordingCanvas canvas = Draw();
  EXPECT_EQ(Text(canvas, "《公式距離適性》").textOrigin, (platform::Point{30, 820}));
  EXPECT_EQ(TextXs(canvas, "○", 875), std::vector<int>{195});
  EXPECT_EQ(TextXs(canvas, "□", 875), std::vector<int>{255});
  EXPECT_EQ(TextXs(canvas, "◎", 875), std::vector<int>{315});
  EXPECT_EQ(TextXs(canvas, "◎", 905), std::vector<int>{615});
  // The column 1 label is 30 wide (one double-byte and three single-byte characters) and is
  // centred on 140 + 60.
  EXPECT_EQ(Text(canvas, "6～7F").textOrigin, (platform::Point{200 - 15, 845}));
  for (int k = 0; k < 9; ++k) EXPECT_TRUE(HasLine(canvas, {110 + 60 * k, 835, 110 + 60 * k, 925})) << k;

  // A withheld horse keeps its grid and legend, without marks.
  data_.Blocked = 1;
  canvas = Draw();
  EXPECT_TRUE(TextXs(canvas, "○", 875).empty());
  EXPECT_TRUE(TextXs(canvas, "◎", 905).empty());
  EXPECT_TRUE(HasLine(canvas, {20, 865, 650, 865}));
  const CanvasCall& legend = Text(canvas, "◎=とくによい  ○=よい  □=ふつう  △=やや悪い  ×=悪い");
  EXPECT_EQ(legend.textOrigin, (platform::Point{20, 940}));
  EXPECT_EQ(legend.font.height, 16);
}

TEST_F(EvalSheetPage, LogicDistanceMarksFollowTheDosageRange) {
  options_.MainField = 2;
  const struct {
    int min;
    int max;
    std::vector<int> columns;
  } cases[] = {{1400, 2200, {1, 2, 3, 4, 5}}, {1000, 1600, {0, 1, 2}}, {2600, 3600, {4, 5, 6, 7, 8}}};
  for (const auto& c : cases) {
    data_.Dosage.DistMin = c.min;
    data_.Dosage.DistMax = c.max;
    std::vector<int> expected;
    // Marks sit at 135 + 60k in the turf row, at y 875.
    for (int k : c.columns) expected.push_back(135 + 60 * k);
    const RecordingCanvas canvas = Draw();
    EXPECT_EQ(TextXs(canvas, "○", 875), expected) << c.min << "-" << c.max;
    EXPECT_TRUE(HasText(canvas, "《ロジック距離適性》"));
  }
}

TEST_F(EvalSheetPage, DosageMainFieldDrawsNoCommentGridOrLegend) {
  options_.MainField = 4;
  // SubField 3 is set to show it is ignored beside the Dosage field, whose header replaces the
  // logic one.
  options_.SubField = 3;
  rec_[12] = Sjis("短評");
  const RecordingCanvas canvas = Draw();
  EXPECT_FALSE(HasText(canvas, "　短評"));
  EXPECT_FALSE(HasLine(canvas, {20, 865, 650, 865}));
  EXPECT_FALSE(HasText(canvas, "◎=とくによい  ○=よい  □=ふつう  △=やや悪い  ×=悪い"));
  EXPECT_TRUE(HasText(canvas, "《血統評価》 ドサージュ理論評価"));
  EXPECT_FALSE(HasText(canvas, "《血統評価》 ロジックＶ理論評価"));
}

TEST_F(EvalSheetPage, FieldBoxesOfMainAndSubField) {
  auto boxes = [](const RecordingCanvas& canvas) {
    std::vector<platform::Rect> found;
    for (const CanvasCall& call : canvas.CallsOf(Kind::Rectangle))
      if (call.rect.top == 500) found.push_back(call.rect);
    return found;
  };
  // Main and sub fields split the width at 330 and 340. With no sub field, or with Dosage as main,
  // one box spans 20–650.
  const struct {
    int main;
    int sub;
    std::vector<platform::Rect> boxes;
  } cases[] = {
      {2, 4, {{20, 500, 330, 800}, {340, 500, 650, 800}}},
      {4, 3, {{20, 500, 650, 800}}},
      {1, 0, {{20, 500, 650, 800}}},
      {0, 2, {{20, 500, 330, 800}, {340, 500, 650, 800}}},
  };
  for (const auto& c : cases) {
    options_.MainField = c.main;
    options_.SubField = c.sub;
    EXPECT_EQ(boxes(Draw()), c.boxes) << c.main << "/" << c.sub;
  }
}

// On a surface twice the size with an offset every position scales by two,
// product first, and the offset is added after.
TEST_F(EvalSheetPage, MappingOntoAnotherSurface) {
  options_.MainField = 0;
  const RecordingCanvas canvas = Draw(1340, 1928, 7, 9);
  // This is the grid's first column rule: 110, 835 and 925 doubled to 220, 1670 and 1850, then
  // offset by 7 and 9.
  EXPECT_TRUE(HasLine(canvas, {220 + 7, 1670 + 9, 220 + 7, 1850 + 9}));
  // The frame 10, 10, 660, 934 becomes 27, 29, 1327, 1877.
  EXPECT_EQ(canvas.CallsOf(Kind::Rectangle).front().rect, (platform::Rect{27, 29, 1327, 1877}));
  EXPECT_EQ(Text(canvas, "《プロフィール》").font.height, 24);
  // 1000 × 964 keeps the width's scale below the height's: fonts follow
  // the smaller, each axis maps on its own.
  const RecordingCanvas wide = Draw(1000, 1928);
  // 12 × 1000 / 670 is 17.9, truncated to 17.
  EXPECT_EQ(Text(wide, "《プロフィール》").font.height, 17);
  // The x of 30 scales by the width alone, to 44; the y of 220 scales by the height, to 440.
  EXPECT_EQ(Text(wide, "《プロフィール》").textOrigin, (platform::Point{30 * 1000 / 670, 440}));
}

}  // namespace
}  // namespace views
