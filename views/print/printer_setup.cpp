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

// The papers a PDF file offers.
const std::vector<int> kPdfPapers = {QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::JisB4,
                                     QPageSize::JisB5, QPageSize::Letter, QPageSize::Legal};

bool Offers(const PrinterDestination& destination, int paper) {
  return std::find(destination.papers.begin(), destination.papers.end(), paper) != destination.papers.end();
}

}  // namespace

void PrinterSetupModel::SelectDestination(int index) {
  if (index < 0 || index >= static_cast<int>(Destinations.size())) return;
  Destination = index;
  const PrinterDestination& destination = Destinations[static_cast<std::size_t>(index)];
  if (!Offers(destination, Paper)) Paper = destination.defaultPaper;
}

PrinterSetupModel ReadPrinterSetup(platform::gui::QtPrinter& printer) {
  PrinterSetupModel setup;
  for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
    PrinterDestination destination;
    destination.name = platform::gui::FromQString(info.printerName());
    for (const QPageSize& size : info.supportedPageSizes()) {
      if (size.id() != QPageSize::Custom && !Offers(destination, size.id())) destination.papers.push_back(size.id());
    }
    if (destination.papers.empty()) destination.papers = kPdfPapers;
    const int fallback = Offers(destination, QPageSize::A4) ? QPageSize::A4 : destination.papers.front();
    const int preferred = info.defaultPageSize().id();
    destination.defaultPaper = Offers(destination, preferred) ? preferred : fallback;
    setup.Destinations.push_back(std::move(destination));
  }
  setup.Destinations.push_back({platform::Sjis(kPdfDestination), true, kPdfPapers, QPageSize::A4});

  const QPrinter& device = printer.Device();
  const QString current = device.printerName();
  setup.Destination = static_cast<int>(setup.Destinations.size()) - 1;  // the PDF file
  if (device.outputFormat() == QPrinter::NativeFormat) {
    for (std::size_t i = 0; i + 1 < setup.Destinations.size(); ++i) {
      if (platform::gui::ToQString(setup.Destinations[i].name) == current) setup.Destination = static_cast<int>(i);
    }
  }
  setup.Paper = device.pageLayout().pageSize().id();
  setup.Landscape = device.pageLayout().orientation() == QPageLayout::Landscape;
  const PrinterDestination& chosen = setup.Destinations[static_cast<std::size_t>(setup.Destination)];
  if (!Offers(chosen, setup.Paper)) setup.Paper = chosen.defaultPaper;
  return setup;
}

void ApplyPrinterSetup(const PrinterSetupModel& setup, platform::gui::QtPrinter& printer) {
  if (setup.Destination < 0 || setup.Destination >= static_cast<int>(setup.Destinations.size())) return;
  const PrinterDestination& destination = setup.Destinations[static_cast<std::size_t>(setup.Destination)];
  QPrinter& device = printer.Device();
  if (destination.pdf) {
    device.setOutputFormat(QPrinter::PdfFormat);
  } else {
    device.setOutputFileName(QString());  // back to the queue
    device.setOutputFormat(QPrinter::NativeFormat);
    device.setPrinterName(platform::gui::ToQString(destination.name));
  }
  device.setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(setup.Paper)));
  device.setPageOrientation(setup.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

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
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  printers_->setCurrentIndex(model_.Destination);
  ShowPapers();
  (model_.Landscape ? landscape_ : portrait_)->setChecked(true);

  connect(printers_, &QComboBox::currentIndexChanged, this, [this](int index) {
    model_.SelectDestination(index);
    ShowPapers();
  });
  connect(papers_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index >= 0) model_.Paper = papers_->itemData(index).toInt();
  });
  connect(landscape_, &QRadioButton::toggled, this, [this](bool on) { model_.Landscape = on; });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TPrinterSetupF::ShowPapers() {
  const QSignalBlocker block(papers_);
  papers_->clear();
  if (model_.Destination < 0 || model_.Destination >= static_cast<int>(model_.Destinations.size())) return;
  for (int paper : model_.Destinations[static_cast<std::size_t>(model_.Destination)].papers) {
    papers_->addItem(QPageSize::name(static_cast<QPageSize::PageSizeId>(paper)), paper);
    if (paper == model_.Paper) papers_->setCurrentIndex(papers_->count() - 1);
  }
}

bool ShowPrinterSetup(QWidget* parent) {
  platform::gui::QtPrinter& printer = platform::gui::SystemPrinter();
  PrinterSetupModel setup = ReadPrinterSetup(printer);
  TPrinterSetupF dialog(setup, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  ApplyPrinterSetup(setup, printer);
  return true;
}

}  // namespace views
