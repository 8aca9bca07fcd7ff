// The print preview window `TPrintPrvF`: a miniature sheet of paper with
// the margins marked and the page drawn inside them, and the buttons to
// print, to set the margins and to close.
//
// The windows whose pages are printed hand in their page sources; their
// preview button calls Preview with their kind and their print button
// Print, which prints without showing the window. The layout and printing
// live in PrintPreviewModel.
#pragma once

#include <QDialog>
#include <memory>

#include "views/print/print_preview_model.h"

class QToolButton;

namespace platform::gui {
struct AppSettings;
class Printer;
class PrintDialog;
}  // namespace platform::gui

namespace views {

class TPrintYohakuF;

inline constexpr const char* kPrintPreviewCaption = "印刷プレビュー - Sorrelbrooke";
// The client area at first showing, and the tool panel along its top.
inline constexpr int kPreviewClientWidth = 484;
inline constexpr int kPreviewClientHeight = 557;
inline constexpr int kPreviewPanelHeight = 48;

class TPrintPrvF : public QDialog {
  Q_OBJECT

 public:
  // On the program's printer, with the system's print dialog.
  explicit TPrintPrvF(platform::gui::AppSettings& settings, QWidget* parent = nullptr);
  // On any printer and dialog (tests).
  TPrintPrvF(platform::gui::AppSettings& settings, platform::gui::Printer& printer,
             platform::gui::PrintDialog& dialog, QWidget* parent = nullptr);
  ~TPrintPrvF() override;

  PrintPreviewModel& Model() { return model_; }
  TPrintYohakuF& PrintYohakuF() { return *margins_; }
  void SetPageSource(int kind, PageSource* source) { model_.SetPageSource(kind, source); }

  // A window's preview button: the page of kind laid out and drawn, then
  // the window shown modally (not when there is no printer).
  void Preview(int kind);
  // A window's print button: prints the page(s) of kind at once.
  void Print(int kind);

  // Lays out and draws for the current client size; false without a printer.
  bool RenderPreview(int kind);
  void PrintBtnClick() { model_.PrintBtnClick(); }
  void PrintPreveiwBtnClick();
  void CloseBtnClick() { reject(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  TPrintPrvF(platform::gui::AppSettings& settings, platform::gui::Printer& printer, platform::gui::PrintDialog* dialog,
             QWidget* parent);

  platform::gui::AppSettings& settings_;
  std::unique_ptr<platform::gui::PrintDialog> ownDialog_;
  PrintPreviewModel model_;
  std::unique_ptr<TPrintYohakuF> margins_;
  QWidget* Panel1 = nullptr;
};

}  // namespace views
