// window_fit_probe SCALE SCREEN: opens every window that shows a page (the
// pedigree table at six and nine generations, the cross-horse table, the
// evaluation sheet, the pick-up list and the print preview) at the display
// scale SCALE, as the program opens them, and checks each against its
// screen: the page fits its window with no scroll bar where the screen has
// room for it, no window reaches out of the screen's available area, and
// no window's largest size keeps it smaller than its page.
//
// SCREEN is WIDTHxHEIGHT for the offscreen platform with one screen of that
// size, or "display" for the X display that DISPLAY names (the window
// manager's frames and rules then count too). The scale must be set before
// the application object exists, hence a program of its own per scale.
// Prints what was wrong and exits 1, or exits 0.
#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QtMath>
#include <QElapsedTimer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/display_windows.h"
#include "platform/gui/app_settings.h"
#include "platform/gui/fake_printer.h"
#include "platform/gui/fonts.h"
#include "platform/gui/print_dialog.h"
#include "platform/gui/window_fit.h"
#include "views/eval_sheet/eval_disp_window.h"
#include "views/eval_sheet/testdata/eval_fakes.h"
#include "views/frame/testdata/frame_fakes.h"
#include "views/frame/testdata/mark_fixture.h"
#include "views/pickup/pick_up_window.h"
#include "views/pickup/testdata/pick_up_fakes.h"
#include "views/print/print_preview.h"

namespace {

constexpr int kHorse = 101;

std::string Text(QSize size) { return std::to_string(size.width()) + "x" + std::to_string(size.height()); }
std::string Text(QRect rect) {
  return Text(rect.size()) + " at " + std::to_string(rect.x()) + "," + std::to_string(rect.y());
}

// Lets the window system answer until the window is on the screen.
void SettleUntilExposed(QWidget& window) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 10000 && (window.windowHandle() == nullptr || !window.windowHandle()->isExposed())) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
}

// What xwininfo and xprop say of the window on the X display, in the
// display's own pixels, as a user measures it: the client's corner and size
// and the frame's extents (left, right, top, bottom).
struct NativeWindow {
  QRect client;
  int left = 0, right = 0, top = 0, bottom = 0;
  QRect Frame() const { return client.adjusted(-left, -top, right, bottom); }
};

QString Said(const QString& program, const QStringList& arguments) {
  QProcess tool;
  tool.start(program, arguments);
  tool.waitForFinished(10000);
  return QString::fromUtf8(tool.readAllStandardOutput());
}

