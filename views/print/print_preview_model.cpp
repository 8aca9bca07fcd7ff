// The preview's layout and drawing, and the print job.
#include "views/print/print_preview_model.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <vector>

#include "platform/gui/app_settings.h"
#include "platform/gui/busy.h"
#include "platform/gui/message_box.h"
#include "platform/gui/print_dialog.h"
#include "platform/gui/printer.h"
#include "platform/gui/raster_canvas.h"
#include "platform/gui/wait_window.h"
#include "platform/system_reason.h"
#include "platform/text.h"

namespace views {
namespace {

// The pick-up list previews and prints with a band above it; the other
// pages fill their whole image.
bool HasPreviewBand(int kind) { return kind == kPrintCrossTable || kind == kPrintPickUp; }

}  // namespace

PreviewLayout LayOutPreview(int printerWidth, int printerHeight, int clientWidth, int clientHeight, int panelHeight,
                            const PrintMarginValues& margins) {
  PreviewLayout layout;
  if (printerWidth <= 0 || printerHeight <= 0) return layout;
  // A client smaller than the panel would give no area, and the ratio
  // below would divide by zero: the paper then shrinks to a point.
  const int areaWidth = std::max(clientWidth * 19 / 20, 1);
  const int areaHeight = std::max((clientHeight - panelHeight) * 19 / 20, 1);
  const double ratio = std::max(static_cast<double>(printerWidth) / areaWidth,
                                static_cast<double>(printerHeight) / areaHeight);
  const int w = static_cast<int>(printerWidth / ratio);
  const int h = static_cast<int>(printerHeight / ratio);
  const int x = (clientWidth - w) / 2;
  const int y = (clientHeight - panelHeight - h) / 2 + panelHeight;
  const int left = margins[0];
  const int top = margins[1];
  const int right = margins[2];
  const int bottom = margins[3];
  layout.valid = true;
  layout.paper = {x, y, x + w, y + h};
  layout.marginLeft = x + w * left / 100;
  layout.marginTop = y + h * top / 100;
  layout.marginRight = x + (100 - right) * w / 100;
  layout.marginBottom = y + (100 - bottom) * h / 100;
  const int imageLeft = x + w * left / 100 + 1;
  const int imageTop = y + h * top / 100 + 1;
  const int imageWidth = std::max((100 - left - right) * w / 100, 1);
  const int imageHeight = std::max((100 - top - bottom) * h / 100, 1);
  layout.image = {imageLeft, imageTop, imageLeft + imageWidth, imageTop + imageHeight};
  return layout;
}

PrintTarget PrintTargetFor(int printerWidth, int printerHeight, const PrintMarginValues& margins) {
  const int left = margins[0];
  const int top = margins[1];
  const int right = margins[2];
  const int bottom = margins[3];
  return {printerWidth * left / 100, printerHeight * top / 100, (100 - left - right) * printerWidth / 100,
          (100 - top - bottom) * printerHeight / 100};
}

int PickUpPageCount(int entryCount) { return std::max((entryCount - 1) / kPickUpEntriesPerPage + 1, 1); }

PrintPreviewModel::PrintPreviewModel(platform::gui::AppSettings& settings, platform::gui::Printer& printer,
                                     platform::gui::PrintDialog& dialog)
    : settings_(settings), printer_(printer), dialog_(dialog) {}

void PrintPreviewModel::SetPageSource(int kind, PageSource* source) {
  if (kind >= 0 && kind < kPrintKindCount) sources_[static_cast<std::size_t>(kind)] = source;
}

PageSource* PrintPreviewModel::Source(int kind) const {
  if (kind < 0 || kind >= kPrintKindCount) return nullptr;
  return sources_[static_cast<std::size_t>(kind)];
}

bool PrintPreviewModel::RenderPreview(int kind, int clientWidth, int clientHeight, int panelHeight) {
  Kind = kind;
  const int printerWidth = printer_.PageWidth();
  const int printerHeight = printer_.PageHeight();
  layout_ = LayOutPreview(printerWidth, printerHeight, clientWidth, clientHeight, panelHeight, settings_.PrintMargins);
  if (!layout_.valid) {
    bitmap_ = QImage();
    platform::gui::ShowMessage(messageParent, platform::gui::MessageKind::Warning, platform::Sjis(kNoPrinterMessage));
    return false;
  }
  DrawPreview();
  return true;
}

void PrintPreviewModel::DrawPreview() {
  const int width = layout_.image.Width();
  const int height = layout_.image.Height();
  bitmap_ = platform::gui::MakePageImage(width, height);
  PageSource* source = Source(Kind);
  if (source == nullptr) return;
  const int band = HasPreviewBand(Kind) ? kPreviewBand : 0;
  // An image too small for the band leaves nothing to draw the page in.
  if (height - band <= 0) return;
  platform::gui::RasterCanvas canvas(bitmap_);
  source->RenderPage(canvas, width, height - band, 0, band);
}

void PrintPreviewModel::Report(const std::string& detail) {
  std::string text = platform::Sjis(kPrintFailedMessage);
  if (!detail.empty()) text += "\r" + detail;
  platform::gui::ShowMessage(messageParent, platform::gui::MessageKind::Error, text);
}

void PrintPreviewModel::PrintBtnClick() {
  PageSource* source = Source(Kind);
  // A queue that is gone, or whose server does not answer, is said before
  // the dialog, which would otherwise open on another printer.
  std::string unreachable;
  bool reachable = false;
  {
    platform::gui::BusyPeriod busy(messageParent);  // a server far away may take a while to answer
    reachable = printer_.Reachable(unreachable);
  }
  if (!reachable) {
    Report(unreachable);
    return;
  }
  dialog_.PageNumbers = false;
  if (Kind == kPrintPickUp) {
    const int pages = PickUpPageCount(source ? source->EntryCount() : 0);
    dialog_.MinPage = 1;
    dialog_.FromPage = 1;
    dialog_.MaxPage = pages;
    dialog_.ToPage = pages;
    dialog_.PageNumbers = true;
  }
  dialog_.Collate = true;
  if (!dialog_.Execute()) return;

  printer_.SetTitle(kPrintJobTitle);
  if (dialog_.Copies < 1) dialog_.Copies = 1;
  const int printerWidth = printer_.PageWidth();
  const int printerHeight = printer_.PageHeight();
  if (printerWidth <= 0 || printerHeight <= 0) {
    platform::gui::ShowMessage(messageParent, platform::gui::MessageKind::Warning, platform::Sjis(kNoPrinterMessage));
    return;
  }
  // The printer makes the copies unless the program repeats the pages
  // itself: for a collated pick-up list, and on a destination that takes
  // each document once. Then its own count must be 1, or every repeat
  // would be multiplied by the count a previous job left behind.
  const bool printerRepeats = printer_.MakesCopies() && !(Kind == kPrintPickUp && dialog_.Collate);
  printer_.SetCopies(printerRepeats ? dialog_.Copies : 1);
  const PrintTarget target = PrintTargetFor(printerWidth, printerHeight, settings_.PrintMargins);
  std::string error;
  bool printed = false;
  {
    platform::gui::WaitPeriod wait(WaitF, messageParent, platform::Sjis(kPrintingCaption),
                                   platform::Sjis(kPrintingLine));
    printed = PrintJob(target, printerRepeats, error);
  }
  // Said once the wait window is gone.
  if (!printed) Report(error);
}

bool PrintPreviewModel::PrintJob(const PrintTarget& target, bool printerRepeats, std::string& error) {
  if (!printer_.BeginDoc()) {
    error = printer_.Error();
    return false;
  }
  PageSource* source = Source(Kind);
  const int shownPage = source && Kind == kPrintPickUp ? source->CurrentPage() : 0;
  auto restorePage = [&] {
    if (source && Kind == kPrintPickUp) source->SetCurrentPage(shownPage);
  };
  try {
    PrintPages(target, printerRepeats);
  } catch (const std::exception& exception) {
    // A page that cannot be drawn withdraws the whole job, said once.
    printer_.Abort();
    restorePage();
    error = platform::ExceptionReason(exception);
    return false;
  } catch (...) {
    printer_.Abort();
    restorePage();
    throw;
  }
  restorePage();
  // The pages reach the device now; a job of several counts them.
  struct PageCount {
    platform::gui::Printer& printer;
    ~PageCount() { printer.pageSent = nullptr; }
  } count{printer_};
  printer_.pageSent = [this](int sent, int pages) { ShowCount(kSendingPagesLine, sent, pages); };
  if (printer_.EndDoc()) return true;
  error = printer_.Error();
  return false;
}

void PrintPreviewModel::PrintPages(const PrintTarget& target, bool printerRepeats) {
  PageSource* source = Source(Kind);
  // The pages of the document in print order (page indexes of the pick-up
  // list; one page for the other kinds).
  std::vector<int> pages;
  if (Kind == kPrintPickUp) {
    const int last = (source ? source->EntryCount() - 1 : -1) / kPickUpEntriesPerPage;
    for (int page = 0; page <= std::max(last, 0); ++page) {
      if (dialog_.Range == platform::gui::PrintRange::PageNumbers &&
          (page + 1 < dialog_.FromPage || page + 1 > dialog_.ToPage))
        continue;
      pages.push_back(page);
    }
  } else if (Kind >= 0 && Kind < kPrintKindCount) {
    pages.push_back(0);
  }
  std::vector<int> order;
  if (printerRepeats) {
    order = pages;
  } else if (dialog_.Collate) {
    for (int copy = 0; copy < dialog_.Copies; ++copy) order.insert(order.end(), pages.begin(), pages.end());
  } else {
    for (int page : pages) order.insert(order.end(), static_cast<std::size_t>(dialog_.Copies), page);
  }

  const int count = static_cast<int>(order.size());
  for (int done = 0; done < count; ++done) {
    if (done > 0 && !printer_.NewPage()) throw std::runtime_error(printer_.Error());
    if (source != nullptr && target.width > 0 && target.height > 0) {
      const int page = order[static_cast<std::size_t>(done)];
      if (Kind == kPrintPickUp) source->SetCurrentPage(page);
      source->RenderPage(printer_.PageCanvas(), target.width, target.height, target.x0, target.y0);
    }
    ShowCount(kPrintingPagesLine, done + 1, count);
  }
}

void PrintPreviewModel::ShowCount(const char* format, int done, int pages) {
  if (WaitF == nullptr || pages < 2) return;
  char line[128];
  std::snprintf(line, sizeof line, platform::Sjis(format).c_str(), done, pages);
  WaitF->SetLine(line);
  platform::gui::ProcessPendingEvents();
}

}  // namespace views
