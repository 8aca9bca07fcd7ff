// Qt's print dialog on the program's printer.
#include "platform/gui/print_dialog.h"

#include <QAbstractPrintDialog>
#include <QPrintDialog>
#include <algorithm>

#include "platform/gui/printer.h"

namespace platform::gui {

bool QtPrintDialog::Execute() {
  QPrinter& device = printer_.Device();
  // The dialog shows and returns its copies through the printer; the
  // printer's own count is the caller's to set once the dialog is done.
  const int printerCopies = device.copyCount();
  device.setCopyCount(std::max(Copies, 1));
  device.setCollateCopies(Collate);

  QPrintDialog dialog(&device, parent_);
  dialog.setWindowTitle(QString::fromUtf8(kPrintDialogCaption));
  QAbstractPrintDialog::PrintDialogOptions options =
      QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize |
      QAbstractPrintDialog::PrintCollateCopies;
  if (PageNumbers) {
    options |= QAbstractPrintDialog::PrintPageRange;
    const int minPage = std::max(MinPage, 1);
    const int maxPage = std::max(MaxPage, minPage);
    dialog.setMinMax(minPage, maxPage);
    const int from = std::clamp(FromPage, minPage, maxPage);
    dialog.setFromTo(from, std::clamp(ToPage, from, maxPage));
    dialog.setPrintRange(Range == PrintRange::PageNumbers ? QAbstractPrintDialog::PageRange
                                                          : QAbstractPrintDialog::AllPages);
  } else {
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
  }
  dialog.setOptions(options);

  const bool accepted = dialog.exec() == QDialog::Accepted;
  if (accepted) {
    Copies = device.copyCount();
    Collate = device.collateCopies();
    if (PageNumbers) {
      Range = dialog.printRange() == QAbstractPrintDialog::PageRange ? PrintRange::PageNumbers : PrintRange::AllPages;
      if (Range == PrintRange::PageNumbers) {
        FromPage = dialog.fromPage();
        ToPage = dialog.toPage();
      }
    }
  }
  device.setCopyCount(printerCopies);
  return accepted;
}

}  // namespace platform::gui
