// The files of a program folder's own; see program_folder_files.h.
#include "platform/program_folder_files.h"

#include <algorithm>
#include <system_error>

#include "platform/text.h"

namespace platform {

// Walks the folder once and keeps each entry whose name matches an entry of kProgramFolderOwnFiles
// ignoring case; a folder that cannot be opened, or a read error partway through, ends the walk
// with what was found so far instead of throwing.
std::vector<std::string> ProgramFolderFilesPresent(const std::filesystem::path& folder) {
  std::vector<std::string> present;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    for (const char* own : kProgramFolderOwnFiles) {
      if (EqualsIgnoringCase(name, own)) present.push_back(name);
    }
  }
  // Sorted so the result does not depend on the order in which the directory lists its entries.
  std::sort(present.begin(), present.end());
  return present;
}

}  // namespace platform
