// Registration, change and deletion of user horses, checked through a
// fresh form on the same folder so what counts is what reached the files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>

#include "database/db_form.h"
#include "database/testdata/fixture_folder.h"
#include "platform/change_record.h"
#include "platform/fuse_mount_test_support.h"
#include "platform/held_child_test_support.h"
#include "platform/paradox_file.h"
#include "platform/message_text.h"
#include "platform/text.h"

namespace database {
namespace {

using platform::Sjis;
using testing::FixtureFolder;
using testing::RecordingNotifier;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class UserHorseTest : public ::testing::Test {
 protected:
  void Open(std::string_view pedigree = "") {
    folder.AddPedigree(pedigree);
    folder.AddHorse({10, "父馬", "1990", "牡", "000000", "000000"});
    folder.AddHorse({11, "母馬", "1991", "牝", "000020", "000021"});
    folder.Write();
    Reopen();
  }
  void Reopen() {
    db.reset();
    db = std::make_unique<TDbF>(folder.Path(), notifier);
  }
  int Add(int sire = 10, int dam = 11, const std::string& name = Sjis("新馬"),
          const std::string& affiliation = "0") {
    return db->AddUserHorse(sire, dam, name, Sjis("調教師"), Sjis("馬主"), Sjis("生産者"), Sjis("短評"),
                            Sjis("牝"), affiliation, "2020");
  }
  std::vector<int> UserIds() {
    std::vector<int> ids;
    db->GetAllIds(ids, true);
    return ids;
  }

  FixtureFolder folder;
  RecordingNotifier notifier;
  std::unique_ptr<TDbF> db;
};

TEST_F(UserHorseTest, RegistrationTakesTheLowestFreeIdAndSurvivesARestart) {
  Open();
  EXPECT_EQ(Add(), 900100);
  EXPECT_EQ(Add(), 900101);
  Reopen();
  EXPECT_THAT(UserIds(), ElementsAre(900100, 900101));
  HorseRecord rec;
  db->GetHorseRecord(900101, rec);
  EXPECT_EQ(rec[0], Sjis("新馬"));
  EXPECT_EQ(rec[1], Sjis("＊"));
  EXPECT_EQ(rec[2], "2020");
  EXPECT_EQ(rec[3], Sjis("牝"));
  EXPECT_EQ(rec[4], Sjis("父馬"));
  EXPECT_EQ(rec[5], Sjis("母馬"));
  EXPECT_EQ(rec[7], Sjis("調教師"));
  EXPECT_EQ(rec[9], Sjis("馬主"));
  EXPECT_EQ(rec[10], Sjis("生産者"));
  EXPECT_EQ(rec[12], Sjis("短評"));
  auto data = db->FindDataRow(900101);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->Text(TDbF::DataColumnNameSpecial), Sjis("新馬"));
  EXPECT_TRUE(notifier.messages.empty());
}

TEST_F(UserHorseTest, RegistrationFillsTheFirstGap) {
  Open("900100: 10 11\n900101: 10 11\n900103: 10 11");
  EXPECT_EQ(Add(), 900102);
  EXPECT_EQ(Add(), 900104);
}

TEST_F(UserHorseTest, AffiliationCodeShowsAsItsLabel) {
  Open();
  const std::pair<const char*, const char*> cases[] = {{"0", "関東"}, {"1", "関西"}, {"2", ""}};
  for (const auto& [code, label] : cases) {
    int id = Add(10, 11, Sjis("新馬"), code);
    HorseRecord rec;
    db->GetHorseRecord(id, rec);
    EXPECT_EQ(rec[8], Sjis(label)) << code;
  }
}

TEST_F(UserHorseTest, NewHorseNeverAdoptsADeletedHorsesChildren) {
  Open();
  const int parent = Add();
  const int child = Add(parent, 11);
  EXPECT_EQ(db->DeleteUserHorse(parent), 0);
  const int newcomer = Add();
  EXPECT_NE(newcomer, parent);
  EXPECT_EQ(newcomer, child + 1);
  HorseRecord rec;
  db->GetHorseRecord(child, rec);
  EXPECT_EQ(rec[4], "");  // the deleted parent stays unknown
  db->BuildPedigree(child);
  EXPECT_EQ(db->GetPedigreeCache().Ancestors[1][0], parent);
  EXPECT_EQ(db->GetPedigreeCache().Ancestors[2][0], 0);

  // Once nobody names it, the ID is free again; a planned mating naming an
  // ID keeps it from being handed out.
  db->DeleteUserHorse(child);
  db->VirtualIdForPair(child, 11);
  EXPECT_EQ(Add(), parent);
  EXPECT_EQ(Add(), newcomer + 1);
}

TEST_F(UserHorseTest, RegisteredParentsFeedThePedigreeAtOnce) {
  Open();
  const int sire = Add(10, 11);
  const int foal = Add(sire, 11);
  db->BuildPedigree(foal);
  const auto& cache = db->GetPedigreeCache();
  EXPECT_EQ(cache.Ancestors[1][0], sire);
  EXPECT_EQ(cache.Ancestors[2][0], 10);
  ASSERT_EQ(cache.Count, 2);  // 11 is the dam and the sire's dam
  EXPECT_EQ(cache.Occurrences[0].HorseId, 11);
}

TEST_F(UserHorseTest, UpdateRewritesBothRows) {
  Open();
  const int id = Add();
  EXPECT_EQ(db->UpdateUserHorse(id, Sjis("改名"), Sjis("別の調教師"), Sjis("別の馬主"), Sjis("別の生産者"),
                                Sjis("別の短評"), Sjis("セ"), "1", "2019"),
            0);
  Reopen();
  HorseRecord rec;
  db->GetHorseRecord(id, rec);
  EXPECT_EQ(rec[0], Sjis("改名"));
  EXPECT_EQ(rec[2], "2019");
  EXPECT_EQ(rec[3], Sjis("ｾﾝ"));
  EXPECT_EQ(rec[4], Sjis("父馬"));  // parents never change
  EXPECT_EQ(rec[7], Sjis("別の調教師"));
  EXPECT_EQ(rec[8], Sjis("関西"));
  EXPECT_EQ(rec[12], Sjis("別の短評"));
  EXPECT_TRUE(notifier.messages.empty());
}

TEST_F(UserHorseTest, UpdateWithoutDataRowKeepsTheParentTableChange) {
  Open("900100: 10 11");  // no "QPDATA2.db" row
  EXPECT_EQ(db->UpdateUserHorse(900100, Sjis("改名"), "", "", "", "", Sjis("牡"), "0", "2018"), -1);
  EXPECT_THAT(notifier.messages, ElementsAre(Sjis("QPDATA2.DB内に該当データが見つかりません。")));
  Reopen();
  HorseRecord rec;
  db->GetHorseRecord(900100, rec);
  EXPECT_EQ(rec[0], Sjis("改名"));
  EXPECT_EQ(rec[2], "2018");
  EXPECT_EQ(rec[3], Sjis("牡"));
}

TEST_F(UserHorseTest, UpdateOfAMissingHorseChangesNothing) {
  Open();
  EXPECT_EQ(db->UpdateUserHorse(900100, "x", "", "", "", "", "", "", ""), -1);
  EXPECT_THAT(notifier.messages, ElementsAre(Sjis("Par2.DB内に該当データが見つかりません。")));
  EXPECT_TRUE(notifier.errors.empty());  // a plain notice
  EXPECT_TRUE(UserIds().empty());
}

TEST_F(UserHorseTest, DeleteRemovesBothRowsAndIgnoresMissingOnes) {
  Open();
  const int id = Add();
  EXPECT_EQ(db->DeleteUserHorse(900555), 0);
  EXPECT_THAT(UserIds(), ElementsAre(id));
  EXPECT_EQ(db->DeleteUserHorse(id), 0);
  Reopen();
  EXPECT_TRUE(UserIds().empty());
  EXPECT_FALSE(db->FindDataRow(id));
  EXPECT_TRUE(notifier.messages.empty());
}

TEST_F(UserHorseTest, OverlongTextsAreCutOnACharacterBoundary) {
  Open();
  const std::string name = "A" + Sjis("あいうえおかきくけこさしすせそたちつてとなにぬねの");  // 51 bytes, the column takes 40
  const int id = Add(10, 11, name);
  Reopen();
  HorseRecord rec;
  db->GetHorseRecord(id, rec);
  EXPECT_EQ(rec[0], "A" + Sjis("あいうえおかきくけこさしすせそたちつて"));  // 39 bytes, not 40
}

// The dialogs check texts against these widths before anything is written.
TEST_F(UserHorseTest, ColumnWidthsComeFromTheOpenUserTables) {
  Open();
  EXPECT_EQ(db->UserColumnWidth("NAME"), 40u);
  EXPECT_EQ(db->UserColumnWidth("NAME_SPECIAL"), 40u);
  EXPECT_EQ(db->UserColumnWidth("SEINEN"), 4u);
  EXPECT_EQ(db->UserColumnWidth("CYOUKYOUSHI_1"), 32u);
  EXPECT_EQ(db->UserColumnWidth("COMMENT_3GYOU"), 0u);  // a memo
  EXPECT_EQ(db->UserColumnWidth("NO_SUCH_COLUMN"), 0u);
}

TEST_F(UserHorseTest, FullRangeIsRefused) {
  Open();
  // Every ID from 900100 to 999998 taken by a row.
  std::vector<std::vector<platform::paradox::Value>> rows;
  for (int id = FirstUserHorseId; id < UnknownAncestorId; ++id) {
    std::vector<platform::paradox::Value> row(8);
    row[0] = platform::IdText(id);
    row[6] = std::string("000010");
    row[7] = std::string("000011");
    rows.push_back(std::move(row));
  }
  platform::paradox::Table::Create(folder.Path(), "PAR2.db", FixtureFolder::ParentFields(), 1, rows);
  Reopen();
  EXPECT_EQ(Add(), -1);
  ASSERT_EQ(notifier.messages.size(), 1u);
  EXPECT_EQ(db->ParentTable2->RowCount(), rows.size());
  EXPECT_EQ(db->UmaTable2->RowCount(), 0u);
}

TEST_F(UserHorseTest, AFailedDataTableWriteWritesNeitherRow) {
  Open();
  // The data table can no longer be replaced: its name is now a folder.
  std::filesystem::remove(folder.Path() / "QPDATA2.db");
  std::filesystem::create_directories(folder.Path() / "QPDATA2.db" / "blocked");
  EXPECT_EQ(Add(), -1);
  ASSERT_FALSE(notifier.messages.empty());
  EXPECT_THAT(notifier.messages.back(), HasSubstr("QPDATA2"));
  EXPECT_TRUE(UserIds().empty());
  auto par2 = platform::paradox::Table::Open(folder.Path(), "PAR2.db");
  EXPECT_EQ(par2->RowCount(), 0u);
}

TEST_F(UserHorseTest, FailedWritesAreShownAndChangeNothing) {
  Open();
  const int id = Add();
  // The parent table can no longer be replaced: its name is now a folder.
  std::filesystem::remove(folder.Path() / "PAR2.db");
  std::filesystem::create_directories(folder.Path() / "PAR2.db" / "blocked");

  EXPECT_EQ(db->UpdateUserHorse(id, Sjis("改名"), "", "", "", "", Sjis("牡"), "0", "2018"), -1);
  ASSERT_EQ(notifier.messages.size(), 1u);
  EXPECT_THAT(notifier.messages[0], HasSubstr("PAR2"));

  EXPECT_EQ(db->DeleteUserHorse(id), 0);
  ASSERT_EQ(notifier.messages.size(), 2u);
  EXPECT_THAT(notifier.messages[1], HasSubstr("PAR2"));

  // Neither row was touched: the horse is still whole.
  HorseRecord rec;
  db->GetHorseRecord(id, rec);
  EXPECT_EQ(rec[0], Sjis("新馬"));
  EXPECT_TRUE(db->FindDataRow(id));
  auto data2 = platform::paradox::Table::Open(folder.Path(), "QPDATA2.db");
  EXPECT_EQ(data2->RowCount(), 1u);
}

// A write the system refuses is said in the program's words, never in the
// C library's English.
TEST_F(UserHorseTest, AFailedWriteSaysTheSystemsReasonInTheProgramsWords) {
  Open();
  platform::paradox::detail::FailWritesAfterBytesForTesting(0);  // a full disk
  EXPECT_EQ(Add(), -1);
  platform::paradox::detail::FailWritesAfterBytesForTesting(std::nullopt);
  ASSERT_EQ(notifier.messages.size(), 1u);
  EXPECT_EQ(notifier.messages[0], Sjis("テーブルに書き込めませんでした。") + "\n" +
                                      platform::PathInText(folder.Path() / "PAR2.db") + "\n" +
                                      Sjis("ディスクの空き容量が足りません。"));
  EXPECT_EQ(notifier.errors, notifier.messages);  // shown as an error
  EXPECT_TRUE(UserIds().empty());
}

// What both user tables hold of one horse: its name in each, and the
// comment of its data row; nullopt where a table has no row. Opening the
// tables finishes a write a killed program left.
struct HorseInTables {
  std::optional<std::string> parentName;
  std::optional<std::string> dataName;
  std::optional<std::string> comment;
  bool operator==(const HorseInTables&) const = default;
};

HorseInTables ReadHorse(const std::filesystem::path& folder, int id) {
  using platform::paradox::Table;
  auto parents = Table::Open(folder, "PAR2.db");
  auto data = Table::Open(folder, "QPDATA2.db");
  parents->CheckAllRows();
  data->CheckAllRows();
  HorseInTables horse;
  if (auto row = parents->Find(platform::IdText(id))) horse.parentName = row->Text("NAME");
  if (auto row = data->Find(platform::IdText(id))) {
    horse.dataName = row->Text("NAME_SPECIAL");
    horse.comment = row->Text("COMMENT_3GYOU");
  }
  return horse;
}

// Puts the files of from back into to as new files, and removes whatever
// else to holds. A form open on to reads on from the files it mapped,
// which no write changes in place.
void PutBack(const std::filesystem::path& from, const std::filesystem::path& to) {
  for (const auto& entry : std::filesystem::directory_iterator(to)) {
    if (!std::filesystem::exists(from / entry.path().filename())) std::filesystem::remove(entry.path());
  }
  for (const auto& entry : std::filesystem::directory_iterator(from)) {
    const auto copy = to / "copy";
    std::filesystem::copy_file(entry.path(), copy, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::rename(copy, to / entry.path().filename());
  }
}

// A registration, a change and a deletion, each killed (as by kill -9) at
// every step of its write in turn: the next opening finds the horse as it
// was or as the write made it, in both tables alike, and once a step has
// made the change every later kill keeps it. The tables open whole, the
// opening leaves no copy the killed writer made, and the folder takes the
// next write.
TEST_F(UserHorseTest, AWriteKilledAtAnyStepLeavesTheOldHorseOrTheNewOneInBothTables) {
  Open();
  const int kept = Add(10, 11, Sjis("新馬"));
  db.reset();
  // Longer than the record holds, so the memo file changes too.
  const std::string comment = Sjis("長い短評") + std::string(300, 'c');
  const HorseInTables keptHorse{Sjis("新馬"), Sjis("新馬"), Sjis("短評")};
  const HorseInTables noHorse{};
  struct Write {
    const char* what;
    int id;
    std::function<void(TDbF&)> run;
    HorseInTables before;
    HorseInTables after;
  };
  const Write writes[] = {
      {"registration", kept + 1,
       [&](TDbF& form) {
         form.AddUserHorse(10, 11, Sjis("登録馬"), "", "", "", comment, Sjis("牡"), "0", "2021");
       },
       noHorse, {Sjis("登録馬"), Sjis("登録馬"), comment}},
      {"change", kept,
       [&](TDbF& form) {
         form.UpdateUserHorse(kept, Sjis("改名"), "", "", "", comment, Sjis("牡"), "1", "2019");
       },
       keptHorse, {Sjis("改名"), Sjis("改名"), comment}},
      {"deletion", kept, [&](TDbF& form) { form.DeleteUserHorse(kept); }, keptHorse, noHorse},
  };
  const std::filesystem::path work = folder.Path().parent_path() / (folder.Path().filename().string() + "-work");
  std::filesystem::create_directory(work);
  PutBack(folder.Path(), work);
  // One form for every write: each child process takes it over as it is.
  RecordingNotifier quiet;
  TDbF form(work, quiet);
  for (const Write& write : writes) {
    bool made = false;
    bool finished = false;
    for (int step = 1; !finished && step < 100; ++step) {
      PutBack(folder.Path(), work);
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        platform::paradox::detail::KillAtReplaceStepForTesting(step);
        write.run(form);
        ::_exit(quiet.messages.empty() ? 0 : 1);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
      ASSERT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << write.what << " step " << step;
      finished = !killed;

      const HorseInTables found = ReadHorse(work, write.id);
      if (found == write.after) {
        made = true;
      } else {
        EXPECT_EQ(found, write.before) << write.what << " killed at step " << step;
        EXPECT_FALSE(made) << write.what << " undone by a kill at step " << step;
        EXPECT_FALSE(finished) << write.what << " not made";
      }
      // Nor a copy aside: the record and the side files all start with a
      // dot. The folder's change lock file stays for good.
      for (const auto& entry : std::filesystem::directory_iterator(work)) {
        if (entry.path().filename() == platform::kChangeLockName) continue;
        EXPECT_NE(entry.path().filename().string()[0], '.')
            << write.what << " killed at step " << step << " left " << entry.path().filename();
      }
      platform::paradox::Table::Open(work, "QPDATA2.db")->Append({{"ID", std::string("900500")}});
    }
    EXPECT_TRUE(finished && made) << write.what;
  }
  std::filesystem::remove_all(work);
}

// On a FUSE file system a hard link is another inode with locks of its
// own. A registration held once its change record is placed, while
// another program opens the tables there: the opening reads the horse in
// both tables and leaves the change to the registration, which goes on
// without a failure, and the horse is there once.
TEST_F(UserHorseTest, OnAFuseFolderARegistrationHeldPartWayIsLeftToItAndMadeOnce) {
  platform::testing::BindfsMount mount;
  if (!mount.Mounted()) GTEST_SKIP() << mount.Why();
  Open();
  db.reset();
  PutBack(folder.Path(), mount.Path());
  const std::filesystem::path record = mount.Path() / std::string(platform::kChangeRecordName);
  const HorseInTables registered{Sjis("登録馬"), Sjis("登録馬"), Sjis("短評")};
  platform::testing::HeldChild registration([&](platform::testing::HeldChild& self) {
    RecordingNotifier quiet;
    TDbF form(mount.Path(), quiet);
    platform::paradox::detail::OnReplaceStepForTesting([&](int) {
      if (std::filesystem::exists(record)) self.PauseOnce();
    });
    const int id = form.AddUserHorse(10, 11, Sjis("登録馬"), "", "", "", Sjis("短評"), Sjis("牡"), "0", "2021");
    return id == 900100 && quiet.messages.empty() ? 0 : 1;
  });
  ASSERT_TRUE(registration.Held());

  EXPECT_EQ(ReadHorse(mount.Path(), 900100), registered);
  EXPECT_TRUE(std::filesystem::exists(record));

  EXPECT_EQ(registration.Finish(), 0);
  EXPECT_FALSE(std::filesystem::exists(record));
  EXPECT_EQ(ReadHorse(mount.Path(), 900100), registered);
  EXPECT_EQ(platform::paradox::Table::Open(mount.Path(), "PAR2.db")->RowCount(), 1u);
  EXPECT_EQ(platform::paradox::Table::Open(mount.Path(), "QPDATA2.db")->RowCount(), 1u);
}

}  // namespace
}  // namespace database
