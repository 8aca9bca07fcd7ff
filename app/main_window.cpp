// The main window's controls, menus, tool bar, sheets and close.
#include "app/main_window.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QToolButton>
#include <chrono>
#include <span>

#include "app/dialogs.h"
#include "app/find_options.h"
#include "app/folder_notices.h"
#include "app/pictures.h"
#include "platform/gui/busy.h"
#include "platform/gui/fonts.h"
#include "platform/gui/message_box.h"
#include "platform/gui/owner_drawn_grid.h"
#include "platform/gui/qt_text.h"
#include "platform/gui/wait_window.h"
#include "platform/text.h"

namespace app {
namespace {

using platform::Sjis;
using platform::gui::MessageKind;
using platform::gui::OwnerDrawnGrid;
using platform::gui::ToQString;

const QString kCaption = QStringLiteral("検索 - Sorrelbrooke");
// Each message below is passed through Sjis before it is shown; "\r" breaks the line inside the
// message box.
const char* const kConfirmQuit = "Sorrelbrookeを終了します。\rよろしいですか？";
const char* const kSettingsNotSaved = "設定ファイル「VXDB.dat」を保存できませんでした。\r";
// Appended to the viewer's file name in StartViewer, so the message names the program that failed
// to start.
const char* const kCannotStart = "を起動できませんでした。";
const char* const kHelpPageMissing = "ヘルプページ「cross/cross.html」が見つかりません。";
const char* const kCannotOpen = "ヘルプページを開くプログラムを起動できませんでした。";

// Viewer programs and the help page beside the program.
const char* const kViewerFiles[3] = {"VXDoc1.exe", "VXDoc2.exe", "VXDoc3.exe"};
// Passed to viewers_.CloseStarted in FormClose as the time allowed for the viewers to close.
constexpr std::chrono::seconds kViewerCloseWait{3};

// Outer size 706 x 565 less a single border and the caption.
constexpr int kClientWidth = 700;
constexpr int kClientHeight = 536;
// Height of the strip that holds the tool buttons; the sheet stack is placed directly beneath it.
constexpr int kToolBarHeight = 38;

// Indexed by radio tag, which is also the button id in the slot's QButtonGroup. Tags 0–4 go in the
// first group, 5–8 in the second and 9–11 in the third. Half-width slots use only tags 0–4.
const QString kModeCaptions[12] = {
    QStringLiteral("を含む"),     QStringLiteral("と完全一致"), QStringLiteral("と前方一致"), QStringLiteral("と後方一致"),
    QStringLiteral("産駒"),       QStringLiteral("を含む"),     QStringLiteral("と完全一致"), QStringLiteral("と前方一致"),
    QStringLiteral("と後方一致"), QStringLiteral("厩舎"),       QStringLiteral("馬主"),       QStringLiteral("生産者"),
};

// A picture that reports presses at its own coordinates.
class SheetPictureLabel : public QLabel {
 public:
  // The callback must not be empty, because mousePressEvent calls it without checking.
  SheetPictureLabel(QWidget* parent, std::function<void(int, int)> pressed) : QLabel(parent), pressed_(std::move(pressed)) {}

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // The coordinates are truncated to whole pixels and are relative to the label. Because the
    // label stretches its pixmap, they match pixmap pixels only when the picture is already
    // kSheetWidth x kSheetHeight.
    pressed_(static_cast<int>(event->position().x()), static_cast<int>(event->position().y()));
  }

 private:
  std::function<void(int, int)> pressed_;
};

// A name box whose list is refilled just before it drops down.
class NameBox : public QComboBox {
 public:
  explicit NameBox(QWidget* parent) : QComboBox(parent) {}
  // Optional hook run before the list opens. BuildSearchGroup points it at NameComboBoxDropDown.
  std::function<void()> beforePopup;

 protected:
  void showPopup() override {
    if (beforePopup) beforePopup();
    QComboBox::showPopup();
  }
};

// The owner-drawn grid as the model sees it.
class GridAdapter : public GridView {
 public:
  // Holds only a reference to the grid. slots_ is a member of TMainF, so the adapters are
  // destroyed before the QMainWindow base deletes the child grids, and an adapter never outlives
  // its grid.
  explicit GridAdapter(OwnerDrawnGrid& grid) : grid_(grid) {}
  void SetColCount(int count) override { grid_.SetColCount(count); }
  void SetRowCount(int count) override { grid_.SetRowCount(count); }
  int ColWidth(int column) const override { return grid_.ColWidth(column); }
  void SetColWidth(int column, int width) override { grid_.SetColWidth(column, width); }
  const std::string& Cell(int column, int row) const override { return grid_.Cell(column, row); }
  void SetCell(int column, int row, const std::string& text) override { grid_.SetCell(column, row, text); }
  void SetRow(int row) override { grid_.SetRow(row); }
  void InvalidateCell(int column, int row) override { grid_.InvalidateCell(column, row); }
  void InvalidateRow(int row) override { grid_.InvalidateRow(row); }
  void InvalidateGrid() override { grid_.InvalidateGrid(); }

