// Fakes for the evaluation sheet's window tests: sources that log each
// evaluation and answer with a fixed grade, and a warning that keeps the
// notices it was asked to show.
#pragma once

#include <string>
#include <vector>

#include "views/eval_sheet/eval_disp_model.h"
#include "views/frame/display_source.h"

namespace views::testing {

class FakeEvalSources final : public EvalSources {
 public:
  explicit FakeEvalSources(DisplaySource& source) : source_(source) {}

  void GetHorseRecord(int id, database::HorseRecord& rec) override { source_.GetHorseRecord(id, rec); }
  OfficialData ReadOfficial(int id) override {
    OfficialData data;
    data.Official[0] = "1";  // 3A
    data.Turf[2] = "4";
    officialRead.push_back(id);
    return data;
  }
  void Evaluate(int id, engine::ResultSlots& out) override {
    evaluated.push_back(id);
    out = {};
    out[0] = "7";  // C
  }
  const ChefDeRaceList& SdList() override { return list; }

  std::vector<int> officialRead;
  std::vector<int> evaluated;
  ChefDeRaceList list = ChefDeRaceList::FromContents("1,Founder,sp\r\n");

 private:
  DisplaySource& source_;
};

class FakeWarning final : public EvalWarning {
 public:
  void ShowBirthYearWarning(const std::string& message) override { shown.push_back(message); }
  std::vector<std::string> shown;
};

}  // namespace views::testing
