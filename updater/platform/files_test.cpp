// The file layer's rules: searches, atomic copies, read-only protection,
// deletes and attributes. Tests run as root in CI, so every refusal here
// must come from the layer's own checks.
#include "updater/platform/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "updater/scratch_folder.h"

namespace updater::platform {
namespace {

namespace fs = std::filesystem;

class Files : public ::testing::Test {
 protected:
  std::string P(const std::string& name) const { return scratch_ / name; }
  static void Write(const std::string& path, const std::string& text) { testing::WriteWholeFile(path, text); }
  static std::string Read(const std::string& path) { return testing::ReadWholeFile(path); }
  static mode_t Mode(const std::string& path) {
    struct stat info {};
    lstat(path.c_str(), &info);
    return info.st_mode & 07777;
  }
  std::size_t EntriesInRoot() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(root_), fs::directory_iterator()));
  }
  testing::ScratchFolder scratch_;
  const fs::path& root_ = scratch_.path();
};

TEST_F(Files, PathExistsWithAndWithoutWildcards) {
  Write(P("a.kb"), "x");
  Write(P("noext"), "x");
  fs::create_directory(P("dir"));
  fs::create_symlink(P("gone"), P("dangling"));
  struct Case {
    std::string path;
    bool exists;
  } cases[] = {
      {P("a.kb"), true},      {P("*.kb"), true},      {P("?.kb"), true},     {P("*.txt"), false},
      {P("*.*"), true},       {P("dir"), true},       {P("dir/"), true},     {P("dir/*"), true},
      {P("d*/a.kb"), false},  {P("dangling"), true},  {P("none"), false},    {"", false},
      {P("A.KB"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(PathExists(c.path), c.exists) << c.path;
  // "*.*" names every entry, names without a dot included.
  std::vector<std::string> names;
  for (const FoundEntry& entry : FindEntries(P("*.*"))) names.push_back(entry.name);
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "a.kb", "dangling", "dir", "noext"}));
}

TEST_F(Files, ManyStarsMatchWithoutBacktrackingForEver) {
  // A pattern of many stars is matched in one pass, not by trying every way
  // to share the name among them (which never ends and, for a long enough
  // pattern, runs out of stack).
  const std::string name(200, 'a');
  Write(P(name), "x");
  std::string stars;
  for (int i = 0; i < 40; ++i) stars += "*a";
  EXPECT_FALSE(PathExists(P(stars + "b")));
  EXPECT_TRUE(PathExists(P(stars)));
  EXPECT_TRUE(PathExists(P(std::string(100000, '*'))));
  EXPECT_TRUE(PathExists(P("*a?a*")));
  EXPECT_FALSE(PathExists(P("?" + name)));
}

TEST_F(Files, CopyKeepsModeAndTimeAndReplacesALinkInsteadOfWritingThroughIt) {
  Write(P("src"), "new");
  chmod(P("src").c_str(), 0750);
  const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  utimensat(AT_FDCWD, P("src").c_str(), times, 0);
  Write(P("target"), "keep me");
  fs::create_symlink(P("target"), P("link"));

  ASSERT_TRUE(CopyFileReplacing(P("src"), P("link")));
  EXPECT_EQ(Read(P("target")), "keep me");
  EXPECT_FALSE(fs::is_symlink(P("link")));
  EXPECT_EQ(Read(P("link")), "new");
  EXPECT_EQ(Mode(P("link")), 0750u);
  struct stat info {};
  stat(P("link").c_str(), &info);
  EXPECT_EQ(info.st_mtime, 1000000000);
}

TEST_F(Files, CopyRefusals) {
  Write(P("src"), "new");
  Write(P("readonly"), "old");
  chmod(P("readonly").c_str(), 0444);
  fs::create_directory(P("dir"));
  ASSERT_EQ(mkfifo(P("fifo").c_str(), 0644), 0);
  struct Case {
    std::string source, destination;
  } cases[] = {
      {P("src"), ""},          {P("src"), P("dir")},          {P("none"), P("out")},  {P("src"), P("readonly")},
      {P("src"), P("o*t")},    {P("src"), P("<Dst>/x")},      {P("dir"), P("out")},   {P("src"), P("nodir/out")},
      {P("fifo"), P("out")},  // refused at once, never waiting for a writer
  };
  for (const auto& c : cases) EXPECT_FALSE(CopyFileReplacing(c.source, c.destination)) << c.destination;
  EXPECT_EQ(Read(P("readonly")), "old");
  EXPECT_FALSE(fs::exists(P("out")));
}

