// The program's printer over QPrinter: pages recorded while they are
// drawn, then drawn into a PDF document when the document ends, which goes
// whole to a file or a queue.
#include "platform/gui/printer.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintEngine>
#include <QPrinterInfo>
#include <algorithm>
#include <filesystem>

#include "platform/gui/atomic_file.h"
#include "platform/gui/cups_queue.h"
#include "platform/gui/painter_canvas.h"
#include "platform/gui/qt_text.h"
#include "platform/gui/raster_canvas.h"
#include "platform/recording_canvas.h"
#include "platform/system_reason.h"
#include "platform/text.h"

namespace platform::gui {
namespace {

const char* const kNoUsablePrinter = "使用できるプリンタがありません。";
const char* const kNoOutputFile = "出力するファイルが指定されていません。";
const char* const kCannotPrint = "プリンタに出力できませんでした。";
const char* const kCannotWriteFile = "ファイルに書き込めませんでした。";
const char* const kCannotMakeDocument = "印刷する文書を作れませんでした。";
const char* const kAlreadyPrinting = "ほかの印刷が終わっていません。";

// A PDF file's printable area: the paper less these margins, as Qt gives a
// new PDF printer.
const QMarginsF kPdfFileMargins(10, 10, 10, 10);

// The papers a PDF file offers.
const std::vector<int> kPdfPapers = {QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::JisB4,
                                     QPageSize::JisB5, QPageSize::Letter, QPageSize::Legal};

// The job options Qt's own CUPS printing hands over with the job: the
// options of its print dialog's pages live in this property of the engine.
const QPrintEngine::PrintEnginePropertyKey kCupsOptionsProperty = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// A queue's name as its server knows it: an instance ("queue/instance") is
// the client's own.
std::string CupsName(const QString& queue) { return queue.section(QLatin1Char('/'), 0, 0).toStdString(); }

// What a queue's failure says: the queue, then why.
std::string QueueError(const QString& queue, const std::string& reason) {
  std::string error = Sjis(kCannotPrint) + "\r" + FromQString(queue);
  if (!reason.empty()) error += "\r" + reason;
  return error;
}

}  // namespace

bool Papers::Offers(int paper) const { return std::find(offered.begin(), offered.end(), paper) != offered.end(); }

int Papers::Keep(int paper) const { return Offers(paper) ? paper : preferred; }

Papers PdfFilePapers() { return {kPdfPapers, QPageSize::A4}; }

Papers QueuePapers(const QString& queue) {
  const QPrinterInfo info = QPrinterInfo::printerInfo(queue);
  Papers papers;
  for (const QPageSize& size : info.supportedPageSizes()) {
    if (size.id() != QPageSize::Custom && !papers.Offers(size.id())) papers.offered.push_back(size.id());
  }
  if (papers.offered.empty()) return PdfFilePapers();
  const int fallback = papers.Offers(QPageSize::A4) ? QPageSize::A4 : papers.offered.front();
  papers.preferred = papers.Offers(info.defaultPageSize().id()) ? info.defaultPageSize().id() : fallback;
  return papers;
}

QtPrinter::QtPrinter() : device_(QPrinter::HighResolution) {
  device_.setFullPage(false);  // the page is the printable area
  // What the system starts the printer on: its default queue, or a PDF file.
  PrinterChoice start;
  if (device_.outputFormat() == QPrinter::NativeFormat) start.queue = device_.printerName();
  const Papers papers = start.queue.isEmpty() ? PdfFilePapers() : QueuePapers(start.queue);
  start.paper = papers.Keep(device_.pageLayout().pageSize().id());
  Choose(start);
}

void QtPrinter::Choose(const PrinterChoice& choice) {
  choice_ = choice;
  const QPageLayout::Orientation orientation = choice.landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
  const QPageSize paper(static_cast<QPageSize::PageSizeId>(choice.paper));
  if (choice.queue.isEmpty()) {
    device_.setOutputFormat(QPrinter::PdfFormat);
    // An empty name would send the printer back to a queue.
    if (device_.outputFileName().isEmpty() && !pdfFile_.isEmpty()) device_.setOutputFileName(pdfFile_);
    device_.setPageLayout(QPageLayout(paper, orientation, kPdfFileMargins, QPageLayout::Point));
    return;
  }
  if (!device_.outputFileName().isEmpty()) pdfFile_ = device_.outputFileName();
  device_.setOutputFileName(QString());  // back to a queue
  device_.setOutputFormat(QPrinter::NativeFormat);
  device_.setPrinterName(choice.queue);
  // The orientation first: a queue's printable margins follow it, and are
  // set with the paper.
  device_.setPageOrientation(orientation);
  device_.setPageSize(paper);
}

void QtPrinter::TakeDialogChoice(bool pageSet) {
  PrinterChoice chosen = choice_;
  chosen.queue = device_.outputFormat() == QPrinter::NativeFormat ? device_.printerName() : QString();
  const Papers papers = chosen.queue.isEmpty() ? PdfFilePapers() : QueuePapers(chosen.queue);
  const int paper = device_.pageLayout().pageSize().id();
  if (pageSet && paper != QPageSize::Custom) {
    chosen.paper = paper;
    chosen.landscape = device_.pageLayout().orientation() == QPageLayout::Landscape;
  } else {
    chosen.paper = papers.Keep(choice_.paper);
  }
  Choose(chosen);
}

QtPrinter::~QtPrinter() = default;

int QtPrinter::PageWidth() {
  if (!device_.isValid()) return 0;
  return std::max(device_.pageLayout().paintRectPixels(device_.resolution()).width(), 0);
}

int QtPrinter::PageHeight() {
  if (!device_.isValid()) return 0;
  return std::max(device_.pageLayout().paintRectPixels(device_.resolution()).height(), 0);
}

void QtPrinter::SetTitle(const std::string& title) { device_.setDocName(ToQString(title)); }

int QtPrinter::Copies() const { return device_.copyCount(); }

void QtPrinter::SetCopies(int copies) { device_.setCopyCount(std::max(copies, 1)); }

bool QtPrinter::MakesCopies() const { return device_.supportsMultipleCopies(); }

bool QtPrinter::Fail(const std::string& error) {
  error_ = error;
  Drop();
  return false;
}

void QtPrinter::Drop() {
  pages_.clear();
  printing_ = false;
}

void QtPrinter::StartPage() {
  // Texts are measured as the screen and the preview measure them, so the
  // page is laid out alike on each.
  pages_.push_back(std::make_unique<RecordingCanvas>(&QtTextWidth));
}

bool QtPrinter::BeginDoc() {
  if (printing_) {
    error_ = Sjis(kAlreadyPrinting);  // the running job goes on untouched
    return false;
  }
  if (PageWidth() <= 0 || PageHeight() <= 0) return Fail(Sjis(kNoUsablePrinter));
  error_.clear();
  pages_.clear();
  StartPage();
  printing_ = true;
  return true;
}

bool QtPrinter::NewPage() {
  if (!printing_) return false;
  StartPage();
  return true;
}

Canvas& QtPrinter::PageCanvas() {
  if (printing_ && !pages_.empty()) return *pages_.back();
  // Outside a document there is no page; what is drawn goes nowhere.
  static RecordingCanvas nowhere;
  nowhere.Clear();
  return nowhere;
}

bool QtPrinter::EndDoc() {
  if (!printing_) return false;
  const bool handed = HandOver();
  Drop();
  return handed;
}

void QtPrinter::Abort() { Drop(); }

QString QtPrinter::JobQueue() const {
  // A file named on the printer gets the document (a PDF printer's file,
  // or a queue's output kept as a file); otherwise the queue chosen, even
  // one the system no longer lists, which then says so.
  if (!device_.outputFileName().isEmpty()) return QString();
  if (choice_.queue.isEmpty() && device_.outputFormat() == QPrinter::NativeFormat) return device_.printerName();
  return choice_.queue;
}

bool QtPrinter::Reachable(std::string& error) {
  const QString queue = JobQueue();
  std::string reason;
  if (queue.isEmpty() || CupsQueueAnswers(CupsName(queue), reason)) return true;
  error = QueueError(queue, reason);
  return false;
}

bool QtPrinter::HandOver() {
  const QString outputName = device_.outputFileName();
  const QString queue = JobQueue();
  if (outputName.isEmpty() && queue.isEmpty()) {
    error_ = Sjis(kNoOutputFile);
    return false;
  }
  QByteArray pdf;
  if (!DrawDocument(pdf)) {
    error_ = Sjis(kCannotMakeDocument);
    return false;
  }
  return outputName.isEmpty() ? SendToQueue(queue, pdf) : WriteFile(outputName, pdf);
}

bool QtPrinter::DrawDocument(QByteArray& pdf) {
  // In memory, where nothing fails half-way: what reaches a file or a
  // queue is then checked on its own.
  QBuffer buffer(&pdf);
  if (!buffer.open(QIODevice::WriteOnly)) return false;
  QPdfWriter writer(&buffer);
  writer.setResolution(device_.resolution());
  writer.setPageLayout(device_.pageLayout());
  writer.setTitle(device_.docName());
  writer.setCreator(device_.creator());
  QPainter painter;
  if (!painter.begin(&writer)) return false;
  // Grey-scale is drawn grey, so a PDF file comes out as chosen too.
  PainterCanvas canvas(painter, device_.colorMode() == QPrinter::GrayScale ? Ink::Grey : Ink::Colour);
  const int count = static_cast<int>(pages_.size());
  bool drawn = true;
  for (int index = 0; index < count && drawn; ++index) {
    if (index > 0) drawn = writer.newPage();
    if (!drawn) break;
    std::unique_ptr<RecordingCanvas>& page = pages_[static_cast<std::size_t>(index)];
    page->Replay(canvas);
    page.reset();  // drawn: its record goes
    if (pageSent) pageSent(index + 1, count);
  }
  return painter.end() && drawn && !pdf.isEmpty();
}

bool QtPrinter::WriteFile(const QString& name, const QByteArray& pdf) {
  int error = 0;
  const std::string_view bytes(pdf.constData(), static_cast<std::size_t>(pdf.size()));
  const std::filesystem::path file = FilePath(name);
  if (SaveChosenFile(file, bytes, error) == SaveOutcome::Saved) return true;
  error_ = FileFailureMessage(Sjis(kCannotWriteFile), file, error);
  return false;
}

bool QtPrinter::SendToQueue(const QString& queue, const QByteArray& pdf) {
  // The options Qt's own CUPS printing would send with the job.
  const QPageLayout layout = device_.pageLayout();
  std::vector<CupsOption> options = {{"media", layout.pageSize().key().toStdString()}};
  const int copies = device_.copyCount();
  if (copies > 1) {
    options.emplace_back("copies", std::to_string(copies));
    if (device_.collateCopies()) options.emplace_back("Collate", "True");
  }
  switch (device_.duplex()) {
    case QPrinter::DuplexNone: options.emplace_back("sides", "one-sided"); break;
    case QPrinter::DuplexAuto:
      options.emplace_back("sides", layout.orientation() == QPageLayout::Portrait ? "two-sided-long-edge"
                                                                                 : "two-sided-short-edge");
      break;
    case QPrinter::DuplexLongSide: options.emplace_back("sides", "two-sided-long-edge"); break;
    case QPrinter::DuplexShortSide: options.emplace_back("sides", "two-sided-short-edge"); break;
  }
  if (layout.orientation() == QPageLayout::Landscape) options.emplace_back("landscape", "");
  // The document is grey already; the printer is told so as well.
  if (device_.colorMode() == QPrinter::GrayScale) options.emplace_back("print-color-mode", "monochrome");
  const QStringList dialogOptions = device_.printEngine()->property(kCupsOptionsProperty).toStringList();
  for (qsizetype i = 0; i + 1 < dialogOptions.size(); i += 2)
    options.emplace_back(dialogOptions[i].toStdString(), dialogOptions[i + 1].toStdString());

  int job = 0;
  std::string reason;
  if (SendToCupsQueue(CupsName(queue), device_.docName().toStdString(), options,
                      std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size())), job, reason))
    return true;
  error_ = QueueError(queue, reason);
  return false;
}

QtPrinter& SystemPrinter() {
  // Never destroyed: Qt's print support may already be gone at exit.
  static QtPrinter* printer = new QtPrinter;
  return *printer;
}

}  // namespace platform::gui