std::optional<NativeWindow> OnTheDisplay(const QWidget& window) {
  const QString id = QString::number(window.winId());
  const QString info = Said(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
  const QString extents = Said(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")});
  const auto number = [&info](const char* label) {
    const QRegularExpressionMatch match =
        QRegularExpression(QString::fromLatin1(label) + QStringLiteral(":\\s*(-?\\d+)")).match(info);
    return match.hasMatch() ? std::optional<int>(match.captured(1).toInt()) : std::nullopt;
  };
  const auto x = number("Absolute upper-left X");
  const auto y = number("Absolute upper-left Y");
  const auto width = number("Width");
  const auto height = number("Height");
  const QRegularExpressionMatch frame =
      QRegularExpression(QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)")).match(extents);
  if (!x || !y || !width || !height || !frame.hasMatch()) return std::nullopt;
  NativeWindow native;
  native.client = QRect(*x, *y, *width, *height);
  native.left = frame.captured(1).toInt();
  native.right = frame.captured(2).toInt();
  native.top = frame.captured(3).toInt();
  native.bottom = frame.captured(4).toInt();
  return native;
}

// What is wrong with the window's place: it must lie within the screen's
// available area, frame and all. On an X display that is judged in the
// display's pixels: at a display scale the logical edges are rounded and
// can hide a frame a pixel or two past the screen.
std::string OutOfScreen(const QWidget& window) {
  const QRect area = window.screen()->availableGeometry();
  if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
    const std::optional<NativeWindow> native = OnTheDisplay(window);
    if (!native) return "xwininfo and xprop do not tell the window's place";
    const qreal scale = window.devicePixelRatioF();
    const QRect nativeArea(QPoint(qCeil(area.left() * scale), qCeil(area.top() * scale)),
                           QPoint(qFloor((area.right() + 1) * scale) - 1, qFloor((area.bottom() + 1) * scale) - 1));
    if (nativeArea.contains(native->Frame())) return {};
    return "the window (" + Text(native->Frame()) + " in the display's pixels) reaches out of the screen's available area (" +
           Text(nativeArea) + ")";
  }
  if (area.contains(window.frameGeometry())) return {};
  return "the window (" + Text(window.frameGeometry()) + ") reaches out of the screen's available area (" + Text(area) +
         ")";
}

// What is wrong with the page in its window: it must fit the scroll box
// across (and down, for a page that must fit whole) with no bar wherever
// the screen has room for the window that shows it, and the window's
// largest size must never keep it smaller. The scroll box fills the client
// to its right and bottom edges.
std::string PageNotFitting(const QWidget& window, const QScrollArea& box, QSize page, bool whole) {
  std::string wrong = OutOfScreen(window);
  const auto add = [&wrong](const std::string& what) { wrong += (wrong.empty() ? "" : "; ") + what; };
  const platform::gui::PageFrame frame = platform::gui::FrameAround(box, page, {box.x(), box.y()});
  const QSize needed = page + frame.beside;
  const QRect outer = window.frameGeometry();
  const QRect inner = window.geometry();
  const QMargins margins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
  const QSize room = window.screen()->availableGeometry().size().shrunkBy(margins);
  const QSize viewport = box.viewport()->size();
  const bool horizontal = box.horizontalScrollBar()->isVisible();
  const bool vertical = box.verticalScrollBar()->isVisible();
  const std::string seen = "the window is " + Text(window.size()) + ", its viewport " + Text(viewport) +
                           (horizontal ? ", a horizontal bar" : "") + (vertical ? ", a vertical bar" : "");
  if (whole) {
    if (needed.width() <= room.width() && needed.height() <= room.height() &&
        (viewport != page || horizontal || vertical)) {
      add("the page " + Text(page) + " does not fit: " + seen);
    }
    if (window.maximumWidth() < needed.width() || window.maximumHeight() < needed.height()) {
      add("the largest size " + Text(window.maximumSize()) + " is smaller than the page needs (" + Text(needed) + ")");
    }
  } else {
    const int across = needed.width() + (vertical ? frame.bars.width() : 0);
    if (across <= room.width() && (viewport.width() < page.width() || horizontal)) {
      add("the page " + Text(page) + " does not fit across: " + seen);
    }
    if (window.maximumWidth() < across) {
      add("the largest width " + std::to_string(window.maximumWidth()) + " is narrower than the page needs (" +
          std::to_string(across) + ")");
    }
  }
  return wrong;
}

class Checks {
 public:
  // A window manager frames, places and sizes a window in several steps,
  // each when it comes to it: the check is asked again as events come in
  // until it finds nothing wrong with a window that has kept its frame and
  // size over the last few rounds of events, for as long as ten seconds.
  template <typename Check>
  void Expect(const std::string& name, const QWidget& window, Check check) {
    QElapsedTimer clock;
    clock.start();
    std::string wrong = check();
    QRect frame = window.frameGeometry();
    QRect client = window.geometry();
    for (int still = 0; (!wrong.empty() || still < 3) && clock.elapsed() < 10000;) {
      QApplication::processEvents(QEventLoop::AllEvents, 40);
      QThread::msleep(10);
      still = window.frameGeometry() == frame && window.geometry() == client ? still + 1 : 0;
      frame = window.frameGeometry();
      client = window.geometry();
      wrong = check();
    }
    if (!wrong.empty()) text_ += name + ": " + wrong + "\n";
  }

  int Report() const {
    std::fputs(text_.c_str(), stdout);
    return text_.empty() ? 0 : 1;
  }

 private:
  std::string text_;
};

// The platform: the offscreen one with one screen of the size asked for,
// or the X display's.
bool ChoosePlatform(const std::string& screen, QTemporaryFile& configuration) {
  if (screen == "display") {
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
  }
  const auto x = screen.find('x');
  if (x == std::string::npos) return false;
  const std::string json = "{\"screens\":[{\"name\":\"probe\",\"x\":0,\"y\":0,\"width\":" + screen.substr(0, x) +
                           ",\"height\":" + screen.substr(x + 1) +
                           ",\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}]}";
  if (!configuration.open() || configuration.write(json.c_str()) != static_cast<qint64>(json.size())) return false;
  configuration.close();
  setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + configuration.fileName().toStdString()).c_str(), 1);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: window_fit_probe SCALE WIDTHxHEIGHT|display\n", stderr);
    return 2;
  }
  setenv("QT_SCALE_FACTOR", argv[1], 1);
  unsetenv("QT_SCREEN_SCALE_FACTORS");
  unsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
  QTemporaryFile configuration;
  if (!ChoosePlatform(argv[2], configuration)) {
    std::fputs("the screen must be WIDTHxHEIGHT or display\n", stderr);
    return 2;
  }
  QApplication application(argc, argv);
  platform::gui::InstallFontSubstitutes();
  QApplication::setFont(platform::gui::WindowFont(9));

  platform::gui::AppSettings settings;
  settings.SetStartupValues();
  views::testing::MarkFolder marks;
  views::testing::RecordedMessages messages;
  views::testing::FakeSource source;
  views::TCrossDispF pedigree(settings, source, marks.Path(), messages);
  views::TCrossTblDispF crossTable(settings, source, marks.Path(), messages);
  views::testing::FakeEvalSources evalSources(source);
  views::TEvalDispF evaluation(settings, source, evalSources);
  views::testing::FakePickUpSources pickUpSources;
  views::TPickUpF pickUp(settings, pickUpSources);
  platform::gui::FakePrinter printer;
  platform::gui::FakePrintDialog printDialog;
  views::TPrintPrvF preview(settings, printer, printDialog);
  app::ConnectPrinting(preview, {&pedigree, &crossTable, &evaluation});
  app::ConnectPrinting(preview, pickUp);

  // The main window stands open, framed by the window manager, before any
  // of them opens, and shows them the manager's frame.
  QWidget main;
  main.resize(200, 100);
  main.show();
  SettleUntilExposed(main);
  QElapsedTimer framing;
  framing.start();
  while (QGuiApplication::platformName() == QStringLiteral("xcb") && main.frameGeometry() == main.geometry() &&
         framing.elapsed() < 10000) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }

  Checks checks;
  const auto show = [&](views::DisplayFrameWindow& window) {
    source.BuildPedigree(kHorse);
    window.SetHorse(kHorse);
    window.ShowAgain();
    SettleUntilExposed(window);
  };
  settings.CrossOptions.Working[0] = 0;  // six generations
  show(pedigree);
  checks.Expect("six-generation pedigree", pedigree,
                [&] { return PageNotFitting(pedigree, *pedigree.ScrollBox1, {690, 468}, true); });
  // The preview of the page on the screen, while it is open.
  QTimer::singleShot(0, [&] {
    SettleUntilExposed(preview);
    checks.Expect("print preview", preview, [&] { return OutOfScreen(preview); });
    preview.reject();
  });
  pedigree.PrintPreveiwBtnClick();
  settings.CrossOptions.Working[0] = 1;  // nine generations: the window is free
  show(pedigree);
  checks.Expect("nine-generation pedigree", pedigree, [&] { return OutOfScreen(pedigree); });
  pedigree.hide();

  show(crossTable);
  checks.Expect("cross-horse table", crossTable,
                [&] { return PageNotFitting(crossTable, *crossTable.ScrollBox1, {670, 1764}, false); });
  crossTable.hide();
  show(evaluation);
  checks.Expect("evaluation sheet", evaluation,
                [&] { return PageNotFitting(evaluation, *evaluation.ScrollBox1, {670, 964}, false); });
  evaluation.hide();

  pickUp.AddPickUpEntry("H101", kHorse);
  pickUp.Show();
  SettleUntilExposed(pickUp);
  checks.Expect("pick-up list", pickUp, [&] { return PageNotFitting(pickUp, *pickUp.ScrollBox1, {742, 1050}, false); });
  return checks.Report();
}
