// The user-horse dialogs: the entry form `TNewDataF`, its confirmation
// `TNewDataAskF`, the delete confirmation `TDelDataAskF` and the warning
// `TDelAskKasouF` that the horse to delete is a parent. Each is made for
// one use, shown modally and destroyed; their logic is in
// user_horse_forms.h.
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "app/user_horse_forms.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace app {

class TNewDataF : public QDialog, private NewDataView {
  Q_OBJECT

 public:
  TNewDataF(UserHorseDatabase& db, QWidget* parent = nullptr);

  // The caller sets EditId, SireId, DamId, the captions and, for a change,
  // the entries, then runs the form.
  NewDataModel& Model() { return model_; }
  // Shows the form modally until it is closed after a write or by
  // "やり直す" or its close box. The form can hide itself while its
  // confirmation runs and come back, which a plain exec() would end.
  void RunModal();

  // Runs the confirmation; tests replace it.
  std::function<int(const AskLines&)> confirm;

  // Handlers.
  void NameEdit1Change();
  void OKBtnClick() { model_.OKBtnClick(*this); }
  void CancelBtnClick() { reject(); }

  QLineEdit* NameEdit1 = nullptr;
  QLineEdit* SeinenEdit4 = nullptr;
  QRadioButton* SeiRBtn[3] = {};
  QLineEdit* NameEdit2 = nullptr;
  QRadioButton* SyozokuRBtn[3] = {};
  QLineEdit* NameEdit3 = nullptr;
  QLineEdit* NameEdit4 = nullptr;
  QPlainTextEdit* CommentMemo = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // NewDataView
  void Hide() override { hide(); }
  void ShowAgain() override { show(); }
  int RunConfirmation(const AskLines& lines) override;
  void Close() override { accept(); }

  void FormShow();
  void TakeText(EntryField field, const QString& text);

  NewDataModel model_;
  bool shownOnce_ = false;
};

// The shared layout of the two confirmations: a panel of ten labels and a
// comment, the question and two buttons. Results kAffirmative and kRetry.
class HorseAskDialog : public QDialog {
  Q_OBJECT

 public:
  QLabel* Label(int number) const { return labels_[number - 1]; }  // Label1 .. Label10
  QPlainTextEdit* Memo1 = nullptr;
  QLabel* LabelA1 = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

  void OKBtnClick() { done(kAffirmative); }
  void CancelBtnClick() { done(kRetry); }

 protected:
  HorseAskDialog(const AskLines& lines, int clientHeight, QWidget* parent);

 private:
  QLabel* labels_[10] = {};
};

class TNewDataAskF : public HorseAskDialog {
  Q_OBJECT

 public:
  TNewDataAskF(const AskLines& lines, QWidget* parent = nullptr);
};

class TDelDataAskF : public HorseAskDialog {
  Q_OBJECT

 public:
  TDelDataAskF(const AskLines& lines, QWidget* parent = nullptr);
};

class TDelAskKasouF : public QDialog {
  Q_OBJECT

 public:
  TDelAskKasouF(UserHorseDatabase& db, QWidget* parent = nullptr);

  // Set by the caller before showing.
  int HorseId = 0;
  std::vector<int> ChildIds;

  void FormShow();
  void OKBtnClick() { done(kAffirmative); }
  void CancelBtnClick() { done(kRetry); }

  QPlainTextEdit* Memo1 = nullptr;
  QTableWidget* StrGrid1 = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  UserHorseDatabase& db_;
};

}  // namespace app
