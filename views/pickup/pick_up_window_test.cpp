// The pick-up window's controls over its model, headless: the caption, the
// list box keeping its selection while entries move, the page buttons and
// the scroll position over a redraw, the tool buttons' hooks, and the title
// dialog and the notice.
#include "views/pickup/pick_up_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <functional>
#include <optional>
#include <set>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include "platform/gui/box_text.h"
#include "platform/gui/qt_text.h"
#include "platform/gui/test_application.h"
#include "platform/text.h"
#include "views/pickup/testdata/pick_up_fakes.h"

namespace views {
namespace {

using platform::Sjis;

// Each test builds one window over fake sources and start-up settings; the members are set up in
// declaration order, so the application exists before the window.
class PickUpWindowTest : public ::testing::Test {
 protected:
  // Row numbers must be below list->count(); item() of a bad row gives a null pointer.
  static QString Line(const QListWidget* list, int row) { return list->item(row)->text(); }

  // Must stay the first member: widgets need a QApplication before they are made.
  QApplication& application = platform::gui::TestApplication();  // before any widget
  // Start-up values give every test the same settings, so the caption and dialogs match the
  // expected strings.
  platform::gui::AppSettings settings = [] {
    platform::gui::AppSettings startup;
    startup.SetStartupValues();
    return startup;
  }();
  testing::FakePickUpSources sources;
  // A fresh window starts hidden, and the list stays empty until a test adds entries.
  TPickUpF window{settings, sources};
};

// With no entries the window still shows page 1 of 1, a blank page image of full size, and all
// five list and page buttons disabled.
TEST_F(PickUpWindowTest, ShowsAnEmptyListUnderItsCaption) {
  EXPECT_EQ(window.windowTitle(), QString::fromUtf8("ピックアップリスト -  Sorrelbrooke"));
  EXPECT_FALSE(window.isVisible());
  window.Show();
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.PageLabel->text(), QStringLiteral(" 1/ 1"));
  EXPECT_EQ(window.Image1->pixmap().size(), QSize(kPickUpPageWidth, kPickUpPageHeight));
  for (QPushButton* button : {window.NextPageBtn, window.PrvPageBtn, window.DeleteBtn, window.UpBtn, window.DownBtn}) {
    EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
  }
  // The close button only hides the window, so isVisible turns false without the window being
  // destroyed.
  window.QuitBtn->click();
  EXPECT_FALSE(window.isVisible());
}

TEST_F(PickUpWindowTest, TheSelectionFollowsAnEntryMovedUp) {
  for (int id : {1, 2, 3}) window.AddPickUpEntry(Sjis("馬") + std::to_string(id), id);
  window.Show();
  ASSERT_EQ(window.PickUpListBox->count(), 3);
  // setCurrentRow works like a click, so the model must follow it: at the last row Up is enabled
  // and Down is disabled.
  window.PickUpListBox->setCurrentRow(2);  // the user's click
  EXPECT_TRUE(window.UpBtn->isEnabled());
  EXPECT_FALSE(window.DownBtn->isEnabled());
  // Moving up swaps rows 2 and 1, and the selection goes with the entry: 馬3 is now at row 1 and
  // the current row is 1.
  window.UpBtn->click();
  EXPECT_EQ(Line(window.PickUpListBox, 1), QString::fromUtf8("馬3"));
  EXPECT_EQ(window.PickUpListBox->currentRow(), 1);
  window.UpBtn->click();
  EXPECT_EQ(Line(window.PickUpListBox, 0), QString::fromUtf8("馬3"));
  EXPECT_EQ(window.PickUpListBox->currentRow(), 0);
  // At row 0 there is nothing above, so Up is disabled.
  EXPECT_FALSE(window.UpBtn->isEnabled());
  // Deleting 馬3 at row 0 leaves 馬1 in that row, and the selection stays on row 0 rather than being
  // cleared.
  window.DeleteBtn->click();
  EXPECT_EQ(window.PickUpListBox->count(), 2);
  EXPECT_EQ(window.PickUpListBox->currentRow(), 0);
  EXPECT_EQ(Line(window.PickUpListBox, 0), QString::fromUtf8("馬1"));
}

// Whatever moved it (a click, a control-click, the keys with and without
// Control, the wheel, the scroll bar), the line drawn selected is the line
// the buttons act on: "×" removes that line and no other.
TEST_F(PickUpWindowTest, TheLineShownSelectedIsTheLineTheButtonsUse) {
  // Forty lines in a 300-pixel-high window give the page keys, the wheel and the scroll bar room
  // to move.
  constexpr int kLines = 40;
  constexpr int kClicked = 7;
  // Each move gets a new window in the loop below, and the helper lambdas capture this pointer by
  // reference, so they always reach the current window's list.
  QListWidget* list = nullptr;  // the list box of the window of the move
  // The event is sent at the centre of the row's rectangle, and to the viewport, since that is
  // where the list gets mouse input; a release carries no held button.
  auto mouse = [&](QEvent::Type type, int row, Qt::KeyboardModifiers modifiers) {
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QMouseEvent event(type, QPointF(at), list->viewport()->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton), modifiers);
    QApplication::sendEvent(list->viewport(), &event);
  };
  auto click = [&](int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Scrolling the row into view first keeps its centre inside the viewport, so the press hits
    // that row and not empty space.
    list->scrollToItem(list->item(row));
    mouse(QEvent::MouseButtonPress, row, modifiers);
    mouse(QEvent::MouseButtonRelease, row, modifiers);
  };
  auto key = [&](int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Space also carries its text, as a real key press would.
    QKeyEvent press(QEvent::KeyPress, k, modifiers, k == Qt::Key_Space ? QStringLiteral(" ") : QString());
    QApplication::sendEvent(list, &press);
  };
  // A set of row numbers lets the test check that exactly one line is drawn selected.
  auto selectedLines = [&] {
    std::set<int> rows;
    for (QListWidgetItem* item : list->selectedItems()) rows.insert(list->row(item));
    return rows;
  };
  struct Move {
    const char* name;
    std::function<void()> act;
    bool moves;  // false: the clicked line stays selected
  };
  const auto control = Qt::KeyboardModifiers(Qt::ControlModifier);
  const Move moves[] = {
      {"click", [&] { click(kClicked + 2); }, true},
      {"control-click on the selected line", [&] { click(kClicked, control); }, false},
      {"control-click on another line", [&] { click(kClicked + 3, control); }, true},
      {"ctrl+Space", [&] { key(Qt::Key_Space, control); }, false},
      {"Space", [&] { key(Qt::Key_Space); }, false},
      {"Down", [&] { key(Qt::Key_Down); }, true},
      {"ctrl+Down", [&] { key(Qt::Key_Down, control); }, true},
      {"ctrl+Up", [&] { key(Qt::Key_Up, control); }, true},
      {"Home", [&] { key(Qt::Key_Home); }, true},
      {"ctrl+End", [&] { key(Qt::Key_End, control); }, true},
      {"ctrl+Home", [&] { key(Qt::Key_Home, control); }, true},
      {"PageDown", [&] { key(Qt::Key_PageDown); }, true},
      {"ctrl+PageUp", [&] { key(Qt::Key_PageUp, control); }, true},
      {"wheel",
       [&] {
         // One notch down: an angle delta of −120 at (10, 10) in the viewport.
         QWheelEvent wheel(QPointF(10, 10), list->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                           Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
         QApplication::sendEvent(list->viewport(), &wheel);
       },
       false},
      {"scroll bar", [&] { list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum()); }, false},
  };
  // A new window for each move, so earlier deletions and selections do not carry over.
  for (const Move& move : moves) {
    SCOPED_TRACE(move.name);
    TPickUpF window{settings, sources};
    list = window.PickUpListBox;
    for (int id = 1; id <= kLines; ++id) window.AddPickUpEntry("H" + std::to_string(id), id);
    window.Show();
    // The resize and processEvents let the layout settle, so visualItemRect returns real geometry
    // for the clicks.
    window.resize(600, 300);
    QApplication::processEvents();
    ASSERT_EQ(list->count(), kLines);
    click(kClicked);
    ASSERT_EQ(selectedLines(), std::set<int>{kClicked});
    move.act();
    const std::set<int> shown = selectedLines();
    ASSERT_EQ(shown.size(), 1u);
    const int line = *shown.begin();
    EXPECT_EQ(line != kClicked, move.moves) << "line " << line;
    // The drawn selection, the list's current row and the model's ItemIndex must all agree; that
    // is the point of the test.
    EXPECT_EQ(list->currentRow(), line);
    EXPECT_EQ(window.Model().ItemIndex(), line);
    // The text is saved before the delete, to prove afterwards that the line drawn selected was
    // the one removed.
    const QString name = list->item(line)->text();
    ASSERT_TRUE(window.DeleteBtn->isEnabled());
    window.DeleteBtn->click();
    ASSERT_EQ(list->count(), kLines - 1);
    // The names H1 to H40 are unique, so if no row still has the saved name, only that line went.
    for (int row = 0; row < list->count(); ++row) EXPECT_NE(list->item(row)->text(), name);
  }
}

