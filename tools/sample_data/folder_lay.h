// Laying a program folder so that it arrives whole or not at all.
//
// The files are written into a side folder and moved in only once every one
// of them is there, so a full disk, a failure or a kill part-way leaves the
// target as it was and the same command, run again, succeeds.
//
// - A target that does not exist yet is laid in a side folder beside it,
//   "." + the folder's name + ".marebook-lay-" + six letters or digits,
//   which one rename turns into the target.
// - A target that exists (it may hold files of other kinds, or be a mount
//   point) is laid in a side folder inside it, ".marebook-lay-" + six
//   letters or digits, on its own file system. Once whole, that folder is
//   renamed ".marebook-laid-..." and its entries are moved in one by one;
//   an entry whose name the target holds already is left out (the folder's
//   own file stays).
//
// A lay holds its side folder by an flock on the folder's open descriptor
// (a lock of the open file, which the kernel drops however the process
// ends) from the moment the folder is made until it is gone. Each lay first
// deals with the side folders of the same target that nobody holds: a
// ".marebook-lay-" folder was left by a lay that died before it was whole
// and is removed; a ".marebook-laid-" folder died while being moved in and
// is moved in the rest of the way.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace sample_data {

struct FolderLayResult {
  // Of the program folder's own files, those the target held already: the
  // lay was not made. Empty when it was.
  std::vector<std::string> present;
  // Whether an earlier lay, killed while it was being moved in, was
  // finished; the target then holds that lay, and this one was not made.
  bool finishedEarlierLay = false;
};

// Lays into folder what write puts into the (empty) folder it is given,
// unless folder holds any of the program folder's own files. write reports
// a failure by throwing; so does LayFolder, after removing what it wrote.
FolderLayResult LayFolder(const std::filesystem::path& folder,
                          const std::function<void(const std::filesystem::path&)>& write);

}  // namespace sample_data
