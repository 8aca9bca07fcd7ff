// Program folder from /proc/self/exe; documents folder from Qt's XDG look-up.
#include "platform/gui/folders.h"

#include <QStandardPaths>
#include <system_error>

namespace platform::gui {

std::filesystem::path ProgramFolder() {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::filesystem::current_path(error);
  return self.parent_path();
}

const std::filesystem::path& DocumentsFolder() {
  static const std::filesystem::path folder = [] {
    const QString found = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return found.isEmpty() ? std::filesystem::path() : std::filesystem::path(found.toStdString());
  }();
  return folder;
}

}  // namespace platform::gui
