// Message boxes, busy periods, the wait window and its animation decoder,
// the program launcher and the owner-drawn grid, driven without a display.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/gui/test_application.h"
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTimer>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <iostream>
#include <iterator>
#include <sstream>
#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/gui/avi_animation.h"
#include "platform/gui/box_text.h"
#include "platform/gui/busy.h"
#include "platform/gui/folders.h"
#include "platform/gui/launch.h"
#include "platform/gui/message_box.h"
#include "platform/gui/message_box_window.h"
#include "platform/gui/owner_drawn_grid.h"
#include "platform/gui/qt_text.h"
#include "platform/gui/wait_window.h"
#include "platform/message_text.h"
#include "platform/text.h"

namespace platform::gui {
namespace {

QApplication& App() { return platform::gui::TestApplication(); }

void Mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
           bool spontaneous = true) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
  QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    held, modifiers);
  if (spontaneous) {
    QApplication::sendEvent(widget, &event);
  } else {
    QApplication::sendEvent(widget, &event);
  }
}
void Click(QWidget* widget, QPoint at = {5, 5}, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  Mouse(widget, QEvent::MouseButtonPress, at, modifiers);
  Mouse(widget, QEvent::MouseButtonRelease, at, modifiers);
}
void Key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(widget, &press);
}

class GuiLayer : public ::testing::Test {
 protected:
  void SetUp() override { App(); }
};

TEST_F(GuiLayer, MessageTextsKeepTheirCharactersAndBreakAtCarriageReturns) {
  const std::string text = Sjis("性別がﾁｪｯｸされていません。\rどれか選んで下さい。");
  EXPECT_EQ(MessageText(text), QStringLiteral("性別がﾁｪｯｸされていません。\nどれか選んで下さい。"));
  EXPECT_EQ(FromQString(ToQString(text)), text);
  // "－" must survive the round trip (the plain Shift-JIS table lacks it).
  EXPECT_EQ(FromQString(QStringLiteral("－")), std::string("\x81\x7C"));
}

// A path in a box's text is the file the system has, not its CP932
// look-alike: 🐎 and 한글 kept, 〜 not turned into ～, ¥ not into '\'.
TEST_F(GuiLayer, APathInAMessageIsShownAsTheFileSystemHasIt) {
  const std::string text = Sjis("ファイルに書き込めませんでした。\r") + PathInText("/tmp/ro-🐎한글-〜/x-〜¥.pdf") +
                           Sjis("\rディスクの空き容量が足りません。");
  EXPECT_EQ(MessageText(text), QStringLiteral("ファイルに書き込めませんでした。\n/tmp/ro-🐎한글-〜/x-〜¥.pdf\n"
                                              "ディスクの空き容量が足りません。"));
}

TEST_F(GuiLayer, TypedTextsThatCp932CannotHoldAreRecognised) {
  EXPECT_TRUE(FitsCp932(QStringLiteral("ダイワ?スカーレット～①")));
  EXPECT_TRUE(FitsCp932(QString()));
  EXPECT_FALSE(FitsCp932(QStringLiteral("馬😀")));
  EXPECT_FALSE(FitsCp932(QStringLiteral("?é")));
}

TEST_F(GuiLayer, RecordedMessagesCarryKindTextCaptionAndTheQueuedAnswer) {
  RecordingMessageBackend messages;
  messages.answers = {MessageAnswer::No};
  EXPECT_EQ(ShowMessage(nullptr, MessageKind::Question, Sjis("終了しますか？"), MessageButtons::YesNo),
            MessageAnswer::No);
  EXPECT_EQ(ShowMessage(nullptr, MessageKind::Warning, "x"), MessageAnswer::Ok);
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.shown[0].kind, MessageKind::Question);
  EXPECT_EQ(messages.shown[0].caption, "Sorrelbrooke");
  EXPECT_EQ(messages.shown[1].kind, MessageKind::Warning);
}

