// The display windows' and the pick-up list's links to the find options
// dialog and the print preview.
#include "app/display_windows.h"

#include "app/find_options.h"

namespace app {

// The pointer list is copied into the callback, so every window must outlive the find options
// dialog's model; any earlier clearHistoryBoxes is replaced.
void ConnectHistoryClearing(TFindOptionF& findOptions, const DisplayWindows& windows) {
  findOptions.Model().clearHistoryBoxes = [windows] {
    for (views::DisplayFrameWindow* window : windows) window->ClearHistoryBox();
  };
}

// Each window's page is registered under its own model's kind, and the preview is captured by
// reference, so it must outlive the windows' print callbacks.
void ConnectPrinting(views::TPrintPrvF& preview, const DisplayWindows& windows) {
  for (views::DisplayFrameWindow* window : windows) {
    preview.SetPageSource(window->Model().Kind(), &window->Model());
    window->PrintPreview = [&preview](views::PrintKind kind) { preview.Preview(kind); };
    window->Print = [&preview](views::PrintKind kind) { preview.Print(kind); };
  }
}

// The pick-up list always uses the fixed kind kPrintPickUp, whatever the display windows
// registered.
void ConnectPrinting(views::TPrintPrvF& preview, views::TPickUpF& pickUp) {
  preview.SetPageSource(views::kPrintPickUp, &pickUp.Model());
  pickUp.PrintPreview = [&preview] { preview.Preview(views::kPrintPickUp); };
  pickUp.Print = [&preview] { preview.Print(views::kPrintPickUp); };
}

}  // namespace app