 private:
  OwnerDrawnGrid& grid_;
};

// The command buttons of each sheet, left to right.
struct CommandButtonSpec {
  const char* caption;
  // Run through TMainF::RunCommand on the MainCommands object the window holds.
  void (MainCommands::*command)();
};
// Sheet 0 uses kSearchButtons, sheet 1 kMatingButtons, sheet 2 kNewDataButtons and sheet 3
// kUserHorseButtons; BuildSheet makes the pairing.
const CommandButtonSpec kSearchButtons[] = {{"血統表", &MainCommands::DispCrossBtn1Click},
                                            {"クロス馬集計表", &MainCommands::DispCrossTblBtn1Click},
                                            {"評価", &MainCommands::DispEvalBtn1Click},
                                            {"ピックアップ", &MainCommands::AddPickUpBtn1Click}};
const CommandButtonSpec kMatingButtons[] = {{"血統表", &MainCommands::DispCrossBtn2Click},
                                            {"クロス馬集計表", &MainCommands::DispCrossTblBtn2Click},
                                            {"評価", &MainCommands::DispEvalBtn2Click}};
const CommandButtonSpec kNewDataButtons[] = {{"新規登録", &MainCommands::AddNewDataBtnClick}};
const CommandButtonSpec kUserHorseButtons[] = {{"血統表", &MainCommands::DispCrossBtn4Click},
                                               {"評価", &MainCommands::DispEvalBtn4Click},
                                               {"編集", &MainCommands::EditDataBtnClick},
                                               {"削除", &MainCommands::DelDataBtnClick}};

// The buttons in a row under the grids, disabled until the grids say so.
void AddCommandButtons(TMainF* window, QWidget* page, std::span<const CommandButtonSpec> specs,
                       std::vector<QPushButton*>& buttons) {
  // Each button is 130 wide and x advances by 140, leaving a 10-pixel gap. For four buttons the x
  // positions are 10, 150, 290 and 430, so the last one ends at 560.
  int x = 10;
  for (const CommandButtonSpec& spec : specs) {
    auto* button = new QPushButton(QString::fromUtf8(spec.caption), page);
    // y 430 sits just below every grid, since both layouts end at y 424 (186+238 and 158+266).
    button->setGeometry(x, 430, 130, 28);
    // Stays disabled until UpdateCommandButtons reads the model's CommandStates.
    button->setEnabled(false);
    const auto command = spec.command;
    // Going through RunCommand means the command is skipped while Commands is null, and the
    // buttons are refreshed after it runs either way.
    QObject::connect(button, &QPushButton::clicked, window, [window, command] { window->RunCommand(command); });
    buttons.push_back(button);
    x += 140;
  }
}

}  // namespace

// One per search slot. For half-width slots sex and ranges stay null, because BuildSearchGroup
// returns before creating them.
struct TMainF::SlotControls {
  NameBox* name = nullptr;
  QPushButton* newFind = nullptr;
  QPushButton* andFind = nullptr;
  std::vector<QRadioButton*> radios;
  std::array<QCheckBox*, 3> sex{};
  std::array<QLineEdit*, 4> ranges{};
  OwnerDrawnGrid* grid = nullptr;
  // The GridView that Grid(slot) hands to the model.
  std::unique_ptr<GridAdapter> adapter;
};

