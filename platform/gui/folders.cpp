// Program folder by the shared rule, carried files, the write probe, and the
// documents folder from Qt's XDG look-up.
#include "platform/gui/folders.h"

#include <QStandardPaths>
#include <system_error>

#include "platform/program_folder_rule.h"
#include "platform/side_file.h"

namespace platform::gui {

std::filesystem::path ProgramFolder(const std::string& option) {
  return ChooseProgramFolder(ProgramFolderSourcesOfThisProcess(option));
}

std::filesystem::path CarriedFile(const std::filesystem::path& programFolder, std::string_view name) {
  std::error_code error;
  const std::filesystem::path own = programFolder / name;
  if (std::filesystem::exists(own, error)) return own;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return own;
  const std::filesystem::path executableFolder = self.parent_path();
  for (const auto& carried : {executableFolder / name,
                              executableFolder.parent_path() / "share" / kDataFolderName / name}) {
    if (std::filesystem::exists(carried, error)) return carried;
  }
  return own;
}

bool FolderIsWritable(const std::filesystem::path& folder) {
  // A side file with no name where the file system allows it, so that a
  // kill here leaves nothing; elsewhere a named one the folder's next
  // opening removes, as any stale side file.
  platform::SideFile probe;
  int error = 0;
  return probe.Create(folder / ".write-test", error);
}

const std::filesystem::path& DocumentsFolder() {
  static const std::filesystem::path folder = [] {
    const QString found = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return found.isEmpty() ? std::filesystem::path() : std::filesystem::path(found.toStdString());
  }();
  return folder;
}

}  // namespace platform::gui
