// What the main window says once, at its first showing, about the program's
// folder: that a damaged settings file was set aside and its settings
// reset, and that nothing can be saved in a folder that cannot be written
// (rather than letting the user find out at the close).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/gui/app_settings.h"

namespace app {

// The notices in the order they are shown, as CP932 texts.
std::vector<std::string> FolderNotices(const platform::gui::SettingsLoad& load, const std::filesystem::path& folder);

}  // namespace app
