// The sample program folder: the five tables with their columns and rows,
// and the chef-de-race list, made from a bred population.
//
// The columns are the ones the program opens: "PAR.db" and "PAR2.db" (8
// columns), "QPDATA.db" and "QPDATA2.db" (57 columns, two of them memos),
// "NewData.db" (5 columns with Japanese names). The user tables are written
// empty. Every text is CP932 and fits its column in bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/paradox_table.h"
#include "sample/data/sample_population.h"

namespace sample_data {

struct TableContent {
  std::string fileName;
  std::vector<platform::paradox::Field> fields;
  int keyFieldCount = 1;
  std::vector<std::vector<platform::paradox::Value>> rows;  // in key order
};

std::vector<platform::paradox::Field> ParentFields();
std::vector<platform::paradox::Field> DataFields();
std::vector<platform::paradox::Field> NewDataFields();

// Each builder fills its rows from the population; the seed drives the
// racing data, comments and evaluations, apart from the pedigrees.
TableContent ParentTable(const Population& population);
TableContent DataTable(const Population& population, std::uint64_t seed);
TableContent NewDataTable(const Population& population, std::uint64_t seed);

// "SD_Data.csv": a heading, then one CR LF line per listed stallion:
// horse ID, name, category text.
std::string ChefDeRaceCsv(const Population& population);

// Writes "PAR.db", "QPDATA.db", "NewData.db", empty "PAR2.db" and
// "QPDATA2.db", "SD_Data.csv" and the "Mark" folder (sample_marks.h) into
// folder, creating it. Each file is written aside and renamed into place.
// Throws on failure.
void WriteSampleFolder(const std::filesystem::path& folder, const Population& population, std::uint64_t seed);

}  // namespace sample_data
