// The user-horse dialogs' logic; see user_horse_forms.h.
#include "app/user_horse_forms.h"

#include <algorithm>

#include "app/name_normaliser.h"
#include "platform/gui/message_box.h"
#include "platform/text.h"

namespace app {
namespace {

using platform::Sjis;

const char* const kNewDataCaption = "新規登録 - Sorrelbrooke";
const char* const kEditDataCaption = "データ編集 - Sorrelbrooke";
const char* const kDeleteCaption = "登録馬削除 - Sorrelbrooke";
const char* const kRegisterQuestion = "上記の内容で登録していいですか？";
const char* const kRegisterButton = "登録する";
const char* const kDeleteQuestion = "上記の登録馬を削除していいですか？";
const char* const kDeleteButton = "削除する";
const char* const kCommentLabel = "コメント:";
const char* const kIsParent = "を親に持つ馬のデータが存在します！";
const char* const kLosesLinks = "を削除すると、これらの馬との関連がすべてなくなります。";
const char* const kReallyDelete = "本当に削除していいですか？";

// Label prefixes, by label number - 1 (Label6 is the comment's).
const char* const kNamePrefix = "馬名：";
const char* const kYearPrefix = "生年：";
const char* const kSexPrefix = "性別：";
const char* const kTrainerPrefix = "厩舎：";
const char* const kOwnerPrefix = "馬主：";
const char* const kSirePrefix = "父馬名：";
const char* const kDamPrefix = "母馬名：";
const char* const kAffiliationPrefix = "所属：";
const char* const kBreederPrefix = "生産者：";

const char* const kSexTexts[3] = {"牡", "牝", "セ"};
const char* const kAffiliationLabels[3] = {"関東", "関西", ""};

// The checks' messages: the field's name comes first.
const char* const kEntryNames[kEntryFieldCount] = {"馬名", "生年", "厩舎名", "馬主名", "生産者名", "コメント"};
const char* const kTooLong = "が長すぎます。\r";
const char* const kFullWidthLimit = "全角%d文字以内で入力して下さい。";
const char* const kEitherWidthLimit = "全角%d文字（半角%d文字）以内で入力して下さい。";
const char* const kCannotKeep = "に登録できない文字が含まれています。\r別の文字に置き換えて下さい。";

// The columns each entry is written to.
const std::vector<std::string_view> kEntryColumns[kEntryFieldCount] = {
    {"NAME", "NAME_SPECIAL"}, {"SEINEN"}, {"CYOUKYOUSHI_1"}, {"BANUSHI_1"}, {"SEISANNSYA_1"}, {"COMMENT_3GYOU"},
};

std::string Replace(std::string text, int value) {
  const auto at = text.find("%d");
  return at == std::string::npos ? text : text.replace(at, 2, std::to_string(value));
}

// Line ends: the edit gives LF, the tables keep CR LF (as the data of
// earlier versions does); either is read. Neither CR nor LF is ever the
// second byte of a CP932 character.
std::string TypedLineEnds(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string StoredLineEnds(std::string_view text) {
  std::string out;
  for (char c : TypedLineEnds(text)) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Half-width blanks and control bytes count as blanks, and so does the
// full-width blank, which is what the normaliser makes of a typed blank.
bool HasMoreThanBlanks(std::string_view text) {
  static const std::string fullWidthBlank = Sjis("　");
  bool found = false;
  platform::ForEachChar(text, [&](std::string_view c) {
    if (c.size() == 1 ? static_cast<unsigned char>(c[0]) > 0x20 : c != fullWidthBlank) found = true;
  });
  return found;
}

}  // namespace

std::string NewDataCaption() { return Sjis(kNewDataCaption); }
std::string EditDataCaption() { return Sjis(kEditDataCaption); }

AskLines DelDataAskLines(const database::HorseRecord& rec) {
  AskLines lines;
  lines.caption = Sjis(kDeleteCaption);
  lines.labels = {Sjis(kNamePrefix) + rec[0],    Sjis(kYearPrefix) + rec[2],        Sjis(kSexPrefix) + rec[3],
                  Sjis(kTrainerPrefix) + rec[7], Sjis(kOwnerPrefix) + rec[9],       Sjis(kCommentLabel),
                  Sjis(kSirePrefix) + rec[4],    Sjis(kDamPrefix) + rec[5],         Sjis(kAffiliationPrefix) + rec[8],
                  Sjis(kBreederPrefix) + rec[10]};
  lines.memo = rec[12];
  lines.question = Sjis(kDeleteQuestion);
  lines.okCaption = Sjis(kDeleteButton);
  return lines;
}

KasouLines DelAskKasouLines(UserHorseDatabase& db, int horseId, const std::vector<int>& childIds) {
  database::HorseRecord rec;
  db.GetHorseRecord(horseId, rec);
  KasouLines lines;
  lines.memo = {rec[0] + Sjis(kIsParent), rec[0] + Sjis(kLosesLinks), Sjis(kReallyDelete)};
  for (int child : childIds) {
    db.GetHorseRecord(child, rec);
    lines.rows.push_back({rec[0], rec[2], rec[3], rec[4], rec[5]});
  }
  return lines;
}

void NewDataModel::FillFrom(const database::HorseRecord& rec) {
  Texts[NameEntry] = rec[0];
  Texts[BirthYearEntry] = rec[2];
  Texts[TrainerEntry] = rec[7];
  Texts[OwnerEntry] = rec[9];
  Texts[BreederEntry] = rec[10];
  Texts[CommentEntry] = TypedLineEnds(rec[12]);
  Lost.fill(false);
  // A gelding's record shows "ｾﾝ": everything but the two sexes is one.
  Sex = rec[3] == Sjis("牡") ? 0 : rec[3] == Sjis("牝") ? 1 : 2;
  Affiliation = rec[8] == Sjis("関東") ? 0 : rec[8] == Sjis("関西") ? 1 : 2;
}

bool NewDataModel::OkEnabled() const { return HasMoreThanBlanks(Texts[NameEntry]) && Sex >= 0 && Sex < 3; }

UserHorseRow NewDataModel::Collect() const {
  UserHorseRow row;
  row.name = NormaliseToFullWidth(Texts[NameEntry]);
  row.birthYear = Texts[BirthYearEntry];
  row.trainer = Texts[TrainerEntry];
  row.owner = Texts[OwnerEntry];
  row.breeder = Texts[BreederEntry];
  row.comment = StoredLineEnds(Texts[CommentEntry]);
  if (Sex >= 0 && Sex < 3) row.sex = Sjis(kSexTexts[Sex]);
  if (Affiliation >= 0 && Affiliation < 3) {
    row.affiliationCode = std::to_string(Affiliation);
    row.affiliationLabel = Sjis(kAffiliationLabels[Affiliation]);
  }
  return row;
}

// The tables cut a text that is too wide for its column; the user is told
// instead, before anything is written, which field to shorten.
bool NewDataModel::CheckEntries(const UserHorseRow& row) const {
  const std::string* written[kEntryFieldCount] = {&row.name,  &row.birthYear, &row.trainer,
                                                  &row.owner, &row.breeder,   &row.comment};
  for (int field = 0; field < kEntryFieldCount; ++field) {
    const std::string name = Sjis(kEntryNames[field]);
    if (Lost[static_cast<std::size_t>(field)]) {
      platform::gui::ShowMessage(nullptr, platform::gui::MessageKind::Warning, name + Sjis(kCannotKeep));
      return false;
    }
    std::size_t width = 0;
    for (std::string_view column : kEntryColumns[field]) {
      const std::size_t columnWidth = db_.ColumnWidth(column);
      if (columnWidth != 0) width = width == 0 ? columnWidth : std::min(width, columnWidth);
    }
    if (width == 0 || written[field]->size() <= width) continue;
    // The name is always written in full width.
    const std::string limit = field == NameEntry
                                  ? Replace(Sjis(kFullWidthLimit), static_cast<int>(width / 2))
                                  : Replace(Replace(Sjis(kEitherWidthLimit), static_cast<int>(width / 2)),
                                            static_cast<int>(width));
    platform::gui::ShowMessage(nullptr, platform::gui::MessageKind::Warning, name + Sjis(kTooLong) + limit);
    return false;
  }
  return true;
}

AskLines NewDataModel::ConfirmationLines(const UserHorseRow& row) const {
  // The parents are named only for a new horse; a changed one keeps its own.
  auto parentName = [this](int id) { return id == 0 ? std::string() : db_.GetNameByIdString(platform::IdText(id)); };
  AskLines lines;
  lines.caption = Sjis(EditId != 0 ? kEditDataCaption : kNewDataCaption);
  lines.labels = {Sjis(kNamePrefix) + row.name,         Sjis(kYearPrefix) + row.birthYear,
                  Sjis(kSexPrefix) + row.sex,           Sjis(kTrainerPrefix) + row.trainer,
                  Sjis(kOwnerPrefix) + row.owner,       Sjis(kCommentLabel),
                  Sjis(kSirePrefix) + parentName(SireId), Sjis(kDamPrefix) + parentName(DamId),
                  Sjis(kAffiliationPrefix) + row.affiliationLabel, Sjis(kBreederPrefix) + row.breeder};
  lines.memo = row.comment;
  lines.question = Sjis(kRegisterQuestion);
  lines.okCaption = Sjis(kRegisterButton);
  return lines;
}

void NewDataModel::OKBtnClick(NewDataView& view) {
  if (!OkEnabled()) return;
  const UserHorseRow row = Collect();
  if (!CheckEntries(row)) return;
  view.Hide();
  if (view.RunConfirmation(ConfirmationLines(row)) != kAffirmative) {
    view.ShowAgain();
    return;
  }
  // The database reports its own failures; the form ends either way.
  written_ = true;
  if (EditId == 0) {
    db_.AddUserHorse(SireId, DamId, row);
  } else {
    db_.UpdateUserHorse(EditId, row);
  }
  view.Close();
}

}  // namespace app
