// A pedigree page's inputs for tests: a real cross analysis whose
// ancestors and crosses a test then sets by hand, a display record, the
// start-up options, a mark folder, a chef-de-race list and look-ups that
// name every horse by its ID, so each case is a few lines.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "database/cross_table.h"
#include "engine/testdata/pedigree_folder.h"
#include "platform/gui/option_words.h"
#include "views/colours/chef_de_race_list.h"
#include "views/frame/testdata/mark_fixture.h"
#include "views/pedigree/pedigree_page.h"

namespace views::testing {

// A database that names every horse "N<id>" and gives it the birth year
// "Y<id>", and counts the look-ups; horse 0 is unknown.
class NamingSource : public DisplaySource {
 public:
  std::string GetNameById(int id) override {
    ++nameLookups;
    return id == 0 ? std::string() : "N" + std::to_string(id);
  }
  void GetHorseRecord(int id, database::HorseRecord& rec) override {
    ++yearLookups;
    rec = {};
    if (id != 0) rec[2] = "Y" + std::to_string(id);
  }
  void BuildPedigree(int) override {}
  bool IsKnown(int id) override { return id != 0; }
  std::unique_ptr<database::TCrossTbl> CrossAnalysis(int) override { return nullptr; }
  database::TDbF* Database() override { return nullptr; }

  int nameLookups = 0;
  int yearLookups = 0;
};

class PedigreeFixture {
 public:
  PedigreeFixture()
      : pedigree_({{100, 10, 11}, {10, 1, 2}, {11, 3, 4}}),
        table_(pedigree_.Build(100)),
        marks_(markFolder_.Path(), messages_) {
    NumberAncestors();
    SetCrosses(1, {});
    options = platform::gui::StartupCrossOptions();
    options[platform::gui::CrossOptionWord::ColourCells] = 0;
  }

  database::TCrossTbl& Table() { return *table_; }
  MarkList& Marks() { return marks_; }
  MarkFolder& MarkFiles() { return markFolder_; }

  // The ancestor at (g, p) of every generation 1 to 9 is 100000 + 1000g + p,
  // which names no sire-line founder.
  static int AncestorId(int g, int p) { return 100000 + 1000 * g + p; }
  // The name NamingSource gives that ancestor.
  static std::string NameOf(int g, int p) { return "N" + std::to_string(AncestorId(g, p)); }
  void NumberAncestors() {
    for (auto& row : table_->Ancestors) row.fill(0);
    for (int g = 1; g <= 9; ++g) {
      for (int p = 0; p < database::PowersOfTwo[g]; ++p) table_->Ancestors[g][p] = AncestorId(g, p);
    }
  }

  struct Occurrence {
    int crossNo;
    int generation;
    int position;
  };
  // Main crosses 1 to firstGap - 1 and the rest generation-gap crosses; the
  // occurrences go into the entries and the cross-number grid.
  void SetCrosses(int firstGap, const std::vector<Occurrence>& occurrences) {
    database::TCrossTbl& table = *table_;
    for (auto& row : table.CrossNos) row.fill(0);
    table.FirstGapCrossNo = firstGap;
    int end = firstGap;
    int mainCount = 0;
    for (std::size_t i = 0; i < occurrences.size(); ++i) {
      const Occurrence& o = occurrences[i];
      table.Entries[i] = {o.crossNo, o.generation, o.position, 0, AncestorId(o.generation, o.position)};
      if (o.generation <= 9) table.CrossNos[o.generation][o.position] = o.crossNo;
      if (o.crossNo < firstGap) ++mainCount;
      end = std::max(end, o.crossNo + 1);
    }
    table.EntryCount = static_cast<int>(occurrences.size());
    table.MainCount = mainCount;
    table.CrossNoEnd = end;
  }

  void SetChefDeRace(const std::string& contents) { sd_ = ListOf(contents); }

  PedigreePageData Data() { return {*table_, record, options, marks_, *sd_, source}; }

  database::HorseRecord record;
  platform::gui::OptionWords options{};
  NamingSource source;

 private:
  ruletest::PedigreeFolder pedigree_;
  std::unique_ptr<database::TCrossTbl> table_;
  MarkFolder markFolder_;
  RecordedMessages messages_;
  MarkList marks_;
  // The list can be neither copied nor moved: made in place from its contents.
  static std::unique_ptr<ChefDeRaceList> ListOf(const std::string& contents) {
    return std::unique_ptr<ChefDeRaceList>(new ChefDeRaceList(ChefDeRaceList::FromContents(contents)));
  }

  std::unique_ptr<ChefDeRaceList> sd_ = ListOf("");
};

}  // namespace views::testing