TMainF::TMainF(platform::gui::AppSettings& settings, HorseSource& horses, std::filesystem::path programFolder,
               QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      settings_(settings),
      programFolder_(std::move(programFolder)),
      model_(settings, horses, *this) {
  setWindowTitle(kCaption);
  setFont(platform::gui::WindowFont(9));
  // The slots must exist before BuildSheet indexes slots_, since sheets 0 to 3 fill slots 0 to 5.
  for (int slot = 0; slot < kSlotCount; ++slot) slots_.push_back(std::make_unique<SlotControls>());
  // The menus are built first so that menuBar()->sizeHint() below measures the real menu bar.
  BuildMenus();

  auto* central = new QWidget(this);
  auto* strip = new QWidget(central);
  strip->setGeometry(0, 0, kClientWidth, kToolBarHeight);
  BuildToolBar(strip);
  PageControl1 = new QStackedWidget(central);
  // Stack index equals sheet number, so SheetAt's result can be passed straight to
  // setCurrentIndex.
  for (int sheet = 0; sheet < 4; ++sheet) PageControl1->addWidget(BuildSheet(sheet));
  setCentralWidget(central);
  const int menuHeight = menuBar()->sizeHint().height();
  // The stack fills what is left below the menu and the tool strip. For example, with a 21-pixel
  // menu bar it is 536 − 21 − 38 = 477 high.
  PageControl1->setGeometry(0, kToolBarHeight, kClientWidth, kClientHeight - menuHeight - kToolBarHeight);
  setFixedSize(kClientWidth, kClientHeight);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    // Shifts the frame by the gap between its centre and the screen's available centre. pos() is
    // added because frameGeometry().center() already includes the current position.
    move(screen->availableGeometry().center() - frameGeometry().center() + pos());
  }
}

// Defaulted here, where SlotControls is a complete type, so the unique_ptrs in slots_ can delete
// it.
TMainF::~TMainF() = default;

void TMainF::BuildMenus() {
  // Connects each action to a TMainF member handler through a pointer-to-member captured by value.
  auto add = [this](QMenu* menu, const char* caption, void (TMainF::*handler)()) {
    QAction* action = menu->addAction(QString::fromUtf8(caption));
    connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    return action;
  };
  // The "&" marks the following letter as the menu's keyboard mnemonic.
  QMenu* file = menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
  add(file, "ﾋﾟｯｸｱｯﾌﾟﾘｽﾄを開く(&O)", &TMainF::OpenMItemClick);
  add(file, "ﾌﾟﾘﾝﾀの設定(&P)", &TMainF::PrinterSetupClick);
  file->addSeparator();
  add(file, "ｱﾌﾟﾘｹｰｼｮﾝの終了(&Q)", &TMainF::QuitMItemClick);
  QMenu* tools = menuBar()->addMenu(QStringLiteral("ﾂｰﾙ(&T)"));
  add(tools, "オプション設定(&O)", &TMainF::OptionMItemClick);
  add(tools, "アップデート(&U)", &TMainF::UpDateMItemClick);
  QMenu* help = menuBar()->addMenu(QStringLiteral("ﾍﾙﾌﾟ(&H)"));
  add(help, "Velder理論解説", &TMainF::Help1MItemClick);
  add(help, "クロス馬の認定方法(&C)", &TMainF::Help2MItemClick);
  add(help, "ドサージュ理論解説(&D)", &TMainF::Help3MItemClick);
  add(help, "サイアーライン(&S)", &TMainF::Help4MItemClick);
  add(help, "バージョン情報(&V)", &TMainF::AboutMItemClick);
}

