// Writing the sample program folder: the five tables through the table
// layer, and the chef-de-race list and the marks written aside and renamed
// like them.
#include "platform/whole_file.h"
#include "sample/data/sample_marks.h"
#include "sample/data/sample_tables.h"

namespace sample_data {

void WriteSampleFolder(const std::filesystem::path& folder, const Population& population, std::uint64_t seed) {
  std::filesystem::create_directories(folder);
  auto write = [&](const TableContent& table) {
    platform::paradox::Table::Create(folder, table.fileName, table.fields, table.keyFieldCount, table.rows);
  };
  // One table at a time, so only one table's rows are held at once.
  write(ParentTable(population));
  write(DataTable(population, seed));
  write(NewDataTable(population, seed));
  write({"PAR2.db", ParentFields(), 1, {}});
  write({"QPDATA2.db", DataFields(), 1, {}});
  platform::WriteWholeFile(folder / "SD_Data.csv", ChefDeRaceCsv(population));
  WriteMarkFolder(folder, population);
}

}  // namespace sample_data
