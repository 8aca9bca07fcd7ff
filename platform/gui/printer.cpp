// The program's printer over QPrinter: pages drawn on images, kept
// compressed until the document ends, then handed to the printer at once.
#include "platform/gui/printer.h"

#include <QFile>
#include <QPainter>
#include <QPageLayout>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/gui/atomic_file.h"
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

// Pages are kept with zlib's fastest level: a printed page is mostly
// white and shrinks to a few hundred kilobytes in a tenth of a second.
constexpr int kPageCompression = 1;

std::filesystem::path PathOf(const QString& name) { return std::filesystem::path(QFile::encodeName(name).toStdString()); }

}  // namespace

int PrintResolution(double widthInches, double heightInches) {
  const double area = widthInches * heightInches;
  if (!(area > 0.0)) return kPrintResolution;
  if (area * kPrintResolution * kPrintResolution <= kMaxPagePixels) return kPrintResolution;
  return std::max(72, static_cast<int>(std::sqrt(kMaxPagePixels / area)));
}

QtPrinter::QtPrinter() : device_(QPrinter::HighResolution) {
  device_.setFullPage(false);  // the page is the printable area
  ApplyResolution();
}

QtPrinter::~QtPrinter() = default;

void QtPrinter::ApplyResolution() {
  if (printing_) return;
  const QRectF area = device_.pageLayout().paintRect(QPageLayout::Inch);
  device_.setResolution(PrintResolution(area.width(), area.height()));
}

int QtPrinter::PageWidth() {
  if (!device_.isValid()) return 0;
  ApplyResolution();
  return std::max(device_.pageLayout().paintRectPixels(device_.resolution()).width(), 0);
}

int QtPrinter::PageHeight() {
  if (!device_.isValid()) return 0;
  ApplyResolution();
  return std::max(device_.pageLayout().paintRectPixels(device_.resolution()).height(), 0);
}

void QtPrinter::SetTitle(const std::string& title) { device_.setDocName(ToQString(title)); }

int QtPrinter::Copies() const { return device_.copyCount(); }

void QtPrinter::SetCopies(int copies) { device_.setCopyCount(std::max(copies, 1)); }

bool QtPrinter::MakesCopies() const { return device_.supportsMultipleCopies(); }

bool QtPrinter::Fail(const std::string& error) {
  error_ = error;
  canvas_.reset();
  page_ = QImage();
  pages_.clear();
  printing_ = false;
  return false;
}

void QtPrinter::StartPage() {
  canvas_.reset();
  page_.fill(Qt::white);
  canvas_ = std::make_unique<RasterCanvas>(page_);
}

void QtPrinter::KeepPage() {
  canvas_.reset();  // ends the canvas's painter before the pixels are read
  pages_.push_back(qCompress(page_.constBits(), page_.sizeInBytes(), kPageCompression));
}

bool QtPrinter::BeginDoc() {
  if (printing_) {
    error_ = Sjis(kAlreadyPrinting);  // the running job goes on untouched
    return false;
  }
  const int width = PageWidth();
  const int height = PageHeight();
  if (width <= 0 || height <= 0) return Fail(Sjis(kNoUsablePrinter));
  error_.clear();
  pages_.clear();
  page_ = MakePageImage(width, height);
  StartPage();
  printing_ = true;
  return true;
}

bool QtPrinter::NewPage() {
  if (!printing_) return false;
  KeepPage();
  StartPage();
  return true;
}

Canvas& QtPrinter::PageCanvas() {
  if (canvas_) return *canvas_;
  // Outside a document there is no page; what is drawn goes nowhere.
  static RecordingCanvas nowhere;
  nowhere.Clear();
  return nowhere;
}

bool QtPrinter::EndDoc() {
  if (!printing_) return false;
  KeepPage();
  const bool handed = HandOver();
  canvas_.reset();
  page_ = QImage();
  pages_.clear();
  printing_ = false;
  return handed;
}

void QtPrinter::Abort() {
  canvas_.reset();
  page_ = QImage();
  pages_.clear();
  printing_ = false;
}

bool QtPrinter::HandOver() {
  const int width = page_.width();
  const int height = page_.height();
  const qsizetype bytesPerLine = page_.bytesPerLine();
  page_ = QImage();  // the pages come back one at a time below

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
    // Qt would otherwise pack a page image as JPEG, blurring its lines and texts.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    for (std::size_t index = 0; index < pages_.size() && handed; ++index) {
      if (index > 0 && !device_.newPage()) {
        handed = false;
        break;
      }
      const QByteArray pixels = qUncompress(pages_[index]);
      pages_[index] = QByteArray();
      if (pixels.size() != bytesPerLine * height) {
        handed = false;
        break;
      }
      const QImage image(reinterpret_cast<const uchar*>(pixels.constData()), width, height, bytesPerLine,
                         QImage::Format_RGB32);
      painter.drawImage(QPoint(0, 0), image);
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
