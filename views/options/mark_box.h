// The mark box of the pedigree and cross-horse table option dialogs: one
// item per main cross of the window's horse, so that an item's index is
// its cross number, after the item "指定なし" (index 0, none).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace database {
class TCrossTbl;
}

namespace views {

// The name of a horse by its ID (CP932; "" when unknown), as the database
// form's GetNameById gives it.
using NameById = std::function<std::string(int id)>;

// Item m (1 to FirstGapCrossNo - 1) names the horses of main cross m in
// the order of the main-cross entries, each horse once, joined by "=";
// a number without entries gives an empty item. Without a cross analysis
// (the window shows no horse) only "指定なし".
std::vector<std::string> MarkBoxItems(const database::TCrossTbl* crossTbl, const NameById& nameById);

}  // namespace views
