// The print dialog: copies, collation and, where the page has several
// pages, the range to print. It keeps its choices between uses, as the
// system's print dialog does; the caller sets the options each time.
//
// QtPrintDialog runs Qt's print dialog on the program's printer, always
// offering "print to a PDF file" beside the system's queues, with the
// copies in view. It opens on the printer and paper chosen last, and its
// choice of destination (and of paper, where the user sets one) becomes the
// printer's choice. FakePrintDialog answers without a window, for tests.
#pragma once

#include <functional>
#include <vector>

class QWidget;

namespace platform::gui {

class QtPrinter;

enum class PrintRange { AllPages, PageNumbers };

struct PrintDialogState {
  bool PageNumbers = false;  // the page-number option: may the user pick a range
  int MinPage = 0;
  int MaxPage = 0;
  int FromPage = 0;
  int ToPage = 0;
  PrintRange Range = PrintRange::AllPages;
  int Copies = 1;
  bool Collate = false;
};

class PrintDialog : public PrintDialogState {
 public:
  virtual ~PrintDialog() = default;
  // Shows the dialog; false when it was cancelled, the fields then as before.
  virtual bool Execute() = 0;
};

// Caption of the print dialog window.
inline constexpr const char* kPrintDialogCaption = "印刷 - Sorrelbrooke";

class QtPrintDialog final : public PrintDialog {
 public:
  explicit QtPrintDialog(QtPrinter& printer, QWidget* parent = nullptr) : printer_(printer), parent_(parent) {}
  bool Execute() override;

 private:
  QtPrinter& printer_;
  QWidget* parent_;
};

class FakePrintDialog final : public PrintDialog {
 public:
  // Each Execute records the fields as the dialog was shown, then lets
  // answer change them as a user would; no answer accepts them as shown.
  bool Execute() override {
    shown.push_back(*this);
    return answer ? answer(*this) : true;
  }
  std::function<bool(PrintDialogState&)> answer;
  std::vector<PrintDialogState> shown;
};

}  // namespace platform::gui
