// The user-horse dialogs' controls and their wiring to the logic.
#include "app/user_horse_dialogs.h"

#include <QButtonGroup>
#include <QEventLoop>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QTableWidget>
#include <array>
#include <iterator>

#include "platform/gui/qt_text.h"

namespace app {
namespace {

using platform::gui::FromQString;
using platform::gui::MessageText;
using platform::gui::ToQString;

const QString kRetryCaption = QStringLiteral("やり直す");
const QString kNameLabel = QStringLiteral("馬名入力 （必須）");
const QString kYearLabel = QStringLiteral("生年入力");
const QString kSexLabel = QStringLiteral("性別入力　（必須）");
const QString kTrainerLabel = QStringLiteral("厩舎名入力");
const QString kAffiliationLabel = QStringLiteral("所属選択");
const QString kOwnerLabel = QStringLiteral("馬主名入力");
const QString kBreederLabel = QStringLiteral("生産者名入力");
const QString kCommentLabel = QStringLiteral("コメント入力");
// The caption order gives each choice its index, 0 to 2; CheckedIndex returns that index, and the
// model's Sex and Affiliation hold the same values.
const QString kSexCaptions[3] = {QStringLiteral("牡"), QStringLiteral("牝"), QStringLiteral("せん馬")};
const QString kAffiliationCaptions[3] = {QStringLiteral("関東"), QStringLiteral("関西"), QStringLiteral("指定なし")};
const QString kDeleteCaption = QStringLiteral("登録馬削除 - Sorrelbrooke");
const QString kDeleteButton = QStringLiteral("削除する");
const QString kChildColumns[5] = {QStringLiteral("馬名"), QStringLiteral("生年"), QStringLiteral("性"),
                                  QStringLiteral("父馬"), QStringLiteral("母馬")};
// Pixel widths of the grid's five columns. Together they make 134+46+31+135+135 = 481, which
// leaves room for the always-on vertical scroll bar inside the 502-pixel grid.
constexpr int kChildColumnWidths[5] = {134, 46, 31, 135, 135};
constexpr int kButtonHeight = 28;

void CentreOnScreen(QWidget* window) {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    // The frame geometry includes the title bar, so the move is found from the gap between centres
    // plus pos(). Example: a screen centre of (960,540), a frame centre of (300,200) and pos
    // (100,80) give a new position of (760,420). Without a primary screen the window stays where
    // it is.
    window->move(screen->availableGeometry().center() - window->frameGeometry().center() + window->pos());
  }
}

// The confirmations' labels show what was typed or stored: plain text, so
// "<b>" or "&amp;" in a name reads as typed.
QLabel* AddLabel(QWidget* parent, const QString& text, int x, int y, int width = 200) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  label->setGeometry(x, y, width, 16);
  return label;
}

QLineEdit* AddEdit(QWidget* parent, int x, int y, int width) {
  auto* edit = new QLineEdit(parent);
  edit->setGeometry(x, y, width, 22);
  return edit;
}

// A read-only memo without a border, for texts the dialog only shows.
QPlainTextEdit* AddShownMemo(QWidget* parent, QRect geometry) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setGeometry(geometry);
  memo->setReadOnly(true);
  memo->setFrameShape(QFrame::NoFrame);
  memo->setFocusPolicy(Qt::NoFocus);
  QPalette palette = memo->palette();
  // The memo's base takes the parent's window colour, so the shown text appears to sit on the
  // dialog itself.
  palette.setColor(QPalette::Base, parent->palette().color(QPalette::Window));
  memo->setPalette(palette);
  return memo;
}

// A row of radio buttons in a panel, one choice; the first is checked.
void AddRadioPanel(QWidget* parent, QRect geometry, const QString (&captions)[3], QRadioButton* (&radios)[3],
                   const int (&offsets)[3]) {
  auto* panel = new QFrame(parent);
  panel->setGeometry(geometry);
  // The group belongs to the panel and gives each button the id of its index, so the three buttons
  // in a row act as one choice.
  auto* group = new QButtonGroup(panel);
  for (int i = 0; i < 3; ++i) {
    radios[i] = new QRadioButton(captions[i], panel);
    radios[i]->setGeometry(offsets[i], 2, 70, 20);
    group->addButton(radios[i], i);
  }
  // With one button always checked, CheckedIndex returns -1 only if code unchecks every button.
  radios[0]->setChecked(true);
}

