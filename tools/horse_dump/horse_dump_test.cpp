// The horse dump tools' loop, run on a small sample folder.
#include "tools/horse_dump/horse_dump.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <iostream>
#include <map>
#include <sstream>

#include "platform/paradox_table.h"
#include "platform/text.h"
#include "sample/data/sample_population.h"
#include "sample/data/sample_tables.h"

namespace tools {
namespace {

// With no IDs named, every horse gets its line once, also one that a
// folder holds in both "PAR.db" and "PAR2.db".
TEST(HorseDump, EveryHorseOnceWithoutIds) {
  char pattern[] = "/tmp/marebook-horse-dump-XXXXXX";
  const std::filesystem::path folder = ::mkdtemp(pattern);
  sample_data::SampleOptions options;
  options.horses = 4000;  // the smallest sample the generator breeds
  const sample_data::Population population = sample_data::GeneratePopulation(options);
  sample_data::WriteSampleFolder(folder, population, options.seed);
  const int twice = population.horses.back().id;
  const auto shipped = platform::paradox::Table::Open(folder, "PAR.db");  // the row lives no longer than it
  const auto row = shipped->Find(platform::IdText(twice));
  ASSERT_TRUE(row.has_value());
  platform::paradox::Table::Open(folder, "PAR2.db")
      ->Append({{"ID", platform::IdText(twice)},
                {"CODE_FATHER1", row->Text("CODE_FATHER1")},
                {"CODE_MOTHER1", row->Text("CODE_MOTHER1")}});

  std::map<int, int> lines;
  std::ostringstream output;
  std::streambuf* standardOutput = std::cout.rdbuf(output.rdbuf());
  std::string arguments[] = {"test_dump", folder.string()};
  char* argv[] = {arguments[0].data(), arguments[1].data(), nullptr};
  const int code = RunHorseDump("test_dump", 2, argv, [&](const std::filesystem::path&, database::TDbF&) {
    return [&](int id) {
      ++lines[id];
      return std::to_string(id);
    };
  });
  std::cout.rdbuf(standardOutput);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(lines.size(), population.horses.size());
  EXPECT_EQ(lines[twice], 1);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tools