void TMainF::BuildToolBar(QWidget* strip) {
  struct Tool {
    const char* caption;
    ToolIcon icon;
    void (TMainF::*handler)();
  };
  // Seven buttons, each 100 wide, fill x 0 to 700, exactly kClientWidth.
  const Tool tools[7] = {
      {"開く", ToolIcon::Open, &TMainF::OpenMItemClick},
      {"オプション", ToolIcon::Option, &TMainF::OptionMItemClick},
      {"アップデート", ToolIcon::Update, &TMainF::UpDateMItemClick},
      {"理論解説", ToolIcon::Book, &TMainF::Help1MItemClick},
      {"ドサージュ", ToolIcon::Dosage, &TMainF::Help3MItemClick},
      {"サイアーライン", ToolIcon::SireLine, &TMainF::Help4MItemClick},
      {"終了", ToolIcon::Quit, &TMainF::QuitMItemClick},
  };
  for (int i = 0; i < 7; ++i) {
    auto* button = new QToolButton(strip);
    button->setAutoRaise(true);  // flat
    button->setIcon(ToolButtonIcon(tools[i].icon));
    button->setIconSize(QSize(22, 22));
    button->setText(QString::fromUtf8(tools[i].caption));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // An 11-pixel font lets the caption fit beside the 22-pixel icon within a 100-pixel button.
    QFont small = button->font();
    small.setPixelSize(11);
    button->setFont(small);
    // A 2-pixel margin top and bottom gives buttons kToolBarHeight − 4 = 34 high.
    button->setGeometry(100 * i, 2, 100, kToolBarHeight - 4);
    // An entry with a null handler would get a button that does nothing when clicked.
    if (tools[i].handler != nullptr) {
      const auto handler = tools[i].handler;
      connect(button, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
    }
  }
}

QWidget* TMainF::BuildSheet(int sheet) {
  auto* page = new QWidget;
  const QSize size(kSheetWidth, kSheetHeight);
  // The picture spans the whole sheet. Every press on it goes to Image1MouseDown, which switches
  // sheets only where SheetAt reports one.
  auto* picture = new SheetPictureLabel(page, [this](int x, int y) { Image1MouseDown(x, y); });
  picture->setGeometry(0, 0, size.width(), size.height());
  picture->setPixmap(SheetPicture(sheet));
  picture->setScaledContents(true);
  // Only rows 1 and 2 are read. Sheets 0 and 3 have a single full-width group and no side titles.
  const QString caption[4][2] = {{}, {QStringLiteral("種牡馬"), QStringLiteral("繁殖牝馬")},
                                 {QStringLiteral("父馬"), QStringLiteral("母馬")}, {}};
  switch (sheet) {
    case 0:
    case 3: {
      // Slots map to sheets as follows: sheet 0 uses slot 0, sheet 1 slots 1 and 2, sheet 2 slots
      // 3 and 4, and sheet 3 slot 5.
      const int slot = sheet == 0 ? 0 : 5;
      BuildSearchGroup(page, slot, 10, 60, 680, true);
      BuildGrid(page, slot, QRect(10, 186, 680, 238));
      AddCommandButtons(this, page, sheet == 0 ? std::span<const CommandButtonSpec>(kSearchButtons)
                                         : std::span<const CommandButtonSpec>(kUserHorseButtons),
                        sheet == 0 ? searchCommands_ : userHorseCommands_);
      break;
    }
    default: {
      const int first = sheet == 1 ? 1 : 3;
      for (int side = 0; side < 2; ++side) {
        // The two halves are 335 wide at x 10 and 355, so they end at 345 and 690 with a 10-pixel
        // gap between them.
        const int left = side == 0 ? 10 : 355;
        auto* title = new QLabel(caption[sheet][side], page);
        title->setGeometry(left, 58, 200, 18);
        BuildSearchGroup(page, first + side, left, 76, 335, false);
        BuildGrid(page, first + side, QRect(left, 158, 335, 266));
      }
      AddCommandButtons(this, page, sheet == 1 ? std::span<const CommandButtonSpec>(kMatingButtons)
                                         : std::span<const CommandButtonSpec>(kNewDataButtons),
                        sheet == 1 ? matingCommands_ : newDataCommands_);
      break;
    }
  }
  return page;
}

void TMainF::BuildSearchGroup(QWidget* page, int slot, int left, int top, int width, bool full) {
  SlotControls& c = *slots_[static_cast<std::size_t>(slot)];
  c.name = new NameBox(page);
  c.name->setEditable(true);
  c.name->setInsertPolicy(QComboBox::NoInsert);  // Enter runs the find and adds nothing
  c.name->setMaxVisibleItems(20);
  // Caps the typed text at kMaxSearchText characters before the model ever receives it.
  c.name->lineEdit()->setMaxLength(static_cast<int>(kMaxSearchText));
  const int nameWidth = full ? 300 : 200;
  c.name->setGeometry(left, top, nameWidth, 24);
  c.newFind = new QPushButton(QStringLiteral("検索"), page);
  c.andFind = new QPushButton(QStringLiteral("絞り込み"), page);
  // For a full slot the name box spans x 10–310, the find button 316–372 and the narrowing button
  // 376–442.
  c.newFind->setGeometry(left + nameWidth + 6, top, 56, 24);
  c.andFind->setGeometry(left + nameWidth + 66, top, 66, 24);
  c.name->beforePopup = [this, slot] { NameComboBoxDropDown(slot); };
  // Pressing Enter in the name box does the same as the find button.
  connect(c.name->lineEdit(), &QLineEdit::returnPressed, this, [this, slot] { NewFindBtnClick(slot); });
  connect(c.newFind, &QPushButton::clicked, this, [this, slot] { NewFindBtnClick(slot); });
  connect(c.andFind, &QPushButton::clicked, this, [this, slot] { AndFindBtnClick(slot); });

  // The slot's radios sit in up to three groups but are one choice: the
  // match mode.
  auto* modes = new QButtonGroup(page);
  modes->setExclusive(true);
  // Tags are added in rising order, so c.radios[tag] is the radio for that tag. SyncControls
  // relies on this when it indexes c.radios by MatchMode, which must therefore be below 5 for half
  // slots and below 12 for full slots.
  auto addRadio = [&](QWidget* parent, int tag, int x, int y) {
    auto* radio = new QRadioButton(kModeCaptions[tag], parent);
    radio->setGeometry(x, y, 88, 18);
    modes->addButton(radio, tag);
    // toggled fires both for the radio turning on and for the one turning off. Filtering on "on"
    // gives one RBtnClick per change of choice.
    connect(radio, &QRadioButton::toggled, this, [this, slot, tag](bool on) {
      if (on) RBtnClick(slot, tag);
    });
    c.radios.push_back(radio);
  };
  // Half-width slots lay five radios out in rows of three. Tags 0–2 sit at x 8, 108 and 208 on y
  // 14; tags 3–4 sit at x 8 and 108 on y 31.
  if (!full) {
    auto* group = new QGroupBox(QStringLiteral("馬名"), page);
    group->setGeometry(left, top + 28, width, 50);
    for (int tag = 0; tag < 5; ++tag) addRadio(group, tag, 8 + (tag % 3) * 100, 14 + (tag / 3) * 17);
    return;
  }
  auto* names = new QGroupBox(QStringLiteral("馬名"), page);
  names->setGeometry(left, top + 28, 112, 98);
  // Five radios 16 pixels apart occupy y 16–80 inside the 98-pixel box.
  for (int tag = 0; tag < 5; ++tag) addRadio(names, tag, 8, 16 + 16 * tag);
  auto* broodmareSire = new QGroupBox(QStringLiteral("母の父"), page);
  broodmareSire->setGeometry(left + 118, top + 28, 112, 98);
  for (int tag = 5; tag < 9; ++tag) addRadio(broodmareSire, tag, 8, 16 + 16 * (tag - 5));
  auto* people = new QGroupBox(QStringLiteral("関係者"), page);
  people->setGeometry(left + 236, top + 28, 84, 98);
  for (int tag = 9; tag < 12; ++tag) addRadio(people, tag, 8, 16 + 16 * (tag - 9));

  auto* sexes = new QGroupBox(QStringLiteral("性別"), page);
  sexes->setGeometry(left + 326, top + 28, 84, 98);
  const QString sexCaptions[3] = {QStringLiteral("牡"), QStringLiteral("牝"), QStringLiteral("せん馬")};
  for (int i = 0; i < 3; ++i) {
    c.sex[static_cast<std::size_t>(i)] = new QCheckBox(sexCaptions[i], sexes);
    c.sex[static_cast<std::size_t>(i)]->setGeometry(8, 18 + 20 * i, 70, 18);
    // Read from the box's state whatever changed it: a click, the keyboard
    // or a screen reader's toggle.
    connect(c.sex[static_cast<std::size_t>(i)], &QCheckBox::toggled, this, [this, slot] { CheckBoxClick(slot); });
  }
  auto* ranges = new QGroupBox(QStringLiteral("範囲"), page);
  // Takes the rest of the row. For the 680-wide group that is 264 pixels.
  ranges->setGeometry(left + 416, top + 28, width - 416, 98);
  const QString rangeCaptions[2] = {QStringLiteral("生年"), QStringLiteral("勝ち上がり日")};
  for (int line = 0; line < 2; ++line) {
    auto* label = new QLabel(rangeCaptions[line], ranges);
    label->setGeometry(8, 20 + 36 * line, 80, 18);
    for (int end = 0; end < 2; ++end) {
      auto* edit = new QLineEdit(ranges);
      // This is only a hint to input methods. Any text can still be typed, and SetConditions
      // receives it as typed.
      edit->setInputMethodHints(Qt::ImhDigitsOnly);
      // Two edits per line, at x 8 and x 130, with the dash label at x 112 between them.
      edit->setGeometry(8 + 122 * end, 38 + 36 * line, 100, 20);
      // Every keystroke in a range box resends all of the slot's conditions, as the sex boxes do.
      connect(edit, &QLineEdit::textChanged, this, [this, slot] { CheckBoxClick(slot); });
      // Index 2*line+end: 0 and 1 are the first line's two ends, 2 and 3 the second line's.
      // CheckBoxClick reads them in that order.
      c.ranges[static_cast<std::size_t>(2 * line + end)] = edit;
    }
    auto* dash = new QLabel(QStringLiteral("～"), ranges);
    dash->setGeometry(112, 38 + 36 * line, 14, 20);
  }
}

void TMainF::BuildGrid(QWidget* page, int slot, QRect geometry) {
  SlotControls& c = *slots_[static_cast<std::size_t>(slot)];
  c.grid = new OwnerDrawnGrid(page);
  c.grid->setGeometry(geometry);
  // Records the slot on the widget as a dynamic property named "Tag".
  c.grid->setProperty("Tag", slot);
  c.adapter = std::make_unique<GridAdapter>(*c.grid);
  OwnerDrawnGrid* grid = c.grid;
  grid->onDrawCell = [this, slot](QPainter& painter, int column, int row, const QRect& rect) {
    DrawGridCell(slot, painter, column, row, rect);
  };
  // Passes the model only whether Ctrl is held, then refreshes the buttons because the selection
  // may have changed.
  grid->onSelectCell = [this, slot](int column, int row, Qt::KeyboardModifiers modifiers) {
    model_.SelectCell(slot, column, row, modifiers.testFlag(Qt::ControlModifier));
    UpdateCommandButtons();
  };
  grid->onMouseDown = [this, slot, grid](Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
    // Column and row start at −1 so they hold a defined value whatever MouseToCell writes.
    int column = -1;
    int row = -1;
    grid->MouseToCell(x, y, column, row);
    // The model is also told whether the grid is in the middle of resizing a column.
    model_.MouseDown(slot, button == Qt::LeftButton, column, row, grid->ResizingColumn());
  };
  grid->onMouseMove = [this, slot, grid](Qt::KeyboardModifiers, int x, int y) {
    // Moves are passed on only while the model's PressedColumn is other than −1.
    if (model_.PressedColumn == -1) return;
    int column = -1;
    int row = -1;
    grid->MouseToCell(x, y, column, row);
    model_.MouseMove(slot, column, row);
  };
  grid->onMouseUp = [this, slot](Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    model_.MouseUp(slot);
    UpdateCommandButtons();
  };
  // Scrolling repaints the whole grid rather than only the newly exposed cells.
  grid->onTopLeftChanged = [grid] { grid->InvalidateGrid(); };
}

void TMainF::DrawGridCell(int slot, QPainter& painter, int column, int row, const QRect& rect) {
  // The model decides the background, text colour, text and header look of every cell; this method
  // only paints them.
  const CellLook look = model_.DrawCell(slot, column, row);
  painter.fillRect(rect, look.background);
  painter.setPen(look.textColour);
  QFont font = painter.font();
  font.setPixelSize(12);
  painter.setFont(font);
  // The text is inset 2 pixels from the left and sits 2 pixels below the cell top.
  painter.drawText(QRect(rect.left() + 2, rect.top() + 4 - 2, rect.width() - 2, rect.height()),
                   Qt::AlignLeft | Qt::AlignTop, ToQString(look.text));
  if (look.header) {
    // One-pixel bevel: pressed (light bottom and right) or raised.
    const QColor topLeft = look.pressed ? Qt::black : Qt::white;
    const QColor bottomRight = look.pressed ? Qt::white : Qt::black;
    painter.setPen(topLeft);
    painter.drawLine(rect.left(), rect.top(), rect.right(), rect.top());
    painter.drawLine(rect.left(), rect.top(), rect.left(), rect.bottom());
    painter.setPen(bottomRight);
    painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    painter.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
  }
  // Runs for every drawn cell in column 0, so each repaint re-reads model_.Commands() once per
  // visible row and keeps the buttons in step with the grids.
  if (column == 0) UpdateCommandButtons();
}

// The four flags each switch one sheet's whole button row on or off.
void TMainF::UpdateCommandButtons() {
  const CommandStates states = model_.Commands();
  for (QPushButton* b : searchCommands_) b->setEnabled(states.searchSheet);
  for (QPushButton* b : matingCommands_) b->setEnabled(states.matingSheet);
  for (QPushButton* b : newDataCommands_) b->setEnabled(states.newDataSheet);
  for (QPushButton* b : userHorseCommands_) b->setEnabled(states.userHorseSheet);
}

// at() throws std::out_of_range for a slot outside slots_.
GridView& TMainF::Grid(int slot) { return *slots_.at(static_cast<std::size_t>(slot))->adapter; }

void TMainF::BeginWait(const std::string& caption, const std::string& line) {
  // Without a wait window, pending events are still processed so the window can repaint during
  // long work.
  if (WaitF != nullptr) {
    WaitF->Begin(caption, line);
  } else {
    platform::gui::ProcessPendingEvents();
  }
}

void TMainF::EndWait() {
  if (WaitF != nullptr) WaitF->hide();
}

void TMainF::BeginBusy() { platform::gui::SetBusyCursor(this, true); }

void TMainF::EndBusy() { platform::gui::SetBusyCursor(this, false); }

void TMainF::ProcessPendingEvents() { platform::gui::ProcessPendingEvents(); }

// Commands may be null, in which case only the button states are refreshed.
void TMainF::RunCommand(void (MainCommands::*command)()) {
  if (Commands != nullptr) (Commands->*command)();
  UpdateCommandButtons();
}

int TMainF::CurrentSheet() const { return PageControl1->currentIndex(); }

OwnerDrawnGrid* TMainF::StringGrid(int slot) const { return slots_.at(static_cast<std::size_t>(slot))->grid; }

QComboBox* TMainF::NameComboBox(int slot) const { return slots_.at(static_cast<std::size_t>(slot))->name; }

void TMainF::Image1MouseDown(int x, int y) {
  const int sheet = SheetAt(x, y);
  // A negative result means the press was not on a sheet selector, and the current sheet stays.
  if (sheet >= 0) PageControl1->setCurrentIndex(sheet);
}

void TMainF::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Qt calls showEvent on every show; FormShow returns at once after the first.
  FormShow();
}

