// The display windows' shared frame on the screen, and the pedigree table
// window `TCrossDispF` and the cross-horse table window `TCrossTblDispF`.
//
// A frame window is a tool bar (the history box `ComboBox1` and the flat
// buttons print, preview, HTML, options and close) over a scroll box
// holding the page image; the logic lives in its model
// (display_frame_model.h), the window only answers the model's FrameView
// calls and routes its controls' events there. The windows are made hidden
// at start-up and live for the run; closing one only hides it.
//
// What lives in other windows is reached through hooks set by whoever owns
// both (the preview and printing, the option dialogs, the HTML exports);
// an unset hook does nothing.
#pragma once

#include <QWidget>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/app_settings.h"
#include "platform/gui/wait_window.h"
#include "platform/gui/window_fit.h"
#include "views/frame/display_frame_model.h"
#include "views/frame/html_save_dialog.h"

class QComboBox;
class QLabel;
class QScrollArea;
class QToolButton;

namespace views {

// The mark list's notices as plain message boxes.
class MarkMessageBoxes final : public MarkMessages {
 public:
  void ShowMessage(const std::string& text) override;
};

class DisplayFrameWindow : public QWidget, public FrameView {
  Q_OBJECT

 public:
  ~DisplayFrameWindow() override;

  virtual DisplayFrameModel& Model() = 0;

  // The wait window of the redraws (none: the busy cursor alone).
  platform::gui::TWaitF* WaitF = nullptr;
  // PrintPreveiwBtnClick: the preview renders this window's kind and is
  // shown modally. PrintBtnClick: the kind is printed without the preview.
  std::function<void(PrintKind)> PrintPreview;
  std::function<void(PrintKind)> Print;
  // SaveHtmlBtnClick: the window's HTML export.
  std::function<void()> SaveHtml;
  // OptionBtnClick: makes the window's option dialog, runs it modally and
  // destroys it; the page is redrawn after it whatever its result. The
  // window's own dialog unless replaced (tests).
  std::function<void()> RunOptionDialog;

  // The main window's commands: the horse to show (its pedigree was built
  // just before), then the window shown and its page drawn, even when it
  // was visible already; and the horses a deletion makes it forget.
  void SetHorse(int id) { Model().SetHorse(id); }
  void ShowAgain();
  void ForgetHorses(const std::vector<int>& ids) { Model().ForgetHorses(ids); }
  // The user's horses in the tables changed: the window, when it is on
  // the screen, takes its horse from them again and redraws.
  void StoredHorsesChanged() { Model().StoredHorsesChanged(isVisible()); }
  // The find options dialog emptied the histories.
  void ClearHistoryBox() { Model().ClearHistoryBox(); }

  // Handlers.
  void ComboBox1Change(int index) { Model().ComboBox1Change(index); }
  void OptionBtnClick();
  void PrintPreveiwBtnClick();
  void PrintBtnClick();
  void SaveHtmlBtnClick();
  void CloseBtnClick() { close(); }

  QComboBox* ComboBox1 = nullptr;
  QScrollArea* ScrollBox1 = nullptr;
  QLabel* Image1 = nullptr;
  QToolButton* PrintBtn = nullptr;
  QToolButton* PrintPreveiwBtn = nullptr;
  QToolButton* SaveHtmlBtn = nullptr;
  QToolButton* OptionBtn = nullptr;
  QToolButton* CloseBtn = nullptr;

  // FrameView
  void SetCaption(const std::string& caption) override;
  void ShowHistory(const std::vector<std::string>& names, int selected) override;
  void BeginWait(const std::string& caption, const std::string& line) override;
  void EndWait() override;
  void ShowPage(const QImage& page) override;

 protected:
  // panelHeight: the tool bar's height; buttonHeight: its buttons'.
  // clientWidth × clientHeight: the first size. withHtml: whether the
  // window exports HTML (the evaluation sheet does not, and its later
  // buttons move left into the gap).
  DisplayFrameWindow(int panelHeight, int buttonHeight, int clientWidth, int clientHeight, bool withHtml = true);

  // Sizes the window from a page of width × height in its scroll box
  // under the tool bar.
  void FitToPage(int width, int height, platform::gui::PageFit fit);
  int PanelHeight() const { return panelHeight_; }

  void resizeEvent(QResizeEvent* event) override;
  // ScrollBox1Resize.
  virtual void ScrollBoxResize() {}

 private:
  void LayOut();

  int panelHeight_;
  QWidget* panel_ = nullptr;
  std::optional<platform::gui::WaitPeriod> wait_;
};

// The pedigree table window: six or nine generations; the window fits the
// six-generation page and holds that size, and is free at nine.
class TCrossDispF final : public DisplayFrameWindow {
  Q_OBJECT

 public:
  // markFolder: the program's "Mark" folder; messages: the mark list's
  // notices.
  TCrossDispF(platform::gui::AppSettings& settings, DisplaySource& source, std::filesystem::path markFolder,
              MarkMessages& messages);

  CrossFrameModel& Model() override { return model_; }
  // `SaveDialog1`: the file name of both HTML exports.
  HtmlSaveDialog& SaveDialog1() { return saveDialog_; }

  void FitPage(int width, int height) override;

 private:
  CrossFrameModel model_;
  HtmlSaveDialog saveDialog_;
};

// A frame window whose width is fitted to the page and held, its height
// free, and whose redraws keep the scroll position: the cross-horse table
// and the evaluation sheet.
class WidthFittedFrameWindow : public DisplayFrameWindow {
  Q_OBJECT

 public:
  void FitPage(int width, int height) override;
  void ShowPage(const QImage& page) override;

 protected:
  WidthFittedFrameWindow(int panelHeight, int buttonHeight, int clientWidth, int clientHeight, bool withHtml = true);
  // The horizontal bar only while the window is narrower than the page.
  void ScrollBoxResize() override;

 private:
  int keptHorizontal_ = 0;
  int keptVertical_ = 0;
};

// The cross-horse table window.
class TCrossTblDispF final : public WidthFittedFrameWindow {
  Q_OBJECT

 public:
  TCrossTblDispF(platform::gui::AppSettings& settings, DisplaySource& source, std::filesystem::path markFolder,
                 MarkMessages& messages);

  CrossFrameModel& Model() override { return model_; }

 private:
  CrossFrameModel model_;
};

}  // namespace views
