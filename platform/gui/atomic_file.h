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

// False with a reason (CP932, for a message) when the file could not be
// replaced. writeLimit lets a test make the write fail after that many
// bytes, as a full disk would.
bool ReplaceFile(const std::filesystem::path& file, std::string_view bytes, std::string& error,
                 std::size_t writeLimit = std::numeric_limits<std::size_t>::max());

// How saving to a file the user chose went.
enum class SaveOutcome { Saved, CannotOpen, CannotWrite };

// Saves to a path from a save dialog, wherever the user may write it. A
// symbolic link is written through to the file it names. The new content
// goes aside and replaces the file when the file's folder allows a side
// file, so the old file stays whole whatever fails; in a folder the user
// may not write, a file they may write is written in place, its old
// content kept in memory and the room of the new one reserved first, so
// that a failure puts it back byte for byte (a file whose content cannot
// be read, and so not kept, is refused untouched). CannotOpen for what
// opening the file for writing would refuse (a folder that does not
// exist, a name that is a folder or not a plain file, a file the user may
// not write or that has no write permission at all, a new name in a
// folder they may not write), each left as it is; a pipe, a socket or a
// device is refused (EINVAL) before anything opens it. CannotWrite for a
// failure while writing (a full disk). Nothing of a failed save is left
// open or behind.
SaveOutcome SaveChosenFile(const std::filesystem::path& file, std::string_view bytes,
                           std::size_t writeLimit = std::numeric_limits<std::size_t>::max());
// The same, with the errno of the failure in error.
SaveOutcome SaveChosenFile(const std::filesystem::path& file, std::string_view bytes, int& error,
                           std::size_t writeLimit = std::numeric_limits<std::size_t>::max());

// Whether file names (through its links) something that is neither a
// plain file nor a folder: a pipe, a socket or a device, which opening it
// for writing could wait on for good or change. Looked at without opening
// it.
bool NamesSpecialFile(const std::filesystem::path& file);

}  // namespace platform::gui
