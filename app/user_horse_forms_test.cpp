// The user-horse dialogs: when OK may be pressed, what a registration and a
// change write, the confirmation's lines and its "やり直す", the refusal of
// texts the tables cannot hold, the delete confirmations' texts, and the
// Qt dialogs driven without a display.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>

#include "app/command_fakes.h"
#include "app/user_horse_dialogs.h"
#include "app/user_horse_forms.h"
#include "platform/gui/message_box.h"
#include "platform/gui/qt_text.h"
#include "platform/gui/test_application.h"
#include "platform/text.h"

namespace app {
namespace {

using platform::Sjis;
using testing::CallLog;
using testing::FakeDatabase;

// Each call is appended to log in order, and every AskLines passed in is kept in shown.
// Confirmations are answered from the queue answers, front first. Once the queue is empty every
// confirmation gets kAffirmative, so a test that queues nothing always goes on to the write.
class FakeView : public NewDataView {
 public:
  void Hide() override { log.push_back("Hide"); }
  void ShowAgain() override { log.push_back("ShowAgain"); }
  int RunConfirmation(const AskLines& lines) override {
    log.push_back("RunConfirmation");
    shown.push_back(lines);
    // With answers = {kRetry}, the first OK gets kRetry. The entry is then erased, so every later
    // OK gets kAffirmative; the registration test relies on exactly this.
    const int answer = answers.empty() ? kAffirmative : answers.front();
    if (!answers.empty()) answers.erase(answers.begin());
    return answer;
  }
  void Close() override { log.push_back("Close"); }

  std::vector<std::string> log;
  std::vector<AskLines> shown;
  std::vector<int> answers;
};

class UserHorseFormsTest : public ::testing::Test {
 protected:
  // Only the name field of records 10 and 11 is set. That is all the confirmation's 父馬名 and 母馬名
  // lines need for SireId 10 and DamId 11.
  UserHorseFormsTest() {
    db.records[10] = {Sjis("父馬")};
    db.records[11] = {Sjis("母馬")};
  }
  // A user horse's record as the database shows it.
  static database::HorseRecord Record() {
    // The sex is stored as the half-width "ｾﾝ", which FillFrom maps to Sex 2. "関西" maps to
    // Affiliation 1. The comment has CR LF line ends, which FillFrom turns into LF.
    database::HorseRecord rec;
    rec[0] = Sjis("ユーザーホース");
    rec[1] = Sjis("＊");
    rec[2] = "2019";
    rec[3] = Sjis("ｾﾝ");
    rec[4] = Sjis("父馬");
    rec[5] = Sjis("母馬");
    rec[7] = Sjis("調教師");
    rec[8] = Sjis("関西");
    rec[9] = Sjis("馬主");
    rec[10] = Sjis("生産者");
    rec[12] = Sjis("一行目") + "\r\n" + Sjis("二行目");
    return rec;
  }

