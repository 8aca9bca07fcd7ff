// The evaluation driver over the real database form and rule engine: the
// two adapters it reaches them through, and Evaluation, which owns them
// with the driver for the program's run.
//
//   engine::Evaluation evaluation(db, programFolder, notifier);
//   evaluation.Driver().Evaluate(id, slots);
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "database/db_form.h"
#include "engine/db_horse_data.h"
#include "engine/eval_driver.h"
#include "engine/rule_engine.h"

namespace engine {

// The database form as the driver sees it.
class DatabaseEvalHorses final : public EvalHorses {
 public:
  explicit DatabaseEvalHorses(database::TDbF& db) : db_(db) {}

  std::vector<int> AllIds(bool userHorses) const override;
  std::string NameById(int id) const override;
  std::string NameByIdText(std::string_view idText) const override;
  int PedigreeHorse() const override;
  void BuildPedigree(int id) override;
  void Beep(int times) override;
  bool TablesDamaged() const override;

 private:
  database::TDbF& db_;
};

// The rule engine as the driver sees it. Each load starts a fresh engine,
// so a release drops everything the last tree held. A rebuild's workers
// compile the bytes of the file loaded last into engines of their own and
// build pedigrees with builders of their own, only reading the form.
class EngineEvalRules final : public EvalRules {
 public:
  EngineEvalRules(const database::TDbF& db, const HorseData& data) : db_(db), data_(data) {}

  Load LoadFile(const std::filesystem::path& ruleFile) override;
  bool Ready() const override;
  void Release() override;
  void Run(int horseId, std::string_view idText, std::string_view name, ResultSlots& slots) override;
  std::unique_ptr<EvalWorker> MakeWorker() override;

  // The engine of the tree loaded last; null when none.
  RuleEngine* Engine() { return engine_.get(); }

 private:
  const database::TDbF& db_;
  const HorseData& data_;
  std::unique_ptr<RuleEngine> engine_;
  std::string ruleBytes_;  // of the file loaded last
};

// Everything an evaluation needs, for the whole run.
class Evaluation {
 public:
  // folder is the program's folder: "Rule.kb", "EVAL_DATA.dat" and
  // "EVAL_DATA2.dat" are read there.
  Evaluation(database::TDbF& db, std::filesystem::path folder, EvalNotifier& notifier,
             EvalDataOutputFactory openOutput = OpenAside);
  Evaluation(const Evaluation&) = delete;
  Evaluation& operator=(const Evaluation&) = delete;

  TEvalF& Driver() { return driver_; }

 private:
  DatabaseEvalHorses horses_;
  DbHorseData horseData_;
  EngineEvalRules rules_;
  TEvalF driver_;
};

}  // namespace engine
