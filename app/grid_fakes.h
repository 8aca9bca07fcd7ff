// Test doubles of the result grids: one that keeps nothing (for a cost or a
// run where the grids do not matter) and one that keeps what the model
// writes into it.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/main_model.h"

namespace app::testing {

class NullGrid : public GridView {
 public:
  void SetColCount(int) override {}
  void SetRowCount(int) override {}
  int ColWidth(int) const override { return 64; }
  void SetColWidth(int, int) override {}
  const std::string& Cell(int, int) const override { return empty_; }
  void SetCell(int, int, const std::string&) override {}
  void SetRow(int) override {}
  void InvalidateCell(int, int) override {}
  void InvalidateRow(int) override {}
  void InvalidateGrid() override {}

 private:
  std::string empty_;
};

// Keeps the cells, column widths (64 when made), the row count, the current
// row and how many times the rows were set, and what a screen would show
// of the rows' selection.
class FakeGrid : public GridView {
 public:
  void SetColCount(int count) override { widths.resize(static_cast<std::size_t>(count), 64); }
  void SetRowCount(int count) override {
    rows = count;
    ++fills;
  }
  int ColWidth(int column) const override { return widths.at(static_cast<std::size_t>(column)); }
  void SetColWidth(int column, int width) override { widths.at(static_cast<std::size_t>(column)) = width; }
  const std::string& Cell(int column, int row) const override {
    static const std::string empty;
    const auto found = cells.find({column, row});
    return found == cells.end() ? empty : found->second;
  }
  void SetCell(int column, int row, const std::string& text) override { cells[{column, row}] = text; }
  void SetRow(int row) override { current = row; }
  void InvalidateCell(int, int row) override { invalidRows.insert(row); }
  void InvalidateRow(int row) override { invalidRows.insert(row); }
  void InvalidateGrid() override { wholeInvalid = true; }

  // Draws again, as a window does, only the rows invalidated since the
  // last repaint (every row after InvalidateGrid), asking drawnSelected
  // how each looks now; a row nobody invalidated keeps its old look in
  // shownSelected.
  template <typename DrawnSelected>
  void Repaint(DrawnSelected drawnSelected) {
    for (int row = 1; row < rows; ++row) {
      if (!wholeInvalid && invalidRows.count(row) == 0) continue;
      if (drawnSelected(row)) {
        shownSelected.insert(row);
      } else {
        shownSelected.erase(row);
      }
    }
    invalidRows.clear();
    wholeInvalid = false;
  }

  std::set<int> shownSelected;  // rows drawn selected at the last repaint
  std::set<int> invalidRows;
  bool wholeInvalid = false;
  std::vector<int> widths;
  std::map<std::pair<int, int>, std::string> cells;
  int rows = 0;
  int current = 0;
  int fills = 0;
};

}  // namespace app::testing