TEST_F(Files, AFailedCopyLeavesTheOldFileWhole) {
  std::string big(200000, 'n');
  Write(P("src"), big);
  Write(P("dst"), "old contents");
  std::size_t budget = 70000;
  ChunkWriter failing = [&budget](int fd, const char* data, std::size_t len) {
    if (len > budget) return false;
    budget -= len;
    return WriteAll(fd, data, len);
  };
  const std::size_t before = EntriesInRoot();
  EXPECT_FALSE(CopyFileReplacing(P("src"), P("dst"), failing));
  EXPECT_EQ(Read(P("dst")), "old contents");
  EXPECT_EQ(EntriesInRoot(), before) << "no temporary file is left";

  budget = 10;
  EXPECT_FALSE(WriteFileAtomically(P("dst"), "a longer text", 0644, failing));
  EXPECT_EQ(Read(P("dst")), "old contents");
  EXPECT_EQ(EntriesInRoot(), before);
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A copy of a large sparse file killed with SIGKILL part-way, in a child
// that stops once a few megabytes are written; then another copy into the
// same folder. Whether the temporary had a name or not, the old file stays
// whole and, after the second copy, nothing else lies in the folder but the
// user's own files, whatever they are called.
TEST_F(Files, AKilledCopyLeavesNothingPastTheNextCopy) {
  const std::vector<std::string> usersOwn = {".updater-Ab3xY9", ".updater-backup", ".updater-config"};
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "named temporary" : "unnamed temporary");
    const fs::path folder = root_ / (named ? "named" : "unnamed");
    fs::create_directories(folder);
    Write(folder / "dst.dat", "old contents");
    for (const std::string& name : usersOwn) Write(folder / name, name);
    {
      std::ofstream big(root_ / "big.dat");
    }
    fs::resize_file(root_ / "big.dat", std::uintmax_t{1} << 36);  // 64 GB, with no block of its own
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      PreferNamedTemporaries(named);
      std::size_t written = 0;
      ChunkWriter stalling = [&](int fd, const char* data, std::size_t len) {
        if (written >= (4u << 20)) {
          (void)!write(ready[1], "w", 1);
          for (;;) pause();
        }
        written += len;
        return WriteAll(fd, data, len);
      };
      CopyFileReplacing(P("big.dat"), (folder / "dst.dat").string(), stalling);
      _exit(1);
    }
    close(ready[1]);
    char c = 0;
    EXPECT_EQ(read(ready[0], &c, 1), 1) << "the copy did not get under way";
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(Read((folder / "dst.dat").string()), "old contents");
    // An unnamed temporary went with the process; a named one is still there.
    EXPECT_EQ(Names(folder).size(), usersOwn.size() + (named ? 2u : 1u));

    PreferNamedTemporaries(named);
    Write(P("small.dat"), "new contents");
    EXPECT_TRUE(CopyFileReplacing(P("small.dat"), (folder / "dst.dat").string()));
    PreferNamedTemporaries(false);
    std::vector<std::string> expected = usersOwn;
    expected.push_back("dst.dat");
    EXPECT_EQ(Names(folder), expected);
    EXPECT_EQ(Read((folder / "dst.dat").string()), "new contents");
    for (const std::string& name : usersOwn) EXPECT_EQ(Read((folder / name).string()), name);
  }
}

// Only the copier's own temporaries, and only those nobody holds, go: a
// name near theirs, a folder of their name and a locked one stay.
TEST_F(Files, ACopyRemovesOnlyStaleTemporaries) {
  const std::string mark = ".marebook-updater-partial-";
  const std::string stale = mark + "Ab3xY9Ab3xY9Ab3xY9Ab3xY9";
  const std::string held = mark + "held01held01held01held01";
  const std::vector<std::string> kept = {
      held,
      mark + "Ab3xY9Ab3xY9Ab3xY9Ab3xY",    // one letter short
      mark + "Ab3xY9Ab3xY9Ab3xY9Ab3xY9x",  // one letter over
      mark + "Ab3xY9Ab3xY9Ab3xY9Ab3x.9",   // not a letter or digit
      mark + "Ab3xY9Ab3xY9Ab3xY9Ab3xY9.txt",
      ".updater-Ab3xY9",  // the shape of older runs' temporaries, now anybody's name
      ".updater-notes",
  };
  for (const std::string& name : kept) Write(P(name), "x");
  Write(P(stale), "x");
  chmod(P(stale).c_str(), 0444);  // a temporary already given a read-only source's mode
  const std::string folderOfTheirName = mark + "Dir001Dir001Dir001Dir001";
  fs::create_directory(P(folderOfTheirName));
  const int holder = open(P(held).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);
  Write(P("src"), "data");
  EXPECT_TRUE(CopyFileReplacing(P("src"), P("dst")));
  close(holder);
  std::vector<std::string> expected = kept;
  expected.insert(expected.end(), {folderOfTheirName, "dst", "src"});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(root_), expected);
}

