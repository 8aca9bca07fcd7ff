// The shared frame's logic: SetHorse, the history, FormShow and the page.
#include "views/frame/display_frame_model.h"

#include <algorithm>

#include "platform/gui/raster_canvas.h"
#include "platform/text.h"

namespace views {
namespace {

// The CP932 full-width blank that DisplayName strips from a name's end.
const std::string kFullWidthBlank = platform::Sjis("　");
const std::string kCaptionTail = " - Sorrelbrooke";

const std::string kPedigreeTitle = platform::Sjis("血統表");
const std::string kCrossTableTitle = platform::Sjis("クロス馬集計表");
const std::string kPedigreeWaitCaption = platform::Sjis("血統表更新中...");
const std::string kPedigreeWaitLine = platform::Sjis("血統表の更新をしています");
const std::string kCrossTableWaitCaption = platform::Sjis("ｸﾛｽ馬集計表更新中...");
const std::string kCrossTableWaitLine = platform::Sjis("ｸﾛｽ馬集計表の更新をしています");

using platform::gui::CrossOptionWord;
using platform::gui::CrossTblOptionWord;

// Logical page sizes in units drawn 1:1 on screen; DrawPage picks the nine-generation renderer by
// comparing with kNineGenerations.
constexpr PageSize kSixGenerations{690, 468};
constexpr PageSize kNineGenerations{1180, 1790};
constexpr PageSize kCrossTable{670, 1764};

// Ends the wait of a redraw however the drawing ends. No caption: the
// window waits without the wait window (its caller shows one).
class WaitGuard {
 public:
  // An empty caption makes the guard inactive, so neither BeginWait nor EndWait is called;
  // otherwise the destructor pairs the BeginWait even when the drawing throws.
  WaitGuard(FrameView& view, const std::pair<std::string, std::string>& texts)
      : view_(view), active_(!texts.first.empty()) {
    if (active_) view_.BeginWait(texts.first, texts.second);
  }
  ~WaitGuard() {
    if (active_) view_.EndWait();
  }
  // Copying is deleted, so a guard cannot be duplicated into a second EndWait.
  WaitGuard(const WaitGuard&) = delete;
  WaitGuard& operator=(const WaitGuard&) = delete;

 private:
  FrameView& view_;
  bool active_;
};

// Whether two analyses give the same mark list: the same cross numbers for
// the same main-cross horses and the same generation-gap crosses.
bool SameCrosses(const database::TCrossTbl& a, const database::TCrossTbl& b) {
  // Differing counts settle the answer before any entry is looked at.
  if (a.CrossNoEnd != b.CrossNoEnd || a.FirstGapCrossNo != b.FirstGapCrossNo || a.MainCount != b.MainCount) {
    return false;
  }
  // Only the first MainCount entries are compared, clamped to a's entry count, so a negative count
  // compares none and returns true.
  const int mainCount = std::clamp(a.MainCount, 0, static_cast<int>(a.Entries.size()));
  for (int i = 0; i < mainCount; ++i) {
    const database::PedigreeEntry& x = a.Entries[static_cast<std::size_t>(i)];
    const database::PedigreeEntry& y = b.Entries[static_cast<std::size_t>(i)];
    if (x.CrossNo != y.CrossNo || x.HorseId != y.HorseId) return false;
  }
  return true;
}

}  // namespace

std::string DisplayName(const std::string& name) {
  // The last character is found from the start: a trail byte 0x81 followed
  // by "@" (0x40) looks like a full-width blank from the end but is not.
  std::size_t end = name.size();
  while (true) {
    std::size_t last = std::string::npos;
    // Character lengths are taken over the cut prefix only, so a lead byte just before end cannot
    // reach past it.
    for (std::size_t at = 0; at < end; at += platform::CharLength(std::string_view(name).substr(0, end), at)) {
      last = at;
    }
    // An empty or fully cut name leaves last at npos and ends the loop.
    if (last == std::string::npos || name.compare(last, end - last, kFullWidthBlank) != 0) break;
    end = last;
  }
  return name.substr(0, end);
}

bool IsBlankName(const std::string& name) {
  // An empty name counts as blank too, since all_of holds over no bytes.
  return std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20; });
}

