// The list box of one selected line.
#include "platform/gui/list_box.h"

namespace platform::gui {

ListBox::ListBox(QWidget* parent) : QListWidget(parent) { setSelectionMode(QAbstractItemView::SingleSelection); }

QItemSelectionModel::SelectionFlags ListBox::selectionCommand(const QModelIndex& index, const QEvent* event) const {
  const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
  // A single-selection list deselects its line on a control-click, and
  // clears it on a press or a drag that ends on no line, while its current
  // line (the one the buttons use) stays; here the line stays selected, so
  // the list never shows nothing while it holds a current line.
  if (!index.isValid() || command.testFlag(QItemSelectionModel::Deselect) ||
      command.testFlag(QItemSelectionModel::Toggle)) {
    return QItemSelectionModel::NoUpdate;
  }
  return command;
}

}  // namespace platform::gui
