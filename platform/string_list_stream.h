// The stored form of a string list: the texts (CP932) with one 32-bit object
// value each, as the settings file keeps its search and horse histories.
//
// Layout, little-endian, no header: an int32 count, then for each item an
// int32 byte length, the text's bytes without terminator, and the int32
// object. The reader takes texts of at most 4095 bytes; the writer cuts a
// longer text to that size on a character boundary, so a list it writes
// always reads back whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace platform {

struct StringListItem {
  std::string text;          // CP932
  std::int32_t object = 0;   // a horse ID in the histories, else 0

  bool operator==(const StringListItem&) const = default;
};
using StringList = std::vector<StringListItem>;

// Longest text, in bytes, that a stored list may hold.
inline constexpr std::size_t kMaxStringListText = 4095;

// Writes list at the stream's position, items in list order. Failures show
// in the stream's state, which the caller checks.
void WriteStringList(const StringList& list, std::ostream& out);

// Clears list, then reads a stored list from the stream's position. Reading
// stops at a negative count, at a length below 0 or above 4095 (right after
// that length field), or where the stream ends before an item is complete;
// the items read before stay in list. True when the whole list was read,
// false when reading stopped early (the stored list is damaged).
bool ReadStringList(StringList& list, std::istream& in);

}  // namespace platform
