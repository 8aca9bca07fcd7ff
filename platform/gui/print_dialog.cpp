// Qt's print dialog on the program's printer.
#include "platform/gui/print_dialog.h"

#include <QAbstractPrintDialog>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPushButton>
#include <algorithm>

#include "platform/gui/printer.h"

namespace platform::gui {

namespace {

// Opens the part of Qt's dialog that holds the copies and collation, which
// it keeps folded away behind its options button: the dialog shows the
// count it will use, whatever an earlier print left there.
void ShowCopies(QPrintDialog& dialog) {
  const auto* buttons = dialog.findChild<QDialogButtonBox*>();
  if (buttons == nullptr) return;
  for (QAbstractButton* button : buttons->buttons()) {
    if (buttons->buttonRole(button) == QDialogButtonBox::ResetRole) button->click();
  }
}

}  // namespace

bool QtPrintDialog::Execute() {
  QPrinter& device = printer_.Device();
  printer_.RestoreChoice();
  // The dialog shows and returns its copies through the printer; the
  // printer's own count is the caller's to set once the dialog is done.
  const int printerCopies = device.copyCount();
  device.setCopyCount(std::max(Copies, 1));
  device.setCollateCopies(Collate);

  QPrintDialog dialog(&device, parent_);
  // Qt's dialog, when it is made, moves a printer on a PDF file to the
  // system's default queue: it opens on the printer last chosen only when
  // the printer is put back.
  printer_.RestoreChoice();
  // Whether the user opened the page settings: otherwise the paper the
  // dialog hands back is its own default, not a choice.
  bool pageSet = false;
  if (auto* properties = dialog.findChild<QPushButton*>(QStringLiteral("properties")))
    QObject::connect(properties, &QPushButton::clicked, &dialog, [&pageSet] { pageSet = true; });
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
  ShowCopies(dialog);

  const bool accepted = dialog.exec() == QDialog::Accepted;
  if (accepted) {
    Copies = device.copyCount();
    Collate = device.collateCopies();
    printer_.TakeDialogChoice(pageSet);
    if (PageNumbers) {
      Range = dialog.printRange() == QAbstractPrintDialog::PageRange ? PrintRange::PageNumbers : PrintRange::AllPages;
      if (Range == PrintRange::PageNumbers) {
        FromPage = dialog.fromPage();
        ToPage = dialog.toPage();
      }
    }
  } else {
    printer_.RestoreChoice();
  }
  device.setCopyCount(printerCopies);
  return accepted;
}

}  // namespace platform::gui
