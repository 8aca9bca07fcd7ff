// The table fixtures of the database tests (see testdata/fixture_folder.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <tuple>
#include <sstream>
#include <unistd.h>

#include "database/testdata/fixture_folder.h"
#include "platform/text.h"
#include "sample/data/sample_tables.h"

namespace database::testing {

namespace fs = std::filesystem;
using platform::IdText;
using platform::Sjis;
using platform::paradox::Field;
using platform::paradox::Table;
using platform::paradox::Value;

namespace {

// Parent fields get the same IdText form as the ID column, so a parent reference compares equal to
// its parent's row ID text.
std::string ParentText(int id) { return IdText(id); }

}  // namespace

FixtureFolder::FixtureFolder() {
  // Counts fixtures across the whole process, so two fixtures made within one test still get
  // different folders.
  static std::atomic<int> serial{0};
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // The process ID keeps parallel test processes apart, and the serial keeps fixtures within one
  // process apart.
  std::string name = "marebook-db-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
  // Outside a running test there is no test info, and the name then ends at the serial.
  if (info != nullptr) name += std::string("-") + info->name();
  path_ = fs::temp_directory_path() / name;
  // Clears anything left under the same name by an earlier run before the folder is recreated
  // empty.
  fs::remove_all(path_);
  fs::create_directories(path_);
}

FixtureFolder::~FixtureFolder() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  fs::remove_all(path_, ignored);
}

// Each line reads "id: sire dam". Blank lines and lines whose first non-blank character is '#' are
// skipped. A missing parent number stays 0.
void FixtureFolder::AddPedigree(std::string_view lines) {
  std::istringstream in{std::string(lines)};
  std::string line;
  while (std::getline(in, line)) {
    const auto colon = line.find(':');
    if (line.find_first_not_of(" \t") == std::string::npos || line[line.find_first_not_of(" \t")] == '#') {
      continue;
    }
    // A missing colon throws, and std::stoi throws when the text before the colon is not a number.
    if (colon == std::string::npos) throw std::invalid_argument("fixture line without ':': " + line);
    const int id = std::stoi(line.substr(0, colon));
    int sire = 0, dam = 0;
    std::istringstream parents(line.substr(colon + 1));
    parents >> sire >> dam;
    FixtureHorse horse;
    // A horse added earlier keeps its other fields, such as name and sex; only its parents are
    // replaced.
    if (auto found = horses_.find(id); found != horses_.end()) horse = found->second;
    horse.id = id;
    horse.sire = ParentText(sire);
    horse.dam = ParentText(dam);
    horses_[id] = horse;
    // Each parent other than 0 and 999999 that has no entry yet gets a placeholder with both
    // parents 0. For example, "12: 3 4" on an empty fixture adds horses 3 and 4 as well as 12. A
    // parent that already has an entry is left untouched.
    for (int parent : {sire, dam}) {
      if (parent == 0 || parent == 999999 || horses_.count(parent) != 0) continue;
      FixtureHorse ancestor;
      ancestor.id = parent;
      ancestor.sire = ParentText(0);
      ancestor.dam = ParentText(0);
      horses_[parent] = ancestor;
    }
  }
}

// Replaces the whole entry, including parents set by AddPedigree.
void FixtureFolder::AddHorse(const FixtureHorse& horse) { horses_[horse.id] = horse; }

void FixtureFolder::AddData(int id, const std::map<std::string, std::string>& columns) { data_[id] = columns; }

void FixtureFolder::AddNewData(int id, const std::map<std::string, std::string>& texts, double birthYear) {
  newData_[id] = {texts, birthYear};
}

// The columns are the program's own, as the sample database lays them out.
std::vector<Field> FixtureFolder::ParentFields() { return sample_data::ParentFields(); }
std::vector<Field> FixtureFolder::DataFields() { return sample_data::DataFields(); }
std::vector<Field> FixtureFolder::NewDataFields() { return sample_data::NewDataFields(); }

