// A box's text that fits the screen (see box_text.h).
#include "platform/gui/box_text.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <memory>

namespace platform::gui {
namespace {

// Room the window manager's frame and title bar take around a window.
constexpr int kFrameAllowance = 64;
// A box's text is at most this wide, and half the screen on a smaller one,
// but never narrower than this: beyond it lines wrap.
constexpr int kWidestText = 640;
constexpr int kNarrowestText = 200;
// What beside the text (an icon, the margins) may take of the width.
constexpr int kBesideText = 120;
// A text that scrolls shows at least this many lines.
constexpr int kFewestLines = 3;

int Ceil(double value) { return static_cast<int>(std::ceil(value)); }

}  // namespace

QRect RoomForBox(const QWidget& box) {
  const QWidget* parent = box.parentWidget();
  QScreen* screen = parent != nullptr ? parent->screen() : box.screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return RoomWithin(screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 800, 600));
}

QRect RoomWithin(const QRect& available) { return available.adjusted(0, 0, -kFrameAllowance, -kFrameAllowance); }

BoxText::BoxText(QWidget* parent) : QTextEdit(parent) {
  setReadOnly(true);
  setAcceptRichText(false);
  // Selectable with the mouse and scrolled with the wheel, but never the
  // focus the box opens with: Enter and Esc belong to its buttons.
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setFocusPolicy(Qt::ClickFocus);
  setFrameShape(QFrame::NoFrame);
  viewport()->setAutoFillBackground(false);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
}

void BoxText::FitToScreen() { FitWithin(RoomForBox(*window())); }

void BoxText::FitWithin(const QRect& room) {
  QWidget& box = *window();
  // Measured on a copy: the area lays out its own document at its own
  // width whenever it likes.
  const std::unique_ptr<QTextDocument> text(document()->clone());
  text->setDefaultFont(font());
  text->setDefaultTextOption(document()->defaultTextOption());
  text->setDocumentMargin(document()->documentMargin());
  const int margins = Ceil(2 * text->documentMargin());

  // The width: the longest line unwrapped, up to a box's width.
  text->setTextWidth(-1);
  const int natural = Ceil(text->idealWidth()) + margins + 2;
  const int widest = std::min({kWidestText, std::max(kNarrowestText, room.width() / 2), room.width() - kBesideText});
  const int width = std::max(std::min(natural, widest), 1);
  text->setTextWidth(width);
  const int textHeight = Ceil(text->size().height());

  // The height: what the screen leaves the rest of the box, measured with
  // the text at no height.
  setFixedSize(width, 0);
  int rest = 0;
  if (QLayout* layout = box.layout()) {
    layout->activate();
    rest = layout->totalSizeHint().height();
  }
  const int fewest = kFewestLines * fontMetrics().lineSpacing() + margins;
  const int highest = std::max(fewest, room.height() - rest);
  const bool scrolls = textHeight > highest;
  // The bar is set, not left to the area, which would try it on at some
  // other width; it stands beside the text, which keeps its width.
  setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  const int bar = scrolls ? verticalScrollBar()->sizeHint().width() : 0;
  setFixedSize(width + bar, std::min(textHeight, highest));
  if (QLayout* layout = box.layout()) layout->activate();
}

bool BoxText::Scrolls() const { return verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn; }

}  // namespace platform::gui
