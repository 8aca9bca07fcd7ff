// The version box and the update dialog.
#include "app/dialogs.h"

#include <QLabel>
#include <QPushButton>

#include "platform/gui/fonts.h"
#include "platform/gui/launch.h"
#include "platform/gui/message_box.h"
#include "platform/text.h"

#ifndef MAREBOOK_MAKER_HOST
// Used only when the build does not define the host; MakerPageAddress builds the page's address
// from it.
#define MAREBOOK_MAKER_HOST "www.sorrelbrooke.example"
#endif

namespace app {
namespace {

const QString kAboutCaption = QStringLiteral("バージョン情報 - Sorrelbrooke");
const QString kUpdateCaption = QStringLiteral("アップデート - Sorrelbrooke");
const QString kConnectLine = QStringLiteral("Sorrelbrookeのページに接続します。");
const QString kReadyLine = QStringLiteral("ｲﾝﾀｰﾈｯﾄ接続の準備はよろしいですか？");
// Kept in UTF-8 and converted with Sjis when shown, unlike the QString captions, which go to Qt as
// they are.
const char* const kCannotOpenPage = "ページを開くプログラムを起動できませんでした。";

}  // namespace

// The page is always under "/uma/" on the host, over https.
std::string MakerPageAddress() { return std::string("https://") + MAREBOOK_MAKER_HOST + "/uma/"; }

// The labels and button are placed at fixed pixel positions in a fixed-size box, with no layout,
// so a longer text has to be repositioned by hand.
TAboutF::TAboutF(QWidget* parent) : QDialog(parent) {
  setWindowTitle(kAboutCaption);
  setFont(platform::gui::WindowFont(9));
  setFixedSize(300, 150);
  auto* title = new QLabel(QStringLiteral("Sorrelbrooke"), this);
  QFont big = title->font();
  big.setPixelSize(22);
  title->setFont(big);
  title->setGeometry(20, 16, 260, 32);
  auto* lines = new QLabel(QStringLiteral("サラブレッド血統データベース\nVersion 0.1  Quillan"), this);
  lines->setGeometry(20, 52, 260, 40);
  auto* Button1 = new QPushButton(QStringLiteral("OK"), this);
  Button1->setGeometry(110, 106, 80, 28);
  Button1->setDefault(true);
  // The OK button closes the box through accept.
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

TUpDateF::TUpDateF(std::string makerPage, QWidget* parent) : QDialog(parent), makerPage_(std::move(makerPage)) {
  setWindowTitle(kUpdateCaption);
  setFont(platform::gui::WindowFont(9));
  setFixedSize(320, 130);
  auto* first = new QLabel(kConnectLine, this);
  first->setGeometry(20, 16, 280, 20);
  auto* second = new QLabel(kReadyLine, this);
  second->setGeometry(20, 40, 280, 20);
  auto* yes = new QPushButton(QStringLiteral("はい(&Y)"), this);
  auto* no = new QPushButton(QStringLiteral("いいえ(&N)"), this);
  yes->setGeometry(70, 82, 80, 28);
  no->setGeometry(170, 82, 80, 28);
  yes->setDefault(true);
  connect(yes, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(no, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
}

// The dialog is accepted whether or not the page opened; on failure the warning is shown over this
// dialog first.
void TUpDateF::OKBtnClick() {
  if (!platform::gui::OpenWithDefaultProgram(makerPage_)) {
    platform::gui::ShowMessage(this, platform::gui::MessageKind::Warning, platform::Sjis(kCannotOpenPage));
  }
  accept();
}

}  // namespace app