// Any name the file system takes can be copied to, the longest included.
TEST_F(Files, CopyToANameOfTheLongestLength) {
  Write(P("src"), "data");
  for (const bool named : {false, true}) {
    PreferNamedTemporaries(named);
    const std::string longest(255, named ? 'n' : 'u');
    EXPECT_TRUE(CopyFileReplacing(P("src"), P(longest))) << named;
    EXPECT_EQ(Read(P(longest)), "data");
    EXPECT_TRUE(CopyFileReplacing(P("src"), P(longest))) << "over the same name, " << named;
    EXPECT_FALSE(CopyFileReplacing(P("src"), P(longest + "x")));
  }
  PreferNamedTemporaries(false);
}

TEST_F(Files, DeleteRemovesFilesOnly) {
  Write(P("file"), "x");
  Write(P("readonly"), "x");
  chmod(P("readonly").c_str(), 0444);
  fs::create_directory(P("dir"));
  Write(P("target"), "x");
  fs::create_symlink(P("target"), P("link"));
  EXPECT_FALSE(DeleteOneFile(P("dir")));
  EXPECT_FALSE(DeleteOneFile(P("readonly")));
  EXPECT_FALSE(DeleteOneFile(P("*")));
  EXPECT_FALSE(DeleteOneFile(P("none")));
  EXPECT_FALSE(DeleteOneFile(""));
  EXPECT_TRUE(DeleteOneFile(P("link")));
  EXPECT_TRUE(fs::exists(P("target")));
  EXPECT_TRUE(DeleteOneFile(P("file")));
  EXPECT_TRUE(fs::exists(P("dir")));
  EXPECT_TRUE(fs::exists(P("readonly")));
}

TEST_F(Files, AttributesMapReadOnlyToTheWriteBits) {
  Write(P("file"), "x");
  chmod(P("file").c_str(), 0666);
  fs::create_symlink(P("file"), P("link"));
  EXPECT_TRUE(SetFileAttributes(P("file"), 0x21));
  EXPECT_EQ(Mode(P("file")), 0444u);
  EXPECT_TRUE(SetFileAttributes(P("file"), 0x80));
  EXPECT_EQ(Mode(P("file")), 0644u);
  EXPECT_FALSE(SetFileAttributes(P("link"), 0x1));
  EXPECT_EQ(Mode(P("file")), 0644u);
  EXPECT_FALSE(SetFileAttributes(P("none"), 0x1));
  EXPECT_TRUE(SetFileAttributes(root_.string(), 0));  // folders too
}

TEST_F(Files, DirectoriesAndDates) {
  EXPECT_TRUE(CreateOneDirectory(P("one")));
  EXPECT_FALSE(CreateOneDirectory(P("one")));
  EXPECT_FALSE(CreateOneDirectory(P("x/y")));
  EXPECT_FALSE(CreateOneDirectory(P("bad|name")));

  Write(P("dated"), "x");
  setenv("TZ", "Asia/Tokyo", 1);
  tzset();
  // 2001-03-31 23:59 in Tokyo is 14:59 UTC.
  const struct timespec times[2] = {{986050740, 0}, {986050740, 0}};
  utimensat(AT_FDCWD, P("dated").c_str(), times, 0);
  int year = 0, month = 0, day = 0;
  ASSERT_TRUE(FileLocalDate(P("dated"), year, month, day));
  EXPECT_EQ(year * 10000 + month * 100 + day, 20010331);
  EXPECT_FALSE(FileLocalDate(P("one"), year, month, day));
  EXPECT_FALSE(FileLocalDate(P("none"), year, month, day));
}

}  // namespace
}  // namespace updater::platform
