// The printer the program prints on, as printing and the print preview see
// it: the printable page in device pixels, the job's title and copy count,
// and a document of pages drawn on the canvas.
//
// The program has one printer for the whole run (SystemPrinter), over Qt's
// QPrinter: a CUPS queue when the system has one, otherwise, and always as
// a choice, a PDF file. The printer setup chooses it and the print dialog
// may change it; both work on that same QPrinter.
//
// A page is drawn on the device itself, at the device's own resolution, as
// lines, shapes and text (the painter canvas), so paper is as sharp as the
// printer and a PDF's texts can be found and copied. While a document is
// drawn each page is only recorded (a list of its canvas calls); the pages
// reach the device when the document ends, so a job that fails half-way is
// withdrawn whole: nothing reaches the print queue, and a PDF file is
// written aside and renamed into place only when it is complete.
#pragma once

#include <QPrinter>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas.h"

namespace platform {
class RecordingCanvas;
}

namespace platform::gui {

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

  // Called while the document ends, after each page that reached the
  // device: pages sent so far and the document's pages.
  std::function<void(int sent, int pages)> pageSent;
};

class QtPrinter final : public Printer {
 public:
  QtPrinter();
  ~QtPrinter() override;
  QtPrinter(const QtPrinter&) = delete;
  QtPrinter& operator=(const QtPrinter&) = delete;

  // The QPrinter the print dialog and the printer setup work on.
  QPrinter& Device() { return device_; }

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
  void Drop();
  bool HandOver();

  QPrinter device_;
  // The document's pages, recorded and not yet sent; the last is drawn on.
  std::vector<std::unique_ptr<RecordingCanvas>> pages_;
  bool printing_ = false;
  std::string error_;
};

// The printer of the run, made on first use (after the application object).
QtPrinter& SystemPrinter();

}  // namespace platform::gui
