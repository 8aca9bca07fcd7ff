// Table and Row: opening a table, key search, walking and reading fields.
// The writes live in paradox_writer.cpp.
#include "platform/paradox_table.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "platform/paradox_codec.h"
#include "platform/paradox_reader.h"
#include "platform/paradox_table_impl.h"

namespace platform::paradox {

namespace fs = std::filesystem;
using detail::TableFile;

namespace {

std::string_view AlphaView(const unsigned char* p, int size) {
  const auto* text = reinterpret_cast<const char*>(p);
  const void* nul = std::memchr(text, 0, static_cast<std::size_t>(size));
  return {text, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : static_cast<std::size_t>(size)};
}

std::string FieldText(const TableFile& file, std::size_t index, int field) {
  const Field& info = file.layout.fields[static_cast<std::size_t>(field)];
  const unsigned char* p = file.FieldBytes(index, field);
  if (detail::IsBlob(info.type)) return detail::ReadBlob(file, field, p);
  switch (info.type) {
    case FieldType::Alpha:
      return std::string(AlphaView(p, info.size));
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoIncrement: {
      auto value = codec::DecodeInt(p, static_cast<std::size_t>(info.size));
      return value ? std::to_string(*value) : std::string();
    }
    case FieldType::Number:
    case FieldType::Money: {
      auto value = codec::DecodeDouble(p);
      return value ? codec::FormatShortest(*value) : std::string();
    }
    case FieldType::Date: {
      auto value = codec::DecodeInt(p, 4);
      return value ? codec::FormatDate(*value) : std::string();
    }
    case FieldType::Time: {
      auto value = codec::DecodeInt(p, 4);
      return value ? codec::FormatTimeOfDay(*value) : std::string();
    }
    case FieldType::Timestamp: {
      auto value = codec::DecodeDouble(p);
      return value ? codec::FormatTimestamp(*value) : std::string();
    }
    case FieldType::Logical:
      return p[0] == 0 ? std::string() : (p[0] & 0x7F) != 0 ? "TRUE" : "FALSE";
    case FieldType::Bcd:
      return codec::DecodeBcd(p, file.layout.decimals[static_cast<std::size_t>(field)]).value_or(std::string());
    default:
      return std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(info.size));
  }
}

double FieldNumber(const TableFile& file, std::size_t index, int field) {
  const Field& info = file.layout.fields[static_cast<std::size_t>(field)];
  const unsigned char* p = file.FieldBytes(index, field);
  switch (info.type) {
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoIncrement:
    case FieldType::Date:
    case FieldType::Time:
      return codec::DecodeInt(p, static_cast<std::size_t>(info.size)).value_or(0);
    case FieldType::Number:
    case FieldType::Money:
    case FieldType::Timestamp:
      return codec::DecodeDouble(p).value_or(0.0);
    case FieldType::Bcd: {
      auto text = codec::DecodeBcd(p, file.layout.decimals[static_cast<std::size_t>(field)]);
      if (!text || text->find('?') != std::string::npos) return 0.0;
      return std::strtod(text->c_str(), nullptr);
    }
    default:
      return 0.0;
  }
}

bool FieldIsBlank(const TableFile& file, std::size_t index, int field) {
  const Field& info = file.layout.fields[static_cast<std::size_t>(field)];
  const unsigned char* p = file.FieldBytes(index, field);
  if (detail::IsBlob(info.type)) return detail::ReadBlobPointer(p, info.size).length == 0;
  switch (info.type) {
    case FieldType::Alpha:
    case FieldType::Logical:
      return p[0] == 0;
    case FieldType::Bcd:
      return (p[0] & 0x40) == 0;
    default:
      return codec::AllZero(p, static_cast<std::size_t>(info.size));
  }
}

}  // namespace

TableError::TableError(fs::path file, const std::string& reason, TableErrorKind kind, int systemError)
    : std::runtime_error(file.string() + ": " + reason),
      file_(std::move(file)),
      reason_(reason),
      kind_(kind),
      systemError_(systemError) {}