// The boxes speak the program's language: their buttons read as a
// Japanese user's system would label them.
TEST_F(GuiLayer, MessageBoxButtonsCarryJapaneseCaptionsAndAnswerAsPressed) {
  struct Case {
    MessageButtons buttons;
    QStringList captions;
    QString press;
    MessageAnswer answer;
  };
  const Case cases[] = {
      {MessageButtons::Ok, {QStringLiteral("OK")}, QStringLiteral("OK"), MessageAnswer::Ok},
      {MessageButtons::YesNo, {QStringLiteral("はい(&Y)"), QStringLiteral("いいえ(&N)")}, QStringLiteral("いいえ(&N)"),
       MessageAnswer::No},
      {MessageButtons::YesCancel, {QStringLiteral("はい(&Y)"), QStringLiteral("キャンセル")}, QStringLiteral("はい(&Y)"),
       MessageAnswer::Yes},
      {MessageButtons::OkCancel, {QStringLiteral("OK"), QStringLiteral("キャンセル")}, QStringLiteral("キャンセル"),
       MessageAnswer::Cancel},
  };
  for (const Case& c : cases) {
    QStringList seen;
    QTimer::singleShot(0, [&] {
      QWidget* box = QApplication::activeModalWidget();
      if (box == nullptr) return;
      QPushButton* toPress = nullptr;
      for (QPushButton* button : box->findChildren<QPushButton*>()) {
        seen << button->text();
        if (button->text() == c.press) toPress = button;
      }
      // A box without the expected button is closed all the same, so a
      // failure never leaves the test waiting.
      if (toPress != nullptr) {
        toPress->click();
      } else {
        box->close();
      }
    });
    EXPECT_EQ(ShowMessage(nullptr, MessageKind::Question, "x", c.buttons), c.answer) << c.press.toStdString();
    seen.sort();
    QStringList expected = c.captions;
    expected.sort();
    EXPECT_EQ(seen, expected);
  }
}

// A notice names files, horses and typed texts: the box shows them as
// they stand, markup and all.
TEST_F(GuiLayer, MessageBoxesShowMarkupAsItStands) {
  QString shown;
  QTimer::singleShot(0, [&] {
    QWidget* box = QApplication::activeModalWidget();
    if (box == nullptr) return;
    if (auto* text = box->findChild<BoxText*>()) shown = text->toPlainText();
    box->close();
  });
  ShowMessage(nullptr, MessageKind::Warning, "<b>x</b>&amp;\r<i>y</i>");
  EXPECT_EQ(shown, QStringLiteral("<b>x</b>&amp;\n<i>y</i>"));
}

// A box's text names files and horses and may be of any length: the box
// never passes the screen, a long text wraps and scrolls, the buttons stay
// in view; a short text shows whole, without a scroll bar.
TEST_F(GuiLayer, MessageBoxesFitTheScreenWithTheirButtonsInView) {
  struct Case {
    const char* what;
    std::string text;
    MessageButtons buttons;
    std::optional<bool> scrolls;  // none: as the room has it
    bool wide;                    // lines longer than a box is wide
  };
  std::string manyFiles;
  for (int i = 0; i < 400; ++i) manyFiles += "/home/user/marebook/Mark/Temp" + std::to_string(1000 + i) + ".bmp\r";
  const Case cases[] = {
      {"short", Sjis("ﾌｧｲﾙが開けません。"), MessageButtons::Ok, false, false},
      {"two lines", Sjis("Sorrelbrookeを終了します。\rよろしいですか？"), MessageButtons::YesCancel, false, false},
      {"3,000 letters without a break", "/" + std::string(3000, 'a'), MessageButtons::Ok, std::nullopt, true},
      {"400 lines", manyFiles, MessageButtons::YesNo, true, false},
  };
  for (const Case& c : cases) {
    MessageBoxWindow box(nullptr, {MessageKind::Error, c.buttons, c.text, kApplicationTitle});
    // The screen the box opens on, and one of 1280 × 720.
    for (const QRect room : {RoomForBox(box), RoomWithin(QRect(0, 0, 1280, 720))}) {
      box.TextArea().FitWithin(room);
      box.show();
      EXPECT_LE(box.width(), room.width()) << c.what;
      EXPECT_LE(box.height(), room.height()) << c.what;
      for (QAbstractButton* button : box.Buttons().buttons()) {
        EXPECT_TRUE(box.rect().contains(QRect(button->mapTo(&box, QPoint(0, 0)), button->size()))) << c.what;
      }
      if (c.scrolls) EXPECT_EQ(box.TextArea().Scrolls(), *c.scrolls) << c.what;
      // A long line takes the width a box may have, not a sliver of it.
      if (c.wide) EXPECT_GE(box.TextArea().viewport()->width(), std::min(600, room.width() / 2)) << c.what;
      // A text that does not scroll shows whole.
      if (!box.TextArea().Scrolls()) {
        EXPECT_LE(box.TextArea().document()->size().height(), box.TextArea().viewport()->height()) << c.what;
      }
      box.hide();
    }
    EXPECT_EQ(box.Text(), MessageText(c.text)) << c.what;
  }
}

