// The message box as a window, for runs on a desktop.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "updater/platform/message_box.h"

namespace updater::platform {
namespace {

class WindowMessageBox : public MessageBox {
 public:
  // The toolkit starts at once, while the display is known to answer.
  WindowMessageBox() {
    if (QApplication::instance() == nullptr) {
      static int argc = 1;
      static char name[] = "updater";
      static char* argv[] = {name, nullptr};
      application_ = std::make_unique<QApplication>(argc, argv);
    }
  }

  int Show(const std::string& caption, const std::string& text, unsigned style) override {
    QMessageBox box;
    box.setWindowTitle(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
    // Script texts and file names: shown as they stand, never as markup.
    box.setTextFormat(Qt::PlainText);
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

}  // namespace

std::unique_ptr<MessageBox> MakeWindowMessageBox() { return std::make_unique<WindowMessageBox>(); }

}  // namespace updater::platform
