// The display windows as the main window's commands reach them (show a
// horse, forget deleted horses), the find options dialog's clearing of the
// histories reaching their history boxes, and their pages handed to the
// print preview.
#pragma once

#include <vector>

#include "app/main_commands.h"
#include "views/frame/display_window.h"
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

 private:
  views::DisplayFrameWindow& window_;
};

// The display windows: the pedigree table, the cross-horse table and the
// evaluation sheet.
using DisplayWindows = std::vector<views::DisplayFrameWindow*>;

// The boxes mirror the histories entry for entry, so they are emptied with
// them.
void ConnectHistoryClearing(TFindOptionF& findOptions, const DisplayWindows& windows);

// The windows' pages become the preview's pages of their kinds, and their
// preview and print buttons run the preview's.
void ConnectPrinting(views::TPrintPrvF& preview, const DisplayWindows& windows);

}  // namespace app
