// The frame windows' controls, their fitting to the page, and the two
// table windows.
#include "views/frame/display_window.h"

#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include "platform/gui/fonts.h"
#include "platform/gui/message_box.h"
#include "platform/gui/qt_text.h"
#include "platform/gui/window_fit.h"
#include "platform/gui/window_placement.h"
#include "views/frame/tool_pictures.h"
#include "views/options/option_dialogs.h"

namespace views {
namespace {

// Tool-bar geometry in pixels: the history box spans 10 to 185, and the buttons start at 195 and
// are laid left to right. For example, print is at 195, preview at 295, HTML at 395, options at
// 495 and close at 595 to 665.
constexpr int kButtonWidth = 100;
constexpr int kCloseWidth = 70;
constexpr int kHistoryLeft = 10;
constexpr int kHistoryWidth = 175;
constexpr int kFirstButton = 195;

// First sizes: the outer sizes of the two windows less a single border and
// the caption.
constexpr int kPedigreeClientWidth = 675 - 6;
constexpr int kPedigreeClientHeight = 498 - 29;
constexpr int kCrossTableClientWidth = 693 - 6;
constexpr int kCrossTableClientHeight = 497 - 29;

// The page width that marks the six-generation pedigree page; FitPage compares the page width to
// it exactly to choose the held fit.
constexpr int kSixGenerationsWidth = 690;

}  // namespace

// Shown without a parent window, so the notice does not depend on which frame window raised it.
void MarkMessageBoxes::ShowMessage(const std::string& text) {
  platform::gui::ShowMessage(nullptr, platform::gui::MessageKind::Plain, text);
}

DisplayFrameWindow::DisplayFrameWindow(int panelHeight, int buttonHeight, int clientWidth, int clientHeight,
                                       bool withHtml)
    : QWidget(nullptr, Qt::Window), panelHeight_(panelHeight) {
  setFont(platform::gui::WindowFont(9));
  panel_ = new QWidget(this);
  ComboBox1 = new QComboBox(panel_);
  // The history box is centred in the tool bar: with a panel height of 48, its top is (48 - 22) /
  // 2 = 13.
  ComboBox1->setGeometry(kHistoryLeft, (panelHeight - 22) / 2, kHistoryWidth, 22);
  ComboBox1->setMaxVisibleItems(platform::gui::kHistoryLimit);
  // currentIndexChanged also fires on changes made in code, so ShowHistory blocks the box's
  // signals while it refills it.
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this](int index) { ComboBox1Change(index); });

  // Each entry pairs the member that receives the button with its picture, width and handler, so
  // one loop can build every button.
  struct Button {
    QToolButton** control;
    const char* caption;
    FrameTool tool;
    int width;
    void (DisplayFrameWindow::*handler)();
  };
  const Button buttons[] = {
      {&PrintBtn, "印刷", FrameTool::Print, kButtonWidth, &DisplayFrameWindow::PrintBtnClick},
      {&PrintPreveiwBtn, "プレビュー", FrameTool::Preview, kButtonWidth, &DisplayFrameWindow::PrintPreveiwBtnClick},
      {&SaveHtmlBtn, "HTML保存", FrameTool::Html, kButtonWidth, &DisplayFrameWindow::SaveHtmlBtnClick},
      {&OptionBtn, "オプション", FrameTool::Option, kButtonWidth, &DisplayFrameWindow::OptionBtnClick},
      {&CloseBtn, "閉じる", FrameTool::Close, kCloseWidth, &DisplayFrameWindow::CloseBtnClick},
  };
  int x = kFirstButton;
  for (const Button& b : buttons) {
    // Skipping the HTML entry leaves SaveHtmlBtn null and does not advance x, so the options and
    // close buttons move left into its place.
    if (!withHtml && b.control == &SaveHtmlBtn) continue;
    auto* button = new QToolButton(panel_);
    button->setAutoRaise(true);  // flat
    button->setIcon(FrameToolIcon(b.tool));
    button->setIconSize(QSize(24, 24));
    button->setText(QString::fromUtf8(b.caption));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The button is centred vertically: with a panel of 48 and buttons of 44, its top is 2.
    button->setGeometry(x, (panelHeight - buttonHeight) / 2, b.width, buttonHeight);
    // The member-function pointer is copied out so the lambda captures it by value rather than
    // refer to the loop's element.
    const auto handler = b.handler;
    connect(button, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
    *b.control = button;
    x += b.width;
  }

  ScrollBox1 = new QScrollArea(this);
  // The image keeps its own size instead of following the viewport, so a page larger than the
  // viewport brings up scroll bars.
  ScrollBox1->setWidgetResizable(false);
  ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Image1 = new QLabel;
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  ScrollBox1->setWidget(Image1);
  resize(clientWidth, clientHeight);
  // Sets the children's geometry now for the first size, rather than waiting for a resize event.
  LayOut();
}

