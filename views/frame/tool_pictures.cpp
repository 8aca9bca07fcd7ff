// Drawing the tool buttons' pictures (24 × 24, on a clear ground).
#include "views/frame/tool_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace views {
namespace {

// The pixmap is kSide pixels square, and every drawing below uses fixed coordinates that fit
// inside 0 to 23.
constexpr int kSide = 24;
// kInk is for outlines and strokes, kPaper for page fills, and kAccent for the coloured lines,
// ticks and arrows.
const QColor kInk(40, 40, 40);
const QColor kPaper(250, 250, 250);
const QColor kAccent(52, 101, 164);

// Page leaves the painter with the ink pen and the paper brush, so a shape drawn next without
// resetting them keeps that look.
void Page(QPainter& painter, const QRect& rect) {
  painter.setPen(QPen(kInk, 1));
  painter.setBrush(kPaper);
  painter.drawRect(rect);
}

// The parts are drawn back to front: the top sheet first, then the body over its lower edge, then
// the output sheet over the body.
void DrawPrinter(QPainter& painter) {
  Page(painter, QRect(6, 2, 12, 8));
  painter.setBrush(QColor(180, 180, 180));
  painter.drawRoundedRect(QRect(2, 9, 20, 9), 2, 2);
  Page(painter, QRect(6, 15, 12, 7));
  painter.setPen(QPen(kAccent, 1));
  painter.drawLine(8, 18, 16, 18);
  painter.drawLine(8, 20, 14, 20);
  // fillRect ignores the current pen and brush, so the small green square has no outline.
  painter.fillRect(QRect(17, 11, 2, 2), QColor(60, 160, 60));
}

void DrawPreview(QPainter& painter) {
  Page(painter, QRect(3, 2, 14, 19));
  painter.setPen(QPen(kAccent, 1));
  // The loop draws three text lines, at y = 6, 9 and 12.
  for (int y = 6; y <= 12; y += 3) painter.drawLine(6, y, 14, y);
  painter.setPen(QPen(kInk, 2));
  // With alpha 200, the page's lines show through the lens.
  painter.setBrush(QColor(220, 235, 250, 200));
  painter.drawEllipse(QRect(10, 10, 8, 8));
  painter.drawLine(17, 17, 21, 21);
}

void DrawHtml(QPainter& painter) {
  Page(painter, QRect(3, 2, 18, 20));
  painter.setPen(QPen(kAccent, 2));
  // Two angle brackets with a slanted stroke between them.
  painter.drawPolyline(QPolygon({QPoint(9, 8), QPoint(6, 12), QPoint(9, 16)}));
  painter.drawPolyline(QPolygon({QPoint(15, 8), QPoint(18, 12), QPoint(15, 16)}));
  painter.drawLine(13, 7, 11, 17);
}

void DrawOption(QPainter& painter) {
  Page(painter, QRect(3, 2, 18, 20));
  // The rows sit at y = 5, 11 and 17.
  for (int row = 0; row < 3; ++row) {
    const int y = 5 + 6 * row;
    painter.setPen(QPen(kInk, 1));
    painter.setBrush(Qt::white);
    painter.drawRect(QRect(6, y, 4, 4));
    // The middle row stays unticked, and each tick's long stroke ends at y - 1, above the top edge
    // of its box.
    if (row != 1) {
      painter.setPen(QPen(kAccent, 2));
      painter.drawLine(7, y + 2, 8, y + 3);
      painter.drawLine(8, y + 3, 11, y - 1);
    }
    painter.setPen(QPen(kInk, 1));
    painter.drawLine(13, y + 2, 18, y + 2);
  }
}

void DrawClose(QPainter& painter) {
  painter.setPen(QPen(kInk, 1));
  painter.setBrush(QColor(200, 170, 120));
  painter.drawRect(QRect(5, 2, 11, 20));
  painter.setBrush(kInk);
  painter.drawEllipse(QRect(13, 11, 2, 2));
  painter.setPen(QPen(kAccent, 2));
  painter.drawLine(17, 12, 23, 12);
  painter.drawLine(20, 9, 23, 12);
  painter.drawLine(20, 15, 23, 12);
}

// The back of the folder goes first, then a page sticking out, and last the front flap drawn over
// both.
void DrawOpen(QPainter& painter) {
  painter.setPen(QPen(kInk, 1));
  painter.setBrush(QColor(230, 190, 90));
  painter.drawPolygon(QPolygon({QPoint(2, 5), QPoint(9, 5), QPoint(11, 7), QPoint(19, 7), QPoint(19, 20),
                                QPoint(2, 20)}));
  Page(painter, QRect(5, 3, 12, 11));
  painter.setBrush(QColor(245, 210, 120));
  painter.drawPolygon(QPolygon({QPoint(5, 11), QPoint(23, 11), QPoint(19, 20), QPoint(2, 20)}));
}

void DrawSave(QPainter& painter) {
  painter.setPen(QPen(kInk, 1));
  painter.setBrush(kAccent);
  painter.drawRoundedRect(QRect(3, 3, 18, 18), 2, 2);
  Page(painter, QRect(6, 3, 12, 7));
  painter.setBrush(QColor(200, 200, 200));
  painter.drawRect(QRect(7, 14, 10, 7));
  painter.fillRect(QRect(13, 15, 2, 5), kInk);
}

}  // namespace

// Each call paints a new transparent pixmap; for a value outside the listed tools no case matches,
// and the icon stays empty.
QIcon FrameToolIcon(FrameTool tool) {
  QPixmap picture(kSide, kSide);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  switch (tool) {
    case FrameTool::Print: DrawPrinter(painter); break;
    case FrameTool::Preview: DrawPreview(painter); break;
    case FrameTool::Html: DrawHtml(painter); break;
    case FrameTool::Option: DrawOption(painter); break;
    case FrameTool::Close: DrawClose(painter); break;
    case FrameTool::Open: DrawOpen(painter); break;
    case FrameTool::Save: DrawSave(painter); break;
  }
  // Painting ends before the pixmap is handed to QIcon, so the picture is complete when it is
  // taken.
  painter.end();
  return QIcon(picture);
}

}  // namespace views