DisplayFrameModel::DisplayFrameModel(platform::gui::AppSettings& settings, DisplaySource& source, FrameView& view,
                                     platform::gui::HorseHistoryWindow history, std::string title)
    : settings_(settings), source_(source), view_(view), history_(history), title_(std::move(title)) {}

DisplayFrameModel::~DisplayFrameModel() = default;

std::string DisplayFrameModel::FirstCaption() const { return title_ + kCaptionTail; }

// Each window's history lives in the settings under its own HorseHistoryWindow slot.
platform::StringList& DisplayFrameModel::HistoryList() { return settings_.HorseHistory[history_]; }
const platform::StringList& DisplayFrameModel::History() const { return settings_.HorseHistory[history_]; }

void DisplayFrameModel::ShowHistory() {
  std::vector<std::string> names;
  for (const auto& item : History()) names.push_back(item.text);
  view_.ShowHistory(names, selection_);
}

void DisplayFrameModel::TakeHorse(int id) {
  HorseId = id;
  horseGone_ = false;
  // Assigning drops the previous analysis; CrossFrameModel's RetakeHorse moves it out first to
  // compare the two.
  CrossTbl = source_.CrossAnalysis(id);  // the previous horse's analysis goes
  source_.GetHorseRecord(id, HorseRec);
  const std::string name = DisplayName(HorseRec[0]);
  // The caption is set even for a blank name, so an empty name yields a leading space before the
  // title.
  view_.SetCaption(name + " " + FirstCaption());
  // A blank name leaves the history, the box and its selection as they were, though the horse is
  // still taken.
  if (IsBlankName(name)) return;
  platform::gui::AddHorseToHistory(HistoryList(), name, id);
  selection_ = 0;
  ShowHistory();
}

void DisplayFrameModel::FormShow() {
  // The guard is made first so the wait ends even when RenderPage throws.
  const WaitGuard wait(view_, WaitTexts());
  const PageSize size = LogicalPage();
  view_.FitPage(size.width, size.height);
  QImage page = platform::gui::MakePageImage(size.width, size.height);
  {
    platform::gui::RasterCanvas canvas(page);
    RenderPage(canvas, size.width, size.height, 0, 0);
  }
  // Only a page drawn to the end replaces the one shown.
  PageBitmap = std::move(page);
  view_.ShowPage(PageBitmap);
}

void DisplayFrameModel::ComboBox1Change(int index) {
  // An index outside the history, including -1, does nothing.
  if (index < 0 || index >= static_cast<int>(History().size())) return;
  selection_ = index;
  const int id = History()[static_cast<std::size_t>(index)].object;
  // Picking the horse already shown only moves the selection; nothing is built or drawn.
  if (id == HorseId) return;
  const WaitGuard wait(view_, PickWaitTexts());
  // The pedigree is built before SetHorse, which expects it ready.
  source_.BuildPedigree(id);
  SetHorse(id);
  FormShow();
}

void DisplayFrameModel::StoredHorsesChanged(bool shown) {
  // Nothing happens while hidden, before any horse, or once the horse was found deleted;
  // horseGone_ clears only when TakeHorse takes a horse again.
  if (!shown || HorseId == 0 || horseGone_) return;
  if (!source_.IsKnown(HorseId)) {
    // The flag stays set so a horse later registered under the same ID is not taken in its place.
    horseGone_ = true;
    return;
  }
  const WaitGuard wait(view_, PickWaitTexts());
  source_.BuildPedigree(HorseId);
  RetakeHorse();
  FormShow();
}

void DisplayFrameModel::ForgetHorses(const std::vector<int>& ids) {
  bool changed = false;
  for (const int id : ids) {
    const int at = platform::gui::HistoryIndexOf(History(), id);
    // IDs not in the history give -1 and are skipped.
    if (at < 0) continue;
    // The box keeps its item selected when an item above it goes.
    if (selection_ == at) {
      // Example: with selection 2, removing the item at 0 leaves selection 1; removing the
      // selected item itself leaves none.
      selection_ = -1;
    } else if (selection_ > at) {
      --selection_;
    }
    // HorseId and the page are untouched; only the list changes.
    HistoryList().erase(HistoryList().begin() + at);
    changed = true;
  }
  if (changed) ShowHistory();
}

