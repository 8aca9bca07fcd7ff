// The pick-up list's two small dialogs: `TPickUpTitleF`, in which the user
// edits the list's title, and `TPickUpAskF`, the notice shown for each
// entry dropped when a list file is opened because its text is no longer
// its horse's name.
#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::gui {
class BoxText;
}

namespace views {

inline constexpr const char* kPickUpTitleCaption = "ピックアップリストタイトル入力 - Sorrelbrooke";
// The limit the label states is not enforced: a longer title is kept and
// saved as typed.
inline constexpr const char* kPickUpTitleLabel = "タイトル （全角８０文字、半角１６０文字まで）";
inline constexpr const char* kPickUpAskCaption = "開く - Sorrelbrooke";
inline constexpr const char* kPickUpAskNotFound = "該当する馬のデータが見つかりませんでした。";
inline constexpr const char* kPickUpAskCloseUp = "データを詰めて表示します。";

class TPickUpTitleF : public QDialog {
  Q_OBJECT

 public:
  // title (CP932) is shown when the dialog is shown and replaced by OK.
  explicit TPickUpTitleF(std::string& title, QWidget* parent = nullptr);

  void FormShow();
  void OKBtnClick();
  void CancelBtnClick() { reject(); }

  QLineEdit* Edit1 = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::string& title_;
};

class TPickUpAskF : public QDialog {
  Q_OBJECT

 public:
  explicit TPickUpAskF(QWidget* parent = nullptr);

  // `Label1`: the dropped entry's line (CP932), blanks and quotes included.
  // An entry's text may be of any length: it wraps, and scrolls beyond what
  // the screen leaves, so the notice and its button stay in view.
  void SetLine(const std::string& line);
  void Button1Click() { accept(); }

  platform::gui::BoxText* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QPushButton* Button1 = nullptr;
};

}  // namespace views
