// The table windows' and the pick-up list's links to the find options
// dialog and the print preview.
#include "app/display_windows.h"

#include "app/find_options.h"

namespace app {

void ConnectHistoryClearing(TFindOptionF& findOptions, views::TCrossDispF& pedigree, views::TCrossTblDispF& crossTable) {
  findOptions.Model().clearHistoryBoxes = [&pedigree, &crossTable] {
    pedigree.ClearHistoryBox();
    crossTable.ClearHistoryBox();
  };
}

void ConnectPrinting(views::TPrintPrvF& preview, views::TCrossDispF& pedigree, views::TCrossTblDispF& crossTable) {
  for (views::DisplayFrameWindow* window : {static_cast<views::DisplayFrameWindow*>(&pedigree),
                                            static_cast<views::DisplayFrameWindow*>(&crossTable)}) {
    preview.SetPageSource(window->Model().Kind(), &window->Model());
    window->PrintPreview = [&preview](views::PrintKind kind) { preview.Preview(kind); };
    window->Print = [&preview](views::PrintKind kind) { preview.Print(kind); };
  }
}

void ConnectPrinting(views::TPrintPrvF& preview, views::TPickUpF& pickUp) {
  preview.SetPageSource(views::kPrintPickUp, &pickUp.Model());
  pickUp.PrintPreview = [&preview] { preview.Preview(views::kPrintPickUp); };
  pickUp.Print = [&preview] { preview.Print(views::kPrintPickUp); };
}

}  // namespace app