  platform::gui::RecordingMessageBackend messages;
  CallLog log;
  FakeDatabase db{log};
  FakeView view;
  // Members are built in declaration order and model keeps a reference to db, just as db{log}
  // keeps log. Both must stay below what they refer to.
  NewDataModel model{db};
};

TEST_F(UserHorseFormsTest, OkNeedsANameOfMoreThanBlanksAndASex) {
  const std::pair<const char*, bool> names[] = {
      {"", false}, {"   ", false}, {"\t", false}, {"　　", false}, {"A", true}, {" ｱ ", true}, {"馬", true}};
  for (const auto& [name, enabled] : names) {
    model.Texts[NameEntry] = Sjis(name);
    EXPECT_EQ(model.OkEnabled(), enabled) << name;
  }
  model.Sex = -1;
  EXPECT_FALSE(model.OkEnabled());
}

// Sex 2 is shown and written as "セ". Affiliation 2 shows an empty 所属 line but is still written as
// code "2". The comment is typed with LF and expected with CR LF.
TEST_F(UserHorseFormsTest, ARegistrationIsConfirmedThenWrittenWithTheNameInFullWidth) {
  model.SireId = 10;
  model.DamId = 11;
  model.Texts[NameEntry] = "ABC";
  model.Texts[BirthYearEntry] = "2021";
  model.Texts[TrainerEntry] = Sjis("調教師");
  model.Texts[CommentEntry] = Sjis("一") + "\n" + Sjis("二");
  model.Sex = 2;
  model.Affiliation = 2;

  // The first OK is answered with やり直す. The form hides, asks and shows itself again, and nothing
  // reaches the database. The second OK falls back to the default affirmative answer.
  view.answers = {kRetry};
  model.OKBtnClick(view);
  EXPECT_EQ(view.log, (std::vector<std::string>{"Hide", "RunConfirmation", "ShowAgain"}));
  EXPECT_TRUE(db.added.empty());
  const AskLines& asked = view.shown.at(0);
  EXPECT_EQ(asked.caption, Sjis("新規登録 - Sorrelbrooke"));
  EXPECT_EQ(asked.labels[0], Sjis("馬名：ＡＢＣ"));
  EXPECT_EQ(asked.labels[1], Sjis("生年：2021"));
  EXPECT_EQ(asked.labels[2], Sjis("性別：セ"));
  EXPECT_EQ(asked.labels[3], Sjis("厩舎：調教師"));
  EXPECT_EQ(asked.labels[5], Sjis("コメント:"));
  EXPECT_EQ(asked.labels[6], Sjis("父馬名：父馬"));
  EXPECT_EQ(asked.labels[7], Sjis("母馬名：母馬"));
  EXPECT_EQ(asked.labels[8], Sjis("所属："));  // 指定なし shows nothing
  EXPECT_EQ(asked.question, Sjis("上記の内容で登録していいですか？"));
  EXPECT_EQ(asked.okCaption, Sjis("登録する"));
  // Collect widens only the row it builds, so the typed entry keeps its half-width letters for a
  // later retry.
  EXPECT_EQ(model.Texts[NameEntry], "ABC");  // the entries stay as typed

  // Only the view's call log is cleared, so the second OK's calls are compared on their own;
  // view.shown still holds the first confirmation.
  view.log.clear();
  model.OKBtnClick(view);
  EXPECT_EQ(view.log, (std::vector<std::string>{"Hide", "RunConfirmation", "Close"}));
  // The fake database logs each write with its arguments; here these are the sire and dam ids set
  // above.
  EXPECT_EQ(log, (std::vector<std::string>{"AddUserHorse 10 11"}));
  const UserHorseRow& row = db.added.at(0);
  EXPECT_EQ(row.name, Sjis("ＡＢＣ"));
  EXPECT_EQ(row.sex, Sjis("セ"));
  EXPECT_EQ(row.affiliationCode, "2");
  EXPECT_EQ(row.birthYear, "2021");
  EXPECT_EQ(row.comment, Sjis("一") + "\r\n" + Sjis("二"));
  EXPECT_TRUE(messages.shown.empty());
}

// A non-zero EditId makes OK update that horse. UpdateUserHorse takes only the id and the row, so
// there are no parents to pass, and the confirmation's parent lines stay empty.
TEST_F(UserHorseFormsTest, AChangeStartsFromTheRecordAndKeepsTheParents) {
  model.EditId = 900105;
  model.FillFrom(Record());
  EXPECT_TRUE(model.OkEnabled());
  EXPECT_EQ(model.Sex, 2);  // "ｾﾝ"
  EXPECT_EQ(model.Affiliation, 1);
  EXPECT_EQ(model.Texts[CommentEntry], Sjis("一行目") + "\n" + Sjis("二行目"));

  model.OKBtnClick(view);
  EXPECT_EQ(log, (std::vector<std::string>{"UpdateUserHorse 900105"}));
  const AskLines& asked = view.shown.at(0);
  EXPECT_EQ(asked.caption, Sjis("データ編集 - Sorrelbrooke"));
  EXPECT_EQ(asked.labels[6], Sjis("父馬名："));
  EXPECT_EQ(asked.labels[7], Sjis("母馬名："));
  EXPECT_EQ(asked.labels[8], Sjis("所属：関西"));
  const UserHorseRow& row = db.updated.at(0);
  EXPECT_EQ(row.name, Sjis("ユーザーホース"));
  EXPECT_EQ(row.affiliationCode, "1");
  // The comment goes through FillFrom (CR LF to LF) and Collect (LF back to CR LF) and comes out
  // byte for byte as the record held it.
  EXPECT_EQ(row.comment, Record()[12]);
}

// The tables would cut a text that does not fit, possibly inside a
// character; the form says which field is too long and writes nothing.
TEST_F(UserHorseFormsTest, TextsTheTablesCannotHoldAreRefusedBeforeAnythingIsWritten) {
  struct Case {
    EntryField field;
    std::string text;
    const char* message;  // empty: accepted
  };
  // The name is measured as it is written, in full width. So 20 half-width letters fit like 20
  // full-width kana, and a 21st is refused. "２０２０" takes twice the bytes of "2020" and is too long
  // for the birth year. The trainer and the breeder fail one half-width character over their
  // limits. The comment has no limit.
  const Case cases[] = {
      {NameEntry, std::string(20, 'A'), ""},
      {NameEntry, std::string(21, 'A'), "馬名が長すぎます。\r全角20文字以内で入力して下さい。"},
      {NameEntry, Sjis("あいうえおかきくけこさしすせそたちつてと"), ""},
      {BirthYearEntry, Sjis("２０２０"), "生年が長すぎます。\r全角2文字（半角4文字）以内で入力して下さい。"},
      {TrainerEntry, std::string(33, 'x'), "厩舎名が長すぎます。\r全角16文字（半角32文字）以内で入力して下さい。"},
      {BreederEntry, std::string(41, 'x'), "生産者名が長すぎます。\r全角20文字（半角40文字）以内で入力して下さい。"},
      {CommentEntry, std::string(5000, 'x'), ""},  // a memo takes any length
  };
  for (const Case& c : cases) {
    // Each case gets a fresh form and view, so one case's state cannot carry into the next. Every
    // other field is left as the form starts.
    NewDataModel form(db);
    form.Texts[NameEntry] = "A";
    form.Texts[c.field] = c.text;
    FakeView fresh;
    messages.shown.clear();
    form.OKBtnClick(fresh);
    // An accepted case takes the default affirmative answer, writes and closes, so Close is the
    // view's last call. A refused case shows exactly one message and never touches the view.
    if (*c.message == '\0') {
      EXPECT_TRUE(messages.shown.empty()) << c.field;
      EXPECT_EQ(fresh.log.back(), "Close") << c.field;
    } else {
      ASSERT_EQ(messages.shown.size(), 1u) << c.field;
      EXPECT_EQ(messages.shown[0].text, Sjis(c.message));
      EXPECT_TRUE(fresh.log.empty()) << c.field;  // the form stays as it is
    }
  }
  // The three accepted cases each add one row: the 20 letters, the 20 kana and the long comment.
  EXPECT_EQ(db.added.size(), 3u);
}

TEST_F(UserHorseFormsTest, ACharacterTheTablesCannotKeepIsRefused) {
  model.Texts[NameEntry] = "A";
  // The Lost flag, which the dialog sets when typing loses a character to CP932, is what marks the
  // owner here; the text itself is a plain "?".
  model.Texts[OwnerEntry] = "?";
  model.Lost[OwnerEntry] = true;
  model.OKBtnClick(view);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, Sjis("馬主名に登録できない文字が含まれています。\r別の文字に置き換えて下さい。"));
  EXPECT_TRUE(db.added.empty());
}

TEST_F(UserHorseFormsTest, TheDeleteConfirmationsShowTheHorseAndItsChildren) {
  // These lines show the record as stored: the sex stays the half-width "ｾﾝ", while the entry
  // form's confirmation shows "セ". The memo keeps CR LF.
  const AskLines lines = DelDataAskLines(Record());
  EXPECT_EQ(lines.caption, Sjis("登録馬削除 - Sorrelbrooke"));
  const char* labels[10] = {"馬名：ユーザーホース", "生年：2019",   "性別：ｾﾝ",   "厩舎：調教師", "馬主：馬主",
                            "コメント:",            "父馬名：父馬", "母馬名：母馬", "所属：関西",   "生産者：生産者"};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(lines.labels[static_cast<std::size_t>(i)], Sjis(labels[i])) << i;
  EXPECT_EQ(lines.memo, Record()[12]);
  EXPECT_EQ(lines.question, Sjis("上記の登録馬を削除していいですか？"));
  EXPECT_EQ(lines.okCaption, Sjis("削除する"));

  db.records[900100] = Record();
  // 900101 is a child that names the horse as its sire and has a full row. 1000000 holds only a
  // "sire × dam" name, so only its first cell is checked.
  db.records[900101] = {Sjis("コドモ"), "", "2022", Sjis("牝"), Sjis("ユーザーホース"), Sjis("母馬")};
  db.records[1000000] = {Sjis("ユーザーホース × 母馬")};
  const KasouLines kasou = DelAskKasouLines(db, 900100, {900101, 1000000});
  EXPECT_EQ(kasou.memo[0], Sjis("ユーザーホースを親に持つ馬のデータが存在します！"));
  EXPECT_EQ(kasou.memo[1], Sjis("ユーザーホースを削除すると、これらの馬との関連がすべてなくなります。"));
  EXPECT_EQ(kasou.memo[2], Sjis("本当に削除していいですか？"));
  ASSERT_EQ(kasou.rows.size(), 2u);
  EXPECT_EQ(kasou.rows[0], (std::array<std::string, 5>{Sjis("コドモ"), "2022", Sjis("牝"), Sjis("ユーザーホース"),
                                                       Sjis("母馬")}));
  EXPECT_EQ(kasou.rows[1][0], Sjis("ユーザーホース × 母馬"));
}

// ---- the dialogs -----------------------------------------------------------

class UserHorseDialogsTest : public UserHorseFormsTest {
 protected:
  // A test application is set up before any widget is built, so the dialogs run without a display.
  UserHorseDialogsTest() { platform::gui::TestApplication(); }
};

TEST_F(UserHorseDialogsTest, AChangeOpensFilledWithOkUsableAndComesBackAfterRetry) {
  TNewDataF form(db);
  form.Model().EditId = 900105;
  form.Model().Caption = EditDataCaption();
  form.Model().OkCaption = "OK";
  form.Model().FillFrom(Record());
  std::vector<int> answers = {kRetry, kAffirmative};
  // confirm stands in for TNewDataAskF. It checks that the form is hidden while asking, then
  // returns the queued answers in turn: retry first, then the affirmative one.
  form.confirm = [&](const AskLines&) {
    EXPECT_FALSE(form.isVisible());  // hidden while it asks
    const int answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  };
  form.show();
  EXPECT_EQ(form.windowTitle(), QStringLiteral("データ編集 - Sorrelbrooke"));
  EXPECT_TRUE(form.OKBtn->isEnabled());
  EXPECT_EQ(form.NameEdit1->text(), QStringLiteral("ユーザーホース"));
  EXPECT_TRUE(form.SeiRBtn[2]->isChecked());
  EXPECT_TRUE(form.SyozokuRBtn[1]->isChecked());
  EXPECT_EQ(form.CommentMemo->toPlainText(), QStringLiteral("一行目\n二行目"));

  // The trainer is edited before the retry, so the test can check that the edit survives the form
  // being shown again and is the value finally written.
  form.NameEdit2->setText(QStringLiteral("新しい調教師"));
  form.OKBtn->click();
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.NameEdit2->text(), QStringLiteral("新しい調教師"));
  EXPECT_TRUE(log.empty());
  form.OKBtn->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(log, (std::vector<std::string>{"UpdateUserHorse 900105"}));
  EXPECT_EQ(db.updated.at(0).trainer, Sjis("新しい調教師"));
}