TEST_F(GuiLayer, NestedBusyPeriodsEndWithTheOutermost) {
  ASSERT_FALSE(IsBusy());
  SetBusyCursor(nullptr, true);
  SetBusyCursor(nullptr, true);
  SetBusyCursor(nullptr, false);
  EXPECT_TRUE(IsBusy());
  EXPECT_NE(QApplication::overrideCursor(), nullptr);
  SetBusyCursor(nullptr, false);
  EXPECT_FALSE(IsBusy());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  SetBusyCursor(nullptr, false);  // unpaired: nothing happens
  EXPECT_FALSE(IsBusy());
}

TEST_F(GuiLayer, InputIsDroppedWhileBusyExceptForExemptWindows) {
  QPushButton blocked;
  QPushButton exempt;
  AllowInputWhileBusy(&exempt);
  int blockedClicks = 0;
  int exemptClicks = 0;
  QObject::connect(&blocked, &QPushButton::clicked, [&] { ++blockedClicks; });
  QObject::connect(&exempt, &QPushButton::clicked, [&] { ++exemptClicks; });
  blocked.show();
  exempt.show();
  {
    BusyPeriod busy(&blocked);
    Click(&blocked);
    Click(&exempt);
  }
  EXPECT_EQ(blockedClicks, 0);
  EXPECT_EQ(exemptClicks, 1);
  Click(&blocked);
  EXPECT_EQ(blockedClicks, 1);
}

TEST_F(GuiLayer, ACloseRequestWhileBusyIsCarriedOutWhenTheBusyPeriodEnds) {
  QWidget window;
  window.show();
  SetBusyCursor(&window, true);
  QCloseEvent request;
  QApplication::sendEvent(&window, &request);
  EXPECT_TRUE(window.isVisible());
  SetBusyCursor(&window, false);
  EXPECT_FALSE(window.isVisible());
}

// A 2x2 RLE8 AVI of two frames: a key frame, then a delta that changes one
// pixel.
std::string TinyRleAvi() {
  auto u32 = [](std::uint32_t v) {
    return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
  };
  auto chunk = [&](const std::string& id, const std::string& body) {
    std::string out = id + u32(static_cast<std::uint32_t>(body.size())) + body;
    if (body.size() & 1) out += '\0';
    return out;
  };
  std::string avih = u32(50000) + std::string(52, '\0');
  std::string strh = "vidsRLE " + std::string(48, '\0');
  std::string strf = u32(40) + u32(2) + u32(2) + std::string("\x01\x00\x08\x00", 4) + u32(1) +
                     std::string(12, '\0') + u32(2) + u32(0);
  strf += std::string("\x00\x00\xFF\x00", 4);  // colour 0: red
  strf += std::string("\xFF\x00\x00\x00", 4);  // colour 1: blue
  const std::string hdrl = "hdrl" + chunk("avih", avih) + chunk("LIST", "strl" + chunk("strh", strh) + chunk("strf", strf));
  const std::string key("\x02\x00\x00\x00\x02\x01\x00\x01", 8);  // bottom row red, top row blue
  const std::string delta("\x01\x01\x00\x01", 4);                // bottom-left becomes blue
  const std::string movi = "movi" + chunk("00dc", key) + chunk("00dc", delta);
  const std::string body = "AVI " + chunk("LIST", hdrl) + chunk("LIST", movi);
  return "RIFF" + u32(static_cast<std::uint32_t>(body.size())) + body;
}