int CheckedIndex(QRadioButton* const (&radios)[3]) {
  for (int i = 0; i < 3; ++i) {
    if (radios[i]->isChecked()) return i;
  }
  // A result of -1 makes OkEnabled false, because it asks for 0 <= Sex < 3.
  return -1;
}

}  // namespace

TNewDataF::TNewDataF(UserHorseDatabase& db, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), model_(db) {
  setFixedSize(431, 284);
  AddLabel(this, kNameLabel, 8, 6);
  NameEdit1 = AddEdit(this, 8, 24, 201);
  AddLabel(this, kYearLabel, 224, 6, 60);
  SeinenEdit4 = AddEdit(this, 224, 24, 49);
  // This is only a hint to the input method. The edit still accepts any text, and the model later
  // checks its width against the column.
  SeinenEdit4->setInputMethodHints(Qt::ImhDigitsOnly);
  AddLabel(this, kSexLabel, 288, 6, 137);
  AddRadioPanel(this, QRect(288, 23, 137, 24), kSexCaptions, SeiRBtn, {4, 44, 84});
  AddLabel(this, kTrainerLabel, 8, 62);
  NameEdit2 = AddEdit(this, 8, 80, 201);
  AddLabel(this, kAffiliationLabel, 224, 62);
  AddRadioPanel(this, QRect(224, 79, 201, 24), kAffiliationCaptions, SyozokuRBtn, {4, 64, 124});
  AddLabel(this, kOwnerLabel, 8, 118);
  NameEdit3 = AddEdit(this, 8, 136, 201);
  AddLabel(this, kBreederLabel, 224, 118);
  NameEdit4 = AddEdit(this, 224, 136, 201);
  AddLabel(this, kCommentLabel, 8, 166);
  CommentMemo = new QPlainTextEdit(this);
  CommentMemo->setGeometry(8, 184, 417, 49);
  CommentMemo->setTabChangesFocus(true);
  OKBtn = new QPushButton(this);
  OKBtn->setGeometry(16, 248, 193, kButtonHeight);
  // OK starts disabled. FormShow calls NameEdit1Change, which enables it once a name that is more
  // than blanks and a valid sex are present.
  OKBtn->setEnabled(false);
  CancelBtn = new QPushButton(kRetryCaption, this);
  CancelBtn->setGeometry(224, 248, 193, kButtonHeight);
  // Only the first radio of each panel is in the chain. Within a panel, the arrow keys move
  // between the choices.
  QWidget* order[] = {NameEdit1, SeinenEdit4, SeiRBtn[0], NameEdit2, SyozokuRBtn[0],
                      NameEdit3, NameEdit4,   CommentMemo, OKBtn,     CancelBtn};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  const std::pair<QLineEdit*, EntryField> edits[] = {{NameEdit1, NameEntry},    {SeinenEdit4, BirthYearEntry},
                                                     {NameEdit2, TrainerEntry}, {NameEdit3, OwnerEntry},
                                                     {NameEdit4, BreederEntry}};
  for (const auto& [edit, field] : edits) {
    // Every change copies the edit's text into the model. Only the name field also reruns the
    // enabling rule, since the other fields do not affect it.
    connect(edit, &QLineEdit::textChanged, this, [this, field](const QString& text) {
      TakeText(field, text);
      if (field == NameEntry) NameEdit1Change();
    });
  }
  connect(CommentMemo, &QPlainTextEdit::textChanged, this,
          [this] { TakeText(CommentEntry, CommentMemo->toPlainText()); });
  for (int i = 0; i < 3; ++i) {
    // A change of choice toggles two buttons, so the rule runs twice. Each run reads Sex back from
    // the radios, so the model follows what is checked.
    connect(SeiRBtn[i], &QRadioButton::toggled, this, [this] { NameEdit1Change(); });
    connect(SyozokuRBtn[i], &QRadioButton::toggled, this,
            [this] { model_.Affiliation = CheckedIndex(SyozokuRBtn); });
  }
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
}

