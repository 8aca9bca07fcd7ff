// The pick-up list window's logic, free of widgets: the user's working
// list of horses (`Entries`, each the text shown and the horse ID), its
// title and the page shown, the commands of its buttons, the redraw that
// puts the list box, the page label and the page bitmap in order, and the
// ".spl" files it is saved to and opened from.
//
// The window (pick_up_window.h) answers PickUpListView and hands every
// click here; the dialogs, the option dialog and the print preview are
// reached through PickUpDialogs. The model is also the page source of
// print kind 3: printing moves CurrentPage through the pages and puts it
// back.
#pragma once

#include <QImage>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/app_settings.h"
#include "platform/string_list_stream.h"
#include "views/pickup/pick_up_page.h"
#include "views/pickup/pick_up_sources.h"
#include "views/print/page_source.h"

namespace views {

// Texts of the window (UTF-8 here; shown as CP932). Two blanks follow the
// dash of the caption.
inline constexpr const char* kPickUpCaption = "ピックアップリスト -  Sorrelbrooke";
inline constexpr const char* kPickUpWaitCaption = "ﾋﾟｯｸｱｯﾌﾟﾘｽﾄ更新中...";
inline constexpr const char* kPickUpWaitLine = "ﾋﾟｯｸｱｯﾌﾟﾘｽﾄ更新をしています";
// A file that cannot be opened for writing (full-width), one whose writing
// failed on the way (the old file is then whole), one that cannot be
// opened for reading (half-width), and one that is no pick-up list or is
// damaged. The two of a save are the first lines of their messages, the
// file and the reason following.
inline constexpr const char* kCannotOpenForWriting = "ファイルが開けません。";
inline constexpr const char* kCannotWritePickUpFile = "ファイルに書き込めません。";
inline constexpr const char* kCannotOpenForReading = "ﾌｧｲﾙが開けません。";
inline constexpr const char* kNotAPickUpFile = "ﾌｧｲﾙのﾌｫｰﾏｯﾄがちがいます。";

// The buttons whose state follows the list and the page.
struct PickUpButtons {
  bool next = false;    // `NextPageBtn`: a later page exists
  bool prev = false;    // `PrvPageBtn`: not the first page
  bool remove = false;  // `DeleteBtn`: a line is selected
  bool up = false;      // `UpBtn`
  bool down = false;    // `DownBtn`
  bool operator==(const PickUpButtons&) const = default;
};

// What the model asks of its window.
class PickUpListView {
 public:
  virtual ~PickUpListView() = default;
  virtual bool IsShown() const = 0;
  // Shows the window, or raises it when it is shown already.
  virtual void ShowWindow() = 0;
  virtual void HideWindow() = 0;
  // The redraw's wait: busy cursor, wait window with caption and line
  // (CP932), pending events let through; the window keeps its scroll
  // positions until EndWait.
  virtual void BeginWait(const std::string& caption, const std::string& line) = 0;
  virtual void EndWait() = 0;
  // `PickUpListBox`: its lines (CP932) and the selected one (-1 none).
  virtual void ShowLines(const std::vector<std::string>& lines, int selected) = 0;
  virtual void SelectLine(int selected) = 0;
  // `PageLabel` (CP932).
  virtual void ShowPageLabel(const std::string& text) = 0;
  virtual void ShowPage(const QImage& page) = 0;
  virtual void EnableButtons(const PickUpButtons& buttons) = 0;
};

// The dialogs and windows the commands open, each modal.
class PickUpDialogs {
 public:
  virtual ~PickUpDialogs() = default;
  // `OpenDialog3` and `SaveDialog1`: a path, or none when cancelled.
  virtual std::optional<std::filesystem::path> ChooseOpenPath() = 0;
  virtual std::optional<std::filesystem::path> ChooseSavePath() = 0;
  // `TPickUpTitleF` over the title (CP932), which its OK changes.
  virtual void RunTitleDialog(std::string& title) = 0;
  // `TPickUpOptionF`.
  virtual void RunOptionDialog() = 0;
  // `TPickUpAskF` with its first line (CP932).
  virtual void ShowNotice(const std::string& line) = 0;
  // A plain message box (CP932).
  virtual void ShowMessage(const std::string& text) = 0;
  // The print preview of the list's page, and printing it at once.
  virtual void Preview() = 0;
  virtual void Print() = 0;
};

// The notice's first line for a dropped entry: the text in double quotes,
// preceded by (60 − L) / 2 blanks, L the byte length of the quoted text.
std::string DroppedEntryLine(const std::string& text);
// `PageLabel`: page and page count, each "%2d", joined by "/".
std::string PageLabelText(int currentPage, int entryCount);

class PickUpListModel final : public PageSource {
 public:
  PickUpListModel(platform::gui::AppSettings& settings, PickUpSources& sources, PickUpListView& view,
                  PickUpDialogs& dialogs);
  PickUpListModel(const PickUpListModel&) = delete;
  PickUpListModel& operator=(const PickUpListModel&) = delete;