// The order matters. Slots are reset and startup values set, then the settings file overrides
// them. The controls then mirror the model, and folder notices appear only after the window is up.
void TMainF::FormShow() {
  if (shownOnce_) return;
  shownOnce_ = true;
  model_.ResetSlots();
  settings_.SetStartupValues();
  const platform::gui::SettingsLoad load = platform::gui::LoadSettingsFile(settings_, programFolder_);
  SyncControls();
  model_.RefreshAllGrids();
  UpdateCommandButtons();
  for (const std::string& notice : FolderNotices(load, programFolder_)) {
    platform::gui::ShowMessage(this, MessageKind::Warning, notice);
  }
}

// Puts the controls in the slots' start state without running their handlers.
void TMainF::SyncControls() {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    SlotControls& c = *slots_[static_cast<std::size_t>(slot)];
    const SearchSlot& s = model_.Slots[static_cast<std::size_t>(slot)];
    for (QRadioButton* radio : c.radios) {
      const QSignalBlocker block(radio);
      // Exactly one radio ends up checked. The signal blockers stop RBtnClick and CheckBoxClick
      // from writing the same values back into the model.
      radio->setChecked(radio == c.radios[static_cast<std::size_t>(s.MatchMode)]);
    }
    for (int i = 0; i < 3; ++i) {
      if (QCheckBox* box = c.sex[static_cast<std::size_t>(i)]) {
        const QSignalBlocker block(box);
        // Bit i of SexMask drives box i; for example, mask 5 checks boxes 0 and 2. Half slots have
        // null boxes and are skipped.
        box->setChecked((s.SexMask >> i) & 1);
      }
    }
  }
}

