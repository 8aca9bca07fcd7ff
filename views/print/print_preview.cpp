// The preview window: its tool panel, the paper and the page painted from
// the model's layout.
#include "views/print/print_preview.h"

#include <QPainter>
#include <QPixmap>
#include <QToolButton>

#include "platform/gui/app_settings.h"
#include "platform/gui/fonts.h"
#include "platform/gui/print_dialog.h"
#include "platform/gui/qt_colour.h"
#include "platform/gui/printer.h"
#include "platform/gui/window_fit.h"
#include "views/print/print_margins.h"

namespace views {
namespace {

const QString kPrintButton = QStringLiteral("印刷");
const QString kMarginsButton = QStringLiteral("余白設定");
const QString kCloseButton = QStringLiteral("閉じる");

constexpr int kPictureSize = 24;

enum class Picture { Print, Margins, Close };

// The three buttons' pictures: a printer, a sheet with its margins, a
// closing door.
QPixmap ButtonPicture(Picture picture) {
  QPixmap pixmap(kPictureSize, kPictureSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(QPen(QColor(40, 40, 40), 1.2));
  switch (picture) {
    case Picture::Print:
      painter.setBrush(Qt::white);
      painter.drawRect(QRectF(6.5, 2.5, 11, 8));  // paper going in
      painter.setBrush(QColor(110, 120, 140));
      painter.drawRoundedRect(QRectF(2.5, 9.5, 19, 9), 2, 2);  // the body
      painter.setBrush(Qt::white);
      painter.drawRect(QRectF(6.5, 15.5, 11, 6));  // paper coming out
      painter.setPen(QPen(QColor(80, 80, 80), 1));
      painter.drawLine(QPointF(8.5, 18), QPointF(15.5, 18));
      break;
    case Picture::Margins:
      painter.setBrush(Qt::white);
      painter.drawRect(QRectF(4.5, 1.5, 15, 21));
      painter.setPen(QPen(QColor(230, 180, 0), 1.4));
      painter.drawLine(QPointF(7.5, 2), QPointF(7.5, 22));
      painter.drawLine(QPointF(16.5, 2), QPointF(16.5, 22));
      painter.drawLine(QPointF(5, 5.5), QPointF(19, 5.5));
      painter.drawLine(QPointF(5, 18.5), QPointF(19, 18.5));
      break;
    case Picture::Close:
      painter.setBrush(QColor(150, 100, 60));
      painter.drawRect(QRectF(5.5, 2.5, 12, 19));  // the door
      painter.setBrush(QColor(240, 210, 80));
      painter.drawEllipse(QPointF(15, 12.5), 1.3, 1.3);
      painter.setPen(QPen(QColor(40, 40, 40), 1.2));
      painter.drawLine(QPointF(2.5, 21.5), QPointF(21.5, 21.5));
      break;
  }
  return pixmap;
}

QToolButton* MakeButton(QWidget* panel, const char* name, int left, Picture picture, const QString& caption) {
  auto* button = new QToolButton(panel);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoRaise(true);  // flat
  button->setIcon(ButtonPicture(picture));
  button->setIconSize(QSize(kPictureSize, kPictureSize));
  button->setText(caption);
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  button->setGeometry(left, 2, 62, kPreviewPanelHeight - 4);
  return button;
}

}  // namespace

TPrintPrvF::TPrintPrvF(platform::gui::AppSettings& settings, QWidget* parent)
    : TPrintPrvF(settings, platform::gui::SystemPrinter(), nullptr, parent) {}

TPrintPrvF::TPrintPrvF(platform::gui::AppSettings& settings, platform::gui::Printer& printer,
                       platform::gui::PrintDialog& dialog, QWidget* parent)
    : TPrintPrvF(settings, printer, &dialog, parent) {}

TPrintPrvF::TPrintPrvF(platform::gui::AppSettings& settings, platform::gui::Printer& printer,
                       platform::gui::PrintDialog* dialog, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      settings_(settings),
      ownDialog_(dialog ? nullptr
                        : std::make_unique<platform::gui::QtPrintDialog>(platform::gui::SystemPrinter(), this)),
      model_(settings, printer, dialog ? *dialog : *ownDialog_),
      margins_(std::make_unique<TPrintYohakuF>(settings.PrintMargins, this)) {
  setWindowTitle(QString::fromUtf8(kPrintPreviewCaption));
  setFont(platform::gui::WindowFont(9));
  setModal(true);
  model_.messageParent = this;
  resize(kPreviewClientWidth, kPreviewClientHeight);

  Panel1 = new QWidget(this);
  Panel1->setGeometry(0, 0, kPreviewClientWidth, kPreviewPanelHeight);
  Panel1->setAutoFillBackground(true);
  QToolButton* print = MakeButton(Panel1, "PrintBtn", 3, Picture::Print, kPrintButton);
  QToolButton* margins = MakeButton(Panel1, "PrintPreveiwBtn", 103, Picture::Margins, kMarginsButton);
  QToolButton* close = MakeButton(Panel1, "CloseBtn", 419, Picture::Close, kCloseButton);
  connect(print, &QToolButton::clicked, this, &TPrintPrvF::PrintBtnClick);
  connect(margins, &QToolButton::clicked, this, &TPrintPrvF::PrintPreveiwBtnClick);
  connect(close, &QToolButton::clicked, this, &TPrintPrvF::CloseBtnClick);
}

TPrintPrvF::~TPrintPrvF() = default;

bool TPrintPrvF::RenderPreview(int kind) {
  const bool laidOut = model_.RenderPreview(kind, width(), height(), kPreviewPanelHeight);
  update();
  return laidOut;
}

void TPrintPrvF::Preview(int kind) {
  // No larger than the screen leaves room for, and centred on it as a
  // dialog is (Qt's own centring guesses the frame, which a display scale
  // makes too tall); the paper is laid out for the client the window opens
  // with.
  if (!isVisible()) platform::gui::OpenWithinScreen(*this, !testAttribute(Qt::WA_Moved));
  if (RenderPreview(kind)) exec();
}

void TPrintPrvF::Print(int kind) {
  model_.Kind = kind;
  PrintBtnClick();
}

void TPrintPrvF::PrintPreveiwBtnClick() {
  margins_->exec();
  RenderPreview(model_.Kind);
}

void TPrintPrvF::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The panel is aligned to the top; the paper keeps its layout until the
  // next preview.
  Panel1->setGeometry(0, 0, width(), kPreviewPanelHeight);
}

void TPrintPrvF::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  const PreviewLayout& layout = model_.Layout();
  if (!layout.valid) return;
  QPainter painter(this);
  const platform::Rect& paper = layout.paper;
  // The sheet: white with a black outline.
  painter.fillRect(paper.left, paper.top, paper.Width(), paper.Height(), Qt::black);
  painter.fillRect(paper.left + 1, paper.top + 1, paper.Width() - 2, paper.Height() - 2, Qt::white);
  painter.drawImage(QPoint(layout.image.left, layout.image.top), model_.PreviewBitmap());
  // The margin lines are outlined shapes on white: the 2-pixel lines show
  // only their outline, the 3-pixel ones a white pixel inside it.
  const QColor line = platform::gui::ToQColor(kMarginLineColour);
  auto shape = [&](int left, int top, int width, int height) {
    if (width <= 0 || height <= 0) return;
    painter.fillRect(left, top, width, height, line);
    if (width > 2 && height > 2) painter.fillRect(left + 1, top + 1, width - 2, height - 2, Qt::white);
  };
  shape(paper.left, layout.marginTop, paper.Width(), kMarginLineHeight);
  shape(paper.left, layout.marginBottom, paper.Width(), kMarginLineHeight);
  shape(layout.marginLeft, paper.top, kMarginLineWidth, paper.Height());
  shape(layout.marginRight, paper.top, kMarginLineWidth, paper.Height());
}

}  // namespace views
