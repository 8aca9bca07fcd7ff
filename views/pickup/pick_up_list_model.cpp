// The pick-up list's commands, redraw and files (see pick_up_list_model.h).
#include "views/pickup/pick_up_list_model.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/gui/raster_canvas.h"
#include "platform/system_reason.h"
#include "platform/text.h"
#include "views/pickup/pick_up_file.h"

namespace views {
namespace {

using platform::Sjis;

// The notice centres the quoted text in a line of this many bytes.
constexpr int kNoticeLineBytes = 60;

// Ends the redraw's wait however the drawing ends.
class WaitGuard {
 public:
  explicit WaitGuard(PickUpListView& view) : view_(view) {
    static const std::string caption = Sjis(kPickUpWaitCaption);
    static const std::string line = Sjis(kPickUpWaitLine);
    view_.BeginWait(caption, line);
  }
  ~WaitGuard() { view_.EndWait(); }
  WaitGuard(const WaitGuard&) = delete;
  WaitGuard& operator=(const WaitGuard&) = delete;

 private:
  PickUpListView& view_;
};

}  // namespace

std::string DroppedEntryLine(const std::string& text) {
  const std::string quoted = "\"" + text + "\"";
  const int length = static_cast<int>(std::min<std::size_t>(quoted.size(), kNoticeLineBytes));
  return std::string(static_cast<std::size_t>((kNoticeLineBytes - length) / 2), ' ') + quoted;
}

std::string PageLabelText(int currentPage, int entryCount) {
  char text[32];
  std::snprintf(text, sizeof text, "%2d/%2d", currentPage + 1, (entryCount - 1) / kPickUpRowsPerPage + 1);
  return text;
}

PickUpListModel::PickUpListModel(platform::gui::AppSettings& settings, PickUpSources& sources,
                                 PickUpListView& view, PickUpDialogs& dialogs)
    : settings_(settings), sources_(sources), view_(view), dialogs_(dialogs), page_(sources) {}

// ---- the main window's calls -----------------------------------------------

void PickUpListModel::AddPickUpEntry(const std::string& text, int id) {
  const bool listed =
      std::any_of(entries_.begin(), entries_.end(), [id](const auto& entry) { return entry.object == id; });
  if (listed) return;
  entries_.push_back({text, id});
  if (view_.IsShown()) FormShow();
}

void PickUpListModel::Show() {
  const bool shown = view_.IsShown();
  view_.ShowWindow();
  if (!shown) FormShow();
}

void PickUpListModel::ForgetHorses(const std::vector<int>& ids) {
  // A descendant of a deleted horse was analysed with it in its pedigree.
  page_.RowCache().Clear();
  const auto forgotten = [&ids](const auto& entry) {
    return std::find(ids.begin(), ids.end(), entry.object) != ids.end();
  };
  const auto removed = std::remove_if(entries_.begin(), entries_.end(), forgotten);
  if (removed == entries_.end()) return;
  entries_.erase(removed, entries_.end());
  // A page past the last would show "2/ 1" over an empty page.
  currentPage_ = std::min(currentPage_, LastPage());
  FormShow();
}

void PickUpListModel::StoredHorsesChanged() {
  page_.RowCache().Clear();
  if (view_.IsShown()) FormShow();
}

// ---- redraw ------------------------------------------------------------------

void PickUpListModel::FormShow() {
  WaitGuard wait(view_);
  // The list box: texts set in place while the count holds, so the
  // selection survives a reordering; otherwise filled anew, unselected.
  if (lines_.size() != entries_.size()) {
    lines_.clear();
    itemIndex_ = -1;
  }
  lines_.resize(entries_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i) lines_[i] = entries_[i].text;
  view_.ShowLines(lines_, itemIndex_);
  view_.ShowPageLabel(PageLabelText(currentPage_, EntryCount()));

  pageBitmap_ = platform::gui::MakePageImage(kPickUpPageWidth, kPickUpPageHeight);
  {
    platform::gui::RasterCanvas canvas(pageBitmap_);
    RenderPage(canvas, pageBitmap_.width(), pageBitmap_.height(), 0, 0);
  }
  view_.ShowPage(pageBitmap_);

  buttons_.next = EntryCount() > currentPage_ * kPickUpRowsPerPage + kPickUpRowsPerPage;
  buttons_.prev = currentPage_ != 0;
  ApplyListBoxRule();
}

void PickUpListModel::RenderPage(platform::Canvas& canvas, int width, int height, int x0, int y0) {
  const PickUpPageState state{entries_, listTitle_, currentPage_, settings_.PickUpOptions.Working,
                              settings_.BirthYearRestriction};
  page_.RenderPickUpPage(canvas, state, width, height, x0, y0);
}

int PickUpListModel::LastPage() const { return (EntryCount() - 1) / kPickUpRowsPerPage; }

void PickUpListModel::ApplyListBoxRule() {
  const int lines = static_cast<int>(lines_.size());
  buttons_.remove = itemIndex_ != -1;
  buttons_.up = itemIndex_ != -1 && lines > 1 && itemIndex_ > 0;
  buttons_.down = itemIndex_ != -1 && itemIndex_ < lines - 1;
  view_.EnableButtons(buttons_);
}

void PickUpListModel::Select(int index) {
  itemIndex_ = index >= 0 && index < static_cast<int>(lines_.size()) ? index : -1;
  view_.SelectLine(itemIndex_);
  ApplyListBoxRule();
}

// ---- handlers ----------------------------------------------------------------

void PickUpListModel::PickUpListBoxClick(int index) { Select(index); }

void PickUpListModel::DeleteBtnClick() {
  const int i = itemIndex_;
  if (i < 0 || i >= EntryCount()) return;
  entries_.erase(entries_.begin() + i);
  // The page steps back whenever the page shown is now the last one, even
  // with entries left on it.
  if (EntryCount() <= currentPage_ * kPickUpRowsPerPage + kPickUpRowsPerPage && currentPage_ != 0) --currentPage_;
  FormShow();
  Select(i);
}

void PickUpListModel::UpBtnClick() {
  const int i = itemIndex_;
  if (i <= 0 || i >= EntryCount()) return;
  std::swap(entries_[static_cast<std::size_t>(i)], entries_[static_cast<std::size_t>(i - 1)]);
  Select(i - 1);
  FormShow();
}

void PickUpListModel::DownBtnClick() {
  const int i = itemIndex_;
  if (i < 0 || i >= EntryCount() - 1) return;
  std::swap(entries_[static_cast<std::size_t>(i)], entries_[static_cast<std::size_t>(i + 1)]);
  Select(i + 1);
  FormShow();
}

void PickUpListModel::PrvPageBtnClick() {
  if (currentPage_ == 0) return;
  --currentPage_;
  FormShow();
}

void PickUpListModel::NextPageBtnClick() {
  if (EntryCount() <= currentPage_ * kPickUpRowsPerPage + kPickUpRowsPerPage) return;
  ++currentPage_;
  FormShow();
}

void PickUpListModel::ChangeTitleBtnClick() {
  dialogs_.RunTitleDialog(listTitle_);
  FormShow();
}

void PickUpListModel::OptionBtnClick() {
  dialogs_.RunOptionDialog();
  FormShow();
}

void PickUpListModel::OpenBtnClick() {
  const auto path = dialogs_.ChooseOpenPath();
  if (!path) return;
  ReadPickUpFile(*path);
  if (!view_.IsShown()) Show();
}

void PickUpListModel::SaveBtnClick() {
  const auto path = dialogs_.ChooseSavePath();
  if (path) WritePickUpFile(*path);
}

// ---- the file ----------------------------------------------------------------

bool PickUpListModel::ReadPickUpFile(const std::filesystem::path& path) {
  PickUpFileContents contents;
  switch (views::ReadPickUpFile(path, contents)) {
    case PickUpRead::CannotOpen: dialogs_.ShowMessage(Sjis(kCannotOpenForReading)); return false;
    case PickUpRead::BadFormat: dialogs_.ShowMessage(Sjis(kNotAPickUpFile)); return false;
    case PickUpRead::Ok: break;
  }
  // A list saved before the database changed must not show other horses
  // under old names: an entry stays only while its horse is still known
  // and its text is still the horse's name (or the name a planned mating is
  // listed under). An unknown ID's name is empty, which an empty text
  // would otherwise match.
  platform::StringList kept;
  for (auto& entry : contents.entries) {
    const int id = entry.object;
    if (sources_.IsKnown(id) && (entry.text == sources_.GetNameById(id) || entry.text == sources_.GetPickUpName(id))) {
      kept.push_back(std::move(entry));
    } else {
      dialogs_.ShowNotice(DroppedEntryLine(entry.text));
    }
  }
  entries_ = std::move(kept);
  listTitle_ = std::move(contents.title);
  currentPage_ = 0;
  // A hidden window draws when it is shown.
  if (view_.IsShown()) FormShow();
  return true;
}

bool PickUpListModel::WritePickUpFile(const std::filesystem::path& path) {
  int error = 0;
  switch (views::WritePickUpFile(path, entries_, listTitle_, error)) {
    case platform::gui::SaveOutcome::Saved: return true;
    case platform::gui::SaveOutcome::CannotOpen:
      dialogs_.ShowMessage(platform::FileFailureMessage(Sjis(kCannotOpenForWriting), path, error));
      break;
    case platform::gui::SaveOutcome::CannotWrite:
      dialogs_.ShowMessage(platform::FileFailureMessage(Sjis(kCannotWritePickUpFile), path, error));
      break;
  }
  return false;
}

}  // namespace views
