// The pick-up list window's controls and its own dialogs (see
// pick_up_window.h).
#include "views/pickup/pick_up_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/gui/folders.h"
#include "platform/gui/fonts.h"
#include "platform/gui/list_box.h"
#include "platform/gui/message_box.h"
#include "platform/gui/qt_text.h"
#include "platform/gui/window_fit.h"
#include "platform/gui/window_placement.h"
#include "views/frame/tool_pictures.h"
#include "views/options/option_dialogs.h"

namespace views {
namespace {

constexpr int kPanelHeight = 48;
constexpr int kToolButtonHeight = 44;
constexpr int kToolButtonWidth = 90;
constexpr int kListPanelWidth = 170;
// The first size: the list panel beside the page's width with its
// vertical bar (fitted when the window first opens), and about two thirds
// of the page's height.
constexpr int kClientWidth = kListPanelWidth + kPickUpPageWidth + 24;
constexpr int kClientHeight = kPanelHeight + 700;

// Both file dialogs: the default extension ".spl" and the filter
// "SPL ﾌｧｲﾙ (*.spl)".
constexpr const char* kSplFilter = "SPL ﾌｧｲﾙ (*.spl)";
constexpr const char* kSplSuffix = "spl";

// Open mode accepts only an existing file, save mode any name. The dialog is parented to the
// window, so Qt deletes it with the window.
QFileDialog* MakeFileDialog(QWidget* parent, QFileDialog::AcceptMode mode) {
  auto* dialog = new QFileDialog(parent);
  dialog->setAcceptMode(mode);
  dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog->setNameFilter(QString::fromUtf8(kSplFilter));
  dialog->setDefaultSuffix(QString::fromUtf8(kSplSuffix));
  const std::filesystem::path& documents = platform::gui::DocumentsFolder();
  // An empty documents folder leaves the dialog in Qt's default directory.
  if (!documents.empty()) dialog->setDirectory(platform::gui::FileName(documents));
  return dialog;
}

// The chosen file as a native path (the bytes the file system names it by).
std::optional<std::filesystem::path> Choose(QFileDialog& dialog) {
  // A cancelled dialog, or one that returns no file, gives no path. Otherwise only the first
  // selected file is used.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return platform::gui::FilePath(dialog.selectedFiles().first());
}

QPushButton* PanelButton(const char* caption, QWidget* parent) {
  return new QPushButton(QString::fromUtf8(caption), parent);
}

}  // namespace

// The window's own dialogs and message boxes, each run modally over it.
class TPickUpF::OwnDialogs final : public PickUpDialogs {
 public:
  // Holds references only, so it must not outlive the window or the settings. The model uses it
  // when the constructor is given no dialogs.
  OwnDialogs(TPickUpF& window, platform::gui::AppSettings& settings) : window_(window), settings_(settings) {}

  std::optional<std::filesystem::path> ChooseOpenPath() override { return Choose(window_.OpenDialog3()); }
  std::optional<std::filesystem::path> ChooseSavePath() override { return Choose(window_.SaveDialog1()); }
  void RunTitleDialog(std::string& title) override {
    TPickUpTitleF dialog(title, &window_);
    dialog.exec();
  }
  void RunOptionDialog() override {
    TPickUpOptionF dialog(settings_, &window_);
    dialog.exec();
  }
  // The one ask dialog is reused: its line is replaced before each modal run.
  void ShowNotice(const std::string& line) override {
    window_.PickUpAskF().SetLine(line);
    window_.PickUpAskF().exec();
  }
  void ShowMessage(const std::string& text) override {
    platform::gui::ShowMessage(&window_, platform::gui::MessageKind::Plain, text);
  }
  // Preview and Print are hooks the window may leave unset; then the button does nothing.
  void Preview() override {
    if (window_.PrintPreview) window_.PrintPreview();
  }
  void Print() override {
    if (window_.Print) window_.Print();
  }

