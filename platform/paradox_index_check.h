// A check of a keyed table's primary index (.PX) against its records: the
// tree from the root down, each leaf entry naming a data block in chain
// order with the key of that block's first record and its record count.
// Used by the tests to prove the indexes we write, and the two-level index
// of a real table, are what other Paradox readers expect.
#pragma once

#include <filesystem>
#include <string_view>

namespace platform::paradox {

struct IndexSummary {
  int levels = 0;
  std::size_t entries = 0;      // index records over all levels
  std::size_t dataBlocks = 0;   // leaf entries
};

// Throws TableError naming the .PX or the .DB at the first mismatch.
IndexSummary CheckPrimaryIndex(const std::filesystem::path& folder, std::string_view fileName);

}  // namespace platform::paradox
