// The driver's adapters over the database form and the rule engine; see
// eval_driver_backend.h.
#include "engine/eval_driver_backend.h"

#include "database/pedigree_builder.h"
#include "engine/rule_file.h"
#include "platform/text.h"

namespace engine {

std::vector<int> DatabaseEvalHorses::AllIds(bool userHorses) const {
  std::vector<int> ids;
  db_.GetAllIds(ids, userHorses);
  return ids;
}

std::string DatabaseEvalHorses::NameById(int id) const { return db_.GetNameById(id); }

std::string DatabaseEvalHorses::NameByIdText(std::string_view idText) const {
  return db_.GetNameByIdString(idText);
}

int DatabaseEvalHorses::PedigreeHorse() const {
  const database::PedigreeCache& cache = db_.GetPedigreeCache();
  return cache.Built ? cache.BuiltId : 0;
}

void DatabaseEvalHorses::BuildPedigree(int id) { db_.BuildPedigree(id); }

void DatabaseEvalHorses::Beep(int times) { db_.Beep(times); }

bool DatabaseEvalHorses::TablesDamaged() const { return db_.LateDamageFound(); }

namespace {

// A rebuild's worker over the database form: a pedigree builder and a rule
// engine of its own.
class EngineEvalWorker final : public EvalWorker {
 public:
  EngineEvalWorker(const database::TDbF& db, const HorseData& data)
      : builder_(db), crossTbl_(builder_.Cache(), ""), engine_(data) {}

  bool Load(std::string_view ruleBytes) { return engine_.LoadBytes(ruleBytes) == RuleEngine::Status::Ready; }

  int Run(int horseId, ResultSlots& slots) override {
    builder_.Build(horseId);
    const std::string idText = platform::IdText(horseId);
    // One cross analysis, read again for each horse: making and freeing its
    // few hundred kilobytes per horse costs page faults on every thread.
    crossTbl_.Read(builder_.Cache(), idText);
    engine_.Evaluate(crossTbl_, idText, "", slots);
    return builder_.NegativeOccurrences();
  }

 private:
  database::PedigreeBuilder builder_;
  database::TCrossTbl crossTbl_;
  RuleEngine engine_;
};

}  // namespace

EvalRules::Load EngineEvalRules::LoadFile(const std::filesystem::path& ruleFile) {
  engine_ = std::make_unique<RuleEngine>(data_);
  std::optional<std::string> bytes = ReadRuleFileBytes(ruleFile);
  ruleBytes_ = bytes.value_or(std::string());
  switch (bytes ? engine_->LoadBytes(ruleBytes_) : RuleEngine::Status::CannotOpen) {
    case RuleEngine::Status::Ready:
      return Load::Ready;
    case RuleEngine::Status::CompileFailed:
    // A file that is no rule tree (empty, cut short, impossible values)
    // cannot be initialised: the user hears the same as for a tree that
    // does not compile, while "cannot read" stays for a missing file.
    case RuleEngine::Status::BadFile:
      return Load::CompileFailed;
    case RuleEngine::Status::Empty:
    case RuleEngine::Status::CannotOpen:
      break;
  }
  return Load::ReadFailed;
}

bool EngineEvalRules::Ready() const { return engine_ != nullptr && engine_->Ready(); }

void EngineEvalRules::Release() {
  engine_.reset();
  ruleBytes_.clear();
}

std::unique_ptr<EvalWorker> EngineEvalRules::MakeWorker() {
  if (!Ready()) return nullptr;
  auto worker = std::make_unique<EngineEvalWorker>(db_, data_);
  // The same bytes compiled once already, so this cannot fail but for
  // memory.
  if (!worker->Load(ruleBytes_)) return nullptr;
  return worker;
}

void EngineEvalRules::Run(int, std::string_view idText, std::string_view name, ResultSlots& slots) {
  if (!Ready()) return;
  // The cross analysis is large; it lives on the heap for the one run.
  auto crossTbl = std::make_unique<database::TCrossTbl>(db_, std::string(idText));
  engine_->Evaluate(*crossTbl, idText, name, slots);
}

Evaluation::Evaluation(database::TDbF& db, std::filesystem::path folder, EvalNotifier& notifier,
                       EvalDataOutputFactory openOutput)
    : horses_(db),
      horseData_(db),
      rules_(db, horseData_),
      driver_(std::move(folder), horses_, rules_, notifier, std::move(openOutput)) {}

}  // namespace engine
