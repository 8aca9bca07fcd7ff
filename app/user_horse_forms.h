// The logic of the user-horse dialogs, free of widgets: the entry form
// `TNewDataF` (its entries, when OK may be pressed, the checks before a
// write, the confirmation and the write), the lines of the two
// confirmations `TNewDataAskF` and `TDelDataAskF`, and the warning and the
// list of children of `TDelAskKasouF`. The dialogs in user_horse_dialogs.h
// only wire their controls to these; tests drive them with a fake database
// and a fake view.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "database/db_form.h"

namespace app {

// Modal results of the confirmations: the affirmative button and "やり直す".
// The window's close box gives neither.
inline constexpr int kAffirmative = 1;
inline constexpr int kRetry = 2;

// One user horse as it is written (CP932).
struct UserHorseRow {
  std::string name;
  std::string birthYear;
  std::string sex;  // "牡", "牝" or "セ"; "" when none is chosen
  std::string trainer;
  std::string owner;
  std::string breeder;
  std::string comment;  // CR LF line ends
  std::string affiliationCode;   // "0", "1", "2"; "" when none is chosen
  std::string affiliationLabel;  // "関東", "関西", "" (shown, not written)
};

// What the dialogs need of the database.
class UserHorseDatabase {
 public:
  virtual ~UserHorseDatabase() = default;
  virtual void GetHorseRecord(int id, database::HorseRecord& rec) = 0;
  virtual std::string GetNameByIdString(const std::string& idText) = 0;
  // Results as TDbF::AddUserHorse and TDbF::UpdateUserHorse give them.
  virtual int AddUserHorse(int sire, int dam, const UserHorseRow& row) = 0;
  virtual int UpdateUserHorse(int id, const UserHorseRow& row) = 0;
  // Bytes a text may take in the named column of the user tables; 0 when
  // there is no limit.
  virtual std::size_t ColumnWidth(std::string_view column) = 0;
};

// The texts of a confirmation: `Label1` to `Label10` (labels[0] to [9];
// `Label6` is always "コメント:"), the memo `Memo1`, the question `LabelA1`
// and the affirmative button. CP932.
struct AskLines {
  std::string caption;
  std::array<std::string, 10> labels;
  std::string memo;
  std::string question;
  std::string okCaption;
};

// `TDelDataAskF` for the horse of rec.
AskLines DelDataAskLines(const database::HorseRecord& rec);

// `TDelAskKasouF::FormShow`: the three warning lines and one row per child
// (name, birth year, sex, sire, dam; a planned mating's name is
// "sire × dam"), in the order of childIds.
struct KasouLines {
  std::array<std::string, 3> memo;
  std::vector<std::array<std::string, 5>> rows;
};
KasouLines DelAskKasouLines(UserHorseDatabase& db, int horseId, const std::vector<int>& childIds);

// Captions the main window's commands give the entry form.
std::string NewDataCaption();   // "新規登録 - Sorrelbrooke"
std::string EditDataCaption();  // "データ編集 - Sorrelbrooke"

// The entry form's edits, in tab order.
enum EntryField { NameEntry, BirthYearEntry, TrainerEntry, OwnerEntry, BreederEntry, CommentEntry, kEntryFieldCount };

// What the entry form's OK needs of the window.
class NewDataView {
 public:
  virtual ~NewDataView() = default;
  virtual void Hide() = 0;
  // Shows the form again, every entry as it was.
  virtual void ShowAgain() = 0;
  // Runs `TNewDataAskF` modally and returns its result.
  virtual int RunConfirmation(const AskLines& lines) = 0;
  // Ends the form after a write.
  virtual void Close() = 0;
};

class NewDataModel {
 public:
  explicit NewDataModel(UserHorseDatabase& db) : db_(db) {}
  NewDataModel(const NewDataModel&) = delete;
  NewDataModel& operator=(const NewDataModel&) = delete;

  // Set by the caller before showing: 0 for a new horse, else the user
  // horse to change; the chosen parents of a new horse (0 when changing).
  int EditId = 0;
  int SireId = 0;
  int DamId = 0;
  std::string Caption;
  std::string OkCaption;

  // The edits as typed (CP932; the comment with LF line ends), and which
  // of them held characters that CP932 cannot keep.
  std::array<std::string, kEntryFieldCount> Texts;
  std::array<bool, kEntryFieldCount> Lost{};
  int Sex = 0;          // 0 牡, 1 牝, 2 せん馬; -1 none
  int Affiliation = 0;  // 0 関東, 1 関西, 2 指定なし; -1 none

  // The change of a user horse: the entries from its record.
  void FillFrom(const database::HorseRecord& rec);
  // `NameEdit1Change`: OK may be pressed when the name holds more than
  // blanks and a sex is chosen.
  bool OkEnabled() const;
  // The entries as they are written: the name in full width.
  UserHorseRow Collect() const;
  // `OKBtnClick`: a text that cannot be stored whole is refused with a
  // message and the form stays; otherwise the form hides, asks, and
  // either writes and closes or shows itself again.
  void OKBtnClick(NewDataView& view);
  // Whether OK went as far as the write: the tables may have changed.
  bool Written() const { return written_; }

 private:
  bool CheckEntries(const UserHorseRow& row) const;
  AskLines ConfirmationLines(const UserHorseRow& row) const;

  UserHorseDatabase& db_;
  bool written_ = false;
};

}  // namespace app
