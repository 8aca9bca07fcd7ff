// A page printed to a PDF file and read back, for the tests that hold paper
// against the screen: the page printed through the preview's print button
// onto Letter paper with 12-point margins at a chosen resolution, so the
// printable area lies on whole pixels of the sheet (12 points are 50
// pixels at 300 dpi); rasterised by poppler's pdftoppm at that resolution
// without smoothing; its texts by pdftotext and its fonts by pdffonts. The
// same page drawn by the raster canvas, and the cells its texts take, give
// what the sheet is compared with.
#pragma once

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gui/app_settings.h"
#include "platform/gui/image_comparison_test_support.h"
#include "platform/gui/print_dialog.h"
#include "platform/gui/printer.h"
#include "platform/gui/raster_canvas.h"
#include "platform/recording_canvas.h"
#include "views/print/print_preview_model.h"

namespace views::testing {

using platform::gui::testing::GeometryMismatches;
using platform::gui::testing::InkedPixels;

// Poppler's tool of that name; empty when it is not installed.
inline QString PopplerTool(const char* name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }

// The tool's standard output; empty when it failed.
inline QString RunPopplerTool(const char* name, const QStringList& arguments) {
  QProcess process;
  process.start(PopplerTool(name), arguments);
  if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    return QString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

inline QString PathText(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

struct PrintedPage {
  std::filesystem::path pdf;
  int dpi = 0;
  int width = 0;  // the printable area in device pixels
  int height = 0;
  PrintTarget target;  // where the page lies in it
};

// Prints kind's page of source on the program's printer path into pdf.
inline PrintedPage PrintOnLetter(PageSource& source, int kind, const std::filesystem::path& pdf, int dpi,
                                 const PrintMarginValues& margins, int copies = 1) {
  platform::gui::QtPrinter printer;
  QPrinter& device = printer.Device();
  device.setOutputFormat(QPrinter::PdfFormat);
  device.setOutputFileName(PathText(pdf));
  device.setPageSize(QPageSize(QPageSize::Letter));
  device.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Point);
  device.setResolution(dpi);
  PrintedPage printed{pdf, dpi, printer.PageWidth(), printer.PageHeight(), {}};
  printed.target = PrintTargetFor(printed.width, printed.height, margins);

  platform::gui::AppSettings settings;
  settings.SetStartupValues();
  settings.PrintMargins = margins;
  platform::gui::FakePrintDialog dialog;
  dialog.answer = [copies](platform::gui::PrintDialogState& state) {
    state.Copies = copies;
    return true;
  };
  PrintPreviewModel model(settings, printer, dialog);
  model.SetPageSource(kind, &source);
  model.Kind = kind;
  model.PrintBtnClick();
  return printed;
}

// The printable area of one page of the PDF, rasterised at its resolution
// with neither lines nor texts smoothed; a null image when that failed.
inline QImage RasteriseArea(const PrintedPage& printed, int page = 1) {
  const std::filesystem::path base = printed.pdf.parent_path() / (printed.pdf.stem().string() + "-sheet");
  const int margin = printed.dpi / 6;  // 12 points
  RunPopplerTool("pdftoppm", {QStringLiteral("-r"), QString::number(printed.dpi), QStringLiteral("-f"),
                              QString::number(page), QStringLiteral("-l"), QString::number(page),
                              QStringLiteral("-aa"), QStringLiteral("no"), QStringLiteral("-aaVector"),
                              QStringLiteral("no"), QStringLiteral("-x"), QString::number(margin),
                              QStringLiteral("-y"), QString::number(margin), QStringLiteral("-W"),
                              QString::number(printed.width), QStringLiteral("-H"), QString::number(printed.height),
                              QStringLiteral("-png"), QStringLiteral("-singlefile"), PathText(printed.pdf),
                              PathText(base)});
  return QImage(PathText(base) + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// The same page on the raster canvas, on an image of the printable area.
inline QImage RasterPage(PageSource& source, const PrintedPage& printed) {
  QImage image = platform::gui::MakePageImage(printed.width, printed.height);
  platform::gui::RasterCanvas canvas(image);
  const PrintTarget& target = printed.target;
  source.RenderPage(canvas, target.width, target.height, target.x0, target.y0);
  return image;
}

// Where the page's texts and pictures lie at the printed size, each grown
// by slack pixels: there the glyphs of the screen and of the printer, and
// the edges of a stretched picture, may rightly differ.
struct PageCells {
  std::vector<platform::Rect> texts;
  std::vector<platform::Rect> pictures;
};
inline PageCells CellsOf(PageSource& source, const PrintedPage& printed, int slack) {
  platform::RecordingCanvas page(&platform::gui::QtTextWidth);
  const PrintTarget& target = printed.target;
  source.RenderPage(page, target.width, target.height, target.x0, target.y0);
  PageCells cells;
  auto grown = [slack](const platform::Rect& cell) {
    return platform::Rect{cell.left - slack, cell.top - slack, cell.right + slack, cell.bottom + slack};
  };
  for (const platform::CanvasCall& call : page.Calls()) {
    if (call.kind == platform::CanvasCall::Kind::StretchDraw) {
      cells.pictures.push_back(grown(call.rect));
      continue;
    }
    if (call.kind != platform::CanvasCall::Kind::TextOut && call.kind != platform::CanvasCall::Kind::TextRect)
      continue;
    const platform::Point at = call.textOrigin;
    platform::Rect cell{at.x, at.y, at.x + platform::gui::QtTextWidth(call.font, call.text), at.y + call.font.height};
    if (call.kind == platform::CanvasCall::Kind::TextRect) {
      cell = {std::max(cell.left, call.rect.left), std::max(cell.top, call.rect.top),
              std::min(cell.right, call.rect.right), std::min(cell.bottom, call.rect.bottom)};
    }
    if (cell.Width() > 0 && cell.Height() > 0) cells.texts.push_back(grown(cell));
  }
  return cells;
}

// The printed sheet, rasterised, against the same page on the screen:
// lines, boxes and fills within a pixel everywhere but under texts and
// pictures, and the black cores of the pictures where the screen has them.
// Empty when they agree and the screen drew at least `ink` pixels; else
// what is wrong.
inline std::string CompareWithScreen(PageSource& source, const PrintedPage& printed, int ink) {
  const QImage sheet = RasteriseArea(printed);
  if (sheet.size() != QSize(printed.width, printed.height)) return "the sheet could not be rasterised";
  const QImage screen = RasterPage(source, printed);
  if (InkedPixels(screen) < ink) return "the screen drew " + std::to_string(InkedPixels(screen)) + " pixels";
  const PageCells cells = CellsOf(source, printed, 3);
  std::vector<platform::Rect> ignored = cells.texts;
  ignored.insert(ignored.end(), cells.pictures.begin(), cells.pictures.end());
  std::string where;
  const int geometry = GeometryMismatches(screen, sheet, ignored, 8, &where);
  const int pictures = platform::gui::testing::DarkCoreMismatches(screen, sheet, cells.pictures);
  if (geometry == 0 && pictures == 0) return {};
  return std::to_string(geometry) + " pixels of lines and fills apart:" + where + "; " + std::to_string(pictures) +
         " pixels of pictures apart";
}

}  // namespace views::testing
