// The main window `TMainF`: caption "検索 - Sorrelbrooke", its menus and
// tool bar, the four sheets selected through the tab band of their
// pictures, the six search slots with their result grids, the help menu's
// viewers and page, and the close of the program.
//
// The search logic lives in MainModel; this window builds the controls,
// routes their events there and draws the grids' cells as the model says.
#pragma once

#include <QMainWindow>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main_commands.h"
#include "app/main_model.h"
#include "platform/gui/app_settings.h"
#include "platform/gui/launch.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QLabel;

namespace platform::gui {
class OwnerDrawnGrid;
class TWaitF;
}  // namespace platform::gui

namespace app {

class TFindOptionF;
class TAboutF;
class TUpDateF;

class TMainF : public QMainWindow, public MainView, public CommandHost {
  Q_OBJECT

 public:
  TMainF(platform::gui::AppSettings& settings, HorseSource& horses, std::filesystem::path programFolder,
         QWidget* parent = nullptr);
  ~TMainF() override;

  // Windows created after this one, handed in as they are made.
  TFindOptionF* FindOptionF = nullptr;
  TAboutF* AboutF = nullptr;
  TUpDateF* UpDateF = nullptr;
  platform::gui::TWaitF* WaitF = nullptr;
  // Ends the program once the close has run (closes the splash window).
  std::function<void()> EndProgram;
  // While a rebuild of the stored evaluations runs, a close stops it and
  // is carried out once it has returned: answers true when it kept the
  // close for later.
  std::function<bool(std::function<void()>)> DeferCloseWhileBusy;
  // Frees the rule tree at the close.
  std::function<void()> ReleaseRules;
  // The commands of the buttons under the grids, the open and the printer
  // setup; until they are handed in, those do nothing.
  MainCommands* Commands = nullptr;

  MainModel& Model() { return model_; }
  platform::gui::ProgramLauncher& Viewers() { return viewers_; }

  // Handlers.
  void FormShow();
  bool FormCloseQuery();
  void FormClose();
  void Image1MouseDown(int x, int y);
  void OptionMItemClick();
  void AboutMItemClick();
  void UpDateMItemClick();
  void QuitMItemClick() { close(); }
  void OpenMItemClick() { RunCommand(&MainCommands::OpenMItemClick); }
  void PrinterSetupClick() { RunCommand(&MainCommands::PrinterSetupClick); }
  void Help1MItemClick();
  void Help2MItemClick();
  void Help3MItemClick();
  void Help4MItemClick();
  void NewFindBtnClick(int slot);
  void AndFindBtnClick(int slot);
  void NameComboBoxDropDown(int slot);
  void RBtnClick(int slot, int tag);
  void CheckBoxClick(int slot);

  int CurrentSheet() const;
  platform::gui::OwnerDrawnGrid* StringGrid(int slot) const;
  QComboBox* NameComboBox(int slot) const;

  // MainView and CommandHost
  GridView& Grid(int slot) override;
  void BeginWait(const std::string& caption, const std::string& line) override;
  void EndWait() override;
  void BeginBusy() override;
  void EndBusy() override;
  void ProcessPendingEvents() override;

  // Runs a command of Commands, then brings the buttons up to date.
  void RunCommand(void (MainCommands::*command)());

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  struct SlotControls;
  void BuildMenus();
  void BuildToolBar(QWidget* strip);
  QWidget* BuildSheet(int sheet);
  void BuildSearchGroup(QWidget* page, int slot, int left, int top, int width, bool full);
  void BuildGrid(QWidget* page, int slot, QRect geometry);
  void DrawGridCell(int slot, QPainter& painter, int column, int row, const QRect& rect);
  void UpdateCommandButtons();
  void StartViewer(const char* fileName);
  void SyncControls();

  platform::gui::AppSettings& settings_;
  std::filesystem::path programFolder_;
  MainModel model_;
  platform::gui::ProgramLauncher viewers_;
  std::vector<std::unique_ptr<SlotControls>> slots_;
  QStackedWidget* PageControl1 = nullptr;
  std::vector<QPushButton*> searchCommands_;
  std::vector<QPushButton*> matingCommands_;
  std::vector<QPushButton*> newDataCommands_;
  std::vector<QPushButton*> userHorseCommands_;
  bool shownOnce_ = false;
  bool closing_ = false;
};

}  // namespace app
