// The program's printer over QPrinter: pages recorded while they are
// drawn, then drawn on the device at its own resolution when the document
// ends.
#include "platform/gui/printer.h"

#include <QFile>
#include <QPainter>
#include <QPageLayout>
#include <algorithm>
#include <filesystem>

#include "platform/gui/atomic_file.h"
#include "platform/gui/painter_canvas.h"
#include "platform/gui/qt_text.h"
#include "platform/gui/raster_canvas.h"
#include "platform/recording_canvas.h"
#include "platform/text.h"

namespace platform::gui {
namespace {

const char* const kNoUsablePrinter = "使用できるプリンタがありません。";
const char* const kNoOutputFile = "出力するファイルが指定されていません。";
const char* const kCannotPrint = "プリンタに出力できませんでした。";
const char* const kCannotWriteFile = "ファイルに書き込めませんでした。";
const char* const kAlreadyPrinting = "ほかの印刷が終わっていません。";

std::filesystem::path PathOf(const QString& name) { return std::filesystem::path(QFile::encodeName(name).toStdString()); }

}  // namespace

QtPrinter::QtPrinter() : device_(QPrinter::HighResolution) {
  device_.setFullPage(false);  // the page is the printable area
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

bool QtPrinter::HandOver() {
  // A file (a PDF, or a queue's output kept as a file) is written aside and
  // renamed into place once whole; a queue gets the job when the painter ends.
  const QString outputName = device_.outputFileName();
  if (outputName.isEmpty() && device_.outputFormat() == QPrinter::PdfFormat) {
    error_ = Sjis(kNoOutputFile);
    return false;
  }
  std::filesystem::path target;
  std::filesystem::path aside;
  if (!outputName.isEmpty()) {
    target = PathOf(outputName);
    std::string reason;
    aside = MakeAsideFile(target, reason);
    if (aside.empty()) {
      error_ = Sjis(kCannotWriteFile) + "\r" + reason;
      return false;
    }
    device_.setOutputFileName(QFile::decodeName(aside.c_str()));
  }

  QPainter painter;
  bool handed = painter.begin(&device_);
  if (handed) {
    PainterCanvas canvas(painter);
    const int count = static_cast<int>(pages_.size());
    for (int index = 0; index < count && handed; ++index) {
      if (index > 0 && !device_.newPage()) {
        handed = false;
        break;
      }
      std::unique_ptr<RecordingCanvas>& page = pages_[static_cast<std::size_t>(index)];
      page->Replay(canvas);
      page.reset();  // sent: its record goes
      if (pageSent) pageSent(index + 1, count);
    }
    handed = painter.end() && handed;
  }

  if (aside.empty()) {
    if (!handed) error_ = Sjis(kCannotPrint);
    return handed;
  }
  device_.setOutputFileName(outputName);
  std::string reason;
  if (!handed) {
    std::error_code ignored;
    std::filesystem::remove(aside, ignored);
    error_ = Sjis(kCannotWriteFile);
    return false;
  }
  if (!CommitFile(aside, target, reason)) {
    error_ = Sjis(kCannotWriteFile) + "\r" + reason;
    return false;
  }
  return true;
}

QtPrinter& SystemPrinter() {
  // Never destroyed: Qt's print support may already be gone at exit.
  static QtPrinter* printer = new QtPrinter;
  return *printer;
}

}  // namespace platform::gui
