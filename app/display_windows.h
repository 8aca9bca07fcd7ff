// The pedigree table and cross-horse table windows as the main window's
// commands reach them (show a horse, forget deleted horses), and the find
// options dialog's clearing of the histories reaching their history boxes.
#pragma once

#include <vector>

#include "app/main_commands.h"
#include "views/frame/display_window.h"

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

// The boxes mirror the histories entry for entry, so they are emptied with
// them.
void ConnectHistoryClearing(TFindOptionF& findOptions, views::TCrossDispF& pedigree, views::TCrossTblDispF& crossTable);

}  // namespace app
