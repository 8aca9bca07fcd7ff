// The printer the program prints on, as printing and the print preview see
// it: the printable page in device pixels, the job's title and copy count,
// and a document of pages drawn on the canvas.
//
// The program has one printer for the whole run (SystemPrinter), over Qt's
// QPrinter: a CUPS queue when the system has one, otherwise, and always as
// a choice, a PDF file. The printer setup chooses it and the print dialog
// may change it; both work on that same QPrinter.
//
// Each page is drawn on a raster canvas over an image of the printable
// area, so the paper shows the same pixels as the screen and the preview.
// The pages of a job are kept (compressed) until the document ends and
// only then handed to the printer, so a job that fails half-way is
// withdrawn whole: nothing reaches the print queue, and a PDF file is
// written aside and renamed into place only when it is complete.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPrinter>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas.h"

namespace platform::gui {

class RasterCanvas;

class Printer {
 public:
  virtual ~Printer() = default;

  // The printable area of a page in device pixels, its origin at the area's
  // top-left corner; 0 when no printer can be used.
  virtual int PageWidth() = 0;
  virtual int PageHeight() = 0;
  virtual void SetTitle(const std::string& title) = 0;  // CP932
  // The copies the printer makes of each document; kept between jobs.
  virtual int Copies() const = 0;
  virtual void SetCopies(int copies) = 0;
  // False for a destination that takes each document once whatever the
  // copy count (a PDF file): the program then repeats the pages itself.
  virtual bool MakesCopies() const = 0;

  // A document: BeginDoc, pages drawn on PageCanvas with NewPage between
  // them, then EndDoc, or Abort to drop the whole job. Each false return
  // leaves the printer idle with Error() saying why.
  virtual bool BeginDoc() = 0;
  virtual bool NewPage() = 0;
  // The current page, white at its start; valid until the next NewPage,
  // EndDoc or Abort.
  virtual Canvas& PageCanvas() = 0;
  virtual bool EndDoc() = 0;
  virtual void Abort() = 0;
  virtual bool Printing() const = 0;
  virtual std::string Error() const = 0;  // CP932
};

// The pages are drawn at 300 dots per inch: a one-pixel line of a page
// stays a visible hairline on paper, and an A4 page is 2480 × 3508 pixels,
// about 35 MB as an image and about 60 MB while Qt packs it into the PDF
// (its copy of the pixels takes three more bytes a pixel). A larger sheet
// lowers the resolution so that a page keeps within 20 million pixels,
// about 140 MB at the height of a print.
inline constexpr int kPrintResolution = 300;
inline constexpr double kMaxPagePixels = 20'000'000.0;
// The resolution for a printable area of width × height inches.
int PrintResolution(double widthInches, double heightInches);

class QtPrinter final : public Printer {
 public:
  QtPrinter();
  ~QtPrinter() override;
  QtPrinter(const QtPrinter&) = delete;
  QtPrinter& operator=(const QtPrinter&) = delete;

  // The QPrinter the print dialog and the printer setup work on.
  QPrinter& Device() { return device_; }
  // Sets the device's resolution for its current page layout.
  void ApplyResolution();

  int PageWidth() override;
  int PageHeight() override;
  void SetTitle(const std::string& title) override;
  int Copies() const override;
  void SetCopies(int copies) override;
  bool MakesCopies() const override;
  bool BeginDoc() override;
  bool NewPage() override;
  Canvas& PageCanvas() override;
  bool EndDoc() override;
  void Abort() override;
  bool Printing() const override { return printing_; }
  std::string Error() const override { return error_; }

 private:
  bool Fail(const std::string& error);
  void StartPage();
  void KeepPage();
  bool HandOver();

  QPrinter device_;
  QImage page_;
  std::unique_ptr<RasterCanvas> canvas_;
  std::vector<QByteArray> pages_;  // finished pages, compressed
  bool printing_ = false;
  std::string error_;
};

// The printer of the run, made on first use (after the application object).
QtPrinter& SystemPrinter();

}  // namespace platform::gui
