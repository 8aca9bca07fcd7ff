// Qt's print dialog on the program's printer.
#include "platform/gui/print_dialog.h"

#include <QAbstractPrintDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>

#include "platform/gui/atomic_file.h"
#include "platform/gui/message_box.h"
#include "platform/gui/printer.h"
#include "platform/gui/qt_text.h"
#include "platform/message_text.h"
#include "platform/system_reason.h"
#include "platform/text.h"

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

// The field of Qt's dialog that names the PDF file; enabled while the
// PDF file is the destination.
QLineEdit* FileField(QPrintDialog& dialog) { return dialog.findChild<QLineEdit*>(QStringLiteral("filename")); }

// Qt's dialog, when its OK is pressed, opens the PDF file named to see
// whether it may be written, and waits there for good on a pipe nobody
// reads. The name is looked at first, without opening it: a pipe, a
// socket or a device is refused with a message and the dialog stays,
// before Qt's own check runs.
void CheckFileBeforeTheToolkit(QPrintDialog& dialog) {
  auto* buttons = dialog.findChild<QDialogButtonBox*>();
  QLineEdit* field = FileField(dialog);
  if (buttons == nullptr || field == nullptr) return;
  // Qt's check is a slot of the dialog's own; it runs after ours instead.
  if (!QObject::disconnect(buttons, SIGNAL(accepted()), &dialog, SLOT(_q_checkFields()))) return;
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, field] {
    const QString name = field->text();
    const std::filesystem::path file = FilePath(name);
    if (field->isEnabled() && !name.isEmpty() && NamesSpecialFile(file)) {
      ShowMessage(&dialog, MessageKind::Warning, PathInText(file) + "\r" + SystemReason(EINVAL), MessageButtons::Ok,
                  Sjis(kPrintDialogCaption));
      return;
    }
    QMetaObject::invokeMethod(&dialog, "_q_checkFields", Qt::DirectConnection);
  });
}

// Qt's dialog fills its file field when it is shown: the printer's file,
// or a name of its own when it opens on a queue, and it offers its own
// name again when the user goes from a queue back to the PDF file. The
// field offers the file named last instead: the printer's, or what the
// user typed there before choosing a queue.
void OfferTheLastFile(QPrintDialog& dialog, const QString& printerFile) {
  auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
  QLineEdit* field = FileField(dialog);
  if (printers == nullptr || field == nullptr) return;
  auto last = std::make_shared<QString>(printerFile);
  QObject::connect(field, &QLineEdit::textEdited, field, [last](const QString& text) { *last = text; });
  // Connected after Qt's own handler, so it runs once Qt has set the field.
  QObject::connect(printers, &QComboBox::currentIndexChanged, field, [field, last] {
    if (field->isEnabled() && !last->isEmpty()) field->setText(*last);
  });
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
  CheckFileBeforeTheToolkit(dialog);
  OfferTheLastFile(dialog, printer_.PdfFile());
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
