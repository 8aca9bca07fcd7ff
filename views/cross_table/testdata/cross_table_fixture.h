// A cross-horse table to draw and export in tests: a real cross analysis
// whose crosses, grandparents and influence degrees a test sets by hand,
// the horses' records in memory, and the start-up options.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "database/cross_table.h"
#include "engine/testdata/pedigree_folder.h"
#include "platform/gui/option_words.h"
#include "platform/text.h"
#include "views/cross_table/cross_table_rows.h"

namespace views::testing {

class FakeLookups final : public CrossHorseLookups {
 public:
  // name and year as UTF-8.
  void Add(int id, const std::string& name, const std::string& year) {
    database::HorseRecord& record = records[id];
    record[0] = platform::Sjis(name);
    record[2] = year;
  }
  void GetHorseRecord(int id, database::HorseRecord& rec) override {
    ++recordReads;
    const auto found = records.find(id);
    rec = found == records.end() ? database::HorseRecord{} : found->second;
  }
  std::string GetNameById(int id) override {
    const auto found = records.find(id);
    return found == records.end() ? std::string() : found->second[0];
  }

  std::map<int, database::HorseRecord> records;
  int recordReads = 0;
};

class CrossTableFixture {
 public:
  // Horses of the rows: A (1970) occurs twice under cross number 1; B
  // (1975) and C (1980) share cross number 2, B twice, C in generation 7;
  // cross number 3 is a generation-gap cross that no row shows.
  static constexpr int A = 501, B = 502, C = 503, Gap = 600;

  CrossTableFixture()
      : folder_({{100, 10, 11}, {10, 1, 2}, {11, 3, 4}}), crossTbl_(folder_.Build(100)) {
    lookups.Add(A, "アエー", "1970");
    lookups.Add(B, "ビー", "1975");
    lookups.Add(C, "シー", "1980");
    lookups.Add(1, "祖父一", "1960");
    lookups.Add(2, "祖母二", "1961");
    lookups.Add(3, "祖父三", "1962");
    lookups.Add(4, "祖母四", "1963");
    record[0] = platform::Sjis("テスト号");
    record[2] = "2001";
    record[3] = platform::Sjis("牝");
    record[7] = platform::Sjis("調教師甲");
    record[9] = platform::Sjis("馬主乙");
    record[10] = platform::Sjis("生産者丙");
    record[11] = "2003.06.01";
    SetCrosses(3, {{1, 3, 1, 0, A}, {2, 4, 9, 0, B}, {1, 5, 9, 0, A}, {2, 7, 100, 0, C}, {2, 6, 40, 0, B},
                   {3, 5, 20, 0, Gap}});
    crossTbl_->Influence = {4, 3, 3, 1};
  }

  // The horse's occurrences: cross numbers 1 to firstGapCrossNo - 1 are
  // main crosses; one further entry that is no cross follows.
  void SetCrosses(int firstGapCrossNo, const std::vector<database::PedigreeEntry>& entries) {
    crossTbl_->FirstGapCrossNo = firstGapCrossNo;
    crossTbl_->CrossNoEnd = firstGapCrossNo + 1;
    int main = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      crossTbl_->Entries[i] = entries[i];
      if (entries[i].CrossNo < firstGapCrossNo) ++main;
    }
    crossTbl_->Entries[entries.size()] = {0, 1, 0, 0, 10};
    crossTbl_->EntryCount = static_cast<int>(entries.size()) + 1;
    crossTbl_->MainCount = main;
  }

  database::TCrossTbl& CrossTbl() { return *crossTbl_; }
  CrossTableData Data() { return {*crossTbl_, record, options, lookups}; }

  FakeLookups lookups;
  database::HorseRecord record;
  platform::gui::OptionWords options = platform::gui::StartupCrossTblOptions();

 private:
  ruletest::PedigreeFolder folder_;
  std::unique_ptr<database::TCrossTbl> crossTbl_;
};

}  // namespace views::testing
