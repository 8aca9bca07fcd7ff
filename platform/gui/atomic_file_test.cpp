// Saving to a file the user chose, in the odd places a user meets: a
// folder they may not write, a file they may write in such a folder, a
// symbolic link. Permissions are checked as an ordinary user's, also when
// the tests run as root.
#include "platform/gui/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "platform/ordinary_user_test_support.h"
#include "platform/small_file_system_test_support.h"
#include "platform/system_reason.h"
#include "platform/text.h"

namespace platform::gui {
namespace {

namespace fs = std::filesystem;
using platform::testing::AsOrdinaryUser;
using platform::testing::SmallFileSystem;

class SaveChosenFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "marebook-save-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
    // The ordinary user must reach the folders the tests make below.
    fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
  }
  void TearDown() override {
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(folder_, ignored)) {
      if (entry.is_directory(ignored)) fs::permissions(entry.path(), fs::perms::owner_all, ignored);
    }
    fs::remove_all(folder_, ignored);
  }

  // A folder of the ordinary user's own; closed to writing when readOnly.
  fs::path Folder(const std::string& name, bool readOnly) {
    const fs::path path = folder_ / name;
    fs::create_directory(path);
    AsOrdinaryUser::GiveTo(path);
    ::chmod(path.c_str(), readOnly ? 0555 : 0755);
    return path;
  }
  // A file of the ordinary user's own.
  static void Put(const fs::path& file, const std::string& bytes, mode_t mode = 0644) {
    std::ofstream(file, std::ios::binary) << bytes;
    AsOrdinaryUser::GiveTo(file);
    ::chmod(file.c_str(), mode);
  }
  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
  }
  static ino_t Inode(const fs::path& file) {
    struct stat info {};
    ::stat(file.c_str(), &info);
    return info.st_ino;
  }

  fs::path folder_;
};

TEST_F(SaveChosenFileTest, ANewNameInAFolderTheUserMayNotWriteCannotBeOpened) {
  const fs::path closed = Folder("closed", true);
  AsOrdinaryUser user;
  if (!user.Binds()) GTEST_SKIP() << "root may not act as another user here";
  EXPECT_EQ(SaveChosenFile(closed / "page.html", "page"), SaveOutcome::CannotOpen);
  EXPECT_TRUE(Names(closed).empty());
}

TEST_F(SaveChosenFileTest, AWritableFileInAFolderTheUserMayNotWriteIsWrittenInPlace) {
  const fs::path closed = Folder("closed", false);
  Put(closed / "list.spl", "an older and longer list");
  ::chmod(closed.c_str(), 0555);
  const ino_t inode = Inode(closed / "list.spl");
  AsOrdinaryUser user;
  if (!user.Binds()) GTEST_SKIP() << "root may not act as another user here";
  EXPECT_EQ(SaveChosenFile(closed / "list.spl", "new list"), SaveOutcome::Saved);
  EXPECT_EQ(Read(closed / "list.spl"), "new list");
  EXPECT_EQ(Inode(closed / "list.spl"), inode);
  // A failure half-way puts the old content back, longer or shorter.
  for (const std::string& content : {std::string("a new list too long for the disk"), std::string("short")}) {
    int error = 0;
    EXPECT_EQ(SaveChosenFile(closed / "list.spl", content, error, 4), SaveOutcome::CannotWrite) << content;
    EXPECT_EQ(error, ENOSPC);
    EXPECT_EQ(Read(closed / "list.spl"), "new list") << content;
  }
  EXPECT_EQ(Names(closed), std::set<std::string>{"list.spl"});
}