DisplayFrameWindow::~DisplayFrameWindow() = default;

void DisplayFrameWindow::LayOut() {
  panel_->setGeometry(0, 0, width(), panelHeight_);
  // std::max keeps the scroll box from getting a negative height when the window is shorter than
  // the tool bar.
  ScrollBox1->setGeometry(0, panelHeight_, width(), std::max(height() - panelHeight_, 0));
}

void DisplayFrameWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut();
  // The scroll box must be laid out before ScrollBoxResize, which decides the bar policy from the
  // window's new width.
  ScrollBoxResize();
}

void DisplayFrameWindow::FitToPage(int width, int height, platform::gui::PageFit fit) {
  // The outer size is computed around the scroll box holding a page of width × height, offset by
  // the tool bar's height, and FitWindow then applies it in the chosen fit mode.
  platform::gui::FitWindow(*this, platform::gui::FrameAround(*ScrollBox1, {width, height}, {0, panelHeight_}), fit);
}

void DisplayFrameWindow::ShowAgain() {
  // Opened within the screen at the size its page gives, so the window
  // manager maps it at that size; the page fits it again when drawn.
  if (!isVisible()) {
    platform::gui::KeepWithinScreen(*this);
    const PageSize page = Model().LogicalPage();
    FitPage(page.width, page.height);
  }
  // A window that is already visible is not refitted here; it is only raised, and the model's draw
  // then runs for both cases.
  platform::gui::BringToFront(*this);
  Model().FormShow();
}

void DisplayFrameWindow::OptionBtnClick() {
  if (RunOptionDialog) RunOptionDialog();
  // The page is redrawn whether or not a dialog hook is set and however the dialog closed.
  Model().FormShow();
}

void DisplayFrameWindow::PrintPreveiwBtnClick() {
  // The window's kind is passed on, so a single preview or print hook can serve both windows; the
  // tests see 0 for the pedigree and 1 for the cross table.
  if (PrintPreview) PrintPreview(Model().Kind());
}

void DisplayFrameWindow::PrintBtnClick() {
  if (Print) Print(Model().Kind());
}

void DisplayFrameWindow::SaveHtmlBtnClick() {
  if (SaveHtml) SaveHtml();
}

void DisplayFrameWindow::SetCaption(const std::string& caption) { setWindowTitle(platform::gui::ToQString(caption)); }

void DisplayFrameWindow::ShowHistory(const std::vector<std::string>& names, int selected) {
  // Blocking signals keeps clear() and setCurrentIndex() from reaching ComboBox1Change, which
  // would pick a horse and redraw. A selected value of -1 leaves no entry chosen.
  const QSignalBlocker block(ComboBox1);
  ComboBox1->clear();
  for (const std::string& name : names) ComboBox1->addItem(platform::gui::ToQString(name));
  ComboBox1->setCurrentIndex(selected);
}

void DisplayFrameWindow::BeginWait(const std::string& caption, const std::string& line) {
  // The wait period is held until EndWait resets it; emplace destroys any period still held before
  // making the new one.
  wait_.emplace(WaitF, this, caption, line);
}

void DisplayFrameWindow::EndWait() { wait_.reset(); }

void DisplayFrameWindow::ShowPage(const QImage& page) {
  Image1->setPixmap(QPixmap::fromImage(page));
  // The label is resized by hand because the scroll area does not resize its widget.
  Image1->resize(page.size());
}