void TMainF::NewFindBtnClick(int slot) {
  // Searches with whatever text is in the edit line, typed or picked from the list.
  model_.NewFind(slot, platform::gui::FromQString(NameComboBox(slot)->currentText()));
  UpdateCommandButtons();
}

void TMainF::AndFindBtnClick(int slot) {
  model_.AndFind(slot, platform::gui::FromQString(NameComboBox(slot)->currentText()));
  UpdateCommandButtons();
}

// clear() would also wipe the edit text, so the typed text is saved first and restored. Every
// slot's list is rebuilt from the one shared SearchHistory.
void TMainF::NameComboBoxDropDown(int slot) {
  QComboBox* box = NameComboBox(slot);
  const QString typed = box->currentText();
  // Blocks the box's signals while its list is refilled.
  const QSignalBlocker block(box);
  box->clear();
  for (const auto& item : settings_.SearchHistory) box->addItem(ToQString(item.text));
  box->setEditText(typed);
}

void TMainF::RBtnClick(int slot, int tag) { model_.SetMatchMode(slot, tag); }

void TMainF::CheckBoxClick(int slot) {
  SlotControls& c = *slots_[static_cast<std::size_t>(slot)];
  // Half-width slots have no sex or range boxes, so there is nothing to send.
  if (c.sex[0] == nullptr) return;
  auto text = [&](int i) { return platform::gui::FromQString(c.ranges[static_cast<std::size_t>(i)]->text()); };
  model_.SetConditions(slot, c.sex[0]->isChecked(), c.sex[1]->isChecked(), c.sex[2]->isChecked(), text(0), text(1),
                       text(2), text(3));
}

