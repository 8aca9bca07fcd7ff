// Drawing the pick-up page and gathering its rows (see pick_up_page.h).
#include "views/pickup/pick_up_page.h"

#include <algorithm>
#include <array>

#include "platform/text.h"
#include "views/eval_data/comment_wrap.h"
#include "views/eval_data/eval_texts.h"
#include "views/frame/circled_number.h"
#include "views/frame/status_mark.h"

namespace views {
namespace {

using platform::Sjis;

// Header labels (UTF-8 here; drawn as CP932).
constexpr const char* kTitleOpen = "《";
constexpr const char* kTitleClose = "》";
constexpr const char* kNameLabel = "馬 名";
constexpr const char* kGradeLabel = "評価";
constexpr const char* kInfluenceLabel = "影響度数";
constexpr const char* kYearSexLabel = "生年　性別";
constexpr const char* kTrainerLabel = "厩舎 所属";
constexpr const char* kOwnerLabel = "馬主";
constexpr const char* kBreederLabel = "生産者";
constexpr const char* kOfficialHeading = " [公式Ｖ理論評価]";
constexpr const char* kLogicHeading = " [ロジックＶ理論評価]";
constexpr const char* kItemsLine1 = "①主導勢力 ②位置・配置 ③結合度 ④弱点・欠陥 ⑤影響度バランス ⑥種類・数 ⑦質・傾向";
constexpr const char* kItemsLine2 = "⑧ｽﾋﾟｰﾄﾞ/ｽﾀﾐﾅ ⑨日本適性 ⑩成長力";
constexpr const char* kParentsLabel = "父馬名  母馬名　（母の父馬名）";
constexpr const char* kProfileLabel = "プロフィール";
// Row texts.
constexpr const char* kNumerals = "①②③④⑤⑥⑦⑧⑨⑩";
constexpr const char* kSirePrefix = "父 ";
constexpr const char* kDamPrefix = "   母 ";
constexpr const char* kBroodmareSireOpen = "   （";
constexpr const char* kBroodmareSireClose = "）";
constexpr const char* kCommentLead = "　";
constexpr const char* kDistanceLabel = "距離適性";
constexpr const char* kTurfPrefix = "芝 ";
constexpr const char* kDirtPrefix = "ダ ";
constexpr const char* kRangeDash = "～";
// Distance columns 0 to 8 ("5F" to "16F"): where a range starting or
// ending there starts and ends; "6～7F" starts at 6 and ends at 7.
constexpr std::array<const char*, kDistanceColumnCount> kRangeStarts = {"5", "6", "8", "9", "10", "11", "12", "15", "16"};
constexpr std::array<const char*, kDistanceColumnCount> kRangeEnds = {"5", "7", "8", "9", "10", "11", "12", "15", "16"};
// Used by DistanceRangeText: a single marked column normally reads "～8F～", but column 1 alone
// gives "6～7F" from the two tables above.
constexpr int kSingleRangeExcluded = 1;  // "6～7F" alone reads as a range

// The logical geometry: row r spans 90r + 50 to 90r + 140.
constexpr int kRowHeight = 90;
constexpr int kFirstRowTop = 50;
constexpr int kLeft = 5;
constexpr int kRight = 737;
constexpr int kNameColumnRight = 180;
constexpr int kCellHeight = 24;
constexpr int kDistanceLine = 657;
constexpr int kCommentLimit = 450;
// Item ⑥'s kind code in the official evaluation.
constexpr std::size_t kKindCodeSlot = 16;

// The x of item cell line k (1 to 10) and of item k's mark (0 to 9): cells
// ① to ⑤ are 50 wide, ⑥ is 62, ⑦ and ⑧ 50; a 50 wide spacer; ⑨ and ⑩.
constexpr int CellLineX(int k) { return k <= 5 ? 180 + 50 * k : 192 + 50 * k; }
constexpr int MarkX(int k) { return (k <= 5 ? 180 : k <= 7 ? 192 : 242) + 50 * k + 5; }

// Every label converted to CP932 once, so the drawing code concatenates ready bytes rather than
// converting on each draw.
struct Texts {
  std::string titleOpen = Sjis(kTitleOpen), titleClose = Sjis(kTitleClose);
  std::string name = Sjis(kNameLabel), grade = Sjis(kGradeLabel), influence = Sjis(kInfluenceLabel);
  std::string yearSex = Sjis(kYearSexLabel), trainer = Sjis(kTrainerLabel), owner = Sjis(kOwnerLabel);
  std::string breeder = Sjis(kBreederLabel);
  std::string official = Sjis(kOfficialHeading), logic = Sjis(kLogicHeading);
  std::string items1 = Sjis(kItemsLine1), items2 = Sjis(kItemsLine2);
  std::string parents = Sjis(kParentsLabel), profile = Sjis(kProfileLabel);
  std::string numerals = Sjis(kNumerals);
  std::string sire = Sjis(kSirePrefix), dam = Sjis(kDamPrefix);
  std::string bmsOpen = Sjis(kBroodmareSireOpen), bmsClose = Sjis(kBroodmareSireClose);
  std::string commentLead = Sjis(kCommentLead);
  std::string distance = Sjis(kDistanceLabel), turf = Sjis(kTurfPrefix), dirt = Sjis(kDirtPrefix);
  std::string dash = Sjis(kRangeDash);
};

// The function-local static is built on the first call and shared by all later calls.
const Texts& T() {
  static const Texts texts;
  return texts;
}

// Drawing at logical positions with a logical font size.
class RowPainter {
 public:
  RowPainter(platform::Canvas& canvas, const platform::PageTransform& page) : canvas_(canvas), page_(page) {}