// Written in place on a disk that is full for real: the room of the new
// content is not there, so the save fails before the old file changes,
// and leaves nothing open. With room, the same save goes through.
TEST_F(SaveChosenFileTest, AFileWrittenInPlaceOnAFullDiskStaysWhole) {
  SmallFileSystem disk;
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  std::string old = "%PDF-1.4 the old page\n";
  old.resize(30000, 'o');
  const fs::path file = disk.PutInClosedFolder("page.pdf", old);
  const fs::path closed = file.parent_path();
  disk.FillLeaving(4096);
  std::string bigger = "%PDF-1.4 the new page\n";
  bigger.resize(40000, 'n');
  {
    AsOrdinaryUser user;
    if (!user.Binds()) GTEST_SKIP() << "root may not act as another user here";
    int error = 0;
    EXPECT_EQ(SaveChosenFile(file, bigger, error), SaveOutcome::CannotWrite);
    EXPECT_EQ(error, ENOSPC);
  }
  EXPECT_EQ(Read(file), old);
  EXPECT_EQ(Names(closed), std::set<std::string>{"page.pdf"});
  EXPECT_EQ(disk.OpenFilesUnder(), std::vector<std::string>{});

  fs::remove(disk.Path() / SmallFileSystem::kFillerName);
  AsOrdinaryUser user;
  EXPECT_EQ(SaveChosenFile(file, bigger), SaveOutcome::Saved);
  EXPECT_EQ(Read(file), bigger);
}

// A file the user may write but not read cannot be kept while it is
// written in place: it is refused untouched.
TEST_F(SaveChosenFileTest, AFileThatCannotBeKeptIsNotWrittenInPlace) {
  const fs::path closed = Folder("closed", false);
  Put(closed / "list.spl", "old list", 0200);
  ::chmod(closed.c_str(), 0555);
  AsOrdinaryUser user;
  if (!user.Binds()) GTEST_SKIP() << "root may not act as another user here";
  int error = 0;
  EXPECT_EQ(SaveChosenFile(closed / "list.spl", "new list", error), SaveOutcome::CannotOpen);
  EXPECT_EQ(error, EACCES);
  ::chmod((closed / "list.spl").c_str(), 0600);
  EXPECT_EQ(Read(closed / "list.spl"), "old list");
}

TEST_F(SaveChosenFileTest, AFileTheUserMayNotWriteCannotBeOpenedAndStaysAsItWas) {
  const fs::path open = Folder("open", false);
  Put(open / "page.html", "kept", 0444);
  AsOrdinaryUser user;
  if (!user.Binds()) GTEST_SKIP() << "root may not act as another user here";
  EXPECT_EQ(SaveChosenFile(open / "page.html", "page"), SaveOutcome::CannotOpen);
  EXPECT_EQ(Read(open / "page.html"), "kept");
  EXPECT_EQ(Names(open), std::set<std::string>{"page.html"});
}

// A file nobody may write is kept also from a user whose rights would
// pass over its permissions (root).
TEST_F(SaveChosenFileTest, AFileWithoutWritePermissionIsKeptWhoeverSaves) {
  const fs::path open = Folder("open", false);
  Put(open / "page.pdf", "kept", 0444);
  int error = 0;
  EXPECT_EQ(SaveChosenFile(open / "page.pdf", "page", error), SaveOutcome::CannotOpen);
  EXPECT_EQ(error, EACCES);
  EXPECT_EQ(Read(open / "page.pdf"), "kept");
  EXPECT_EQ(fs::status(open / "page.pdf").permissions() & fs::perms::all, fs::perms(0444));
  EXPECT_EQ(Names(open), std::set<std::string>{"page.pdf"});
}

// A link stays a link; the file it names gets the content, written aside
// in that file's own folder, so a link in a folder the user may not write
// is no obstacle and the old file stays whole on a failure.
TEST_F(SaveChosenFileTest, ALinkIsWrittenThroughToTheFileItNames) {
  const fs::path links = Folder("links", false);
  const fs::path pages = Folder("pages", false);
  Put(pages / "real.html", "old page");
  fs::create_symlink("../pages/real.html", links / "page.html");
  fs::create_symlink("page.html", links / "again.html");  // a link to a link
  fs::create_symlink("../pages/new.html", links / "dangling.html");
  ::chmod(links.c_str(), 0555);
  AsOrdinaryUser user;
  if (!user.Binds()) GTEST_SKIP() << "root may not act as another user here";

  EXPECT_EQ(SaveChosenFile(links / "again.html", "new page"), SaveOutcome::Saved);
  EXPECT_TRUE(fs::is_symlink(links / "page.html"));
  EXPECT_EQ(Read(pages / "real.html"), "new page");
  EXPECT_EQ(SaveChosenFile(links / "page.html", "a page too long for the disk", 4), SaveOutcome::CannotWrite);
  EXPECT_EQ(Read(pages / "real.html"), "new page");
  // A link to a file not there yet makes it, as opening it would.
  EXPECT_EQ(SaveChosenFile(links / "dangling.html", "made"), SaveOutcome::Saved);
  EXPECT_EQ(Read(pages / "new.html"), "made");
  EXPECT_EQ(Names(links), (std::set<std::string>{"again.html", "dangling.html", "page.html"}));
  EXPECT_EQ(Names(pages), (std::set<std::string>{"new.html", "real.html"}));
}

