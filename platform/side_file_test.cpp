// Side files: a stale one left by a killed writer goes with the next write
// of its file or the next opening of its folder, while one a running writer
// holds, and every file that only looks like one, stays.
#include "platform/side_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/change_record.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class SideFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "marebook-side-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  static void Write(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
  }
  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.insert(entry.path().filename().string());
    return names;
  }
  static bool Save(const fs::path& target, const std::string& bytes) {
    SideFile side;
    int error = 0;
    return side.Create(target, error) && side.Write(bytes, error) && side.Commit(error);
  }

  fs::path folder_;
};

TEST_F(SideFileTest, NamesOfItsOwnPatternOnly) {
  EXPECT_TRUE(IsSideFileName(".EVAL_DATA.dat.marebook-v794Dh", "EVAL_DATA.dat"));
  EXPECT_TRUE(IsSideFileName(".a.marebook-000000", "a"));
  for (const char* name : {"EVAL_DATA.dat.v794Dh", ".EVAL_DATA.dat.marebook-v794D", ".EVAL_DATA.dat.marebook-v794Dhx",
                           ".EVAL_DATA.dat.marebook-v794D-", ".EVAL_DATA2.dat.marebook-v794Dh",
                           "EVAL_DATA.dat.marebook-v794Dh", ".EVAL_DATA.dat.backup1"}) {
    EXPECT_FALSE(IsSideFileName(name, "EVAL_DATA.dat")) << name;
  }
}

TEST_F(SideFileTest, TheNextWriteRemovesStaleSideFilesAndNothingElse) {
  const fs::path target = folder_ / "EVAL_DATA.dat";
  Write(target, "old");
  // Left by writers that were killed part-way.
  Write(folder_ / ".EVAL_DATA.dat.marebook-v794Dh", "half");
  Write(folder_ / ".EVAL_DATA.dat.marebook-Q0q0Q0", "");
  // The user's own files, another file's side file, and a link and a
  // folder under a side file's name, which are no side files of ours.
  const std::set<std::string> kept = {"EVAL_DATA.dat.v794Dh", "EVAL_DATA.dat.backup", ".EVAL_DATA.dat.marebook-v794D",
                                      ".EVAL_DATA2.dat.marebook-v794Dh", ".EVAL_DATA.dat.marebook-linked",
                                      ".EVAL_DATA.dat.marebook-folder", "precious"};
  for (const std::string& name : kept) Write(folder_ / name, name);
  fs::remove(folder_ / ".EVAL_DATA.dat.marebook-linked");
  fs::create_symlink("precious", folder_ / ".EVAL_DATA.dat.marebook-linked");
  fs::remove(folder_ / ".EVAL_DATA.dat.marebook-folder");
  fs::create_directory(folder_ / ".EVAL_DATA.dat.marebook-folder");

  ASSERT_TRUE(Save(target, "new"));
  EXPECT_EQ(Read(target), "new");
  std::set<std::string> expected = kept;
  expected.insert("EVAL_DATA.dat");
  EXPECT_EQ(Names(), expected);
  EXPECT_EQ(Read(folder_ / "precious"), "precious");
}

