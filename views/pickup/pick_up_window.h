// The pick-up list window `TPickUpF`: a tool bar (open, save, print,
// preview, options, close) over the list box of the entries with its
// buttons, the page buttons and label, the title button, and the page of
// ten horses in a scroll box.
//
// The logic lives in PickUpListModel; the window answers its view calls and
// hands every control's event there. It is made hidden at start-up and
// lives for the run; closing it only hides it, and the list is kept.
//
// The file dialogs, the title and option dialogs, the notice and the
// message boxes are the window's own unless a test hands in its own
// PickUpDialogs; the preview and printing are reached through hooks set by
// whoever owns the print preview.
#pragma once

#include <QFileDialog>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/app_settings.h"
#include "platform/gui/wait_window.h"
#include "views/pickup/pick_up_dialogs.h"
#include "views/pickup/pick_up_list_model.h"

class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace views {

class TPickUpF final : public QWidget, public PickUpListView {
  Q_OBJECT

 public:
  // dialogs: null for the window's own.
  TPickUpF(platform::gui::AppSettings& settings, PickUpSources& sources, PickUpDialogs* dialogs = nullptr,
           QWidget* parent = nullptr);
  ~TPickUpF() override;

  PickUpListModel& Model() { return model_; }

  // The wait window of the redraws (none: the busy cursor alone).
  platform::gui::TWaitF* WaitF = nullptr;
  // The print preview's preview and print of the list's page.
  std::function<void()> PrintPreview;
  std::function<void()> Print;

  // The main window's calls.
  void AddPickUpEntry(const std::string& text, int id) { model_.AddPickUpEntry(text, id); }
  void Show() { model_.Show(); }
  void ForgetHorses(const std::vector<int>& ids) { model_.ForgetHorses(ids); }
  void OpenBtnClick() { model_.OpenBtnClick(); }
  void StoredHorsesChanged() { model_.StoredHorsesChanged(); }

  // `OpenDialog3`, `SaveDialog1` and `PickUpAskF`.
  QFileDialog& OpenDialog3() { return *openDialog_; }
  QFileDialog& SaveDialog1() { return *saveDialog_; }
  TPickUpAskF& PickUpAskF() { return *askDialog_; }

  QToolButton* OpenBtn = nullptr;
  QToolButton* SaveBtn = nullptr;
  QToolButton* PrintBtn = nullptr;
  QToolButton* PrintPreveiwBtn = nullptr;
  QToolButton* OptionBtn = nullptr;
  QToolButton* QuitBtn = nullptr;
  QListWidget* PickUpListBox = nullptr;
  QPushButton* UpBtn = nullptr;
  QPushButton* DownBtn = nullptr;
  QPushButton* DeleteBtn = nullptr;
  QPushButton* PrvPageBtn = nullptr;
  QLabel* PageLabel = nullptr;
  QPushButton* NextPageBtn = nullptr;
  QPushButton* ChangeTitleBtn = nullptr;
  QScrollArea* ScrollBox1 = nullptr;
  QLabel* Image1 = nullptr;

  // PickUpListView
  bool IsShown() const override { return isVisible(); }
  void ShowWindow() override;
  void HideWindow() override { hide(); }
  void BeginWait(const std::string& caption, const std::string& line) override;
  void EndWait() override;
  void ShowLines(const std::vector<std::string>& lines, int selected) override;
  void SelectLine(int selected) override;
  void ShowPageLabel(const std::string& text) override;
  void ShowPage(const QImage& page) override;
  void EnableButtons(const PickUpButtons& buttons) override;

 private:
  class OwnDialogs;

  void BuildToolBar(QWidget* panel);
  QWidget* BuildListPanel();

  std::unique_ptr<OwnDialogs> ownDialogs_;
  PickUpListModel model_;
  QFileDialog* openDialog_ = nullptr;
  QFileDialog* saveDialog_ = nullptr;
  TPickUpAskF* askDialog_ = nullptr;
  std::optional<platform::gui::WaitPeriod> wait_;
  int keptHorizontal_ = 0;
  int keptVertical_ = 0;
  bool opened_ = false;
};

}  // namespace views