// A press in the empty space below the last line, with or without
// Control, or a drag that ends there, leaves the line selected: the
// buttons go on acting on the line the list shows selected.
TEST_F(PickUpWindowTest, APressOnNoLineKeepsTheLineTheButtonsUse) {
  using platform::gui::SendMouse;
  struct Press {
    const char* name;
    std::function<void(QWidget* viewport, QPoint line, QPoint below)> act;
  };
  const Press presses[] = {
      {"press", [](QWidget* v, QPoint, QPoint below) { platform::gui::ClickAt(v, below); }},
      {"control-press", [](QWidget* v, QPoint, QPoint below) { platform::gui::ClickAt(v, below, Qt::ControlModifier); }},
      {"drag off the line",
       [](QWidget* v, QPoint line, QPoint below) {
         SendMouse(v, QEvent::MouseButtonPress, line);
         SendMouse(v, QEvent::MouseMove, below);
         SendMouse(v, QEvent::MouseButtonRelease, below);
       }},
  };
  // A pointer to member lets one loop press each button on every new window.
  struct Button {
    const char* caption;
    QPushButton* TPickUpF::*button;
    std::vector<std::string> after;  // the lines after its press
    int selected;
  };
  // Starting from H1, H2, H3 with H2 selected at row 1: × leaves H1, H3 with row 1 (H3) selected;
  // ▲ moves H2 to row 0; ▼ moves H2 to row 2.
  const Button buttons[] = {{"×", &TPickUpF::DeleteBtn, {"H1", "H3"}, 1},
                            {"▲", &TPickUpF::UpBtn, {"H2", "H1", "H3"}, 0},
                            {"▼", &TPickUpF::DownBtn, {"H1", "H3", "H2"}, 2}};
  // Three presses times three buttons: nine windows, each starting from the same three lines.
  for (const Press& press : presses) {
    for (const Button& button : buttons) {
      SCOPED_TRACE(std::string(press.name) + ", then " + button.caption);
      TPickUpF window{settings, sources};
      for (int id : {1, 2, 3}) window.AddPickUpEntry("H" + std::to_string(id), id);
      window.Show();
      // 500 pixels high leaves empty space under the third line.
      window.resize(600, 500);
      QApplication::processEvents();
      QListWidget* list = window.PickUpListBox;
      const QPoint line = list->visualItemRect(list->item(1)).center();
      // The target point is 20 pixels below the last line's bottom edge.
      const QPoint below(line.x(), list->visualItemRect(list->item(2)).bottom() + 20);
      // These checks ensure the press lands inside the viewport and on no item; otherwise the test
      // would prove nothing.
      ASSERT_LT(below.y(), list->viewport()->height());
      ASSERT_EQ(list->indexAt(below).row(), -1);
      platform::gui::ClickAt(list->viewport(), line);
      press.act(list->viewport(), line, below);

      ASSERT_EQ(list->selectedItems().size(), 1);
      EXPECT_EQ(list->row(list->selectedItems().front()), 1);
      EXPECT_EQ(window.Model().ItemIndex(), 1);
      QPushButton* pressed = window.*button.button;
      ASSERT_TRUE(pressed->isEnabled());
      pressed->click();
      std::vector<std::string> lines;
      for (int row = 0; row < list->count(); ++row) lines.push_back(Line(list, row).toStdString());
      EXPECT_EQ(lines, button.after);
      ASSERT_EQ(list->selectedItems().size(), 1);
      EXPECT_EQ(list->row(list->selectedItems().front()), button.selected);
    }
  }
}