TEST_F(GuiLayer, Rle8FramesDecodeWithTheirDeltas) {
  const AviAnimation animation = DecodeAvi(TinyRleAvi());
  ASSERT_EQ(animation.frames.size(), 2u);
  EXPECT_EQ(animation.frameMicroseconds, 50000);
  const QImage& first = animation.frames[0];
  EXPECT_EQ(first.pixel(0, 1), qRgb(255, 0, 0));  // bottom row (stored first)
  EXPECT_EQ(first.pixel(0, 0), qRgb(0, 0, 255));
  EXPECT_EQ(animation.frames[1].pixel(0, 1), qRgb(0, 0, 255));
  EXPECT_EQ(animation.frames[1].pixel(1, 1), qRgb(255, 0, 0));
}

TEST_F(GuiLayer, DamagedOrForeignAnimationFilesGiveNoFrames) {
  const std::string avi = TinyRleAvi();
  for (std::size_t cut : {0u, 11u, 40u, 100u, 180u}) {
    if (cut < avi.size()) {
      EXPECT_TRUE(DecodeAvi(avi.substr(0, cut)).frames.empty()) << cut;
    }
  }
  std::string huge = avi;
  huge[4] = '\xFF';  // RIFF size past the end
  EXPECT_TRUE(DecodeAvi(huge).frames.empty());
  EXPECT_TRUE(DecodeAvi("not an avi at all").frames.empty());
}

TEST_F(GuiLayer, TheWaitWindowWithoutItsAnimationStillShowsAndSaysNothing) {
  RecordingMessageBackend messages;
  TWaitF wait("/nonexistent/wait.avi");
  EXPECT_FALSE(wait.HasAnimation());
  wait.Begin(Sjis("検索中..."), Sjis("検索をしています"));
  EXPECT_TRUE(wait.isVisible());
  EXPECT_EQ(wait.windowTitle(), QStringLiteral("検索中..."));
  EXPECT_EQ(wait.Label1()->text(), QStringLiteral("検索をしています"));
  wait.hide();
  EXPECT_TRUE(messages.shown.empty());
}

