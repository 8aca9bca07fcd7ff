// A change of several files left half-way: finished when its files are
// whole, dropped when one is not, left alone while its writer runs, and
// left for later where the folder cannot be written.
#include "platform/change_record.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/fuse_mount_test_support.h"
#include "platform/held_child_test_support.h"
#include "platform/ordinary_user_test_support.h"
#include "platform/paradox_file.h"
#include "platform/paradox_md5.h"
#include "platform/paradox_table.h"
#include "platform/paradox_test_support.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using paradox::testing::ReadBytes;
using paradox::testing::ScratchFolder;
using paradox::testing::WriteBytes;

class ChangeRecordTest : public ::testing::Test {
 protected:
  fs::path File(const std::string& name) const { return folder_.Path() / name; }
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_.Path())) names.insert(entry.path().filename().string());
    return names;
  }

  // "a" and "b" hold "old a" and "old b"; a writer of "new a" and "new b"
  // placed its record and died. Returns the side files' names.
  std::vector<std::string> LeaveChange() {
    WriteBytes(File("a"), "old a");
    WriteBytes(File("b"), "old b");
    std::vector<SideFile> sides(2);
    std::vector<ChangedFile> files;
    const char* contents[] = {"new a", "new b"};
    for (int i = 0; i < 2; ++i) {
      int error = 0;
      const fs::path target = File(i == 0 ? "a" : "b");
      EXPECT_TRUE(sides[i].Create(target, error) && sides[i].Write(contents[i], error) && sides[i].Finish(error));
      files.push_back({sides[i].Path(), target, FileContent::Of(contents[i])});
    }
    ChangeRecord record;
    int error = 0;
    EXPECT_TRUE(record.Place(folder_.Path(), files, error));
    record.Keep();
    for (SideFile& side : sides) side.Keep();
    return {files[0].side.filename().string(), files[1].side.filename().string()};
  }

  ScratchFolder folder_;
};

TEST_F(ChangeRecordTest, ALeftChangeIsFinishedWhenItsFilesAreWholeAndDroppedWhenOneIsNot) {
  const std::string record(kChangeRecordName);
  struct Case {
    const char* what;
    std::function<void(const std::vector<std::string>& sides)> damage;
    PendingChange outcome;
  };
  const Case cases[] = {
      {"killed once the record was placed", [](auto&) {}, PendingChange::Finished},
      {"killed after the first rename", [&](auto& sides) { fs::rename(File(sides[0]), File("a")); },
       PendingChange::Finished},
      {"the record's removal lost with the power",
       [&](auto& sides) {
         fs::rename(File(sides[0]), File("a"));
         fs::rename(File(sides[1]), File("b"));
       },
       PendingChange::Finished},
      {"a side file cut short", [&](auto& sides) { fs::resize_file(File(sides[1]), 3); }, PendingChange::Dropped},
      {"a side file gone", [&](auto& sides) { fs::remove(File(sides[0])); }, PendingChange::Dropped},
      {"the record cut short", [&](auto&) { fs::resize_file(File(record), 40); }, PendingChange::Dropped},
      // A record that would rename a file that is no side file over
      // another: never followed.
      {"a record naming no side file",
       [&](auto&) {
         std::string text = "marebook change 1\n" + paradox::Md5Hex("old a") + "\t5\ta\tb\n";
         text += "end\t" + paradox::Md5Hex(text) + "\n";
         WriteBytes(File(record), text);
       },
       PendingChange::Dropped},
  };
  for (const Case& c : cases) {
    fs::remove_all(folder_.Path());
    fs::create_directories(folder_.Path());
    const std::vector<std::string> sides = LeaveChange();
    c.damage(sides);
    EXPECT_EQ(FinishPendingChange(folder_.Path()), c.outcome) << c.what;
    const bool finished = c.outcome == PendingChange::Finished;
    EXPECT_EQ(ReadBytes(File("a")), finished ? "new a" : "old a") << c.what;
    EXPECT_EQ(ReadBytes(File("b")), finished ? "new b" : "old b") << c.what;
    // Side files the record did not rename are stale once it is gone; the
    // lock file, made to finish the record, stays for good.
    EXPECT_EQ(Names(), (std::set<std::string>{"a", "b", std::string(kChangeLockName)})) << c.what;
    EXPECT_EQ(FinishPendingChange(folder_.Path()), PendingChange::None) << c.what;
  }
}

