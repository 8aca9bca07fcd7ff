// The table of page kinds.
#include "tools/page_render/page_kinds.h"

#include <algorithm>

namespace page_render {

const std::vector<PageKind>& PageKinds() {
  // Built once on the first call and kept for the run; both pedigree kinds share one factory,
  // which tells six from nine generations by the logical size given here.
  static const std::vector<PageKind> kinds = {
      {"pedigree6", views::kPrintPedigree, 690, 468, &MakePedigreePage},
      {"pedigree9", views::kPrintPedigree, 1180, 1790, &MakePedigreePage},
      {"cross-table", views::kPrintCrossTable, 670, 1764, &MakeCrossTablePage},
      {"eval-sheet", views::kPrintEvalSheet, 670, 964, &MakeEvalSheetPage},
      {"pick-up", views::kPrintPickUp, 742, 1050, &MakePickUpPage},
  };
  return kinds;
}

const PageKind* FindPageKind(std::string_view name) {
  const auto& kinds = PageKinds();
  // An exact, case-sensitive match on the name; the first entry with that name wins.
  const auto found = std::find_if(kinds.begin(), kinds.end(), [name](const PageKind& kind) { return kind.name == name; });
  return found == kinds.end() ? nullptr : &*found;
}

}  // namespace page_render
