// Painting, scrolling, column resizing and selection of the owner-drawn grid.
#include "platform/gui/owner_drawn_grid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "platform/gui/qt_text.h"

namespace platform::gui {
namespace {

// Example: with no horizontal scroll and a first column 64 wide, a press at x 61 to 67 in the
// header grips that column's right border.
constexpr int kBorderGrip = 3;    // pixels either side of a header border that start a resize
constexpr int kMinimumWidth = 4;  // a column is never dragged narrower
// Returned by reference for any cell out of range or in a row with no texts, so it must outlive
// every caller.
const std::string kEmpty;

}  // namespace

OwnerDrawnGrid::OwnerDrawnGrid(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  // Move events then arrive without a pressed button, so the split cursor can show over a header
  // border.
  viewport()->setMouseTracking(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  SetColCount(1);
  // Row 0 is always the header. Data rows are 1 to rowCount_ - 1, so the grid starts with one data
  // row.
  SetRowCount(2);
}

void OwnerDrawnGrid::SetColCount(int count) {
  // New columns start 64 pixels wide. Rows that hold texts grow or shrink with the column count,
  // and rows without texts stay empty.
  widths_.resize(static_cast<std::size_t>(std::max(0, count)), 64);
  for (auto& row : cells_) {
    if (row) row->resize(widths_.size());
  }
  UpdateScrollBars();
  InvalidateGrid();
}

void OwnerDrawnGrid::SetRowCount(int count) {
  rowCount_ = std::max(1, count);
  cells_.resize(static_cast<std::size_t>(rowCount_));
  // row_ and topRow_ stay within the data rows. With the header alone, both are 1, which names no
  // data row.
  row_ = std::clamp(row_, 1, std::max(1, rowCount_ - 1));
  topRow_ = std::clamp(topRow_, 1, std::max(1, rowCount_ - 1));
  UpdateScrollBars();
  InvalidateGrid();
}

int OwnerDrawnGrid::ColWidth(int column) const {
  return column >= 0 && column < ColCount() ? widths_[static_cast<std::size_t>(column)] : 0;
}

void OwnerDrawnGrid::SetColWidth(int column, int width) {
  if (column < 0 || column >= ColCount()) return;
  // A negative width is stored as 0.
  widths_[static_cast<std::size_t>(column)] = std::max(0, width);
  UpdateScrollBars();
  InvalidateGrid();
}

const std::string& OwnerDrawnGrid::Cell(int column, int row) const {
  if (row < 0 || row >= rowCount_ || column < 0 || column >= ColCount()) return kEmpty;
  const auto& texts = cells_[static_cast<std::size_t>(row)];
  return texts ? (*texts)[static_cast<std::size_t>(column)] : kEmpty;
}

void OwnerDrawnGrid::SetCell(int column, int row, const std::string& text) {
  if (row < 0 || row >= rowCount_ || column < 0 || column >= ColCount()) return;
  auto& texts = cells_[static_cast<std::size_t>(row)];
  // A row gets its texts only when a non-empty text first lands in it. Setting "" on such a row
  // does nothing, so blank rows hold no storage.
  if (!texts) {
    if (text.empty()) return;
    texts = std::make_unique<std::vector<std::string>>(widths_.size());
  }
  auto& cell = (*texts)[static_cast<std::size_t>(column)];
  // An unchanged text causes no repaint.
  if (cell == text) return;
  cell = text;
  InvalidateCell(column, row);
}

void OwnerDrawnGrid::SetRow(int row) {
  if (rowCount_ < 2) return;
  // Unlike SelectRow, this does not call onSelectCell.
  row_ = std::clamp(row, 1, rowCount_ - 1);
  MakeRowVisible(row_);
}

void OwnerDrawnGrid::SetTopRow(int row) {
  // The last top row that still fills a page. For example, 50 rows with 10 visible give 40, which
  // shows rows 40 to 49.
  const int last = std::max(1, rowCount_ - VisibleRowCount());
  row = std::clamp(row, 1, last);
  if (row == topRow_) return;
  verticalScrollBar()->setValue(row - 1);  // scrollContentsBy moves topRow_
}

int OwnerDrawnGrid::VisibleRowCount() const {
  // Counts whole rows below the header, at least one. For example, a viewport 200 high with rows
  // 20 high gives (200 - 20) / 20 = 9.
  return std::max(1, (viewport()->height() - rowHeight_) / rowHeight_);
}

int OwnerDrawnGrid::ColumnLeft(int column) const {
  // Viewport x, so a column scrolled off to the left is negative.
  int left = -horizontalScrollBar()->value();
  for (int c = 0; c < column && c < ColCount(); ++c) left += widths_[static_cast<std::size_t>(c)];
  return left;
}

int OwnerDrawnGrid::TotalWidth() const {
  int total = 0;
  for (int width : widths_) total += width;
  return total;
}

QRect OwnerDrawnGrid::CellRect(int column, int row) const {
  if (column < 0 || column >= ColCount() || row < 0 || row >= rowCount_) return {};
  int top = 0;
  if (row > 0) {
    // A row scrolled above the top gets an empty rect, so it is neither painted nor invalidated.
    // For example, with rows 20 high and topRow_ 5, row 7 starts at 20 × (1 + 7 - 5) = 60.
    if (row < topRow_) return {};
    top = rowHeight_ * (1 + row - topRow_);
  }
  return {ColumnLeft(column), top, ColWidth(column), rowHeight_};
}

void OwnerDrawnGrid::MouseToCell(int x, int y, int& column, int& row) const {
  column = -1;
  row = -1;
  if (x < 0 || y < 0) return;
  int left = -horizontalScrollBar()->value();
  for (int c = 0; c < ColCount(); ++c) {
    const int width = widths_[static_cast<std::size_t>(c)];
    if (x >= left && x < left + width) {
      column = c;
      break;
    }
    left += width;
  }
  const int band = y / rowHeight_;
  // Band 0 is the header, and band b shows row topRow_ + b - 1. For example, y 45 with rows 20
  // high is band 2, which is row 6 when topRow_ is 5. A miss in either direction, such as a point
  // right of the last column, gives -1 for both.
  const int candidate = band == 0 ? 0 : topRow_ + band - 1;
  if (candidate < rowCount_) row = candidate;
  if (column < 0 || row < 0) {
    column = -1;
    row = -1;
  }
}

void OwnerDrawnGrid::InvalidateCell(int column, int row) {
  const QRect rect = CellRect(column, row);
  if (!rect.isEmpty()) viewport()->update(rect);
}

void OwnerDrawnGrid::InvalidateRow(int row) {
  for (int c = 0; c < ColCount(); ++c) InvalidateCell(c, row);
}

void OwnerDrawnGrid::InvalidateGrid() { viewport()->update(); }

void OwnerDrawnGrid::SelectRow(int row, Qt::KeyboardModifiers modifiers) {
  // The owner hears column 0 and the new row before row_ moves. Rows outside the data rows are
  // ignored.
  if (row < 1 || row >= rowCount_) return;
  if (onSelectCell) onSelectCell(0, row, modifiers);
  SetRow(row);
}

void OwnerDrawnGrid::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QRect dirty = event->rect();
  painter.fillRect(dirty, palette().color(QPalette::Base));
  // One row past the page is included, to paint the partly shown row at the bottom. The header row
  // 0 always comes first.
  const int lastVisible = std::min(rowCount_ - 1, topRow_ + VisibleRowCount());
  std::vector<int> rows{0};
  for (int r = topRow_; r <= lastVisible; ++r) rows.push_back(r);
  for (int r : rows) {
    for (int c = 0; c < ColCount(); ++c) {
      const QRect rect = CellRect(c, r);
      if (rect.isEmpty() || !rect.intersects(dirty)) continue;
      // Each cell's painter state and clip are restored, so the owner's pen, font or clip cannot
      // spill into the next cell.
      painter.save();
      painter.setClipRect(rect);
      if (onDrawCell) {
        onDrawCell(painter, c, r, rect);
      } else {
        // Without a draw callback, the stored text is drawn 2 pixels in from the left.
        painter.drawText(rect.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, ToQString(Cell(c, r)));
      }
      painter.restore();
    }
  }
}

int OwnerDrawnGrid::BorderNear(int x) const {
  int right = -horizontalScrollBar()->value();
  for (int c = 0; c < ColCount(); ++c) {
    right += widths_[static_cast<std::size_t>(c)];
    // A column's border is its right edge. The first column whose edge lies within kBorderGrip
    // pixels wins.
    if (std::abs(x - right) <= kBorderGrip) return c;
  }
  return -1;
}

void OwnerDrawnGrid::mousePressEvent(QMouseEvent* event) {
  const int x = static_cast<int>(event->position().x());
  const int y = static_cast<int>(event->position().y());
  // A resize can start only from a press in the header row.
  if (event->button() == Qt::LeftButton && y < rowHeight_) {
    resizeColumn_ = BorderNear(x);
    if (resizeColumn_ >= 0) {
      resizeStartX_ = x;
      resizeStartWidth_ = ColWidth(resizeColumn_);
    }
  }
  // A resize press selects nothing, and neither does a press on the header or outside any cell. A
  // selecting press hands the owner the clicked column and the press's modifiers, and sets row_
  // directly.
  if (resizeColumn_ < 0 && event->button() == Qt::LeftButton) {
    int column = -1;
    int row = -1;
    MouseToCell(x, y, column, row);
    if (row >= 1) {
      if (onSelectCell) onSelectCell(column, row, event->modifiers());
      row_ = row;
      MakeRowVisible(row);
    }
  }
  // The owner hears every press, resize and header presses included.
  if (onMouseDown) onMouseDown(event->button(), event->modifiers(), x, y);
}

void OwnerDrawnGrid::mouseMoveEvent(QMouseEvent* event) {
  const int x = static_cast<int>(event->position().x());
  const int y = static_cast<int>(event->position().y());
  if (resizeColumn_ >= 0) {
    // The width follows the pointer's distance from the press. For example, a start of 64 at x 64
    // and a pointer at 40 give 40; at x 0 the width stops at kMinimumWidth.
    SetColWidth(resizeColumn_, std::max(kMinimumWidth, resizeStartWidth_ + x - resizeStartX_));
  } else {
    viewport()->setCursor(y < rowHeight_ && BorderNear(x) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
  }
  if (onMouseMove) onMouseMove(event->modifiers(), x, y);
}

void OwnerDrawnGrid::mouseReleaseEvent(QMouseEvent* event) {
  const int x = static_cast<int>(event->position().x());
  const int y = static_cast<int>(event->position().y());
  // The owner sees the release while ResizingColumn() still tells it that
  // this press was a resize drag.
  if (onMouseUp) onMouseUp(event->button(), event->modifiers(), x, y);
  // Cleared only after the owner has seen the release.
  resizeColumn_ = -1;
}

void OwnerDrawnGrid::keyPressEvent(QKeyEvent* event) {
  // With no data rows, every key goes to the base class.
  if (rowCount_ < 2) return QAbstractScrollArea::keyPressEvent(event);
  int target = row_;
  switch (event->key()) {
    case Qt::Key_Up: target = row_ - 1; break;
    case Qt::Key_Down: target = row_ + 1; break;
    case Qt::Key_PageUp: target = row_ - VisibleRowCount(); break;
    case Qt::Key_PageDown: target = row_ + VisibleRowCount(); break;
    case Qt::Key_Home: target = 1; break;
    case Qt::Key_End: target = rowCount_ - 1; break;
    default: return QAbstractScrollArea::keyPressEvent(event);
  }
  // No modifiers: ctrl+End is a move to the last row, never a
  // control-click on it that would add it to what was selected before.
  SelectRow(std::clamp(target, 1, rowCount_ - 1));
}

void OwnerDrawnGrid::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // A new viewport size changes VisibleRowCount and the horizontal range.
  UpdateScrollBars();
}

void OwnerDrawnGrid::scrollContentsBy(int, int) {
  // Scroll value v shows row v + 1 at the top. The deltas are unused because painting works from
  // topRow_ and the bars.
  const int top = verticalScrollBar()->value() + 1;
  topRow_ = std::clamp(top, 1, std::max(1, rowCount_ - 1));
  if (onTopLeftChanged) onTopLeftChanged();
  InvalidateGrid();
}

void OwnerDrawnGrid::UpdateScrollBars() {
  const int dataRows = rowCount_ - 1;
  // For example, 50 rows (49 data rows) with 9 visible give a range of 0 to 40, so the top row is
  // at most 41, the same as SetTopRow's limit.
  verticalScrollBar()->setRange(0, std::max(0, dataRows - VisibleRowCount()));
  verticalScrollBar()->setPageStep(VisibleRowCount());
  verticalScrollBar()->setSingleStep(1);
  // The horizontal range is the total width beyond the viewport's width.
  horizontalScrollBar()->setRange(0, std::max(0, TotalWidth() - viewport()->width()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  horizontalScrollBar()->setSingleStep(16);
  // Taken again from the bar, since a smaller range may have pulled its value down.
  topRow_ = verticalScrollBar()->value() + 1;
}

void OwnerDrawnGrid::MakeRowVisible(int row) {
  // Scrolls as little as possible: a row above the top becomes the top, and a row below the page
  // becomes the last whole row. For example, with topRow_ 1, 9 visible and row 12, the top becomes
  // 4.
  if (row < topRow_) {
    SetTopRow(row);
  } else if (row >= topRow_ + VisibleRowCount()) {
    SetTopRow(row - VisibleRowCount() + 1);
  }
}

}  // namespace platform::gui