// The opening of a folder takes away the side files of any of its files
// that killed writers left, but none a running writer holds and none while
// a change record, which may name them, lies in the folder.
TEST_F(SideFileTest, AFoldersOpeningRemovesEveryStaleSideFileButNoneARecordOrAWriterHolds) {
  const std::set<std::string> stale = {".PAR2.db.marebook-v794Dh", ".EVAL_DATA2.dat.marebook-Q0q0Q0",
                                       "..write-test.marebook-abcdef", "..marebook-change.marebook-zzzzzz",
                                       ".写真 1.pdf.marebook-000000"};
  std::set<std::string> kept = {"PAR2.db", "PAR2.db.marebook-v794Dh", ".marebook-v794Dh", ".PAR2.db.marebook-v794D",
                                ".PAR2.db.marebook-linked", ".hidden"};
  for (const std::string& name : stale) Write(folder_ / name, "half");
  for (const std::string& name : kept) Write(folder_ / name, name);
  fs::remove(folder_ / ".PAR2.db.marebook-linked");
  fs::create_symlink("PAR2.db", folder_ / ".PAR2.db.marebook-linked");
  SideFile running;
  int error = 0;
  ASSERT_TRUE(running.Create(folder_ / "QPDATA2.db", error, SideFile::Naming::Named));
  kept.insert(running.Path().filename().string());

  Write(folder_ / std::string(kChangeRecordName), "a record");
  RemoveStaleSideFilesIn(folder_);
  std::set<std::string> all = kept;
  all.insert(stale.begin(), stale.end());
  all.insert(std::string(kChangeRecordName));
  EXPECT_EQ(Names(), all);

  fs::remove(folder_ / std::string(kChangeRecordName));
  RemoveStaleSideFilesIn(folder_);
  EXPECT_EQ(Names(), kept);
  EXPECT_TRUE(running.HoldsItsName());
}

// What tells a stale side file from one being written is the writer's
// lock, which the kernel drops when the writer dies however it dies.
TEST_F(SideFileTest, ASideFileOfARunningWriterStaysUntilTheWriterDies) {
  const fs::path target = folder_ / "PAR2.db";
  Write(target, "old");

  // A writer in this process: a second write of the same file leaves it.
  SideFile mine;
  int error = 0;
  ASSERT_TRUE(mine.Create(target, error, SideFile::Naming::Named));
  ASSERT_TRUE(Save(target, "second"));
  EXPECT_TRUE(mine.HoldsItsName());

  // A writer in another copy of the program, killed while it writes.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    SideFile side;
    int childError = 0;
    if (!side.Create(target, childError, SideFile::Naming::Named) || !side.Write("partial", childError)) ::_exit(1);
    const std::string name = side.Path().filename().string();
    if (::write(ready[1], name.data(), name.size()) != static_cast<ssize_t>(name.size())) ::_exit(1);
    ::close(ready[1]);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char buffer[256] = {};
  const ssize_t length = ::read(ready[0], buffer, sizeof buffer - 1);
  ::close(ready[0]);
  ASSERT_GT(length, 0);
  const fs::path theirs = folder_ / std::string(buffer, static_cast<std::size_t>(length));

  RemoveStaleSideFiles(target);
  EXPECT_TRUE(fs::exists(theirs));
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(fs::exists(theirs));  // a kill leaves it behind

  ASSERT_TRUE(Save(target, "third"));
  EXPECT_FALSE(fs::exists(theirs));
  EXPECT_TRUE(mine.HoldsItsName());
  EXPECT_EQ(Read(target), "third");
  mine.Discard();
  EXPECT_EQ(Names(), std::set<std::string>{"PAR2.db"});
}

TEST_F(SideFileTest, AReplacementKeepsTheOldFilesPermissionsAndANewFileGetsTheUsualOnes) {
  const fs::path kept = folder_ / "private.spl";
  Write(kept, "old");
  fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(Save(kept, "new"));
  EXPECT_EQ(fs::status(kept).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  const mode_t mask = ::umask(022);
  ASSERT_TRUE(Save(folder_ / "new.spl", "new"));
  ::umask(mask);
  EXPECT_EQ(fs::status(folder_ / "new.spl").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

TEST_F(SideFileTest, ASideFileGivenUpIsRemovedAndTheTargetStaysAsItWas) {
  const fs::path target = folder_ / "VXDB.dat";
  Write(target, "old");
  for (const SideFile::Naming naming : {SideFile::Naming::Unnamed, SideFile::Naming::Named}) {
    SideFile side;
    int error = 0;
    ASSERT_TRUE(side.Create(target, error, naming));
    ASSERT_TRUE(side.Write("new", error));
    ASSERT_TRUE(side.Finish(error));  // named now, whichever way it began
    EXPECT_FALSE(side.Path().empty());
  }
  EXPECT_EQ(Names(), std::set<std::string>{"VXDB.dat"});
  EXPECT_EQ(Read(target), "old");
}

}  // namespace
}  // namespace platform
