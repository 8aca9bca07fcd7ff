// The version box `TAboutF` and the update dialog `TUpDateF`.
#pragma once

#include <QDialog>
#include <string>

namespace app {

class TAboutF : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutF(QWidget* parent = nullptr);
  void Button1Click() { accept(); }
};

class TUpDateF : public QDialog {
  Q_OBJECT

 public:
  // makerPage: the maker's web page ("/uma/" on the host the build names).
  explicit TUpDateF(std::string makerPage, QWidget* parent = nullptr);

  // "はい(&Y)": opens the page with the default program and closes; a page
  // that cannot be opened is said so. "いいえ(&N)" and Esc only close.
  void OKBtnClick();
  void CancelBtnClick() { reject(); }

  const std::string& MakerPage() const { return makerPage_; }

 private:
  std::string makerPage_;
};

// The maker's page of this build.
std::string MakerPageAddress();

}  // namespace app