  // ---- the main window's calls ---------------------------------------

  // Appends (text, id) unless the ID is listed; redraws when shown.
  void AddPickUpEntry(const std::string& text, int id);
  // Shows the window and redraws it, or raises it when it is shown.
  void Show();
  // Removes every entry of each ID (a file may hold duplicates) and
  // forgets every horse's cached analysis, since a deleted ancestor changes
  // its descendants' pedigrees; redraws when anything was removed. The page
  // stays unless it would lie past the last page.
  void ForgetHorses(const std::vector<int>& ids);
  // The user's horses in the tables changed (registered, changed or
  // deleted): the cached analyses go, since a deletion changes the
  // pedigrees of the horse's descendants, and a page on the screen is
  // drawn again from the tables, as the preview and the printer draw it.
  // The list's lines keep their texts.
  void StoredHorsesChanged();

  // ---- handlers ------------------------------------------------------

  void FormShow();
  void PickUpListBoxClick(int index);
  void DeleteBtnClick();
  void UpBtnClick();
  void DownBtnClick();
  void PrvPageBtnClick();
  void NextPageBtnClick();
  void ChangeTitleBtnClick();
  void OptionBtnClick();
  void PrintPreveiwBtnClick() { dialogs_.Preview(); }
  void PrintBtnClick() { dialogs_.Print(); }
  void QuitBtnClick() { view_.HideWindow(); }
  void OpenBtnClick();
  void SaveBtnClick();

  // ---- the file --------------------------------------------------------

  // Replaces the entries and title by the file's, dropping (with a notice
  // each) every entry whose text is no longer its horse's name; page 1.
  // A file that cannot be read or is not a whole pick-up list is reported
  // and changes nothing. False then.
  bool ReadPickUpFile(const std::filesystem::path& path);
  // False, after a message, when it was not written.
  bool WritePickUpFile(const std::filesystem::path& path);

  // ---- state -----------------------------------------------------------

  const platform::StringList& Entries() const { return entries_; }
  const std::string& ListTitle() const { return listTitle_; }
  void SetListTitle(const std::string& title) { listTitle_ = title; }
  int ItemIndex() const { return itemIndex_; }
  const PickUpButtons& Buttons() const { return buttons_; }
  const QImage& PageBitmap() const { return pageBitmap_; }
  PickUpPage& Page() { return page_; }

  // PageSource: the list's page for the preview and the printer.
  void RenderPage(platform::Canvas& canvas, int width, int height, int x0, int y0) override;
  int EntryCount() const override { return static_cast<int>(entries_.size()); }
  int CurrentPage() const override { return currentPage_; }
  void SetCurrentPage(int page) override { currentPage_ = page; }

 private:
  int LastPage() const;
  void ApplyListBoxRule();
  void Select(int index);

  platform::gui::AppSettings& settings_;
  PickUpSources& sources_;
  PickUpListView& view_;
  PickUpDialogs& dialogs_;
  PickUpPage page_;

  platform::StringList entries_;
  std::string listTitle_;
  int currentPage_ = 0;
  QImage pageBitmap_;
  // The list box as shown: its lines and selected line.
  std::vector<std::string> lines_;
  int itemIndex_ = -1;
  PickUpButtons buttons_;
};

}  // namespace views
