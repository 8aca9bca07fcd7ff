// The printer the program prints on, as printing and the print preview see
// it: the printable page in device pixels, the job's title and copy count,
// and a document of pages drawn on the canvas.
//
// The program has one printer for the whole run (SystemPrinter), over Qt's
// QPrinter: a CUPS queue when the system has one, otherwise, and always as
// a choice, a PDF file. The printer setup chooses it and the print dialog
// may change it; the choice (queue or file, paper, orientation) lasts the
// run, whatever Qt's dialogs do to the QPrinter on their way.
//
// A page is drawn as lines, shapes and text (the painter canvas) at the
// device's own resolution, so paper is as sharp as the printer and a PDF's
// texts can be found and copied. While a document is drawn each page is
// only recorded (a list of its canvas calls); when the document ends the
// pages are drawn into a PDF document in memory, which then goes whole to
// its destination, every step of it checked: a PDF file is written aside
// and renamed into place only when every byte is on the disk, and a queue
// is asked whether it took the job. A job that fails anywhere is withdrawn
// whole: the old file stays as it was, and no queue prints half a job.
#pragma once

#include <QPageSize>
#include <QPrinter>
#include <QString>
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
  // Whether the destination chosen can take a job now: false, with the
  // reason as Error() would give it, for a queue that is gone or whose
  // server does not answer.
  virtual bool Reachable(std::string& error) = 0;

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

  // Called while the document ends, after each page drawn for the device:
  // pages so far and the document's pages. The whole document then goes
  // to its file or queue at once.
  std::function<void(int sent, int pages)> pageSent;
};

// What the user chose to print on; it lasts the run.
struct PrinterChoice {
  QString queue;                // empty: a PDF file
  int paper = QPageSize::A4;    // a QPageSize id
  bool landscape = false;
};

// The papers a destination offers, as QPageSize ids, and the one it
// starts on.
struct Papers {
  std::vector<int> offered;
  int preferred = QPageSize::A4;
  bool Offers(int paper) const;
  // paper when the destination offers it, else its preferred one.
  int Keep(int paper) const;
};
// A queue's papers as the system tells them (a PDF file's when it tells
// none), and a PDF file's.
Papers QueuePapers(const QString& queue);
Papers PdfFilePapers();

class QtPrinter final : public Printer {
 public:
  QtPrinter();
  ~QtPrinter() override;
  QtPrinter(const QtPrinter&) = delete;
  QtPrinter& operator=(const QtPrinter&) = delete;

  // The QPrinter the print dialog and the printer setup work on.
  QPrinter& Device() { return device_; }

  // The printer and paper chosen last, which every dialog and job starts
  // from.
  const PrinterChoice& Choice() const { return choice_; }
  // Makes choice the printer's: the device prints there, on that paper,
  // within that destination's printable area (a PDF file's fixed margins,
  // a queue's own), so a page placed by the print margins lands alike on
  // every job to it. A PDF file keeps the name it was last given.
  void Choose(const PrinterChoice& choice);
  // The PDF file named last, also while a queue is chosen; empty while
  // none was named.
  QString PdfFile() const { return device_.outputFileName().isEmpty() ? pdfFile_ : device_.outputFileName(); }
  // Puts the device back to the choice, whatever a dialog left in it.
  void RestoreChoice() { Choose(choice_); }
  // After the print dialog was accepted: the destination it names (and
  // its file) becomes the choice; its paper and orientation too when the
  // user set them there (pageSet), else the choice's paper, as far as the
  // new destination offers it.
  void TakeDialogChoice(bool pageSet);

  int PageWidth() override;
  int PageHeight() override;
  void SetTitle(const std::string& title) override;
  int Copies() const override;
  void SetCopies(int copies) override;
  bool MakesCopies() const override;
  bool Reachable(std::string& error) override;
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
  // The queue a job goes to; empty for a file.
  QString JobQueue() const;
  // The document's pages as one PDF document; false when it could not be
  // made.
  bool DrawDocument(QByteArray& pdf);
  bool WriteFile(const QString& name, const QByteArray& pdf);
  bool SendToQueue(const QString& queue, const QByteArray& pdf);

  QPrinter device_;
  PrinterChoice choice_;
  QString pdfFile_;  // the PDF file's name while a queue is chosen
  // The document's pages, recorded and not yet sent; the last is drawn on.
  std::vector<std::unique_ptr<RecordingCanvas>> pages_;
  bool printing_ = false;
  std::string error_;
};

// The printer of the run, made on first use (after the application object).
QtPrinter& SystemPrinter();

}  // namespace platform::gui