void TMainF::OptionMItemClick() {
  // Without the options window the grids are still refilled below.
  if (FindOptionF != nullptr) FindOptionF->exec();
  // Whatever the button, the grids are refilled unsorted in the order now in force.
  for (auto& slot : model_.Slots) slot.SortState = 0;
  model_.RefreshAllGrids();
  UpdateCommandButtons();
}

void TMainF::AboutMItemClick() {
  if (AboutF != nullptr) AboutF->exec();
}

void TMainF::UpDateMItemClick() {
  if (UpDateF != nullptr) UpDateF->exec();
}

void TMainF::StartViewer(const char* fileName) {
  std::error_code error;
  // If the working folder cannot be read, error is set and an empty path is passed to Start.
  const auto cwd = std::filesystem::current_path(error);
  if (!viewers_.Start(programFolder_ / fileName, cwd)) {
    platform::gui::ShowMessage(this, MessageKind::Warning, std::string(fileName) + Sjis(kCannotStart));
  }
}

// Help1 starts the first viewer, Help3 the second and Help4 the third. Help2 opens the HTML page
// instead.
void TMainF::Help1MItemClick() { StartViewer(kViewerFiles[0]); }
void TMainF::Help3MItemClick() { StartViewer(kViewerFiles[1]); }
void TMainF::Help4MItemClick() { StartViewer(kViewerFiles[2]); }