// Fifteen entries at ten a page make two pages, so Next goes to page 2 of 2 and then turns off.
TEST_F(PickUpWindowTest, PagingKeepsTheScrollPosition) {
  for (int id = 1; id <= 15; ++id) window.AddPickUpEntry("H" + std::to_string(id), id);
  window.Show();
  window.resize(600, 400);
  QApplication::processEvents();
  // The assert confirms the page is tall enough to scroll to 300 before the redraw is tested.
  window.ScrollBox1->verticalScrollBar()->setValue(300);
  ASSERT_EQ(window.ScrollBox1->verticalScrollBar()->value(), 300);
  window.NextPageBtn->click();
  EXPECT_EQ(window.PageLabel->text(), QStringLiteral(" 2/ 2"));
  // Drawing the new page must not reset the scroll box to the top.
  EXPECT_EQ(window.ScrollBox1->verticalScrollBar()->value(), 300);
  EXPECT_FALSE(window.NextPageBtn->isEnabled());
  EXPECT_TRUE(window.PrvPageBtn->isEnabled());
}

// The buttons only call the hooks set by the print preview's owner, in the order pressed.
TEST_F(PickUpWindowTest, PreviewAndPrintGoToThePrintPreview) {
  std::vector<std::string> calls;
  window.PrintPreview = [&calls] { calls.push_back("preview"); };
  window.Print = [&calls] { calls.push_back("print"); };
  window.PrintPreveiwBtn->click();
  window.PrintBtn->click();
  EXPECT_EQ(calls, (std::vector<std::string>{"preview", "print"}));
}

