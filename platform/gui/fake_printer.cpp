// The test printer's log.
#include "platform/gui/fake_printer.h"

namespace platform::gui {

// A document opens with its first page, so pages_ starts at 1; a second BeginDoc while one is
// still open fails.
bool FakePrinter::BeginDoc() {
  if (printing_ || failBegin) return false;
  printing_ = true;
  pages_ = 1;
  canvas.Clear();
  log.push_back("BeginDoc " + title_ + " copies " + std::to_string(copies_));
  return true;
}

bool FakePrinter::NewPage() {
  if (!printing_) return false;
  ++pages_;
  canvas.Clear();
  log.push_back("NewPage");
  return true;
}

bool FakePrinter::EndDoc() {
  if (!printing_) return false;
  // Cleared before the failEnd check, so a failed end still leaves the printer idle and Printing()
  // false.
  printing_ = false;
  if (failEnd) {
    log.push_back("EndDoc failed");
    return false;
  }
  // Each page is reported in order with the total: BeginDoc and two NewPage calls give pageSent
  // (1,3), (2,3), (3,3).
  for (int sent = 1; sent <= pages_; ++sent) {
    if (pageSent) pageSent(sent, pages_);
  }
  log.push_back("EndDoc");
  return true;
}

void FakePrinter::Abort() {
  printing_ = false;
  log.push_back("Abort");
}

}  // namespace platform::gui