void FixtureFolder::Write() const {
  const auto parentFields = ParentFields();
  std::vector<std::vector<Value>> par, par2;
  for (const auto& [id, horse] : horses_) {
    std::vector<Value> row(parentFields.size());
    row[0] = IdText(id);
    // A horse without a name is written as "H" followed by its ID, for example "H12".
    row[1] = horse.name.empty() ? "H" + std::to_string(id) : Sjis(horse.name);
    row[2] = horse.seinen;
    row[3] = Sjis(horse.sex);
    row[6] = horse.sire;
    row[7] = horse.dam;
    (id >= 900000 ? par2 : par).push_back(std::move(row));
  }
  // Each table is created even when its row list is empty. IDs of 900000 and above went to PAR2.db
  // above, and the rest to PAR.db.
  Table::Create(path_, "PAR.db", parentFields, 1, par);
  Table::Create(path_, "PAR2.db", parentFields, 1, par2);

  const auto dataFields = DataFields();
  std::vector<std::vector<Value>> data, data2;
  for (const auto& [id, columns] : data_) {
    std::vector<Value> row(dataFields.size());
    row[0] = IdText(id);
    for (const auto& [name, text] : columns) {
      for (std::size_t i = 0; i < dataFields.size(); ++i) {
        // Columns are matched by name. A name that matches no field is dropped without an error.
        if (dataFields[i].name == name) row[i] = Sjis(text);
      }
    }
    (id >= 900000 ? data2 : data).push_back(std::move(row));
  }
  Table::Create(path_, "QPDATA.db", dataFields, 1, data);
  Table::Create(path_, "QPDATA2.db", dataFields, 1, data2);

  const auto newDataFields = NewDataFields();
  std::vector<std::vector<Value>> newData;
  for (const auto& [id, entry] : newData_) {
    std::vector<Value> row(newDataFields.size());
    row[0] = IdText(id);
    for (const auto& [name, text] : entry.first) {
      for (std::size_t i = 0; i < newDataFields.size(); ++i) {
        // Unlike the data tables, the given column name is converted with Sjis before it is
        // compared with the field name.
        if (newDataFields[i].name == Sjis(name)) row[i] = Sjis(text);
      }
    }
    // The birth year is written after the named texts, so it overwrites any text given for this
    // column.
    row[4] = entry.second;
    newData.push_back(std::move(row));
  }
  Table::Create(path_, "NewData.db", newDataFields, 1, newData);
}

}  // namespace database::testing

namespace database::testing {

// Builds a pedigree text in AddPedigree's format. The same seed and count always give the same
// text.
std::string RandomStudBook(int horses, unsigned seed) {
  std::mt19937 random(seed);
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  constexpr int founders = 24;
  // Indexed directly by ID, so entry 0 is unused.
  std::vector<std::pair<int, int>> parents(static_cast<std::size_t>(horses) + 1, {0, 0});
  std::string lines;
  for (int id = 1; id <= horses; ++id) {
    int sire = 0, dam = 0;
    if (id <= founders) {
      // Horses 5, 10, 15 and 20 get the unknown-ancestor sire. The other founders have no parents.
      if (id % 5 == 0) sire = 999999;
    } else if (below(10) == 0 && id > founders + 1) {
      // A full sibling of a recent horse.
      std::tie(sire, dam) = parents[static_cast<std::size_t>(id - 1 - below(std::min(id - 1, 20)))];
    } else {
      // The window is at least 24 here, because the founders come first, so below() is never asked
      // for zero.
      const int window = std::min(id - 1, 400);
      // Stallions are the odd IDs; a few recent ones get most mares.
      do {
        int pick = below(window);
        // Squaring skews the pick towards small values. With a window of 400, a pick of 200
        // becomes 100 and a pick of 20 becomes 1, so sire = id - 2.
        pick = pick * pick / window;  // favour the most recent
        sire = id - 1 - pick;
      } while (sire % 2 == 0 && sire > 1);
      do {
        dam = id - 1 - below(window);
      } while (dam % 2 == 1 && dam > 2);
      if (below(50) == 0) dam = 999999;
    }
    parents[static_cast<std::size_t>(id)] = {sire, dam};
    lines += std::to_string(id) + ": " + std::to_string(sire) + " " + std::to_string(dam) + "\n";
  }
  return lines;
}

}  // namespace database::testing