Table::Table(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Table::~Table() = default;

std::unique_ptr<Table> Table::Open(const fs::path& folder, std::string_view fileName) {
  auto impl = std::make_unique<Impl>();
  impl->folder = folder;
  impl->file = detail::OpenTableFile(folder, fileName);
  return std::unique_ptr<Table>(new Table(std::move(impl)));
}

const fs::path& Table::Path() const { return impl_->file->path; }
const std::vector<Field>& Table::Fields() const { return impl_->file->layout.fields; }
int Table::KeyFieldCount() const { return impl_->file->layout.keyFieldCount; }
int Table::CodePage() const { return impl_->file->layout.codePage; }
std::size_t Table::RowCount() const { return impl_->file->records.size(); }

int Table::FieldIndex(std::string_view name) const {
  const auto& fields = Fields();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

Row Table::RowAt(std::size_t index) const {
  if (index >= RowCount()) {
    throw TableError(Path(), "no row " + std::to_string(index) + " (the table has " + std::to_string(RowCount()) + ")");
  }
  return Row(this, index, impl_->generation);
}

void Table::Impl::PrepareSearch() const {
  const TableFile& table = *file;
  std::call_once(table.searchOnce, [&table] { PrepareSearchOrder(table); });
}

void Table::Impl::PrepareSearchOrder(const TableFile& table) {
  const std::size_t count = table.records.size();
  const Field& key = table.layout.fields.front();
  if (key.type == FieldType::Alpha) {
    // Keyed tables hold their records in key order already; only a table
    // whose collation differs from byte order needs an order of its own.
    bool sorted = true;
    for (std::size_t i = 1; i < count && sorted; ++i) {
      sorted = AlphaView(table.FieldBytes(i - 1, 0), key.size) < AlphaView(table.FieldBytes(i, 0), key.size);
    }
    if (!sorted) {
      table.searchOrder.resize(count);
      std::iota(table.searchOrder.begin(), table.searchOrder.end(), 0u);
      std::stable_sort(table.searchOrder.begin(), table.searchOrder.end(), [&](std::uint32_t a, std::uint32_t b) {
        return AlphaView(table.FieldBytes(a, 0), key.size) < AlphaView(table.FieldBytes(b, 0), key.size);
      });
    }
  } else {
    table.searchKeys.resize(count);
    for (std::size_t i = 0; i < count; ++i) table.searchKeys[i] = FieldText(table, i, 0);
    table.searchOrder.resize(count);
    std::iota(table.searchOrder.begin(), table.searchOrder.end(), 0u);
    std::stable_sort(table.searchOrder.begin(), table.searchOrder.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return table.searchKeys[a] < table.searchKeys[b]; });
  }
}

std::optional<Row> Table::Find(std::string_view key) const {
  impl_->PrepareSearch();
  const TableFile& table = *impl_->file;
  const Field& keyField = table.layout.fields.front();
  auto keyAt = [&](std::size_t position) -> std::string_view {
    std::size_t index = table.searchOrder.empty() ? position : table.searchOrder[position];
    if (keyField.type != FieldType::Alpha) return table.searchKeys[index];
    return AlphaView(table.FieldBytes(index, 0), keyField.size);
  };
  std::size_t low = 0;
  std::size_t high = table.records.size();
  while (low < high) {
    std::size_t middle = low + (high - low) / 2;
    if (keyAt(middle) < key) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low == table.records.size() || keyAt(low) != key) return std::nullopt;
  std::size_t index = table.searchOrder.empty() ? low : table.searchOrder[low];
  return Row(this, index, impl_->generation);
}

const TableFile& Table::Impl::Checked(const Row& row, const Table* owner) const {
  if (row.table_ != owner || row.generation_ != generation || row.index_ >= file->records.size()) {
    throw TableError(file->path, "the row is no longer valid (the table was written since it was found)");
  }
  return *file;
}

int Table::Impl::CheckedField(int field) const {
  if (field < 0 || static_cast<std::size_t>(field) >= file->layout.fields.size()) {
    throw TableError(file->path, "no field " + std::to_string(field));
  }
  return field;
}

std::string Row::Text(int field) const {
  if (table_ == nullptr) return {};
  const auto& impl = *table_->impl_;
  const TableFile& file = impl.Checked(*this, table_);
  return FieldText(file, index_, impl.CheckedField(field));
}

std::string Row::Text(std::string_view fieldName) const {
  if (table_ == nullptr) return {};
  int field = table_->FieldIndex(fieldName);
  if (field < 0) throw TableError(table_->Path(), "no field named " + std::string(fieldName));
  return Text(field);
}

double Row::Number(int field) const {
  if (table_ == nullptr) return 0.0;
  const auto& impl = *table_->impl_;
  const TableFile& file = impl.Checked(*this, table_);
  return FieldNumber(file, index_, impl.CheckedField(field));
}

bool Row::IsBlank(int field) const {
  if (table_ == nullptr) return true;
  const auto& impl = *table_->impl_;
  const TableFile& file = impl.Checked(*this, table_);
  return FieldIsBlank(file, index_, impl.CheckedField(field));
}

std::string_view Row::Raw(int field) const {
  if (table_ == nullptr) return {};
  const auto& impl = *table_->impl_;
  const TableFile& file = impl.Checked(*this, table_);
  field = impl.CheckedField(field);
  return {reinterpret_cast<const char*>(file.FieldBytes(index_, field)),
          static_cast<std::size_t>(file.layout.fields[static_cast<std::size_t>(field)].size)};
}

}  // namespace platform::paradox