// What tells a running writer's record from a dead one's is the writer's
// lock, which the kernel drops however the writer ends. Until then no
// other write goes into the folder.
TEST_F(ChangeRecordTest, ARunningWritersChangeIsLeftToItAndKeepsOtherWritesOut) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    WriteBytes(File("a"), "old a");
    SideFile side;
    ChangeRecord record;
    int error = 0;
    if (!side.Create(File("a"), error) || !side.Write("new a", error) || !side.Finish(error)) ::_exit(1);
    const std::vector<ChangedFile> files = {{side.Path(), File("a"), FileContent::Of("new a")}};
    if (!record.Place(folder_.Path(), files, error) || ::write(ready[1], "r", 1) != 1) ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char signal = 0;
  ASSERT_EQ(::read(ready[0], &signal, 1), 1);
  ::close(ready[0]);

  EXPECT_EQ(FinishPendingChange(folder_.Path()), PendingChange::Busy);
  EXPECT_EQ(ReadBytes(File("a")), "old a");
  EXPECT_THROW(paradox::Table::Create(folder_.Path(), "T.db", {{"ID", paradox::FieldType::Alpha, 6}}, 1, {}),
               paradox::TableError);
  EXPECT_FALSE(fs::exists(File("T.db")));

  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(FinishPendingChange(folder_.Path()), PendingChange::Finished);
  EXPECT_EQ(ReadBytes(File("a")), "new a");
  paradox::Table::Create(folder_.Path(), "T.db", {{"ID", paradox::FieldType::Alpha, 6}}, 1, {});
}

