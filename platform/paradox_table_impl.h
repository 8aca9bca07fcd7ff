// The private state of a Table, shared by its reading and writing halves.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/paradox_reader.h"
#include "platform/paradox_table.h"

namespace platform::paradox {

struct Table::Impl {
  std::filesystem::path folder;
  std::unique_ptr<detail::TableFile> file;
  std::uint64_t generation = 0;  // counts the writes, so rows found before one are refused after it

  // The table's files after checking that row was handed out by owner since
  // the last write; throws TableError otherwise.
  const detail::TableFile& Checked(const Row& row, const Table* owner) const;
  int CheckedField(int field) const;
};

}  // namespace platform::paradox