// An error inside a wait ends it all the same: the window hidden, the
// busy cursor and the input block gone.
TEST_F(GuiLayer, AWaitPeriodEndsWhenTheWorkThrows) {
  TWaitF wait("/nonexistent/wait.avi");
  QWidget window;
  try {
    WaitPeriod period(&wait, &window, Sjis("血統表更新中..."), Sjis("血統表の更新をしています"));
    EXPECT_TRUE(wait.isVisible());
    EXPECT_TRUE(IsBusy());
    EXPECT_EQ(wait.Label1()->text(), QStringLiteral("血統表の更新をしています"));
    throw std::runtime_error("page");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(wait.isVisible());
  EXPECT_FALSE(IsBusy());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  {
    WaitPeriod without(nullptr, nullptr, "", "");
    EXPECT_TRUE(IsBusy());
  }
  EXPECT_FALSE(IsBusy());
}

// A box said during a long work (an evaluation that cannot open its file)
// is never under the always-on-top wait window: the window steps aside and
// the hour-glass gives way to the arrow while the box is open, and the
// window comes back afterwards only if the work goes on.
TEST_F(GuiLayer, WaitWindowsStepAsideForEveryBoxAndComeBackOnlyIfTheWorkGoesOn) {
  struct Watcher final : public MessageBackend {
    Watcher() { SetMessageBackend(this); }
    ~Watcher() override { SetMessageBackend(nullptr); }
    MessageAnswer Show(QWidget*, const MessageRequest& request) override {
      const QCursor* cursor = QApplication::overrideCursor();
      seen.push_back(request.text + (wait->isVisible() ? " under the wait window" : "") +
                     (cursor != nullptr && cursor->shape() == Qt::WaitCursor ? " with the hour-glass" : ""));
      if (inside) std::exchange(inside, nullptr)();
      return MessageAnswer::Ok;
    }
    TWaitF* wait = nullptr;
    std::function<void()> inside;  // run while the next box is open
    std::vector<std::string> seen;
  } boxes;
  TWaitF wait("/nonexistent/wait.avi");
  boxes.wait = &wait;
  const auto cursorShape = [] {
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor != nullptr ? cursor->shape() : Qt::ArrowCursor;
  };
  {
    WaitPeriod work(&wait, nullptr, "caption", "line");
    ShowMessage(nullptr, MessageKind::Plain, "file");
    EXPECT_FALSE(wait.isVisible()) << "back only when the work lets events through";
    EXPECT_EQ(cursorShape(), Qt::WaitCursor);
    QApplication::processEvents();
    EXPECT_TRUE(wait.isVisible()) << "the work goes on";

    // A box that opens another: the window stays aside until both are
    // answered.
    boxes.inside = [&] {
      ShowMessage(nullptr, MessageKind::Plain, "inner");
      QApplication::processEvents();
      EXPECT_FALSE(wait.isVisible());
    };
    ShowMessage(nullptr, MessageKind::Plain, "outer");
    QApplication::processEvents();
    EXPECT_TRUE(wait.isVisible());

    // A window's own box (the progress window's "中断しました。") opens
    // over it as its child: the window stays, the box above it.
    ShowMessage(&wait, MessageKind::Plain, "own");
    EXPECT_TRUE(wait.isVisible());

    ShowMessage(nullptr, MessageKind::Plain, "last");
  }  // the work ends before it lets events through
  QApplication::processEvents();
  EXPECT_FALSE(wait.isVisible()) << "the work has ended";
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(boxes.seen, (std::vector<std::string>{"file", "outer", "inner", "own under the wait window", "last"}));

  // Without a work, a box changes nothing.
  ShowMessage(nullptr, MessageKind::Plain, "idle");
  QApplication::processEvents();
  EXPECT_FALSE(wait.isVisible());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(GuiLayer, TheWaitWindowAnimatesOnlyWhileShown) {
  const std::string file = "/tmp/marebook-wait-test.avi";
  std::ofstream(file, std::ios::binary) << TinyRleAvi();
  TWaitF wait(file);
  ASSERT_TRUE(wait.HasAnimation());
  EXPECT_FALSE(wait.IsAnimating());
  wait.show();
  EXPECT_TRUE(wait.IsAnimating());
  wait.hide();
  EXPECT_FALSE(wait.IsAnimating());
  std::remove(file.c_str());
}

TEST_F(GuiLayer, ProgramsStartWithoutAShellInTheGivenFolderAndCloseAtTheEnd) {
  char pattern[] = "/tmp/marebook-launch-XXXXXX";
  const std::filesystem::path folder = ::mkdtemp(pattern);
  // A folder name with shell characters must not matter.
  const auto odd = folder / "a b;$(touch pwned)";
  std::filesystem::create_directories(odd);
  const auto viewer = odd / "VXDoc1.exe";
  std::ofstream(viewer) << "#!/bin/sh\necho \"$PWD $#\" > \"" << (folder / "out").string()
                        << "\"\nexec sleep 30\n";
  std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
  ProgramLauncher launcher;
  EXPECT_FALSE(launcher.Start(odd / "VXDoc9.exe", folder));
  ASSERT_TRUE(launcher.Start(viewer, folder));
  // The shell makes the file before it writes the line: wait for the
  // whole line, on a busy machine for as long as half a minute.
  std::string line;
  for (int i = 0; i < 3000 && (line.empty() || line.back() != '\n'); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(folder / "out");
    line.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string cwd;
  std::string count;
  std::istringstream(line) >> cwd >> count;
  EXPECT_EQ(cwd, folder.string());
  EXPECT_EQ(count, "0");
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "pwned"));
  // Asked to close, the viewer ends (the time allowed is only a bound for
  // a busy machine: one that ignored the request would use it all and fail).
  EXPECT_TRUE(launcher.CloseStarted(std::chrono::seconds(10)));
  EXPECT_TRUE(launcher.RunningIds().empty());
  std::filesystem::remove_all(folder);
}

// The process ID of a started program that has ended may pass to another
// program of the user's: only a program that still runs as the launcher's
// own child is asked to close. Where the test may choose the next process
// ID (as root), another process is given the ended viewer's ID.
TEST_F(GuiLayer, AnEndedProgramIsReapedAndItsIdNeverSignalled) {
  char pattern[] = "/tmp/marebook-launch-XXXXXX";
  const std::filesystem::path folder = ::mkdtemp(pattern);
  const auto quick = folder / "quick";
  const auto slow = folder / "slow";
  // The quick one waits for the test to count both children, then ends; a
  // program that ended at once could be reaped before the count.
  std::ofstream(quick) << "#!/bin/sh\nwhile [ ! -e \"$0.go\" ]; do sleep 0.01; done\nexit 0\n";
  std::ofstream(slow) << "#!/bin/sh\nexec sleep 30\n";
  for (const auto& program : {quick, slow}) {
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  }
  ProgramLauncher launcher;
  ASSERT_TRUE(launcher.Start(slow, folder));
  ASSERT_TRUE(launcher.Start(quick, folder));
  const std::vector<long long> started = launcher.RunningIds();
  ASSERT_EQ(started.size(), 2u);
  const pid_t slowId = static_cast<pid_t>(started[0]);
  const pid_t quickId = static_cast<pid_t>(started[1]);
  std::ofstream(folder / "quick.go").put('\n');
  // The quick one ends and is reaped: no zombie, and its ID is free.
  for (int i = 0; i < 500 && launcher.RunningIds().size() != 1; ++i) {
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(launcher.RunningIds(), std::vector<long long>{slowId});
  errno = 0;
  EXPECT_EQ(::waitpid(quickId, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);

  pid_t impostor = -1;
  for (int attempt = 0; attempt < 5 && impostor != quickId; ++attempt) {
    if (impostor > 0) {
      ::kill(impostor, SIGKILL);
      ::waitpid(impostor, nullptr, 0);
    }
    if (!(std::ofstream("/proc/sys/kernel/ns_last_pid") << quickId - 1)) break;
    impostor = ::fork();
    if (impostor == 0) {
      ::pause();
      ::_exit(0);
    }
  }
  EXPECT_TRUE(launcher.CloseStarted(std::chrono::milliseconds(3000)));
  EXPECT_TRUE(launcher.RunningIds().empty());
  EXPECT_EQ(::kill(slowId, 0), -1);  // asked to end, ended and reaped
  if (impostor > 0) {
    if (impostor == quickId) {
      EXPECT_EQ(::waitpid(impostor, nullptr, WNOHANG), 0) << "the ended viewer's ID was signalled";
    }
    ::kill(impostor, SIGKILL);
    ::waitpid(impostor, nullptr, 0);
  }
  if (impostor != quickId) std::cout << "[ note ] the next process ID cannot be chosen here: the ID's reuse was not tried\n";
  std::filesystem::remove_all(folder);
}

TEST_F(GuiLayer, TheDocumentsFolderComesFromTheUserFoldersAndIsLookedUpOnce) {
  char pattern[] = "/tmp/marebook-docs-XXXXXX";
  const std::filesystem::path config = ::mkdtemp(pattern);
  const auto documents = config / "Papers";
  std::filesystem::create_directories(documents);
  std::ofstream(config / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"" << documents.string() << "\"\n";
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  EXPECT_EQ(DocumentsFolder(), documents);
  std::ofstream(config / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"" << (config / "Other").string() << "\"\n";
  EXPECT_EQ(DocumentsFolder(), documents);  // not asked again
  ::unsetenv("XDG_CONFIG_HOME");
  std::filesystem::remove_all(config);
}

TEST_F(GuiLayer, GridMapsPointsToCellsAndReportsSelectionsWithModifiers) {
  OwnerDrawnGrid grid;
  grid.resize(300, 17 * 6 + 20);
  grid.SetColCount(3);
  for (int c = 0; c < 3; ++c) grid.SetColWidth(c, 50);
  grid.SetRowCount(101);
  grid.show();
  int column = 0;
  int row = 0;
  grid.MouseToCell(0, 0, column, row);
  EXPECT_EQ(column, 0);
  EXPECT_EQ(row, 0);
  grid.MouseToCell(120, 17 * 2 + 3, column, row);
  EXPECT_EQ(column, 2);
  EXPECT_EQ(row, 2);
  grid.MouseToCell(151, 20, column, row);  // right of the last column
  EXPECT_EQ(row, -1);

  std::vector<std::pair<int, Qt::KeyboardModifiers>> selected;
  grid.onSelectCell = [&](int, int r, Qt::KeyboardModifiers m) { selected.push_back({r, m}); };
  Click(grid.viewport(), QPoint(10, 17 * 3 + 5), Qt::ControlModifier);
  Key(&grid, Qt::Key_Down);
  ASSERT_EQ(selected.size(), 2u);
  EXPECT_EQ(selected[0].first, 3);
  EXPECT_TRUE(selected[0].second & Qt::ControlModifier);
  EXPECT_EQ(selected[1].first, 4);
  EXPECT_EQ(grid.Row(), 4);
  Key(&grid, Qt::Key_End);
  EXPECT_EQ(grid.Row(), 100);
  EXPECT_GT(grid.TopRow(), 90);  // scrolled to keep the row in view
}

// A key moves the row and selects the row it lands on alone, whatever
// modifier is held; only a click carries its modifiers to the owner. The
// wheel and the scroll bar move the view and leave the row.
TEST_F(GuiLayer, GridKeysSelectTheRowTheyReachAloneAndScrollingSelectsNothing) {
  OwnerDrawnGrid grid;
  grid.resize(300, 17 * 6 + 20);
  grid.SetColCount(3);
  for (int c = 0; c < 3; ++c) grid.SetColWidth(c, 50);
  grid.SetRowCount(101);  // rows 1 to 100
  grid.show();
  const int page = grid.VisibleRowCount();
  std::vector<std::pair<int, Qt::KeyboardModifiers>> selected;
  grid.onSelectCell = [&](int, int r, Qt::KeyboardModifiers m) { selected.push_back({r, m}); };
  struct Case {
    int key;
    int from;
    int to;
  };
  const Case cases[] = {{Qt::Key_Down, 10, 11},          {Qt::Key_Up, 10, 9},       {Qt::Key_Home, 10, 1},
                        {Qt::Key_End, 10, 100},          {Qt::Key_PageDown, 10, 10 + page},
                        {Qt::Key_PageUp, 10, 10 - page}, {Qt::Key_PageUp, 3, 1},
                        {Qt::Key_PageDown, 98, 100},
                        {Qt::Key_Up, 1, 1},              {Qt::Key_End, 100, 100}};
  for (const Qt::KeyboardModifiers held : {Qt::KeyboardModifiers(Qt::NoModifier),
                                           Qt::KeyboardModifiers(Qt::ControlModifier),
                                           Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
    for (const Case& c : cases) {
      grid.SetRow(c.from);
      selected.clear();
      Key(&grid, c.key, held);
      ASSERT_EQ(selected.size(), 1u) << c.key << " from " << c.from;
      EXPECT_EQ(selected[0].first, c.to) << c.key << " from " << c.from;
      EXPECT_EQ(selected[0].second, Qt::NoModifier) << c.key << " with " << held;
      EXPECT_EQ(grid.Row(), c.to);
      EXPECT_GE(c.to, grid.TopRow());
      EXPECT_LT(c.to, grid.TopRow() + page);  // in view
    }
  }

  grid.SetRow(5);
  selected.clear();
  QWheelEvent wheel(QPointF(20, 40), grid.viewport()->mapToGlobal(QPointF(20, 40)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(grid.viewport(), &wheel);
  EXPECT_GT(grid.TopRow(), 1);
  grid.verticalScrollBar()->setValue(60);
  EXPECT_EQ(grid.TopRow(), 61);
  EXPECT_TRUE(selected.empty());
  EXPECT_EQ(grid.Row(), 5);
  Key(&grid, Qt::Key_Down);  // the keys go on from the row, not from the view
  EXPECT_EQ(grid.Row(), 6);
  EXPECT_EQ(grid.TopRow(), 6);
}

TEST_F(GuiLayer, DraggingAHeaderBorderResizesAndIsReportedAsAResize) {
  OwnerDrawnGrid grid;
  grid.resize(400, 200);
  grid.SetColCount(3);
  for (int c = 0; c < 3; ++c) grid.SetColWidth(c, 50);
  grid.show();
  bool resizingAtRelease = false;
  grid.onMouseUp = [&](Qt::MouseButton, Qt::KeyboardModifiers, int, int) { resizingAtRelease = grid.ResizingColumn(); };
  Mouse(grid.viewport(), QEvent::MouseButtonPress, QPoint(50, 8));
  Mouse(grid.viewport(), QEvent::MouseMove, QPoint(80, 8));
  Mouse(grid.viewport(), QEvent::MouseButtonRelease, QPoint(80, 8));
  EXPECT_EQ(grid.ColWidth(0), 80);
  EXPECT_TRUE(resizingAtRelease);
  EXPECT_FALSE(grid.ResizingColumn());
}

}  // namespace
}  // namespace platform::gui
