// Replacing a file the user keeps in one step: the new content goes to a
// file aside in the same folder, is flushed to the disk and renamed over the
// old one, so a failure at any point leaves the old file or the new one,
// never a mixture.
#pragma once

#include <cstddef>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

namespace platform::gui {

// False with a reason when the file could not be replaced. writeLimit lets
// a test make the write fail after that many bytes, as a full disk would.
bool ReplaceFile(const std::filesystem::path& file, std::string_view bytes, std::string& error,
                 std::size_t writeLimit = std::numeric_limits<std::size_t>::max());

// How saving to a file the user chose went.
enum class SaveOutcome { Saved, CannotOpen, CannotWrite };

// ReplaceFile for a path from a save dialog, telling apart what opening
// the file for writing would refuse (a folder that does not exist, a name
// that is a folder or not a plain file, a file we may not write: each left
// as it is) from a failure while writing (a full disk), after which the old
// file is whole.
SaveOutcome SaveChosenFile(const std::filesystem::path& file, std::string_view bytes,
                           std::size_t writeLimit = std::numeric_limits<std::size_t>::max());

// For content another writer makes (a printed PDF): a new empty file aside
// of file, in its folder; empty with a reason when none could be made.
std::filesystem::path MakeAsideFile(const std::filesystem::path& file, std::string& error);
// Flushes the finished aside file and renames it over file; when that
// fails the aside file is removed and file stays as it was.
bool CommitFile(const std::filesystem::path& aside, const std::filesystem::path& file, std::string& error);

}  // namespace platform::gui