 private:
  TPickUpF& window_;
  platform::gui::AppSettings& settings_;
};

// The initializer list hands model_ the object behind ownDialogs_, so ownDialogs_ must be declared
// before model_. It is always built, even when a caller passes its own dialogs.
TPickUpF::TPickUpF(platform::gui::AppSettings& settings, PickUpSources& sources, PickUpDialogs* dialogs,
                   QWidget* parent)
    : QWidget(parent, Qt::Window),
      ownDialogs_(std::make_unique<OwnDialogs>(*this, settings)),
      model_(settings, sources, *this, dialogs != nullptr ? *dialogs : *ownDialogs_) {
  setWindowTitle(QString::fromUtf8(kPickUpCaption));
  setFont(platform::gui::WindowFont(9));

  auto* toolBar = new QWidget(this);
  toolBar->setFixedHeight(kPanelHeight);
  BuildToolBar(toolBar);

  ScrollBox1 = new QScrollArea(this);
  // Not resizable, so the label keeps the page's size and the scroll bars cover the whole page.
  ScrollBox1->setWidgetResizable(false);
  ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Image1 = new QLabel;
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The blank page's logical size, shown until the first page image arrives.
  Image1->resize(kPickUpPageWidth, kPickUpPageHeight);
  ScrollBox1->setWidget(Image1);

  auto* body = new QHBoxLayout;
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(0);
  body->addWidget(BuildListPanel());
  body->addWidget(ScrollBox1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(toolBar);
  layout->addLayout(body, 1);

  // Both file dialogs and the ask dialog are built once here and reused by OwnDialogs for every
  // later request.
  openDialog_ = MakeFileDialog(this, QFileDialog::AcceptOpen);
  saveDialog_ = MakeFileDialog(this, QFileDialog::AcceptSave);
  askDialog_ = new TPickUpAskF(this);
  resize(kClientWidth, kClientHeight);
  // This must follow BuildListPanel, since it touches the list panel's buttons. It starts them
  // from a default-constructed button state until the model reports one.
  EnableButtons({});
}

TPickUpF::~TPickUpF() = default;

// The six tool buttons are placed by fixed geometry, 90 pixels apart from x = 10, so the last one
// spans 460 to 550. Each is centred in the 48-pixel strip at y = (48 − 44) / 2 = 2.
void TPickUpF::BuildToolBar(QWidget* panel) {
  struct Tool {
    QToolButton** control;
    const char* caption;
    FrameTool picture;
    void (PickUpListModel::*handler)();
  };
  const Tool tools[] = {
      {&OpenBtn, "開く", FrameTool::Open, &PickUpListModel::OpenBtnClick},
      {&SaveBtn, "保存", FrameTool::Save, &PickUpListModel::SaveBtnClick},
      {&PrintBtn, "印刷", FrameTool::Print, &PickUpListModel::PrintBtnClick},
      {&PrintPreveiwBtn, "プレビュー", FrameTool::Preview, &PickUpListModel::PrintPreveiwBtnClick},
      {&OptionBtn, "オプション", FrameTool::Option, &PickUpListModel::OptionBtnClick},
      {&QuitBtn, "閉じる", FrameTool::Close, &PickUpListModel::QuitBtnClick},
  };
  int x = 10;
  for (const Tool& tool : tools) {
    auto* button = new QToolButton(panel);
    button->setAutoRaise(true);  // flat
    button->setIcon(FrameToolIcon(tool.picture));
    button->setIconSize(QSize(24, 24));
    button->setText(QString::fromUtf8(tool.caption));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setGeometry(x, (kPanelHeight - kToolButtonHeight) / 2, kToolButtonWidth, kToolButtonHeight);
    // The pointer to member is copied into the lambda, because tool lives only for this loop. Each
    // click calls that handler on model_.
    const auto handler = tool.handler;
    connect(button, &QToolButton::clicked, this, [this, handler] { (model_.*handler)(); });
    *tool.control = button;
    x += kToolButtonWidth;
  }
}

QWidget* TPickUpF::BuildListPanel() {
  auto* panel = new QWidget(this);
  panel->setFixedWidth(kListPanelWidth);
  PickUpListBox = new platform::gui::ListBox(panel);
  // Each selection change goes to the model. ShowLines and SelectLine block this signal, so only
  // the user's own clicks reach it.
  connect(PickUpListBox, &QListWidget::currentRowChanged, this, [this](int row) { model_.PickUpListBoxClick(row); });

  UpBtn = PanelButton("▲", panel);
  DownBtn = PanelButton("▼", panel);
  DeleteBtn = PanelButton("×", panel);
  PrvPageBtn = PanelButton("戻る", panel);
  NextPageBtn = PanelButton("次へ", panel);
  ChangeTitleBtn = PanelButton("タイトル変更", panel);
  PageLabel = new QLabel(panel);
  PageLabel->setAlignment(Qt::AlignCenter);
  connect(UpBtn, &QPushButton::clicked, this, [this] { model_.UpBtnClick(); });
  connect(DownBtn, &QPushButton::clicked, this, [this] { model_.DownBtnClick(); });
  connect(DeleteBtn, &QPushButton::clicked, this, [this] { model_.DeleteBtnClick(); });
  connect(PrvPageBtn, &QPushButton::clicked, this, [this] { model_.PrvPageBtnClick(); });
  connect(NextPageBtn, &QPushButton::clicked, this, [this] { model_.NextPageBtnClick(); });
  connect(ChangeTitleBtn, &QPushButton::clicked, this, [this] { model_.ChangeTitleBtnClick(); });

  auto* order = new QHBoxLayout;
  order->addWidget(UpBtn);
  order->addWidget(DownBtn);
  order->addWidget(DeleteBtn);
  auto* paging = new QHBoxLayout;
  paging->addWidget(PrvPageBtn);
  paging->addWidget(PageLabel, 1);
  paging->addWidget(NextPageBtn);
  auto* layout = new QVBoxLayout(panel);
  layout->addWidget(new QLabel(QString::fromUtf8("リスト一覧"), panel));
  layout->addWidget(PickUpListBox, 1);
  layout->addLayout(order);
  layout->addSpacing(8);
  layout->addWidget(new QLabel(QString::fromUtf8("表示ページ"), panel));
  layout->addLayout(paging);
  layout->addSpacing(8);
  layout->addWidget(ChangeTitleBtn);
  return panel;
}

void TPickUpF::ShowWindow() {
  // An already visible window is only raised; it is neither refitted nor moved.
  if (!isVisible()) {
    // Only the first opening fits the window to the page width, with the list panel and tool bar
    // added around it.
    if (!opened_) {
      // The page across at the display scale in use; later openings keep
      // the size the user left.
      platform::gui::FitWindow(*this,
                               platform::gui::FrameAround(*ScrollBox1, {kPickUpPageWidth, kPickUpPageHeight},
                                                          {kListPanelWidth, kPanelHeight}),
                               platform::gui::PageFit::Across);
      opened_ = true;
    } else {
      // A reopened window keeps its last size and is only pulled back inside the screen.
      platform::gui::KeepWithinScreen(*this);
    }
  }
  platform::gui::BringToFront(*this);
}

void TPickUpF::BeginWait(const std::string& caption, const std::string& line) {
  // The scroll positions are saved before the wait window appears, so EndWait can put the page
  // back where the user left it after the model redraws it.
  keptHorizontal_ = ScrollBox1->horizontalScrollBar()->value();
  keptVertical_ = ScrollBox1->verticalScrollBar()->value();
  wait_.emplace(WaitF, this, caption, line);
}

void TPickUpF::EndWait() {
  ScrollBox1->horizontalScrollBar()->setValue(keptHorizontal_);
  ScrollBox1->verticalScrollBar()->setValue(keptVertical_);
  // The wait window is destroyed only after the scroll positions are restored.
  wait_.reset();
}

void TPickUpF::ShowLines(const std::vector<std::string>& lines, int selected) {
  const QSignalBlocker block(PickUpListBox);
  // With an unchanged count, each item's text is replaced in place. For example, after a rename in
  // a three-line list, the rows keep their identity. Any other count clears and refills the list.
  if (PickUpListBox->count() == static_cast<int>(lines.size())) {
    // In place, so the selection stays where it is.
    for (int i = 0; i < PickUpListBox->count(); ++i) {
      PickUpListBox->item(i)->setText(platform::gui::ToQString(lines[static_cast<std::size_t>(i)]));
    }
  } else {
    PickUpListBox->clear();
    for (const std::string& line : lines) PickUpListBox->addItem(platform::gui::ToQString(line));
  }
  // A selected value of -1 leaves no current row.
  PickUpListBox->setCurrentRow(selected);
}

void TPickUpF::SelectLine(int selected) {
  const QSignalBlocker block(PickUpListBox);
  PickUpListBox->setCurrentRow(selected);
}

void TPickUpF::ShowPageLabel(const std::string& text) { PageLabel->setText(platform::gui::ToQString(text)); }

void TPickUpF::ShowPage(const QImage& page) {
  Image1->setPixmap(QPixmap::fromImage(page));
  // The label follows the image's size, so the scroll range matches the page as drawn. A page
  // drawn at another scale gets its own range.
  Image1->resize(page.size());
}

void TPickUpF::EnableButtons(const PickUpButtons& buttons) {
  // Each flag of the model's button state maps one to one onto a panel button. The tool bar
  // buttons stay enabled throughout.
  NextPageBtn->setEnabled(buttons.next);
  PrvPageBtn->setEnabled(buttons.prev);
  DeleteBtn->setEnabled(buttons.remove);
  UpBtn->setEnabled(buttons.up);
  DownBtn->setEnabled(buttons.down);
}

}  // namespace views
