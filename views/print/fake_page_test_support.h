// A page for the print tests: it writes each drawing into a log and frames
// its target, and it can fail on a chosen pick-up page as a page whose
// mark file cannot be read would.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "views/print/page_source.h"

namespace views {

class FakePage final : public PageSource {
 public:
  struct Call {
    int width, height, x0, y0, page;
  };

  explicit FakePage(std::vector<std::string>* log = nullptr, int entries = 0) : log_(log), entries_(entries) {}

  void RenderPage(platform::Canvas& canvas, int width, int height, int x0, int y0) override {
    calls.push_back({width, height, x0, y0, current_});
    if (log_) log_->push_back("Page " + std::to_string(current_));
    if (current_ == failOnPage) throw std::runtime_error("damaged mark file");
    canvas.pen = {platform::kBlack, 1, platform::PenStyle::Solid};
    canvas.brush.style = platform::BrushStyle::Clear;
    canvas.Rectangle(x0, y0, x0 + width, y0 + height);
  }
  int EntryCount() const override { return entries_; }
  int CurrentPage() const override { return current_; }
  void SetCurrentPage(int page) override { current_ = page; }

  std::vector<Call> calls;
  int failOnPage = -1;

 private:
  std::vector<std::string>* log_;
  int entries_;
  int current_ = 0;
};

}  // namespace views