// Both dialogs filter and default to .spl; opening accepts only an existing file, while saving is
// in save mode.
TEST_F(PickUpWindowTest, TheFileDialogsAskForSplFiles) {
  for (QFileDialog* dialog : {&window.OpenDialog3(), &window.SaveDialog1()}) {
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("spl"));
    EXPECT_EQ(dialog->nameFilters(), QStringList{QString::fromUtf8("SPL ﾌｧｲﾙ (*.spl)")});
  }
  EXPECT_EQ(window.OpenDialog3().fileMode(), QFileDialog::ExistingFile);
  EXPECT_EQ(window.SaveDialog1().acceptMode(), QFileDialog::AcceptSave);
}

// The title dialog edits the string it is given by reference: Cancel leaves it unchanged even
// after the box was edited.
TEST_F(PickUpWindowTest, EnterInTheTitleBoxStoresTheTitleAndCancelKeepsIt) {
  std::string title = Sjis("旧");
  {
    TPickUpTitleF dialog(title);
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("ピックアップリストタイトル入力 - Sorrelbrooke"));
    dialog.show();
    EXPECT_EQ(dialog.Edit1->text(), QString::fromUtf8("旧"));
    dialog.Edit1->setText(QString::fromUtf8("新しい題"));
    dialog.CancelBtn->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
  }
  EXPECT_EQ(title, Sjis("旧"));
  {
    // Longer than the label's limit: stored as typed.
    const QString longTitle = QString(200, QChar(0x3042));
    TPickUpTitleF dialog(title);
    dialog.show();
    dialog.Edit1->setText(longTitle);
    // Return in the edit box accepts and closes the dialog, without a click on OK.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dialog.Edit1, &enter);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    // The stored title is the typed text converted back from QString.
    EXPECT_EQ(title, platform::gui::FromQString(longTitle));
  }
}