// A new horse starts with the first sex and affiliation buttons checked. OK stays disabled until
// the name holds more than blanks.
TEST_F(UserHorseDialogsTest, ANewHorseNeedsANameAndRetryInTheFormWritesNothing) {
  TNewDataF form(db);
  form.Model().SireId = 10;
  form.Model().DamId = 11;
  form.show();
  EXPECT_FALSE(form.OKBtn->isEnabled());
  EXPECT_TRUE(form.SeiRBtn[0]->isChecked());
  EXPECT_TRUE(form.SyozokuRBtn[0]->isChecked());
  form.NameEdit1->setText(QStringLiteral("  "));
  EXPECT_FALSE(form.OKBtn->isEnabled());
  form.NameEdit1->setText(QStringLiteral("ｱｲ"));
  EXPECT_TRUE(form.OKBtn->isEnabled());
  form.SeiRBtn[1]->click();
  EXPECT_EQ(form.Model().Sex, 1);
  // A screen reader's choice counts as the click does.
  ASSERT_TRUE(platform::gui::DoAccessibleAction(form.SeiRBtn[2], QAccessibleActionInterface::toggleAction()));
  EXPECT_TRUE(form.SeiRBtn[2]->isChecked());
  EXPECT_EQ(form.Model().Sex, 2);
  ASSERT_TRUE(platform::gui::DoAccessibleAction(form.SyozokuRBtn[2], QAccessibleActionInterface::toggleAction()));
  EXPECT_EQ(form.Model().Affiliation, 2);
  // The emoji has no CP932 form, so typing it sets Lost for the owner while the text is being
  // edited, before any OK.
  form.NameEdit3->setText(QStringLiteral("馬主😀"));
  EXPECT_TRUE(form.Model().Lost[OwnerEntry]);
  form.CancelBtn->click();
  EXPECT_EQ(form.result(), QDialog::Rejected);
  EXPECT_TRUE(log.empty());
}

