// A list box of one selected line, as the windows' lists of entries are:
// the line drawn selected is always the current line, the one the window's
// buttons act on. A control-click or ctrl+Space on the selected line keeps
// it selected rather than leaving the list with a current line that is not
// shown selected, and so does a press or a drag on no line (the empty
// space below the last line); every other way of moving (a click, the keys
// with or without Control) selects the line it reaches, and the wheel and
// the scroll bar only scroll.
#pragma once

#include <QListWidget>

namespace platform::gui {

class ListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit ListBox(QWidget* parent = nullptr);

 protected:
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event = nullptr) const override;
};

}  // namespace platform::gui