TEST_F(SaveChosenFileTest, ALinkThatLoopsCannotBeOpened) {
  const fs::path links = Folder("links", false);
  fs::create_symlink("b.html", links / "a.html");
  fs::create_symlink("a.html", links / "b.html");
  EXPECT_EQ(SaveChosenFile(links / "a.html", "page"), SaveOutcome::CannotOpen);
  EXPECT_TRUE(fs::is_symlink(links / "a.html"));
}

TEST_F(SaveChosenFileTest, AReplacedFileSaysWhyInTheProgramsWords) {
  const fs::path closed = Folder("closed", true);
  std::string reason;
  {
    AsOrdinaryUser user;
    if (!user.Binds()) GTEST_SKIP() << "root may not act as another user here";
    EXPECT_FALSE(ReplaceFile(closed / "VXDB.dat", "settings", reason));
  }
  EXPECT_EQ(reason, Sjis("アクセスする権限がありません。"));
  EXPECT_FALSE(ReplaceFile(folder_ / "VXDB.dat", "settings", reason, 3));
  EXPECT_EQ(reason, Sjis("ディスクの空き容量が足りません。"));
  EXPECT_FALSE(fs::exists(folder_ / "VXDB.dat"));
}

// A save that fails tells why, so that the message can say it; the old
// file stays whole and nothing is left beside it.
TEST_F(SaveChosenFileTest, AFailedSaveSaysWhy) {
  const fs::path target = folder_ / "page.pdf";
  Put(target, "old");
  fs::create_directory(folder_ / "pages");
  fs::create_symlink("loop.pdf", folder_ / "loop.pdf");
  // A pipe nobody reads: opening it to write would wait for good.
  ASSERT_EQ(::mkfifo((folder_ / "pipe.pdf").c_str(), 0666), 0);
  fs::create_symlink("pipe.pdf", folder_ / "to-pipe.pdf");
  const struct {
    fs::path file;
    std::size_t limit;
    SaveOutcome outcome;
    int error;
  } cases[] = {
      {folder_ / "pages", std::numeric_limits<std::size_t>::max(), SaveOutcome::CannotOpen, EISDIR},
      {folder_ / "missing" / "page.pdf", std::numeric_limits<std::size_t>::max(), SaveOutcome::CannotOpen, ENOENT},
      {folder_ / "loop.pdf", std::numeric_limits<std::size_t>::max(), SaveOutcome::CannotOpen, ELOOP},
      {target, 2, SaveOutcome::CannotWrite, ENOSPC},
      {folder_ / "pipe.pdf", std::numeric_limits<std::size_t>::max(), SaveOutcome::CannotOpen, EINVAL},
      {folder_ / "to-pipe.pdf", std::numeric_limits<std::size_t>::max(), SaveOutcome::CannotOpen, EINVAL},
      {"/dev/null", std::numeric_limits<std::size_t>::max(), SaveOutcome::CannotOpen, EINVAL},
  };
  for (const auto& c : cases) {
    int error = 0;
    EXPECT_EQ(SaveChosenFile(c.file, "%PDF-1.4 new", error, c.limit), c.outcome) << c.file;
    EXPECT_EQ(error, c.error) << c.file;
  }
  EXPECT_EQ(Read(target), "old");
  EXPECT_EQ(Names(folder_), (std::set<std::string>{"loop.pdf", "page.pdf", "pages", "pipe.pdf", "to-pipe.pdf"}));
  for (const char* name : {"page.pdf", "pipe.pdf", "/dev/null"}) {
    EXPECT_EQ(NamesSpecialFile(folder_ / name), name != std::string("page.pdf")) << name;
  }
  EXPECT_FALSE(NamesSpecialFile(folder_ / "pages"));
  EXPECT_FALSE(NamesSpecialFile(folder_ / "missing.pdf"));
}

}  // namespace
}  // namespace platform::gui
