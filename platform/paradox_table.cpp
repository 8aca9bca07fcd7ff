// Table and Row: opening a table, key search, walking and reading fields.
// The writes live in paradox_writer.cpp.
#include "platform/paradox_table.h"

#include "platform/change_record.h"
#include "platform/paradox_reader.h"
#include "platform/paradox_table_impl.h"

namespace platform::paradox {

namespace fs = std::filesystem;
using detail::TableFile;

// The message joins the file's path and the reason, so what() names the file, while File() and
// Reason() keep the two apart for callers that want them separately.
TableError::TableError(fs::path file, const std::string& reason, TableErrorKind kind, int systemError)
    : std::runtime_error(file.string() + ": " + reason),
      file_(std::move(file)),
      reason_(reason),
      kind_(kind),
      systemError_(systemError) {}

Table::Table(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Table::~Table() = default;

// Reads the records through the .PX where it is sound; OpenWalkingChain below forces a walk of
// every data block instead.
std::unique_ptr<Table> Table::Open(const fs::path& folder, std::string_view fileName) {
  return OpenFrom(folder, fileName, false);
}

std::unique_ptr<Table> Table::OpenWalkingChain(const fs::path& folder, std::string_view fileName) {
  return OpenFrom(folder, fileName, true);
}

std::unique_ptr<Table> Table::OpenFrom(const fs::path& folder, std::string_view fileName, bool walkChain) {
  // A change of several tables that a killed program left half-way lands
  // whole (or not at all) before any of them is read.
  FinishPendingChange(folder.empty() ? fs::path(".") : folder);
  // If OpenTableFile throws, impl is freed on the way out and no Table is built.
  auto impl = std::make_unique<Impl>();
  impl->folder = folder;
  impl->file = detail::OpenTableFile(folder, fileName,
                                     walkChain ? detail::RecordSource::WholeChain : detail::RecordSource::IndexWhereSound);
  // Built with new rather than make_unique because the constructor is private.
  return std::unique_ptr<Table>(new Table(std::move(impl)));
}

const fs::path& Table::Path() const { return impl_->file->path; }
const std::vector<Field>& Table::Fields() const { return impl_->file->layout.fields; }
int Table::KeyFieldCount() const { return impl_->file->layout.keyFieldCount; }
int Table::CodePage() const { return impl_->file->layout.codePage; }
std::size_t Table::RowCount() const { return impl_->file->RowCount(); }

// A linear scan with an exact, case-sensitive comparison; when two fields share a name, the first
// one wins.
int Table::FieldIndex(std::string_view name) const {
  const auto& fields = Fields();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// The bounds check comes first, so CheckedRecord only ever sees a real row; CheckedRecord may
// still throw when the row's block fails its first check.
Row Table::RowAt(std::size_t index) const {
  if (index >= RowCount()) {
    throw TableError(Path(), "no row " + std::to_string(index) + " (the table has " + std::to_string(RowCount()) + ")");
  }
  return Row(this, index, impl_->file->CheckedRecord(index), impl_->generation);
}

// FindKey hands back the row and its record offset together, so the Row points at the record that
// matched.
std::optional<Row> Table::Find(std::string_view key) const {
  auto found = impl_->file->FindKey(key);
  if (!found) return std::nullopt;
  return Row(this, found->first, found->second, impl_->generation);
}

// The offsets are discarded; the call is made only for the checks AllRecords runs on every block.
void Table::CheckAllRows() const { (void)impl_->file->AllRecords(); }

// Rejects a row from another table, a row whose generation predates the table's last write, and an
// index past the current row count.
const TableFile& Table::Impl::Checked(const Row& row, const Table* owner) const {
  if (row.table_ != owner || row.generation_ != generation || row.index_ >= file->RowCount()) {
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
  // A default Row (no table) reads as empty text rather than throwing.
  if (table_ == nullptr) return {};
  const auto& impl = *table_->impl_;
  const TableFile& file = impl.Checked(*this, table_);
  return detail::FieldText(file, record_, impl.CheckedField(field));
}

std::string Row::Text(std::string_view fieldName) const {
  if (table_ == nullptr) return {};
  int field = table_->FieldIndex(fieldName);
  // An unknown name throws here, and Text(int) also rechecks the row's validity.
  if (field < 0) throw TableError(table_->Path(), "no field named " + std::string(fieldName));
  return Text(field);
}

double Row::Number(int field) const {
  // A default Row reads as 0.0, matching a blank field.
  if (table_ == nullptr) return 0.0;
  const auto& impl = *table_->impl_;
  const TableFile& file = impl.Checked(*this, table_);
  return detail::FieldNumber(file, record_, impl.CheckedField(field));
}

bool Row::IsBlank(int field) const {
  // A default Row counts as blank.
  if (table_ == nullptr) return true;
  const auto& impl = *table_->impl_;
  const TableFile& file = impl.Checked(*this, table_);
  return detail::FieldIsBlank(file, record_, impl.CheckedField(field));
}

std::string_view Row::Raw(int field) const {
  if (table_ == nullptr) return {};
  const auto& impl = *table_->impl_;
  const TableFile& file = impl.Checked(*this, table_);
  field = impl.CheckedField(field);
  // A view straight into the mapped record bytes, not a copy, with the field's declared size.
  return {reinterpret_cast<const char*>(file.FieldAt(record_, field)),
          static_cast<std::size_t>(file.layout.fields[static_cast<std::size_t>(field)].size)};
}

}  // namespace platform::paradox
