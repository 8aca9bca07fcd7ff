// A printer for tests: it prints nothing and writes down what a job did,
// so printing can be checked without a printer or a display.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/printer.h"
#include "platform/recording_canvas.h"

namespace platform::gui {

class FakePrinter final : public Printer {
 public:
  FakePrinter(int width = 4960, int height = 7016) : width_(width), height_(height) {}

  int PageWidth() override { return width_; }
  int PageHeight() override { return height_; }
  void SetTitle(const std::string& title) override { title_ = title; }
  int Copies() const override { return copies_; }
  void SetCopies(int copies) override { copies_ = copies; }
  bool MakesCopies() const override { return makesCopies; }
  bool Reachable(std::string& error) override {
    if (!unreachable) return true;
    error = failure;
    return false;
  }
  bool BeginDoc() override;
  bool NewPage() override;
  Canvas& PageCanvas() override { return canvas; }
  bool EndDoc() override;
  void Abort() override;
  bool Printing() const override { return printing_; }
  std::string Error() const override { return failure; }

  void SetPageSize(int width, int height) {
    width_ = width;
    height_ = height;
  }
  const std::string& Title() const { return title_; }

  // What happened, in order: "BeginDoc <title> copies <n>", "NewPage",
  // "EndDoc", "Abort"; a test's page sources may add their own lines. A
  // document that ends tells pageSent of each of its pages first.
  std::vector<std::string> log;
  RecordingCanvas canvas;
  bool makesCopies = true;
  bool failBegin = false;  // BeginDoc and EndDoc then fail with `failure`
  bool failEnd = false;
  bool unreachable = false;  // Reachable then fails with `failure`
  std::string failure = "failed";

 private:
  int width_;
  int height_;
  int copies_ = 1;
  int pages_ = 0;
  bool printing_ = false;
  std::string title_;
};

}  // namespace platform::gui