TCrossDispF::TCrossDispF(platform::gui::AppSettings& settings, DisplaySource& source, std::filesystem::path markFolder,
                         MarkMessages& messages)
    : DisplayFrameWindow(48, 44, kPedigreeClientWidth, kPedigreeClientHeight),
      model_(CrossFrameKind::Pedigree, settings, source, *this, std::move(markFolder), messages) {
  setWindowTitle(platform::gui::ToQString(model_.FirstCaption()));
  // settings and source are captured by reference, so they must outlive the window. The dialog is
  // parented to this window and run modally.
  RunOptionDialog = [this, &settings, &source] {
    TCrossOptionF dialog(settings, model_.CrossTbl.get(), [&source](int id) { return source.GetNameById(id); }, this);
    dialog.exec();
  };
}

void TCrossDispF::FitPage(int width, int height) {
  if (width == kSixGenerationsWidth) {
    // The client fitted to the page exactly, without scroll bars, and held.
    if (isMaximized()) showNormal();
    FitToPage(width, height, platform::gui::PageFit::Whole);
  } else {
    // Nine generations: a maximised window comes back to its normal size
    // when the page grows; the window is free.
    if (isMaximized() && Image1->width() != width) showNormal();
    FitToPage(width, height, platform::gui::PageFit::Free);
  }
  Image1->resize(width, height);
  // The pedigree page always returns to its top left corner after a fit.
  ScrollBox1->horizontalScrollBar()->setValue(0);
  ScrollBox1->verticalScrollBar()->setValue(0);
}

TCrossTblDispF::TCrossTblDispF(platform::gui::AppSettings& settings, DisplaySource& source,
                               std::filesystem::path markFolder, MarkMessages& messages)
    : WidthFittedFrameWindow(49, 45, kCrossTableClientWidth, kCrossTableClientHeight),
      model_(CrossFrameKind::CrossTable, settings, source, *this, std::move(markFolder), messages) {
  setWindowTitle(platform::gui::ToQString(model_.FirstCaption()));
  RunOptionDialog = [this, &settings, &source] {
    TCrossTblOptionF dialog(settings, model_.CrossTbl.get(), [&source](int id) { return source.GetNameById(id); },
                            this);
    dialog.exec();
  };
}

WidthFittedFrameWindow::WidthFittedFrameWindow(int panelHeight, int buttonHeight, int clientWidth, int clientHeight,
                                               bool withHtml)
    : DisplayFrameWindow(panelHeight, buttonHeight, clientWidth, clientHeight, withHtml) {
  // The horizontal bar starts off because the width is fitted to the page.
  ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void WidthFittedFrameWindow::FitPage(int width, int height) {
  // The scroll position is saved before the fit, because resizing can clamp it; ShowPage restores
  // it once the new image is in place.
  keptHorizontal_ = ScrollBox1->horizontalScrollBar()->value();
  keptVertical_ = ScrollBox1->verticalScrollBar()->value();
  // The width that shows the whole page across with the vertical bar
  // beside it, held as the largest; the height stays free.
  Image1->resize(width, height);
  FitToPage(width, height, platform::gui::PageFit::Width);
  // Run after the fit, because the window's width may now equal its maximum width.
  ScrollBoxResize();
}

void WidthFittedFrameWindow::ShowPage(const QImage& page) {
  DisplayFrameWindow::ShowPage(page);
  // Restored only after the new pixmap is set, because the scroll ranges depend on the image's
  // size.
  ScrollBox1->horizontalScrollBar()->setValue(keptHorizontal_);
  ScrollBox1->verticalScrollBar()->setValue(keptVertical_);
}

void WidthFittedFrameWindow::ScrollBoxResize() {
  // A window at its maximum width shows the whole page across, so no horizontal bar is needed. Any
  // narrower width lets the bar appear as needed.
  ScrollBox1->setHorizontalScrollBarPolicy(width() == maximumWidth() ? Qt::ScrollBarAlwaysOff
                                                                     : Qt::ScrollBarAsNeeded);
}

}  // namespace views