// The form runs its own modal loop, so that it can hide while it asks;
// the close box and Escape must still end it.
TEST_F(UserHorseDialogsTest, TheCloseBoxAndEscapeEndTheForm) {
  for (bool escape : {false, true}) {
    TNewDataF form(db);
    // The zero-delay timer fires only once RunModal's own loop is running. The loop is ended
    // either through close() (the close box) or through an Escape key press sent to the form. Both
    // ways must leave it hidden and Rejected.
    QTimer::singleShot(0, &form, [&form, escape] {
      if (escape) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&form, &press);
      } else {
        form.close();
      }
    });
    form.RunModal();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
  }
  EXPECT_TRUE(log.empty());
}

TEST_F(UserHorseDialogsTest, TheConfirmationsAnswerOneOrTwoAndShowEveryLine) {
  TDelDataAskF ask(DelDataAskLines(Record()));
  EXPECT_EQ(ask.windowTitle(), QStringLiteral("登録馬削除 - Sorrelbrooke"));
  EXPECT_EQ(ask.Label(10)->text(), QStringLiteral("生産者：生産者"));
  EXPECT_EQ(ask.Memo1->toPlainText(), QStringLiteral("一行目\n二行目"));
  EXPECT_EQ(ask.OKBtn->text(), QStringLiteral("削除する"));
  EXPECT_EQ(ask.CancelBtn->text(), QStringLiteral("やり直す"));
  // Label takes the numbers 1 to 10 of Label1 to Label10. Each label's text must fit inside the
  // label's width in its own font.
  for (int number = 1; number <= 10; ++number) {
    QLabel* label = ask.Label(number);
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << number;
  }
  // The dialog is shown again before the second click, so each button's result is checked on a
  // dialog that is open.
  ask.show();
  ask.OKBtn->click();
  EXPECT_EQ(ask.result(), kAffirmative);
  ask.show();
  ask.CancelBtn->click();
  EXPECT_EQ(ask.result(), kRetry);
}