// A program that may not write the folder (a disk the system remounted
// read-only after an error) reads the tables as the record will leave
// them and leaves the record; the next opening that may write finishes it.
TEST_F(ChangeRecordTest, AChangeAReadOnlyFolderCannotFinishIsReadAsItWillLandAndWaitsForOneThatCan) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a file system";
  using paradox::Table;
  using paradox::TableChange;
  // Killed once the record is placed (after the side files of two tables'
  // .DB and .PX, the fifth step), after the first rename, after the third.
  for (const int step : {5, 6, 8}) {
    const fs::path mount = File("mount");
    fs::create_directory(mount);
    if (::mount("tmpfs", mount.c_str(), "tmpfs", 0, "size=4m") != 0) GTEST_SKIP() << "mount refused";
    struct Unmount {
      fs::path path;
      ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{mount};

    for (const char* name : {"A.db", "B.db"}) Table::Create(mount, name, paradox::testing::HorseFields(), 1, {});
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto a = Table::Open(mount, "A.db");
      auto b = Table::Open(mount, "B.db");
      TableChange change;
      change.Append(*a, {{"ID", std::string("900100")}});
      change.Append(*b, {{"ID", std::string("900100")}});
      paradox::detail::KillAtReplaceStepForTesting(step);
      change.Commit();
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "step " << step;
    ASSERT_EQ(::mount(nullptr, mount.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);

    EXPECT_EQ(FinishPendingChange(mount), PendingChange::Unfinished) << "step " << step;
    for (const char* name : {"A.db", "B.db"}) {
      const auto table = Table::Open(mount, name);
      EXPECT_EQ(table->RowCount(), 1u) << name << " killed at step " << step;
      EXPECT_TRUE(table->Find("900100")) << name << " killed at step " << step;  // through its index too
    }
    EXPECT_TRUE(fs::exists(mount / std::string(kChangeRecordName)));

    ASSERT_EQ(::mount(nullptr, mount.c_str(), nullptr, MS_REMOUNT, nullptr), 0);
    EXPECT_EQ(Table::Open(mount, "A.db")->RowCount(), 1u);
    EXPECT_EQ(Table::Open(mount, "B.db")->RowCount(), 1u);
    EXPECT_FALSE(fs::exists(mount / std::string(kChangeRecordName)));
  }
}

// A change whose side file was cut short will be dropped: a folder that
// cannot finish it reads the old tables, as the dropping will leave them.
TEST_F(ChangeRecordTest, AChangeThatWillBeDroppedIsReadAsTheOldFiles) {
  LeaveChange();
  for (const std::string& name : Names()) {
    if (IsSideFileName(name, "b")) fs::resize_file(File(name), 2);
  }
  for (const char* name : {"a", "b"}) {
    const int descriptor = OpenThroughPendingChange(File(name), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    char bytes[16] = {};
    EXPECT_EQ(std::string(bytes, static_cast<std::size_t>(::read(descriptor, bytes, sizeof bytes))),
              std::string("old ") + name);
    ::close(descriptor);
  }
}

// The lock file stays in the folder: one made by a writer run as root (a
// tool, say) must not keep the folder's own user from changing tables.
TEST_F(ChangeRecordTest, ALockFileMadeByRootKeepsNoUsersWriterOut) {
  using paradox::Table;
  fs::permissions(folder_.Path(), fs::perms::all);
  const auto change = [&](const std::string& key) {
    auto a = Table::Open(folder_.Path(), "A.db");
    auto b = Table::Open(folder_.Path(), "B.db");
    paradox::TableChange together;
    together.Append(*a, {{"ID", key}});
    together.Append(*b, {{"ID", key}});
    together.Commit();
  };
  for (const char* name : {"A.db", "B.db"}) Table::Create(folder_.Path(), name, paradox::testing::HorseFields(), 1, {});
  change("900100");
  ASSERT_TRUE(fs::exists(File(std::string(kChangeLockName))));
  {
    testing::AsOrdinaryUser user;
    if (!user.Binds()) GTEST_SKIP() << "needs root to act as another user";
    EXPECT_NO_THROW(change("900101"));
  }
  EXPECT_EQ(Table::Open(folder_.Path(), "A.db")->RowCount(), 2u);
  EXPECT_EQ(Table::Open(folder_.Path(), "B.db")->RowCount(), 2u);
}

// A writer of two tables, started in a child and held at a step of its
// change until the test lets it go on.
std::unique_ptr<testing::HeldChild> HoldWriter(const fs::path& folder, int holdAtStep) {
  return std::make_unique<testing::HeldChild>([&folder, holdAtStep](testing::HeldChild& self) {
    auto a = paradox::Table::Open(folder, "A.db");
    auto b = paradox::Table::Open(folder, "B.db");
    paradox::TableChange change;
    change.Append(*a, {{"ID", std::string("900100")}});
    change.Append(*b, {{"ID", std::string("900100")}});
    paradox::detail::OnReplaceStepForTesting([&](int step) {
      if (step == holdAtStep) self.PauseOnce();
    });
    change.Commit();
    return 0;
  });
}

// On a FUSE file system a hard link is another inode with locks of its
// own, so the record's own lock cannot tell a running writer. The folder's
// change lock still does: an opening reads the change as it will land and
// leaves it to its writer, which finishes it without a failure.
TEST_F(ChangeRecordTest, OnAFuseFolderAnOpeningLeavesARunningWritersChangeToIt) {
  testing::BindfsMount mount;
  if (!mount.Mounted()) GTEST_SKIP() << mount.Why();
  using paradox::Table;
  // Held once the record is placed, and after the first rename.
  for (const int step : {5, 6}) {
    for (const char* name : {"A.db", "B.db", "A.PX", "B.PX"}) fs::remove(mount.Path() / name);
    for (const char* name : {"A.db", "B.db"}) Table::Create(mount.Path(), name, paradox::testing::HorseFields(), 1, {});
    const auto writer = HoldWriter(mount.Path(), step);
    ASSERT_TRUE(writer->Held()) << "step " << step;

    EXPECT_EQ(FinishPendingChange(mount.Path()), PendingChange::Busy) << "step " << step;
    for (const char* name : {"A.db", "B.db"}) {
      EXPECT_EQ(Table::Open(mount.Path(), name)->RowCount(), 1u) << name << " held at step " << step;
    }
    EXPECT_TRUE(fs::exists(mount.Path() / std::string(kChangeRecordName))) << "step " << step;

    EXPECT_EQ(writer->Finish(), 0) << "step " << step;
    EXPECT_FALSE(fs::exists(mount.Path() / std::string(kChangeRecordName))) << "step " << step;
    for (const char* name : {"A.db", "B.db"}) {
      EXPECT_EQ(Table::Open(mount.Path(), name)->RowCount(), 1u) << name << " held at step " << step;
    }
  }
}

// Where nothing tells a running writer (a file system without locks), an
// opening may finish its change first: the writer then finds its files in
// place and reports the change made, so no one is asked to make it again.
TEST_F(ChangeRecordTest, AWriterWhoseChangeAnotherProgramFinishedReportsItMade) {
  using paradox::Table;
  for (const char* name : {"A.db", "B.db"}) Table::Create(folder_.Path(), name, paradox::testing::HorseFields(), 1, {});
  const auto writer = HoldWriter(folder_.Path(), 6);
  ASSERT_TRUE(writer->Held());
  // What an opening without the lock would do: the rest of the renames,
  // and the record's removal.
  const std::string record = ReadBytes(File(std::string(kChangeRecordName)));
  std::size_t line = record.find('\n') + 1;
  while (record.compare(line, 4, "end\t") != 0) {
    const std::string fields = record.substr(line, record.find('\n', line) - line);
    const std::size_t side = fields.find('\t', fields.find('\t') + 1) + 1;
    const std::size_t target = fields.find('\t', side) + 1;
    std::error_code absent;  // the one the writer renamed already
    fs::rename(File(fields.substr(side, target - 1 - side)), File(fields.substr(target)), absent);
    line = record.find('\n', line) + 1;
  }
  fs::remove(File(std::string(kChangeRecordName)));

  EXPECT_EQ(writer->Finish(), 0);
  EXPECT_EQ(Table::Open(folder_.Path(), "A.db")->RowCount(), 1u);
  EXPECT_EQ(Table::Open(folder_.Path(), "B.db")->RowCount(), 1u);
}

}  // namespace
}  // namespace platform
