// The message box as a window, for runs on a desktop.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

#include "updater/platform/message_box.h"

namespace updater::platform {
namespace {

class WindowMessageBox : public MessageBox {
 public:
  int Show(const std::string& caption, const std::string& text, unsigned style) override {
    if (QApplication::instance() == nullptr) {
      static int argc = 1;
      static char name[] = "updater";
      static char* argv[] = {name, nullptr};
      application_ = std::make_unique<QApplication>(argc, argv);
    }
    QMessageBox box;
    box.setWindowTitle(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
    box.setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    switch (style & 0xF0) {
      case 0x10: box.setIcon(QMessageBox::Critical); break;
      case 0x20: box.setIcon(QMessageBox::Question); break;
      case 0x30: box.setIcon(QMessageBox::Warning); break;
      case 0x40: box.setIcon(QMessageBox::Information); break;
      default: break;
    }
    if (IsYesNo(style)) {
      QPushButton* yes = box.addButton(QMessageBox::Yes);
      QPushButton* no = box.addButton(QMessageBox::No);
      box.setDefaultButton((style & 0x100) != 0 ? no : yes);
      box.exec();
      if (box.clickedButton() == yes) return kAnswerYes;
      if (box.clickedButton() == no) return kAnswerNo;
      return kAnswerNone;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
    return kAnswerOk;
  }

 private:
  std::unique_ptr<QApplication> application_;
};

// How long the display may take to answer before the run goes on without it.
constexpr int kProbeMilliseconds = 15000;

}  // namespace

std::unique_ptr<MessageBox> MakeWindowMessageBox() { return std::make_unique<WindowMessageBox>(); }

bool WindowSystemReachable() {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    // The toolkit's own complaint and its abort stay quiet and leave no core.
    const struct rlimit noCore = {0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (quiet >= 0) {
      ::dup2(quiet, STDOUT_FILENO);
      ::dup2(quiet, STDERR_FILENO);
    }
    int argc = 1;
    char name[] = "updater";
    char* argv[] = {name, nullptr};
    QGuiApplication probe(argc, argv);  // connects to the display or ends the process
    ::_exit(0);
  }
  int status = 0;
  for (int waited = 0;; waited += 10) {
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (done < 0 && errno != EINTR) return false;
    if (waited >= kProbeMilliseconds) {
      ::kill(child, SIGKILL);
      while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      return false;
    }
    ::usleep(10000);
  }
}

}  // namespace updater::platform