// Names and texts are shown as typed: a trainer typed as markup must not
// come out bold, nor an entity as the character it names.
TEST_F(UserHorseDialogsTest, TheConfirmationsShowTypedMarkupAsItStands) {
  // The raw markup and entity must come back from ShownText unchanged in both confirmations, which
  // means the labels treat them as plain text.
  database::HorseRecord rec = Record();
  rec[0] = "<u>U</u>&amp;T";
  rec[7] = "St<b>&\"x\"";
  const AskLines lines = DelDataAskLines(rec);
  TDelDataAskF remove(lines);
  TNewDataAskF add(lines);
  // Both confirmations are checked through their common HorseAskDialog base, so Label behaves the
  // same in each.
  for (HorseAskDialog* ask : {static_cast<HorseAskDialog*>(&remove), static_cast<HorseAskDialog*>(&add)}) {
    EXPECT_EQ(platform::gui::ShownText(*ask->Label(1)), QStringLiteral("馬名：<u>U</u>&amp;T"));
    EXPECT_EQ(platform::gui::ShownText(*ask->Label(4)), QStringLiteral("厩舎：St<b>&\"x\""));
  }
}

TEST_F(UserHorseDialogsTest, TheParentWarningListsEachChildUnderTheHeader) {
  db.records[900100] = Record();
  db.records[900101] = {Sjis("コドモ"), "", "2022", Sjis("牝"), Sjis("ユーザーホース"), Sjis("母馬")};
  db.records[1000000] = {Sjis("ユーザーホース × 母馬")};
  TDelAskKasouF ask(db);
  ask.HorseId = 900100;
  ask.ChildIds = {900101, 1000000};
  ask.show();
  // The grid has one row per child in ChildIds order, with columns ordered name, birth year, sex,
  // sire, dam; column 4 is headed 母馬.
  EXPECT_EQ(ask.StrGrid1->rowCount(), 2);
  EXPECT_EQ(ask.StrGrid1->horizontalHeaderItem(4)->text(), QStringLiteral("母馬"));
  EXPECT_EQ(ask.StrGrid1->item(0, 1)->text(), QStringLiteral("2022"));
  EXPECT_EQ(ask.StrGrid1->item(1, 0)->text(), QStringLiteral("ユーザーホース × 母馬"));
  EXPECT_TRUE(ask.Memo1->toPlainText().startsWith(QStringLiteral("ユーザーホースを親に持つ")));
  ask.CancelBtn->click();
  EXPECT_EQ(ask.result(), kRetry);
}

}  // namespace
}  // namespace app
