// The message box as a window, for runs on a desktop.
//
// A box of our own rather than the toolkit's: the toolkit's box grows with
// its text without end, so a long script text would push its buttons off
// the screen. Here the text lies in a scroll area that takes the text's
// size up to what the screen leaves beside the icon and above the buttons;
// a longer text scrolls, and the box and its buttons stay on the screen.
// Keys work as in the toolkit's box: Enter presses the default button, Esc
// answers No (or OK), a button's letter presses it.
#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include "platform/gui/toolkit_translations.h"
#include "updater/platform/message_box.h"

namespace updater::platform {
namespace {

// Room the window frame and title bar take outside the box.
constexpr int kFrameAllowance = 64;

struct IconKind {
  QStyle::StandardPixmap pixmap;
  const char* name;
};

IconKind IconFor(unsigned style) {
  switch (style & 0xF0) {
    case 0x10: return {QStyle::SP_MessageBoxCritical, "critical"};
    case 0x20: return {QStyle::SP_MessageBoxQuestion, "question"};
    case 0x30: return {QStyle::SP_MessageBoxWarning, "warning"};
    case 0x40: return {QStyle::SP_MessageBoxInformation, "information"};
    default: return {QStyle::SP_CustomBase, ""};
  }
}

class BoxDialog : public QDialog {
 public:
  BoxDialog(const QString& caption, const QString& text, unsigned style) {
    setWindowTitle(caption);
    auto* grid = new QGridLayout(this);
    const IconKind kind = IconFor(style);
    if (kind.pixmap != QStyle::SP_CustomBase) {
      auto* icon = new QLabel(this);
      icon->setObjectName(QStringLiteral("icon"));
      icon->setAccessibleName(QString::fromLatin1(kind.name));
      const int size = this->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
      icon->setPixmap(this->style()->standardIcon(kind.pixmap, nullptr, this).pixmap(size, size));
      grid->addWidget(icon, 0, 0, Qt::AlignTop);
    }
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("text"));
    // Script texts and file names: shown as they stand, never as markup.
    label_->setTextFormat(Qt::PlainText);
    label_->setText(text);
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label_->setTextInteractionFlags(Qt::TextInteractionFlags(
        this->style()->styleHint(QStyle::SH_MessageBox_TextInteractionFlags, nullptr, this)));
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setWidget(label_);
    grid->addWidget(scroll_, 0, 1);

    buttons_ = new QDialogButtonBox(this);
    buttons_->setCenterButtons(this->style()->styleHint(QStyle::SH_MessageBox_CenterButtons, nullptr, this) != 0);
    if (IsYesNo(style)) {
      yes_ = buttons_->addButton(QDialogButtonBox::Yes);
      no_ = buttons_->addButton(QDialogButtonBox::No);
      ((style & 0x100) != 0 ? no_ : yes_)->setDefault(true);
    } else {
      ok_ = buttons_->addButton(QDialogButtonBox::Ok);
      ok_->setDefault(true);
    }
    grid->addWidget(buttons_, 1, 0, 1, 2);
    connect(buttons_, &QDialogButtonBox::clicked, this, [this](QAbstractButton* button) {
      answer_ = button == yes_ ? kAnswerYes : button == no_ ? kAnswerNo : kAnswerOk;
      accept();
    });
    FitToScreen();
  }

  // The answer once the box has closed: Esc and the window's close answer
  // No to a question, OK to a notice.
  int Answer() const { return answer_ != kAnswerNone ? answer_ : (no_ != nullptr ? kAnswerNo : kAnswerOk); }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // A button's letter alone presses it, as in the toolkit's box.
    if ((event->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) == 0) {
      for (QAbstractButton* button : buttons_->buttons()) {
        const QKeySequence shortcut = button->shortcut();
        if (!shortcut.isEmpty() && shortcut[0].key() == event->key()) {
          button->animateClick();
          return;
        }
      }
    }
    QDialog::keyPressEvent(event);
  }

 private:
  // The text area takes the text's size, as wide as a box is wont to be
  // and as high as the screen leaves room for; the box never exceeds the
  // screen's free area.
  void FitToScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect room = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    const QMargins margins = layout()->contentsMargins();
    const int spacing = layout()->spacing() > 0 ? layout()->spacing() : 6;
    int besideText = margins.left() + margins.right() + spacing;
    if (QWidget* icon = findChild<QLabel*>(QStringLiteral("icon"))) besideText += icon->sizeHint().width();
    const int aboveAndBelow = margins.top() + margins.bottom() + spacing + buttons_->sizeHint().height();
    const int scrollBar = scroll_->verticalScrollBar()->sizeHint().width();

    const int widest = std::max(200, std::min(room.width() - kFrameAllowance - besideText - scrollBar,
                                              std::max(500, room.width() / 2)));
    const int highest = std::max(100, room.height() - kFrameAllowance - aboveAndBelow);
    // Measured in the font the text will be drawn with, the style's.
    ensurePolished();
    const QFontMetrics metrics = label_->fontMetrics();
    // The width of the longest line, capped: beyond it lines wrap.
    int textWidth = 0;
    for (const QString& line : label_->text().split(QLatin1Char('\n'))) {
      textWidth = std::max(textWidth, metrics.horizontalAdvance(line.left(4096)));
      if (textWidth >= widest) break;
    }
    textWidth = std::min(textWidth + 2 * label_->margin() + 4, widest);
    // A word longer than that (a path without a break, say) scrolls sideways.
    const int longestWord = label_->minimumSizeHint().width();
    const bool sideways = longestWord > textWidth;
    const int textHeight = label_->heightForWidth(std::max(textWidth, longestWord));
    const int sidewaysBar = sideways ? scroll_->horizontalScrollBar()->sizeHint().height() : 0;
    const bool scrolls = textHeight + sidewaysBar > highest;
    // The bars are set, not left to the area, which would try them on
    // against the text's height at some other width.
    scroll_->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    scroll_->setHorizontalScrollBarPolicy(sideways ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // Fixed, as a box's text is: the box takes the size its text needs.
    scroll_->setFixedSize(textWidth + (scrolls ? scrollBar : 0), std::min(textHeight + sidewaysBar, highest));
    setMaximumSize(room.width() - kFrameAllowance, room.height() - kFrameAllowance);
  }

  QLabel* label_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QDialogButtonBox* buttons_ = nullptr;
  QPushButton* yes_ = nullptr;
  QPushButton* no_ = nullptr;
  QPushButton* ok_ = nullptr;
  int answer_ = kAnswerNone;
};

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
    // The buttons speak Japanese, as Marebook's do, whatever the locale.
    static QCoreApplication* translated = nullptr;
    if (translated != QCoreApplication::instance()) {
      ::platform::gui::InstallToolkitTranslations();
      translated = QCoreApplication::instance();
    }
  }

  int Show(const std::string& caption, const std::string& text, unsigned style) override {
    BoxDialog box(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())),
                  QString::fromStdString(WindowBoxText(text)), style);
    box.exec();
    return box.Answer();
  }

 private:
  std::unique_ptr<QApplication> application_;
};

}  // namespace

std::unique_ptr<MessageBox> MakeWindowMessageBox() { return std::make_unique<WindowMessageBox>(); }

}  // namespace updater::platform
