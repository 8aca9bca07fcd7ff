// A string grid drawn by its owner: the result grids of the main window
// and any later list that paints its own cells.
//
// One fixed header row, rows of equal height, no grid lines, columns the
// user may widen or narrow by dragging a header border. The grid keeps a
// text per cell (the owner's row cache) and a current row, and hands every
// paint, selection and mouse event to the owner's callbacks, which decide
// what a cell shows and what a click means. Rows are painted only when
// visible, so an owner that loads a row when it is drawn loads only what
// the user sees.
#pragma once

#include <QAbstractScrollArea>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::gui {

class OwnerDrawnGrid : public QAbstractScrollArea {
  Q_OBJECT

 public:
  static constexpr int kDefaultRowHeight = 17;

  explicit OwnerDrawnGrid(QWidget* parent = nullptr);

  int ColCount() const { return static_cast<int>(widths_.size()); }
  void SetColCount(int count);
  // Rows including the header row.
  int RowCount() const { return rowCount_; }
  void SetRowCount(int count);
  int ColWidth(int column) const;
  void SetColWidth(int column, int width);
  int RowHeight() const { return rowHeight_; }

  // The owner's text of a cell (CP932); setting a different text repaints it.
  const std::string& Cell(int column, int row) const;
  void SetCell(int column, int row, const std::string& text);

  // The current row (the one the keyboard moves from), 1-based data rows.
  int Row() const { return row_; }
  void SetRow(int row);
  // First data row shown below the header.
  int TopRow() const { return topRow_; }
  void SetTopRow(int row);
  int VisibleRowCount() const;

  // Cell under a point of the grid's viewport; -1 where there is none.
  void MouseToCell(int x, int y, int& column, int& row) const;
  QRect CellRect(int column, int row) const;

  void InvalidateCell(int column, int row);
  void InvalidateRow(int row);
  void InvalidateGrid();

  // True from a press on a header border until its release: a resize drag.
  bool ResizingColumn() const { return resizeColumn_ >= 0; }

  // Callbacks of the owner. onDrawCell paints one cell (the painter is
  // clipped to rect); onSelectCell runs before the current row moves. A
  // click hands on its modifiers, so an owner may let a control-click add
  // a row to a selection; a key that moves the row (arrows, Home, End,
  // PageUp, PageDown, with or without Control) always selects the row it
  // lands on alone, even when it stays where it was, so the row shown
  // selected is the row the key reached. The wheel and the scroll bars
  // scroll only.
  std::function<void(QPainter&, int column, int row, const QRect& rect)> onDrawCell;
  std::function<void(int column, int row, Qt::KeyboardModifiers modifiers)> onSelectCell;
  std::function<void(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y)> onMouseDown;
  std::function<void(Qt::KeyboardModifiers modifiers, int x, int y)> onMouseMove;
  std::function<void(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y)> onMouseUp;
  std::function<void()> onTopLeftChanged;

  // Delivers a selection as a click on a data row would.
  void SelectRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  int ColumnLeft(int column) const;
  int TotalWidth() const;
  int BorderNear(int x) const;
  void UpdateScrollBars();
  void MakeRowVisible(int row);

  std::vector<int> widths_;
  int rowCount_ = 2;
  int rowHeight_ = kDefaultRowHeight;
  int row_ = 1;
  int topRow_ = 1;
  // [row][column]; a row's texts exist only once one is set, so a grid of
  // 300,000 results costs a pointer a row until rows are shown.
  std::vector<std::unique_ptr<std::vector<std::string>>> cells_;
  int resizeColumn_ = -1;
  int resizeStartX_ = 0;
  int resizeStartWidth_ = 0;
};

}  // namespace platform::gui
