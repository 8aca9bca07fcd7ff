// Files and folders with the rules the updater's scripts rely on.
//
//   - A name that is created, written, deleted or changed may not hold
//     < > | " ? * or a control byte: that also catches a symbol or registry
//     reference left unexpanded, which must never act on another path.
//   - "Read-only" is a file whose write bits are all clear. It is checked
//     explicitly, so it holds for root as well.
//   - Wildcards (* and ?) are understood only in the last part of a search;
//     "*.*" matches every name.
//   - A copy goes to a temporary file in the destination folder and is
//     renamed into place, keeping the source's mode and last-write time: a
//     stopped copy never leaves half a file, and a symbolic link at the
//     destination is replaced, never written through. The temporary has no
//     name until it is complete where the file system allows; elsewhere a
//     killed copy's temporary is removed by the next copy into its folder.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace updater::platform {

// Attribute bits as scripts write them; only read-only has an effect.
inline constexpr std::uint32_t kAttributeReadOnly = 0x1;

enum class EntryKind { kFile, kFolder, kLink };

struct FoundEntry {
  std::string name;
  EntryKind kind;
};

// True when the system can be given the path as it is: not empty, and with
// no NUL byte, which would end it early ("tool\0-other" would name "tool").
// Every path and argument the updater hands to the system is checked here,
// so each kind refuses such a path as it refuses one that cannot be found.
bool IsWholePath(std::string_view path);

// A whole path that may also be created or changed (see above).
bool IsValidName(std::string_view path);
bool HasWildcard(std::string_view text);

// True when a search for the path or pattern finds anything ("." and ".."
// included, so "dir/*" exists whenever dir does). A trailing '/' is ignored.
bool PathExists(const std::string& path);

// Entries matching a pattern whose wildcards are in its last part, sorted by
// name; empty when the folder cannot be read.
std::vector<FoundEntry> FindEntries(const std::string& pattern);

// Writes len bytes to fd; false on failure. Tests substitute one that fails.
using ChunkWriter = std::function<bool(int fd, const char* data, std::size_t len)>;
bool WriteAll(int fd, const char* data, std::size_t len);

// For tests: temporaries get a name from the start, as on a file system
// without unnamed files.
void PreferNamedTemporaries(bool named);

// On failure, *error (when given) is the system's reason (an errno value),
// or 0 when a rule of this layer refused the copy.
bool CopyFileReplacing(const std::string& source, const std::string& destination,
                       const ChunkWriter& writer = WriteAll, int* error = nullptr);

// Writes content as a new file at path (through a temporary file and rename).
bool WriteFileAtomically(const std::string& path, std::string_view content, unsigned mode,
                         const ChunkWriter& writer = WriteAll);

// Files only: never a folder, never through wildcards; a symbolic link is
// removed itself; a read-only file is refused.
bool DeleteOneFile(const std::string& path);

// Read-only set clears every write bit; clear gives the owner write back.
// A missing path or a symbolic link fails.
bool SetFileAttributes(const std::string& path, std::uint32_t attributes);

// One level: fails when the parent is missing or the path exists.
bool CreateOneDirectory(const std::string& path);

// The local calendar date of a regular file's last write.
bool FileLocalDate(const std::string& path, int& year, int& month, int& day);

}  // namespace updater::platform
