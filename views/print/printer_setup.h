// The printer setup of the main window's menu: which printer the program
// prints on, the paper and its orientation. The choice becomes the
// program's printer's, so the preview, the print dialog and every printout
// of the run use it.
//
// The destinations are the system's print queues and, always, a PDF file
// (its name is asked by the print dialog). PrinterSetupModel holds the
// choice; the dialog shows it and ApplyPrinterSetup hands it to the printer.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "platform/gui/printer.h"

class QComboBox;
class QRadioButton;
class QWidget;

namespace views {

inline constexpr const char* kPrinterSetupCaption = "プリンタの設定 - Sorrelbrooke";
// The destination that writes a PDF file.
inline constexpr const char* kPdfDestination = "PDF ファイル";

struct PrinterDestination {
  std::string name;  // the queue's name; kPdfDestination for the file (CP932)
  bool pdf = false;
  platform::gui::Papers papers;
};

class PrinterSetupModel {
 public:
  std::vector<PrinterDestination> Destinations;
  int Destination = 0;
  int Paper = 0;  // QPageSize id
  bool Landscape = false;

  // Another destination: the paper stays when it offers it, otherwise
  // that destination's own default.
  void SelectDestination(int index);
};

// The printer's destinations and its current choice.
PrinterSetupModel ReadPrinterSetup(platform::gui::QtPrinter& printer);
void ApplyPrinterSetup(const PrinterSetupModel& setup, platform::gui::QtPrinter& printer);

class TPrinterSetupF : public QDialog {
  Q_OBJECT

 public:
  explicit TPrinterSetupF(PrinterSetupModel& model, QWidget* parent = nullptr);

 private:
  void ShowPapers();

  PrinterSetupModel& model_;
  QComboBox* printers_;
  QComboBox* papers_;
  QRadioButton* portrait_;
  QRadioButton* landscape_;
};

// The menu's printer setup on the program's printer; true when the user
// chose OK.
bool ShowPrinterSetup(QWidget* parent);

}  // namespace views
