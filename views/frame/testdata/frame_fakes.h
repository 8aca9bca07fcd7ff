// Fakes for the frame's tests: a database whose horses a test names as it
// likes (the pedigrees and cross analyses are real, from a small pedigree
// folder), and a window that records what the model asks of it.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/testdata/pedigree_folder.h"
#include "views/frame/display_frame_model.h"
#include "views/frame/display_source.h"

namespace views::testing {

class FakeSource : public DisplaySource {
 public:
  // Horses 1 to 30, 100 to 130 (each with two of the first as parents)
  // and the user's horse 900100 with its foal 900101; names "H<id>" unless
  // a test sets one.
  FakeSource() : folder_(Pedigrees()) {}

  void BuildPedigree(int id) override {
    calls.push_back("build " + std::to_string(id));
    folder_.Db().BuildPedigree(id);
  }
  // The real form reads the pedigree built last; the fake builds it here
  // too, so tests need not.
  std::unique_ptr<database::TCrossTbl> CrossAnalysis(int id) override {
    calls.push_back("analysis " + std::to_string(id));
    folder_.Db().BuildPedigree(id);
    return std::make_unique<database::TCrossTbl>(folder_.Db(), platform::IdText(id));
  }
  void GetHorseRecord(int id, database::HorseRecord& rec) override {
    rec = {};
    const auto named = names.find(id);
    rec[0] = named != names.end() ? named->second : "H" + std::to_string(id);
    const auto born = years.find(id);
    if (born != years.end()) rec[2] = born->second;
  }
  std::string GetNameById(int id) override { return "H" + std::to_string(id); }
  bool IsKnown(int id) override { return gone.count(id) == 0; }
  database::TDbF* Database() override { return &folder_.Db(); }

  std::map<int, std::string> names;
  std::set<int> gone;  // horses deleted from the tables
  std::map<int, std::string> years;  // slot 2 of a record; none unless set
  std::vector<std::string> calls;

 private:
  static std::vector<std::array<int, 3>> Pedigrees() {
    std::vector<std::array<int, 3>> horses;
    for (int id = 1; id <= 30; ++id) horses.push_back({id, 0, 0});
    // Every foal's sire and dam share sire 1: one main cross each.
    for (int id = 100; id <= 130; ++id) horses.push_back({id, 2 + id % 10, 20 + id % 10});
    for (int id = 2; id <= 29; ++id) horses[static_cast<std::size_t>(id - 1)] = {id, 1, 30};
    horses.push_back({900100, 5, 25});
    horses.push_back({900101, 900100, 26});
    return horses;
  }

  ruletest::PedigreeFolder folder_;
};

class FakeView : public FrameView {
 public:
  void SetCaption(const std::string& caption) override { this->caption = caption; }
  void ShowHistory(const std::vector<std::string>& names, int selected) override {
    box = names;
    this->selected = selected;
  }
  void BeginWait(const std::string& caption, const std::string& line) override {
    ++waits;
    waiting = true;
    waitTexts = {caption, line};
  }
  void EndWait() override { waiting = false; }
  void FitPage(int width, int height) override { fits.push_back({width, height}); }
  void ShowPage(const QImage& page) override { shown.push_back(page.size()); }

  std::string caption;
  std::vector<std::string> box;
  int selected = -1;
  int waits = 0;
  bool waiting = false;
  std::pair<std::string, std::string> waitTexts;
  std::vector<PageSize> fits;
  std::vector<QSize> shown;
};

}  // namespace views::testing
