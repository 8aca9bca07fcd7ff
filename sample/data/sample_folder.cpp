// Writing the sample program folder: the five tables through the table
// layer, and the chef-de-race list and the marks written aside and renamed
// like them.
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "sample/data/sample_marks.h"
#include "sample/data/sample_tables.h"

namespace sample_data {

void WriteFileAside(const std::filesystem::path& path, const std::string& content) {
  std::filesystem::path aside = path;
  aside += ".new";
  {
    std::ofstream out(aside, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.flush();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(aside, ignored);
      throw std::runtime_error("cannot write " + aside.string());
    }
  }
  std::filesystem::rename(aside, path);
}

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
  WriteFileAside(folder / "SD_Data.csv", ChefDeRaceCsv(population));
  WriteMarkFolder(folder, population);
}

}  // namespace sample_data