void DisplayFrameModel::ClearHistoryBox() {
  // The history itself is emptied elsewhere; this only drops the selection and refills the box
  // from it.
  selection_ = -1;
  ShowHistory();
}

void DisplayFrameModel::RenderPage(platform::Canvas& canvas, int width, int height, int x0, int y0) {
  const PageSize size = LogicalPage();
  const platform::PageTransform page{size.width, size.height, width, height, x0, y0};
  // Scale is set before drawing so renderers can read it; a 670 × 1764 page drawn into 335 × 882
  // gives 0.5.
  Scale = page.Scale();
  // The guard's destructor runs AfterDrawing even when DrawPage throws.
  struct After {
    DisplayFrameModel& model;
    ~After() { model.AfterDrawing(); }
  } after{*this};
  DrawPage(canvas, page);
}

CrossFrameModel::CrossFrameModel(CrossFrameKind kind, platform::gui::AppSettings& settings, DisplaySource& source,
                                 FrameView& view, std::filesystem::path markFolder, MarkMessages& messages)
    : DisplayFrameModel(settings, source, view,
                        kind == CrossFrameKind::Pedigree ? platform::gui::PedigreeHistory
                                                         : platform::gui::CrossTableHistory,
                        kind == CrossFrameKind::Pedigree ? kPedigreeTitle : kCrossTableTitle),
      Marks(std::move(markFolder), messages),
      kind_(kind) {}

void CrossFrameModel::SetHorse(int id) {
  // HorseId is still the old horse here, so the chosen mark resets only for a different ID; a
  // first horse differs from the initial 0.
  if (id != HorseId) {
    if (kind_ == CrossFrameKind::Pedigree) {
      settings_.CrossOptions.Working[CrossOptionWord::ChosenMark] = platform::gui::kNoChosenMark;
    } else {
      settings_.CrossTblOptions.Working[CrossTblOptionWord::ChosenMark] = platform::gui::kNoChosenMark;
    }
  }
  TakeHorse(id);
  // Without an analysis the mark list is emptied rather than left from the previous horse.
  if (CrossTbl) {
    Marks.Load(*CrossTbl);
  } else {
    Marks.Clear();
  }
}

void CrossFrameModel::RetakeHorse() {
  // The old analysis is kept aside, since TakeHorse replaces CrossTbl.
  const std::unique_ptr<database::TCrossTbl> before = std::move(CrossTbl);
  TakeHorse(HorseId);
  if (!CrossTbl) {
    Marks.Clear();
  } else if (!before || !SameCrosses(*before, *CrossTbl)) {
    Marks.Load(*CrossTbl);
  }
}

PageSize CrossFrameModel::LogicalPage() const {
  if (kind_ == CrossFrameKind::CrossTable) return kCrossTable;
  // Only Generations equal to SixGenerations gives the small page; any other value means nine.
  const bool six = settings_.CrossOptions.Working[CrossOptionWord::Generations] == platform::gui::SixGenerations;
  return six ? kSixGenerations : kNineGenerations;
}

PrintKind CrossFrameModel::Kind() const {
  return kind_ == CrossFrameKind::Pedigree ? kPrintPedigree : kPrintCrossTable;
}

void CrossFrameModel::SetPages(PageRenderer six, PageRenderer nine) {
  six_ = std::move(six);
  nine_ = std::move(nine);
}

std::pair<std::string, std::string> CrossFrameModel::WaitTexts() const {
  // Both kinds have a caption, so FormShow always shows the wait window for them.
  if (kind_ == CrossFrameKind::Pedigree) return {kPedigreeWaitCaption, kPedigreeWaitLine};
  return {kCrossTableWaitCaption, kCrossTableWaitLine};
}

void CrossFrameModel::DrawPage(platform::Canvas& canvas, const platform::PageTransform& page) {
  // The cross-horse table always draws with six_.
  const bool nine = kind_ == CrossFrameKind::Pedigree && LogicalPage() == kNineGenerations;
  const PageRenderer& renderer = nine ? nine_ : six_;
  // An unset renderer draws nothing, leaving the blank page.
  if (renderer) renderer(canvas, page);
}

// Reached from RenderPage's guard, so unreadable marks are reported after the drawing, not during
// it.
void CrossFrameModel::AfterDrawing() { Marks.ReportUnreadable(); }

}  // namespace views
