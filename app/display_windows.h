// The display windows as the main window's commands reach them (show a
// horse, forget deleted horses), the find options dialog's clearing of the
// histories reaching their history boxes, and their pages handed to the
// print preview; the same for the pick-up list (add horses, show it, forget
// deleted horses, open a list file).
#pragma once

#include <vector>

#include "app/main_commands.h"
#include "views/frame/display_window.h"
#include "views/pickup/pick_up_window.h"
#include "views/print/print_preview.h"

namespace app {

class TFindOptionF;

// A frame window as the commands' DisplayWindow.
class FrameWindowCommands final : public DisplayWindow {
 public:
  explicit FrameWindowCommands(views::DisplayFrameWindow& window) : window_(window) {}
  void SetHorse(int id) override { window_.SetHorse(id); }
  void ShowAgain() override { window_.ShowAgain(); }
  void ForgetHorses(const std::vector<int>& ids) override { window_.ForgetHorses(ids); }
  void StoredHorsesChanged() override { window_.StoredHorsesChanged(); }

 private:
  views::DisplayFrameWindow& window_;
};

// The display windows: the pedigree table, the cross-horse table and the
// evaluation sheet.
using DisplayWindows = std::vector<views::DisplayFrameWindow*>;

// The pick-up list window as the commands' PickUpWindow.
class PickUpListCommands final : public PickUpWindow {
 public:
  explicit PickUpListCommands(views::TPickUpF& window) : window_(window) {}
  void AddPickUpEntry(const std::string& name, int id) override { window_.AddPickUpEntry(name, id); }
  void Show() override { window_.Show(); }
  void ForgetHorses(const std::vector<int>& ids) override { window_.ForgetHorses(ids); }
  void OpenBtnClick() override { window_.OpenBtnClick(); }
  void StoredHorsesChanged() override { window_.StoredHorsesChanged(); }

 private:
  views::TPickUpF& window_;
};

// The boxes mirror the histories entry for entry, so they are emptied with
// them.
void ConnectHistoryClearing(TFindOptionF& findOptions, const DisplayWindows& windows);

// The windows' pages become the preview's pages of their kinds, and their
// preview and print buttons run the preview's.
void ConnectPrinting(views::TPrintPrvF& preview, const DisplayWindows& windows);
// The pick-up list's pages are the preview's pages of kind 3, printed page
// by page.
void ConnectPrinting(views::TPrintPrvF& preview, views::TPickUpF& pickUp);

}  // namespace app
