// A change of several files left half-way: finished when its files are
// whole, dropped when one is not, left alone while its writer runs, and
// left for later where the folder cannot be written.
#include "platform/change_record.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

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
    // Side files the record did not rename are stale once it is gone.
    EXPECT_EQ(Names(), (std::set<std::string>{"a", "b"})) << c.what;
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

// A program that may not write the folder opens the tables as they are
// and leaves the record; the next opening that may write finishes it.
TEST_F(ChangeRecordTest, AChangeAReadOnlyFolderCannotFinishWaitsForOneThatCan) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a file system";
  const fs::path mount = File("mount");
  fs::create_directory(mount);
  if (::mount("tmpfs", mount.c_str(), "tmpfs", 0, "size=4m") != 0) GTEST_SKIP() << "mount refused";
  struct Unmount {
    fs::path path;
    ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
  } unmount{mount};

  using paradox::Table;
  using paradox::TableChange;
  for (const char* name : {"A.db", "B.db"}) Table::Create(mount, name, paradox::testing::HorseFields(), 1, {});
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto a = Table::Open(mount, "A.db");
    auto b = Table::Open(mount, "B.db");
    TableChange change;
    change.Append(*a, {{"ID", std::string("900100")}});
    change.Append(*b, {{"ID", std::string("900100")}});
    // Killed once the record is placed: after the side files of two
    // tables' .DB and .PX, the fifth step.
    paradox::detail::KillAtReplaceStepForTesting(5);
    change.Commit();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(::mount(nullptr, mount.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);

  EXPECT_EQ(FinishPendingChange(mount), PendingChange::Unfinished);
  EXPECT_EQ(Table::Open(mount, "A.db")->RowCount(), 0u);
  EXPECT_EQ(Table::Open(mount, "B.db")->RowCount(), 0u);
  EXPECT_TRUE(fs::exists(mount / std::string(kChangeRecordName)));

  ASSERT_EQ(::mount(nullptr, mount.c_str(), nullptr, MS_REMOUNT, nullptr), 0);
  EXPECT_EQ(Table::Open(mount, "A.db")->RowCount(), 1u);
  EXPECT_EQ(Table::Open(mount, "B.db")->RowCount(), 1u);
  EXPECT_FALSE(fs::exists(mount / std::string(kChangeRecordName)));
}

}  // namespace
}  // namespace platform
