// The printer setup dialog and the printer's destinations.
#include "views/print/printer_setup.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSize>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/gui/fonts.h"
#include "platform/gui/printer.h"
#include "platform/gui/qt_text.h"
#include "platform/text.h"

namespace views {
namespace {

const QString kPrinterGroup = QStringLiteral("プリンタ");
const QString kPrinterName = QStringLiteral("プリンタ名(&N):");
const QString kPaperGroup = QStringLiteral("用紙");
const QString kPaperSize = QStringLiteral("サイズ(&Z):");
const QString kOrientationGroup = QStringLiteral("印刷の向き");
const QString kPortrait = QStringLiteral("縦(&O)");
const QString kLandscape = QStringLiteral("横(&A)");
const QString kCancel = QStringLiteral("ｷｬﾝｾﾙ");

}  // namespace

// An index outside Destinations, such as the -1 a combo box reports when it has no items, is
// ignored, so Destination and Paper stay as they were. Otherwise Paper is passed through the new
// destination's papers.Keep, which holds the paper rules of SelectDestination.
void PrinterSetupModel::SelectDestination(int index) {
  if (index < 0 || index >= static_cast<int>(Destinations.size())) return;
  Destination = index;
  Paper = Destinations[static_cast<std::size_t>(index)].papers.Keep(Paper);
}

// Queues come first, in the order QPrinterInfo lists them, and the PDF file is always appended
// last. The rest of the function relies on that order.
PrinterSetupModel ReadPrinterSetup(platform::gui::QtPrinter& printer) {
  PrinterSetupModel setup;
  for (const QString& queue : QPrinterInfo::availablePrinterNames())
    setup.Destinations.push_back({platform::gui::FromQString(queue), false, platform::gui::QueuePapers(queue)});
  setup.Destinations.push_back({platform::Sjis(kPdfDestination), true, platform::gui::PdfFilePapers()});

  // The printer's choice, which lasts the run; a queue gone since is shown
  // as the PDF file.
  const platform::gui::PrinterChoice& choice = printer.Choice();
  // Start from the PDF entry. A queue whose name equals the saved queue then replaces it, so an
  // empty saved queue, or one no longer listed, selects the PDF file.
  setup.Destination = static_cast<int>(setup.Destinations.size()) - 1;
  // The bound i + 1 skips the last entry, which is the PDF entry. The loop does not break, so with
  // duplicate names the last matching queue wins. The emptiness check stops an empty choice from
  // matching a queue whose name converts to an empty string.
  for (std::size_t i = 0; i + 1 < setup.Destinations.size(); ++i) {
    if (!choice.queue.isEmpty() && platform::gui::ToQString(setup.Destinations[i].name) == choice.queue)
      setup.Destination = static_cast<int>(i);
  }
  // The saved paper goes through the chosen destination's Keep, so a paper it does not offer is
  // not carried over unchanged.
  setup.Paper = setup.Destinations[static_cast<std::size_t>(setup.Destination)].papers.Keep(choice.paper);
  setup.Landscape = choice.landscape;
  return setup;
}

// An out-of-range Destination leaves the printer untouched. The PDF entry is handed over as an
// empty queue name, which is the value ReadPrinterSetup reads back as the PDF file.
void ApplyPrinterSetup(const PrinterSetupModel& setup, platform::gui::QtPrinter& printer) {
  if (setup.Destination < 0 || setup.Destination >= static_cast<int>(setup.Destinations.size())) return;
  const PrinterDestination& destination = setup.Destinations[static_cast<std::size_t>(setup.Destination)];
  printer.Choose({destination.pdf ? QString() : platform::gui::ToQString(destination.name), setup.Paper,
                  setup.Landscape});
}

// Item i of printers_ is Destinations[i], because the combo is filled in model order. The initial
// index, papers and orientation are set before the connects, so setting them up writes nothing
// back. The model is held by reference, so edits reach the caller's model even when the dialog is
// cancelled.
TPrinterSetupF::TPrinterSetupF(PrinterSetupModel& model, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), model_(model) {
  setWindowTitle(QString::fromUtf8(kPrinterSetupCaption));
  setFont(platform::gui::WindowFont(9));

  auto* printerGroup = new QGroupBox(kPrinterGroup, this);
  auto* printerRow = new QHBoxLayout(printerGroup);
  auto* printerLabel = new QLabel(kPrinterName, printerGroup);
  printers_ = new QComboBox(printerGroup);
  printers_->setMinimumWidth(260);
  printerLabel->setBuddy(printers_);
  printerRow->addWidget(printerLabel);
  printerRow->addWidget(printers_, 1);
  for (const PrinterDestination& destination : model_.Destinations)
    printers_->addItem(platform::gui::ToQString(destination.name));

  auto* paperGroup = new QGroupBox(kPaperGroup, this);
  auto* paperRow = new QHBoxLayout(paperGroup);
  auto* paperLabel = new QLabel(kPaperSize, paperGroup);
  papers_ = new QComboBox(paperGroup);
  paperLabel->setBuddy(papers_);
  paperRow->addWidget(paperLabel);
  paperRow->addWidget(papers_, 1);

  auto* orientationGroup = new QGroupBox(kOrientationGroup, this);
  auto* orientationRow = new QHBoxLayout(orientationGroup);
  portrait_ = new QRadioButton(kPortrait, orientationGroup);
  landscape_ = new QRadioButton(kLandscape, orientationGroup);
  orientationRow->addWidget(portrait_);
  orientationRow->addWidget(landscape_);
  orientationRow->addStretch(1);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(kCancel, QDialogButtonBox::RejectRole);
  ok->setDefault(true);

  auto* column = new QVBoxLayout(this);
  column->addWidget(printerGroup);
  auto* lower = new QHBoxLayout;
  lower->addWidget(paperGroup, 1);
  lower->addWidget(orientationGroup);
  column->addLayout(lower);
  column->addWidget(buttons);
  // Together with the fixed-size hint, this keeps the dialog at its layout's size.
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  printers_->setCurrentIndex(model_.Destination);
  ShowPapers();
  (model_.Landscape ? landscape_ : portrait_)->setChecked(true);

  // A new destination first lets the model settle the paper, then rebuilds the paper list to match
  // it.
  connect(printers_, &QComboBox::currentIndexChanged, this, [this](int index) {
    model_.SelectDestination(index);
    ShowPapers();
  });
  connect(papers_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // Each item's data is the QPageSize id stored by ShowPapers. An index of -1, for an empty
    // combo, changes nothing.
    if (index >= 0) model_.Paper = papers_->itemData(index).toInt();
  });
  // Only landscape_ is connected. Both radios share a parent and are auto-exclusive, so checking
  // portrait_ unchecks landscape_, which emits toggled(false).
  connect(landscape_, &QRadioButton::toggled, this, [this](bool on) { model_.Landscape = on; });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// The blocker keeps clear, addItem and setCurrentIndex from emitting currentIndexChanged. Without
// it, the first addItem would make item 0 current and overwrite model_.Paper. The current item
// becomes the one whose id equals model_.Paper.
void TPrinterSetupF::ShowPapers() {
  const QSignalBlocker block(papers_);
  papers_->clear();
  if (model_.Destination < 0 || model_.Destination >= static_cast<int>(model_.Destinations.size())) return;
  for (int paper : model_.Destinations[static_cast<std::size_t>(model_.Destination)].papers.offered) {
    // QPageSize supplies the visible name, and the int id is kept as item data.
    papers_->addItem(QPageSize::name(static_cast<QPageSize::PageSizeId>(paper)), paper);
    if (paper == model_.Paper) papers_->setCurrentIndex(papers_->count() - 1);
  }
}

// The printer changes only on OK. On Cancel the edited copy is dropped and false is returned.
bool ShowPrinterSetup(QWidget* parent) {
  platform::gui::QtPrinter& printer = platform::gui::SystemPrinter();
  PrinterSetupModel setup = ReadPrinterSetup(printer);
  TPrinterSetupF dialog(setup, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  ApplyPrinterSetup(setup, printer);
  return true;
}

}  // namespace views
