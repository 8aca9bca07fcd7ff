// The pick-up list file (".spl"): the list's entries (the text shown for a
// horse and the horse's ID) and its title, as the program has always
// written them.
//
// Layout, little-endian, no padding, no version, no checksum:
//   0    int32 count of entries
//   4    32-byte tag field: "Sorrelbrooke2001", a zero byte, 15 zero bytes
//   36   count × { int32 length; length bytes of CP932 text; int32 horse ID }
//   end  int32 title length n; n bytes of title
// An empty list with an empty title is 40 bytes.
//
// A file can come from anywhere, so the reader trusts nothing in it: the
// whole file is parsed before anything is used, every count and length is
// checked against the bytes that are left, and a file that breaks any
// rule is refused whole. Only the tag's first 17 bytes (the tag and its
// zero byte) are compared; the rest of the field is ignored. A text ends
// at its first zero byte, as the program has always read it. Bytes after
// the title are ignored.
#pragma once

#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gui/atomic_file.h"
#include "platform/string_list_stream.h"

namespace views {

inline constexpr std::string_view kPickUpFileTag = "Sorrelbrooke2001";
inline constexpr std::size_t kPickUpTagFieldSize = 32;
// Count and tag field.
inline constexpr std::size_t kPickUpHeaderSize = 4 + kPickUpTagFieldSize;

// What a file holds: the entries in file order (duplicates kept; the
// object of each item is the horse ID) and the title.
struct PickUpFileContents {
  platform::StringList entries;
  std::string title;  // CP932
};

// The file's bytes for a list and its title.
std::string PickUpFileBytes(const platform::StringList& entries, std::string_view title);

enum class PickUpParse { Ok, WrongTag, Damaged };

// Parses a whole file. WrongTag: too short for its header, or the tag does
// not match; Damaged: a negative count or length, a length beyond the
// bytes left, or the file ends before its declared contents. contents is
// set only for Ok.
PickUpParse ParsePickUpFile(std::string_view bytes, PickUpFileContents& contents);

enum class PickUpRead { Ok, CannotOpen, BadFormat };

// Reads and parses the file at path (a native path as the file dialog
// gives it). CannotOpen: it cannot be opened or read; BadFormat: a wrong
// tag or a damaged file.
PickUpRead ReadPickUpFile(const std::filesystem::path& path, PickUpFileContents& contents);

// Writes the file as platform::gui::SaveChosenFile does: aside and renamed
// into place wherever its folder allows, so a failure leaves the old file
// whole; error gets the errno of a failure. writeLimit lets a test make the
// write fail after that many bytes.
platform::gui::SaveOutcome WritePickUpFile(const std::filesystem::path& path, const platform::StringList& entries,
                                           std::string_view title, int& error,
                                           std::size_t writeLimit = std::numeric_limits<std::size_t>::max());

}  // namespace views
