// The text of a box (a notice, a question, an error), sized to the text
// but never past the screen.
//
// A box's text names files, horses and what the user typed, so it can be
// of any length. Shown in a label, such a text makes the box as wide or as
// tall as the text, and its buttons end up off the screen. BoxText shows
// it read-only, as plain text, wrapped at word boundaries or, for a word
// longer than a line, anywhere; it takes the text's size up to a box's
// width and to the height the screen leaves the rest of the box, and
// scrolls beyond that, so the box and its buttons stay in view.
#pragma once

#include <QRect>
#include <QTextEdit>

namespace platform::gui {

class BoxText final : public QTextEdit {
 public:
  explicit BoxText(QWidget* parent = nullptr);

  // Sizes the text to its box, once the box holds everything else it
  // shows: the box's window, with the text area at its size, fits the
  // room RoomForBox gives it.
  void FitToScreen();
  // The same within a given room.
  void FitWithin(const QRect& room);
  // Whether the text is longer than the room and scrolls.
  bool Scrolls() const;
};

// The room a box has on the screen it opens on (its parent's, or the
// primary one): the screen's free area less the window frame's allowance.
QRect RoomForBox(const QWidget& box);
// The room a box has in a screen's free area.
QRect RoomWithin(const QRect& available);

}  // namespace platform::gui