void TNewDataF::RunModal() {
  setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  // The loop ends only on finished, which comes from accept, reject or done. A hide() while the
  // confirmation runs, and the later show(), leave it running.
  connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
  show();
  loop.exec(QEventLoop::DialogExec);
}

void TNewDataF::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for example when the window is restored.
  // Only shows that the program itself makes run FormShow, and that includes ShowAgain after a
  // declined confirmation.
  if (!event->spontaneous()) FormShow();
}

// The first showing puts the caller's values into the controls; every
// showing runs the enabling rule, so a change opens with OK usable.
void TNewDataF::FormShow() {
  // After the first showing, a show that follows a declined confirmation keeps what the user typed
  // instead of reloading the caller's values.
  if (!shownOnce_) {
    shownOnce_ = true;
    setWindowTitle(ToQString(model_.Caption));
    OKBtn->setText(ToQString(model_.OkCaption));
    // Setting the edits runs their handlers, which read the radios back
    // into the model: take the caller's values first.
    const std::array<std::string, kEntryFieldCount> texts = model_.Texts;
    const int sex = model_.Sex;
    const int affiliation = model_.Affiliation;
    NameEdit1->setText(ToQString(texts[NameEntry]));
    SeinenEdit4->setText(ToQString(texts[BirthYearEntry]));
    NameEdit2->setText(ToQString(texts[TrainerEntry]));
    NameEdit3->setText(ToQString(texts[OwnerEntry]));
    NameEdit4->setText(ToQString(texts[BreederEntry]));
    CommentMemo->setPlainText(ToQString(texts[CommentEntry]));
    // A sex or affiliation outside 0 to 2 leaves the first radio checked, as set by AddRadioPanel.
    if (sex >= 0 && sex < 3) SeiRBtn[sex]->setChecked(true);
    if (affiliation >= 0 && affiliation < 3) SyozokuRBtn[affiliation]->setChecked(true);
    CentreOnScreen(this);
  }
  NameEdit1Change();
}

void TNewDataF::TakeText(EntryField field, const QString& text) {
  // Lost notes that the text cannot be stored in CP932. CheckEntries then refuses the field before
  // anything is written.
  model_.Texts[field] = FromQString(text);
  model_.Lost[field] = !platform::gui::FitsCp932(text);
}

void TNewDataF::NameEdit1Change() {
  model_.Sex = CheckedIndex(SeiRBtn);
  OKBtn->setEnabled(model_.OkEnabled());
}

int TNewDataF::RunConfirmation(const AskLines& lines) {
  // A confirm callback set by the caller replaces the real dialog. Otherwise exec returns the code
  // that the dialog's buttons pass to done.
  if (confirm) return confirm(lines);
  TNewDataAskF ask(lines, this);
  return ask.exec();
}

HorseAskDialog::HorseAskDialog(const AskLines& lines, int clientHeight, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
  // The height places the buttons 8 pixels above the bottom edge. For example, 208 puts them at y
  // = 208 - 28 - 8 = 172, and 201 puts them at 165.
  setFixedSize(439, clientHeight);
  setWindowTitle(ToQString(lines.caption));
  // The panel is only a frame: its labels are drawn as usual.
  auto* panel = new QFrame(this);
  panel->setGeometry(8, 8, 425, 129);
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Sunken);
  // Label(i + 1) sits at kPlaces[i]. Labels in the left column start at x 16 and those in the
  // right column at x 208.
  static constexpr QPoint kPlaces[10] = {{16, 8},  {16, 24},  {104, 24}, {16, 40},  {16, 56},
                                         {16, 72}, {208, 8}, {208, 24}, {208, 40}, {208, 56}};
  for (int i = 0; i < 10; ++i) {
    const QPoint at = kPlaces[i];
    // Label2 (the birth year) shares its line with Label3 (the sex).
    const int width = i == 1 ? 86 : at.x() < 200 ? 188 : 210;
    labels_[i] = AddLabel(panel, ToQString(lines.labels[static_cast<std::size_t>(i)]), at.x(), at.y(), width);
  }
  // The memo sits on the same line as Label6, the comment label, and to its right.
  Memo1 = AddShownMemo(panel, QRect(58, 72, 353, 49));
  Memo1->setPlainText(MessageText(lines.memo));
  LabelA1 = AddLabel(this, ToQString(lines.question), 16, 146, 400);
  OKBtn = new QPushButton(ToQString(lines.okCaption), this);
  CancelBtn = new QPushButton(kRetryCaption, this);
  OKBtn->setGeometry(16, clientHeight - kButtonHeight - 8, 193, kButtonHeight);
  CancelBtn->setGeometry(224, clientHeight - kButtonHeight - 8, 193, kButtonHeight);
  // As the default button, OK is the one that Enter presses.
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
  CentreOnScreen(this);
}

