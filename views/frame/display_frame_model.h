// The logic of the display windows' shared frame, free of widgets: the
// horse shown (its ID, display record and cross analysis), the caption,
// the horse history behind the history box, the redraw of the page into
// the page bitmap (`FormShow`) and the page as the preview and the printer
// draw it.
//
// DisplayFrameModel is what every display window shares; CrossFrameModel
// adds what the pedigree table and the cross-horse table have beyond it
// (the mark list, the reset of the chosen cross horse, their pages). The
// window is a thin Qt class over a model, answering its FrameView calls;
// tests drive the model with a fake view and a fake database.
//
// A horse is shown in three steps: its pedigree is built, SetHorse makes it
// the horse shown, and FormShow draws it. A pick in the history box does
// all three from inside the window.
#pragma once

#include <QImage>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "database/cross_table.h"
#include "database/db_form.h"
#include "platform/canvas.h"
#include "platform/gui/app_settings.h"
#include "views/frame/display_source.h"
#include "views/frame/mark_list.h"
#include "views/print/page_source.h"

namespace views {

// What the model asks of its window.
class FrameView {
 public:
  virtual ~FrameView() = default;
  virtual void SetCaption(const std::string& caption) = 0;  // CP932
  // The history box refilled with these names (CP932), item selected
  // (-1: none).
  virtual void ShowHistory(const std::vector<std::string>& names, int selected) = 0;
  // A long redraw: busy cursor on, wait window shown with caption and
  // line, pending events let through; EndWait undoes both. Every
  // BeginWait is followed by one EndWait, also when the drawing fails.
  virtual void BeginWait(const std::string& caption, const std::string& line) = 0;
  virtual void EndWait() = 0;
  // Fits the window to a page of width × height pixels shown 1:1.
  virtual void FitPage(int width, int height) = 0;
  // Displays a copy of the page bitmap.
  virtual void ShowPage(const QImage& page) = 0;
};

// A page renderer (`PageRenderer`): draws the horse shown on canvas,
// mapped by page from the page's logical size. The window has set Scale
// before it is called.
using PageRenderer = std::function<void(platform::Canvas& canvas, const platform::PageTransform& page)>;

struct PageSize {
  int width = 0;
  int height = 0;
  bool operator==(const PageSize&) const = default;
};

// A horse's name as a display window shows it: HorseRecord slot 0 with its
// trailing full-width blanks ("　") removed, character by character.
std::string DisplayName(const std::string& name);
// Whether a name is empty once its surrounding blanks and control
// characters (bytes up to 0x20) are trimmed; full-width blanks count as
// text.
bool IsBlankName(const std::string& name);

class DisplayFrameModel : public PageSource {
 public:
  DisplayFrameModel(platform::gui::AppSettings& settings, DisplaySource& source, FrameView& view,
                    platform::gui::HorseHistoryWindow history, std::string title);
  ~DisplayFrameModel() override;
  DisplayFrameModel(const DisplayFrameModel&) = delete;
  DisplayFrameModel& operator=(const DisplayFrameModel&) = delete;

  // Makes id the horse shown; its pedigree was built just before. Draws
  // nothing.
  virtual void SetHorse(int id) = 0;
  // Draws the page of the horse shown into PageBitmap and displays it. An
  // error from the renderer leaves the page shown before and ends the
  // wait all the same; the error goes on to the caller.
  void FormShow();
  // ComboBox1Change: item index of the history box (-1 none). Another
  // horse than the one shown is built, set and drawn.
  void ComboBox1Change(int index);
  // Drops these horses from the history and the box; the horse shown
  // stays on screen.
  void ForgetHorses(const std::vector<int>& ids);
  // The user's horses in the tables changed (registered, changed or
  // deleted). The page draws its ancestors' names from the tables, and the
  // preview and the printer draw it afresh, so a window on the screen
  // takes its horse from the tables again and draws it: its name, record,
  // pedigree and history entry are as stored. A horse deleted since it was
  // shown stays as drawn, for good: its ID may go to the next horse
  // registered. shown: whether the window is on the screen; a hidden one
  // is given a horse afresh before it shows again.
  void StoredHorsesChanged(bool shown);
  // The find options dialog has emptied every history: empties the box.
  void ClearHistoryBox();