// The notice puts the dropped entry's name in quotes after 26 spaces, above two fixed lines.
TEST_F(PickUpWindowTest, TheNoticeShowsTheDroppedEntry) {
  TPickUpAskF& notice = window.PickUpAskF();
  EXPECT_EQ(notice.windowTitle(), QString::fromUtf8("開く - Sorrelbrooke"));
  notice.SetLine(DroppedEntryLine(Sjis("サクラ")));
  EXPECT_EQ(notice.Label1->toPlainText(), QString(26, ' ') + QString::fromUtf8("\"サクラ\""));
  EXPECT_EQ(notice.Label2->text(), QString::fromUtf8("該当する馬のデータが見つかりませんでした。"));
  EXPECT_EQ(notice.Label3->text(), QString::fromUtf8("データを詰めて表示します。"));
}

// An entry's text is whatever the file held: the notice never grows past
// the screen, its line wraps and scrolls, and its button stays in view.
TEST_F(PickUpWindowTest, TheNoticeOfAnyEntryFitsTheScreenWithItsButtonInView) {
  struct Case {
    const char* what;
    std::string text;
    // Where the outcome depends on the room's size, no scroll result is expected.
    std::optional<bool> scrolls;  // none: as the room has it
    bool wide;                    // lines longer than a box is wide
  };
  std::string manyLines;
  // Three hundred lines ending in CR LF test height, while the 3,000-letter cases test width.
  for (int i = 0; i < 300; ++i) manyLines += Sjis("サクラ") + "\r\n";
  const Case cases[] = {
      {"short", Sjis("サクラ"), false, false},
      {"3,000 letters without a break", std::string(3000, 'A'), std::nullopt, true},
      {"3,000 katakana", [] {
         std::string text;
         for (int i = 0; i < 3000; ++i) text += Sjis("ア");
         return text;
       }(), true, true},
      {"300 lines", manyLines, true, false},
  };
  // The same notice is reused, so each case also checks that refitting works after an earlier,
  // larger line.
  TPickUpAskF& notice = window.PickUpAskF();
  for (const Case& c : cases) {
    notice.SetLine(DroppedEntryLine(c.text));
    // The screen the notice opens on, and one of 1280 × 720.
    for (const QRect room : {platform::gui::RoomForBox(notice), platform::gui::RoomWithin(QRect(0, 0, 1280, 720))}) {
      // The label is fitted before showing, so the sizes checked below come from this room.
      notice.Label1->FitWithin(room);
      notice.show();
      // The button's rectangle in the notice's own coordinates, so it can be compared with the
      // notice's rect().
      const QRect button(notice.Button1->mapTo(&notice, QPoint(0, 0)), notice.Button1->size());
      EXPECT_LE(notice.width(), room.width()) << c.what;
      EXPECT_LE(notice.height(), room.height()) << c.what;
      EXPECT_TRUE(notice.rect().contains(button)) << c.what;
      if (c.scrolls) EXPECT_EQ(notice.Label1->Scrolls(), *c.scrolls) << c.what;
      // A long line takes the width a box may have, not a sliver of it.
      if (c.wide) EXPECT_GE(notice.Label1->viewport()->width(), std::min(600, room.width() / 2)) << c.what;
      // When it does not scroll, the whole text must fit the viewport's height.
      if (!notice.Label1->Scrolls()) {
        EXPECT_LE(notice.Label1->document()->size().height(), notice.Label1->viewport()->height()) << c.what;
      }
      notice.hide();
    }
    // Nothing of the line is lost to the room.
    EXPECT_EQ(notice.Label1->toPlainText(), platform::gui::MessageText(DroppedEntryLine(c.text))) << c.what;
  }
}

}  // namespace
}  // namespace views