  // Changes the canvas's own font height, so the size stays in force for every later draw on that
  // canvas, painter or not, until the next Size call.
  void Size(int units) { canvas_.font.height = page_.Size(units); }
  void Line(int u1, int v1, int u2, int v2) {
    canvas_.MoveTo(page_.X(u1), page_.Y(v1));
    canvas_.LineTo(page_.X(u2), page_.Y(v2));
  }
  // Continues from wherever the previous Line or LineOn left the pen, so it must follow one of
  // them.
  void LineOn(int u, int v) { canvas_.LineTo(page_.X(u), page_.Y(v)); }
  void Text(int u, int v, const std::string& text) { canvas_.TextOut(page_.X(u), page_.Y(v), text); }
  // At the top-left corner of the rectangle, drawn only inside it.
  void Clipped(int left, int top, int right, int bottom, const std::string& text) {
    canvas_.TextRect(Clip(left, top, right, bottom), page_.X(left), page_.Y(top), text);
  }
  // Maps both logical corners through the page transform; DrawHorse also uses it to hand a clip
  // rectangle to DrawNameWithStatusMark.
  platform::Rect Clip(int left, int top, int right, int bottom) const {
    return {page_.X(left), page_.Y(top), page_.X(right), page_.Y(bottom)};
  }

 private:
  platform::Canvas& canvas_;
  const platform::PageTransform& page_;
};

// The frame of row r (0 the header): its rectangle, far edges one pixel
// further, and the line after the name column.
void DrawRowFrame(platform::Canvas& canvas, const platform::PageTransform& page, int top, int bottom) {
  // Row r's bottom is row r+1's top, so neighbouring frames share that edge.
  canvas.Rectangle(page.X(kLeft), page.Y(top), page.X(kRight) + 1, page.Y(bottom) + 1);
  RowPainter(canvas, page).Line(kNameColumnRight, top, kNameColumnRight, bottom);
}

bool IsBlank(std::string_view text) {
  // Bytes are compared as unsigned, so CP932 lead bytes (0x80 and up) never count as blank; an
  // empty string is blank.
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

// First and last column whose aptitude code marks the horse; -1 when none.
std::pair<int, int> MarkedColumns(const DistanceCodes& codes) {
  // A column counts as marked when DistanceMarkText gives it any text. Gaps are ignored: marks at
  // columns 2 and 5 only give {2, 5}.
  int first = -1;
  int last = -1;
  for (int k = 0; k < kDistanceColumnCount; ++k) {
    if (DistanceMarkText(codes[static_cast<std::size_t>(k)]).empty()) continue;
    if (first < 0) first = k;
    last = k;
  }
  return {first, last};
}

std::string RangeOf(const DistanceCodes& codes) {
  const auto [first, last] = MarkedColumns(codes);
  // With no marked column both ends are -1 and DistanceRangeText returns "".
  return DistanceRangeText(first, last);
}

// Draws the vertical lines between item cells down to a 24-unit underline, then the line that sets
// off the distance column.
void DrawItemCells(RowPainter& painter, int top, int bottom) {
  const int underline = top + kCellHeight;
  for (int k = 1; k <= kEvalItemCount; ++k) {
    painter.Line(CellLineX(k), top, CellLineX(k), underline);
    // Under cells ① to ⑧, and under ⑨ and ⑩ on to the right edge.
    if (k == 8) painter.LineOn(kNameColumnRight, underline);
    // From (642, underline), on to the right edge under ⑨ and ⑩.
    if (k == 9) painter.LineOn(kRight, underline);
  }
  // Runs from the underline to the row bottom at x 657, left of the distance text drawn at 670.
  painter.Line(kDistanceLine, underline, kDistanceLine, bottom);
}

void DrawHorse(platform::Canvas& canvas, const platform::PageTransform& page, double scale, int top,
               const PickUpRowData& data, bool logic) {
  RowPainter painter(canvas, page);
  const Texts& texts = T();
  // Grade and item marks come from whichever result set the page shows.
  const engine::ResultSlots& shown = logic ? data.Logic : data.Official;

  painter.Size(14);
  const platform::Rect nameClip = painter.Clip(20, top + 7, kNameColumnRight, top + 21);
  DrawNameWithStatusMark(canvas, &nameClip, page.X(20), page.Y(top + 7), data.PickUpName,
                         StatusOf(data.HorseRec[14]));

  painter.Size(18);
  painter.Clipped(20, top + 22, kNameColumnRight, top + 42, GradeText(shown[kGradeSlot]));

  // Four circles 16 units apart from x 90. The logic side takes the analysed degrees; the official
  // side reads slots 10 to 13, where CodeValue's -1 default leaves a circle out.
  for (int i = 0; i < 4; ++i) {
    const int value = logic ? data.CurrentRow.Influence[static_cast<std::size_t>(i)]
                            : CodeValue(data.Official[static_cast<std::size_t>(10 + i)], -1);
    if (value >= 0) {
      DrawCircledNumber(canvas, CircleOwner::PickUp, scale, page.X(90 + 16 * i), page.Y(top + 29), value);
    }
  }

  const auto& rec = data.HorseRec;
  painter.Size(10);
  // Each value is drawn at the position its label takes in the header band, so the row lines up
  // under the header.
  painter.Clipped(100, top + 41, kNameColumnRight, top + 55, rec[2] + "  " + rec[3]);
  painter.Clipped(15, top + 52, kNameColumnRight, top + 66, rec[7] + "    " + rec[8]);
  painter.Clipped(15, top + 63, kNameColumnRight, top + 77, rec[9]);
  painter.Clipped(15, top + 74, kNameColumnRight, top + 88, rec[10]);

  painter.Size(16);
  const auto& items = EvalItems();
  for (int k = 0; k < kEvalItemCount; ++k) {
    const EvalItem& item = items[static_cast<std::size_t>(k)];
    // Takes two bytes per numeral, relying on each circled numeral being two bytes once converted
    // to CP932.
    std::string text = texts.numerals.substr(static_cast<std::size_t>(2 * k), 2) + " " +
                       MarkText(shown[static_cast<std::size_t>(item.markSlot)]);
    if (k == kKindItem) {
      // The official kind code; the logic side counts every cross kind,
      // generation-gap crosses included.
      text += logic ? std::to_string(data.CurrentRow.CrossNoEnd - 1)
                    : data.Official[kKindCodeSlot];
    }
    painter.Text(MarkX(k), top + 5, text);
  }

  painter.Size(12);
  painter.Text(190, top + 30,
               texts.sire + data.SireName + texts.dam + data.DamName + texts.bmsOpen + data.BroodmareSireName +
                   texts.bmsClose);

  if (!logic) {
    painter.Size(11);
    // The wrap width in device units from the page's left edge to logical x 450. Widths are
    // measured at the size-11 font just set, so Size must come first.
    const int limit = page.X(kCommentLimit) - page.x0;
    const auto lines = WrapComment(texts.commentLead + rec[12], limit,
                                   [&canvas](const std::string& text) { return canvas.TextWidth(text); });
    for (std::size_t n = 0; n < lines.size(); ++n) {
      painter.Text(190, top + 37 + 12 * static_cast<int>(n + 1), lines[n]);
    }
  }

  painter.Size(12);
  painter.Text(670, top + 35, texts.distance);
  if (logic) {
    // The logic side has one turf range, taken from the analysed class bounds; it has no dirt
    // line.
    painter.Text(670, top + 55, texts.turf + DistanceRangeText(data.CurrentRow.LowClass, data.CurrentRow.HighClass));
  } else {
    painter.Text(670, top + 55, texts.turf + RangeOf(data.Turf));
    painter.Text(670, top + 70, texts.dirt + RangeOf(data.Dirt));
  }
}

}  // namespace

// ---- row cache -------------------------------------------------------------

const PickUpRowCache* PickUpRowCacheList::Find(int id) const {
  // Linear search over at most 101 entries; the first entry with the id wins.
  const auto found = std::find_if(rows_.begin(), rows_.end(), [id](const auto& row) { return row.first == id; });
  return found == rows_.end() ? nullptr : &found->second;
}

const PickUpRowCache& PickUpRowCacheList::Add(int id, const PickUpRowCache& record) {
  // Add does not check for an existing id; GatherRow calls it only after Find has missed.
  if (rows_.size() >= kCapacity) rows_.pop_front();
  rows_.emplace_back(id, record);
  return rows_.back().second;
}

std::deque<int> PickUpRowCacheList::Ids() const {
  std::deque<int> ids;
  for (const auto& row : rows_) ids.push_back(row.first);
  return ids;
}

// ---- texts and drawing -------------------------------------------------------

std::string DistanceRangeText(int first, int last) {
  // Any index outside 0 to 8 gives an empty string, which covers the -1 that MarkedColumns returns
  // when no column is marked.
  if (first < 0 || last < 0 || first >= kDistanceColumnCount || last >= kDistanceColumnCount) return {};
  const std::string& dash = T().dash;
  const std::string end = kRangeEnds[static_cast<std::size_t>(last)];
  // first = last = 2 gives "～8F～". first = last = 1 skips this branch and gives "6～7F".
  if (first == last && first != kSingleRangeExcluded) return dash + end + "F" + dash;
  // first = 0, last = 8 gives "5" + "～" + "16" + "F" = "5～16F"; first = 1, last = 3 gives "6～9F".
  return kRangeStarts[static_cast<std::size_t>(first)] + dash + end + "F";
}

void DrawPickUpHeader(platform::Canvas& canvas, const platform::PageTransform& page, const std::string& title,
                      int currentPage, int entryCount, bool logic) {
  const Texts& texts = T();
  RowPainter painter(canvas, page);
  const int top = kFirstRowTop;
  // The header takes row 0 of the grid, logical 50 to 140.
  DrawRowFrame(canvas, page, top, top + kRowHeight);

  painter.Size(14);
  if (!IsBlank(title)) {
    // Centred on the page wherever the page lies on the surface.
    const std::string text = texts.titleOpen + title + texts.titleClose;
    // Placed above the frame at logical y 16, using the device width of the text at the size-14
    // font.
    canvas.TextOut(page.x0 + page.width / 2 - canvas.TextWidth(text) / 2, page.Y(16), text);
  }
  painter.Size(12);
  // Division truncating toward zero: an empty list is page 1 of 1.
  const int pages = (entryCount - 1) / kPickUpRowsPerPage + 1;
  // currentPage counts from 0 and is shown from 1.
  painter.Text(690, 30, std::to_string(currentPage + 1) + " / " + std::to_string(pages));

  painter.Size(14);
  painter.Text(20, top + 7, texts.name);
  painter.Text(20, top + 22, texts.grade);
  painter.Text(80, top + 22, texts.influence);
  painter.Size(10);
  painter.Text(100, top + 41, texts.yearSex);
  painter.Text(15, top + 52, texts.trainer);
  painter.Text(15, top + 63, texts.owner);
  painter.Text(15, top + 74, texts.breeder);
  painter.Size(12);
  painter.Text(190, top + 5, logic ? texts.logic : texts.official);
  painter.Text(190, top + 19, texts.items1);
  painter.Text(190, top + 33, texts.items2);
  painter.Text(190, top + 52, texts.parents);
  painter.Text(190, top + 66, texts.profile);
}

void DrawPickUpRow(platform::Canvas& canvas, const platform::PageTransform& page, double scale, int row,
                   const PickUpRowData* data, bool logic) {
  // Row 1 spans 140 to 230 and row 10 spans 950 to 1040, inside the 1050-unit page.
  const int top = kRowHeight * row + kFirstRowTop;
  const int bottom = top + kRowHeight;
  DrawRowFrame(canvas, page, top, bottom);
  RowPainter painter(canvas, page);
  DrawItemCells(painter, top, bottom);
  // The frame and cells are drawn before the horse, so the horse's text lies over the lines.
  if (data != nullptr) DrawHorse(canvas, page, scale, top, *data, logic);
}

// ---- the page ----------------------------------------------------------------

PickUpRowData PickUpPage::GatherRow(int id, bool restriction) {
  PickUpRowData data;
  data.RowId = id;
  const PickUpRowCache* cached = rowCache_.Find(id);
  // On a miss the analysis is made once and stored. Both branches copy the record into the row, so
  // the row does not depend on the entry staying in the cache.
  data.CurrentRow = cached != nullptr ? *cached : rowCache_.Add(id, sources_.Analyse(id));
  // Fills the record in place; the name, year and sex, trainer, owner, breeder, status letter,
  // comment and birth year are all read from it.
  sources_.GetHorseRecord(id, data.HorseRec);
  OfficialData official = sources_.ReadOfficial(id);
  data.Turf = std::move(official.Turf);
  data.Dirt = std::move(official.Dirt);
  data.Official = std::move(official.Official);
  // Planned matings have no birth year, so they are withheld too.
  data.Restricted = restriction && BirthYearOf(data.HorseRec) < kPickUpRestrictedBefore;
  // Every row is evaluated at every draw, whichever evaluation the page
  // shows: the driver answers from its cache or its stored results, stores
  // a user horse's result, and reports a rule file that cannot be used.
  if (!data.Restricted) sources_.Evaluate(id, data.Logic);
  data.PickUpName = sources_.GetPickUpName(id);
  // The parents' names are looked up through the ids held in the cached analysis.
  data.SireName = sources_.GetNameById(data.CurrentRow.SireId);
  data.DamName = sources_.GetNameById(data.CurrentRow.DamId);
  data.BroodmareSireName = sources_.GetNameById(data.CurrentRow.BroodmareSireId);
  return data;
}

void PickUpPage::RenderPickUpPage(platform::Canvas& canvas, const PickUpPageState& state, int width, int height,
                                  int x0, int y0) {
  using platform::gui::PickUpOptionWord;
  // Logical 742 × 1050 units mapped into width × height at (x0, y0).
  const platform::PageTransform page{kPickUpPageWidth, kPickUpPageHeight, width, height, x0, y0};
  // Any option value other than the official one selects the logic evaluation.
  const bool logic = state.options[PickUpOptionWord::ShownEvaluation] != platform::gui::OfficialEvaluation;
  canvas.font = {platform::FaceForOption(state.options[PickUpOptionWord::Font]), canvas.font.height, false,
                 platform::kBlack};
  // Pen and brush are reset to their defaults, so settings left from earlier drawing on the canvas
  // don't carry into the page.
  canvas.pen = {};
  canvas.brush = {};
  // Kept on the page object for callers, and passed down to size the circled numbers.
  Scale = page.Scale();

  const int count = static_cast<int>(state.entries.size());
  DrawPickUpHeader(canvas, page, state.title, state.currentPage, count, logic);
  for (int i = 0; i < kPickUpRowsPerPage; ++i) {
    // The list index of this slot: on page 2, slot 0 is entry 20.
    const int n = kPickUpRowsPerPage * state.currentPage + i;
    // Slots before the list's start or past its end still get an empty frame, so all ten rows are
    // always drawn.
    if (n < 0 || n >= count) {
      DrawPickUpRow(canvas, page, Scale, i + 1, nullptr, logic);
      continue;
    }
    // Each entry's object is the horse id. A row is gathered afresh at every draw, with only the
    // analysis taken from the row cache.
    const PickUpRowData data = GatherRow(state.entries[static_cast<std::size_t>(n)].object, state.restriction);
    DrawPickUpRow(canvas, page, Scale, i + 1, &data, logic);
  }
}

}  // namespace views