  // The page's logical size (width × height units, drawn 1:1 on screen).
  virtual PageSize LogicalPage() const = 0;
  virtual PrintKind Kind() const = 0;

  // PageSource: the page mapped into width × height at (x0, y0), for the
  // screen, the preview and paper alike.
  void RenderPage(platform::Canvas& canvas, int width, int height, int x0, int y0) override;

  // The caption before a horse is shown: the window's title and the
  // program's name.
  std::string FirstCaption() const;
  const platform::StringList& History() const;
  int HistorySelection() const { return selection_; }

  int HorseId = 0;
  database::HorseRecord HorseRec;
  std::unique_ptr<database::TCrossTbl> CrossTbl;
  double Scale = 1.0;
  QImage PageBitmap;

 protected:
  // SetHorse's common steps after the window's own: the analysis, the
  // record, the caption and the history.
  void TakeHorse(int id);
  // The horse shown taken again after the tables changed, its pedigree
  // built just before: SetHorse, less the notices its first taking showed.
  virtual void RetakeHorse() { SetHorse(HorseId); }
  // The wait window's caption and line for a redraw; an empty caption
  // for none.
  virtual std::pair<std::string, std::string> WaitTexts() const = 0;
  // The wait window's caption and line around a history pick's whole work
  // (build, set, draw), for a window whose redraw shows none; an empty
  // caption for none.
  virtual std::pair<std::string, std::string> PickWaitTexts() const { return {}; }
  // Draws the page; nothing until a renderer is plugged in.
  virtual void DrawPage(platform::Canvas& canvas, const platform::PageTransform& page) = 0;
  // Runs after every drawing of the page, successful or not.
  virtual void AfterDrawing() {}

  platform::gui::AppSettings& settings_;
  DisplaySource& source_;
  FrameView& view_;

 private:
  platform::StringList& HistoryList();
  void ShowHistory();

  platform::gui::HorseHistoryWindow history_;
  std::string title_;
  int selection_ = -1;
  // The horse shown was found deleted from the tables.
  bool horseGone_ = false;
};

enum class CrossFrameKind { Pedigree, CrossTable };

// The pedigree table `TCrossDispF` and the cross-horse table
// `TCrossTblDispF`.
class CrossFrameModel final : public DisplayFrameModel {
 public:
  // markFolder: the program's "Mark" folder; messages shows the mark
  // list's notices.
  CrossFrameModel(CrossFrameKind kind, platform::gui::AppSettings& settings, DisplaySource& source, FrameView& view,
                  std::filesystem::path markFolder, MarkMessages& messages);

  // SetHorse: resets ChosenMark when the horse changes, takes the horse and
  // rebuilds the mark list (LoadMarks).
  void SetHorse(int id) override;
  // Pedigree table: 690 × 468 with six generations (Generations 0), else
  // 1180 × 1790. Cross-horse table: 670 × 1764.
  PageSize LogicalPage() const override;
  PrintKind Kind() const override;
  CrossFrameKind FrameKind() const { return kind_; }
  // Whether a redraw keeps the scroll position (the cross-horse table).
  bool KeepsScrollPosition() const { return kind_ == CrossFrameKind::CrossTable; }

  // The pages: the pedigree table's six- and nine-generation renderers, or
  // the cross-horse table's one (nine stays unused).
  void SetPages(PageRenderer six, PageRenderer nine = {});

  MarkList Marks;

 protected:
  std::pair<std::string, std::string> WaitTexts() const override;
  void DrawPage(platform::Canvas& canvas, const platform::PageTransform& page) override;
  void AfterDrawing() override;
  // The mark list is loaded again only when the crosses changed, so its
  // notices are not repeated for a pedigree that is the same.
  void RetakeHorse() override;

 private:
  CrossFrameKind kind_;
  PageRenderer six_;
  PageRenderer nine_;
};

}  // namespace views