TNewDataAskF::TNewDataAskF(const AskLines& lines, QWidget* parent) : HorseAskDialog(lines, 208, parent) {}

TDelDataAskF::TDelDataAskF(const AskLines& lines, QWidget* parent) : HorseAskDialog(lines, 201, parent) {}

TDelAskKasouF::TDelAskKasouF(UserHorseDatabase& db, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), db_(db) {
  setFixedSize(517, 242);
  setWindowTitle(kDeleteCaption);
  Memo1 = AddShownMemo(this, QRect(8, 8, 505, 41));
  // Removing the document margin gives the memo's lines the whole 41-pixel height.
  Memo1->document()->setDocumentMargin(0);
  StrGrid1 = new QTableWidget(0, 5, this);
  StrGrid1->setGeometry(6, 56, 502, 137);
  StrGrid1->verticalHeader()->hide();
  // Each row is fixed at 17 pixels. The user cannot resize rows or columns.
  StrGrid1->verticalHeader()->setDefaultSectionSize(17);
  StrGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  StrGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  StrGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  StrGrid1->horizontalHeader()->setHighlightSections(false);
  StrGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  StrGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  StrGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  StrGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  // The grid is read-only and selects whole rows, one at a time. It only shows the children that
  // would lose their link.
  StrGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StrGrid1->setWordWrap(false);
  for (int column = 0; column < 5; ++column) {
    StrGrid1->setHorizontalHeaderItem(column, new QTableWidgetItem(kChildColumns[column]));
    StrGrid1->setColumnWidth(column, kChildColumnWidths[column]);
  }
  OKBtn = new QPushButton(kDeleteButton, this);
  // The buttons here are 3 pixels shorter than in the other dialogs.
  OKBtn->setGeometry(40, 209, 193, kButtonHeight - 3);
  CancelBtn = new QPushButton(kRetryCaption, this);
  CancelBtn->setGeometry(248, 209, 193, kButtonHeight - 3);
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
}

void TDelAskKasouF::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TDelAskKasouF::FormShow() {
  // The lines are rebuilt from HorseId and ChildIds on each show the program makes, so the caller
  // must set both before showing the dialog.
  const KasouLines lines = DelAskKasouLines(db_, HorseId, ChildIds);
  QStringList memo;
  for (const std::string& line : lines.memo) memo << ToQString(line);
  // The memo's lines are joined with LF, one line per paragraph.
  Memo1->setPlainText(memo.join(QLatin1Char('\n')));
  // There is one row per child id. Each row is read as exactly five cells, matching the five
  // columns.
  StrGrid1->setRowCount(static_cast<int>(lines.rows.size()));
  for (std::size_t row = 0; row < lines.rows.size(); ++row) {
    for (std::size_t column = 0; column < 5; ++column) {
      // The table takes ownership of each item. Setting a cell again on a later show deletes the
      // item that was there before.
      StrGrid1->setItem(static_cast<int>(row), static_cast<int>(column),
                        new QTableWidgetItem(ToQString(lines.rows[row][column])));
    }
  }
  // As a grid of whole rows, it opens on its first row.
  if (!lines.rows.empty()) StrGrid1->selectRow(0);
}

}  // namespace app
