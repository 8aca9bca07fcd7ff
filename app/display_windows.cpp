// The find options dialog's link to the table windows' history boxes.
#include "app/display_windows.h"

#include "app/find_options.h"

namespace app {

void ConnectHistoryClearing(TFindOptionF& findOptions, views::TCrossDispF& pedigree, views::TCrossTblDispF& crossTable) {
  findOptions.Model().clearHistoryBoxes = [&pedigree, &crossTable] {
    pedigree.ClearHistoryBox();
    crossTable.ClearHistoryBox();
  };
}

}  // namespace app
