// The print preview's logic, apart from its window: the layout of the
// miniature paper with its margins, the page drawn into it, and printing
// the page (or the pick-up list's pages) with copies, collation and a page
// range.
//
// Every figure follows the printer's printable page (PW × PH device
// pixels) and the four print margins, in percent of it. The windows whose
// pages are printed hand in one PageSource per kind; a kind without one
// draws nothing.
#pragma once

#include <QImage>
#include <array>
#include <cstdint>
#include <string>

#include "platform/canvas.h"
#include "views/print/page_source.h"

class QWidget;

namespace platform::gui {
struct AppSettings;
class Printer;
class PrintDialog;
class TWaitF;
}  // namespace platform::gui

namespace views {

// Margins in the settings' order: left, top, right, bottom.
using PrintMarginValues = std::array<std::int32_t, 4>;

// Where the preview puts its shapes, in client pixels.
struct PreviewLayout {
  bool valid = false;   // false: no printer, nothing laid out
  platform::Rect paper;  // the sheet of paper
  // The margin lines: left and right lines start at these x, top and bottom
  // lines at these y; they run along the whole paper.
  int marginLeft = 0;
  int marginTop = 0;
  int marginRight = 0;
  int marginBottom = 0;
  platform::Rect image;  // the page inside the margins, at least 1 × 1
};
// The margin lines are 3 pixels wide (left, right) and 2 high (top, bottom).
inline constexpr int kMarginLineWidth = 3;
inline constexpr int kMarginLineHeight = 2;
inline constexpr platform::Colour kMarginLineColour = 0x00F0F0;
// In the preview the cross-horse table and the pick-up page sit this much
// lower than the top of the image, and are as much shorter.
inline constexpr int kPreviewBand = 20;

// The layout for a printable page of printerWidth × printerHeight in a
// client of clientWidth × clientHeight under a tool panel of panelHeight.
PreviewLayout LayOutPreview(int printerWidth, int printerHeight, int clientWidth, int clientHeight, int panelHeight,
                            const PrintMarginValues& margins);

// The rectangle of the printable page a printed page fills.
struct PrintTarget {
  int x0 = 0;
  int y0 = 0;
  int width = 0;
  int height = 0;
};
PrintTarget PrintTargetFor(int printerWidth, int printerHeight, const PrintMarginValues& margins);

// Pages of a pick-up list of entryCount entries (an empty list has one).
int PickUpPageCount(int entryCount);

// Messages of the preview and of printing (CP932 once converted).
inline constexpr const char* kNoPrinterMessage = "使用できるプリンタがありません。\rプリンタの設定を確認して下さい。";
inline constexpr const char* kPrintFailedMessage = "印刷できませんでした。";
// The job title of every printout.
inline constexpr const char* kPrintJobTitle = "Sorrelbrooke";
// The wait window while a job is drawn and sent; a job of several pages
// counts the pages drawn, then the pages sent to the printer.
inline constexpr const char* kPrintingCaption = "印刷中...";
inline constexpr const char* kPrintingLine = "印刷しています";
inline constexpr const char* kPrintingPagesLine = "印刷しています（%d/%dページ）";
inline constexpr const char* kSendingPagesLine = "送信しています（%d/%dページ）";

class PrintPreviewModel {
 public:
  PrintPreviewModel(platform::gui::AppSettings& settings, platform::gui::Printer& printer,
                    platform::gui::PrintDialog& dialog);
  PrintPreviewModel(const PrintPreviewModel&) = delete;
  PrintPreviewModel& operator=(const PrintPreviewModel&) = delete;

  // The page of a kind; null draws nothing. The owner keeps it alive.
  void SetPageSource(int kind, PageSource* source);
  PageSource* Source(int kind) const;

  // Kind := kind; lays out paper, margin lines and image for the client
  // size and the margins, and draws the page into PreviewBitmap. False,
  // with a message and nothing laid out, when there is no printer.
  bool RenderPreview(int kind, int clientWidth, int clientHeight, int panelHeight);
  const PreviewLayout& Layout() const { return layout_; }
  const QImage& PreviewBitmap() const { return bitmap_; }

  // Prints the page(s) of Kind through the print dialog, under the busy
  // cursor and the wait window while the job is drawn and sent.
  void PrintBtnClick();

  int Kind = kPrintPedigree;
  QWidget* messageParent = nullptr;
  // The wait window of the run; without one a job shows the busy cursor only.
  platform::gui::TWaitF* WaitF = nullptr;

 private:
  void DrawPreview();
  // The job from BeginDoc to EndDoc; false with the reason when it failed
  // and was withdrawn.
  bool PrintJob(const PrintTarget& target, bool printerRepeats, std::string& error);
  void PrintPages(const PrintTarget& target, bool printerRepeats);
  // The wait window's line for a job of several pages: format with the
  // pages done and the job's pages; pending events let through.
  void ShowCount(const char* format, int done, int pages);
  void Report(const std::string& detail);

  platform::gui::AppSettings& settings_;
  platform::gui::Printer& printer_;
  platform::gui::PrintDialog& dialog_;
  std::array<PageSource*, kPrintKindCount> sources_{};
  PreviewLayout layout_;
  QImage bitmap_;
};

}  // namespace views