void TMainF::Help2MItemClick() {
  // The page must exist beside the program. A missing file and a failed launch each get their own
  // message.
  const auto page = programFolder_ / "cross" / "cross.html";
  if (!std::filesystem::exists(page)) {
    platform::gui::ShowMessage(this, MessageKind::Warning, Sjis(kHelpPageMissing));
  } else if (!platform::gui::OpenWithDefaultProgram(page.string())) {
    platform::gui::ShowMessage(this, MessageKind::Warning, Sjis(kCannotOpen));
  }
}

void TMainF::closeEvent(QCloseEvent* event) {
  // Once closing_ is set, FormClose has already run. Any later close event, such as one raised
  // during EndProgram, goes straight through without asking again.
  if (closing_) return QMainWindow::closeEvent(event);
  // While busy, DeferCloseWhileBusy may keep the callback and call close() later. This event is
  // refused and the whole check repeats then.
  if (DeferCloseWhileBusy && DeferCloseWhileBusy([this] { close(); })) {
    event->ignore();
    return;
  }
  if (!FormCloseQuery()) {
    event->ignore();
    return;
  }
  // Set before FormClose so a close raised from inside it is not asked again.
  closing_ = true;
  event->accept();
  FormClose();
}

bool TMainF::FormCloseQuery() {
  // Any answer other than Yes, including dismissing the box, keeps the window open.
  return platform::gui::ShowMessage(this, MessageKind::Question, Sjis(kConfirmQuit),
                                    platform::gui::MessageButtons::YesCancel) == platform::gui::MessageAnswer::Yes;
}

void TMainF::FormClose() {
  std::string error;
  // Settings are saved before the histories are cleared below, so the file still receives them.
  if (!platform::gui::SaveSettingsFile(settings_, programFolder_, error)) {
    // A read-only program folder must not keep the program from ending.
    platform::gui::ShowMessage(this, MessageKind::Error, Sjis(kSettingsNotSaved) + error);
  }
  // After saving, the search and horse histories and every slot's results and selection are
  // emptied.
  settings_.SearchHistory.clear();
  for (auto& history : settings_.HorseHistory) history.clear();
  for (auto& slot : model_.Slots) {
    slot.Results.clear();
    slot.Selection.clear();
  }
  // ReleaseRules and EndProgram are both optional hooks; EndProgram runs last, after the viewers
  // have been asked to close.
  if (ReleaseRules) ReleaseRules();
  // Only the viewers this run started are asked to close, each given a
  // few seconds; a viewer that does not answer cannot hold the end up.
  viewers_.CloseStarted(kViewerCloseWait);
  if (EndProgram) EndProgram();
}

}  // namespace app
