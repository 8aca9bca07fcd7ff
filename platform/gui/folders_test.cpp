// Files the program carries beside its executable, and the write probe.
#include "platform/gui/folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>

namespace platform::gui {
namespace {

// Each call makes a new, uniquely named folder under /tmp; mkdtemp replaces the last six X's of
// the buffer in place.
std::filesystem::path TempFolder() {
  char pattern[] = "/tmp/marebook-folders-XXXXXX";
  return ::mkdtemp(pattern);
}

TEST(CarriedFile, TheProgramFoldersOwnCopyThenTheOneBesideTheProgram) {
  const auto folder = TempFolder();
  // The process ID in the name keeps test runs that share the executable's folder from using the
  // same file.
  const std::string name = "carried-" + std::to_string(::getpid()) + ".avi";
  const auto beside = std::filesystem::read_symlink("/proc/self/exe").parent_path() / name;
  EXPECT_EQ(CarriedFile(folder, name), folder / name) << "none anywhere: the folder's, to be found missing";
  std::ofstream(beside) << "carried";
  // Only the copy beside the executable exists, so it is the one found.
  EXPECT_EQ(CarriedFile(folder, name), beside);
  std::ofstream(folder / name) << "own";
  // With both present, the program folder's own copy wins over the carried one.
  EXPECT_EQ(CarriedFile(folder, name), folder / name);
  std::filesystem::remove(beside);
  std::filesystem::remove_all(folder);
}

TEST(FolderIsWritable, TriedNotGuessed) {
  const auto folder = TempFolder();
  EXPECT_TRUE(FolderIsWritable(folder));
  // The probe's file must be gone once the check returns.
  EXPECT_TRUE(std::filesystem::is_empty(folder)) << "the probe leaves nothing behind";
  // A folder that does not exist counts as not writable.
  EXPECT_FALSE(FolderIsWritable(folder / "missing"));
  EXPECT_FALSE(FolderIsWritable("/proc"));  // even root cannot create files there
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace platform::gui
