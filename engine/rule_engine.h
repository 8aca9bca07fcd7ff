// The logic evaluation of one horse: the rule tree read from "Rule.kb",
// compiled against the predicate and cross vocabularies, run over the
// horse's cross analysis to fill the 30 result slots.
//
// One RuleEngine owns everything a run touches (the tree, the clause
// context, the key selection, the result log), so nothing of an evaluation
// lives in globals. Typical use by the evaluation driver:
//
//   RuleEngine engine(horseData);
//   if (engine.LoadFile(folder / "Rule.kb") != RuleEngine::Status::Ready) ...
//   engine.Evaluate(crossTbl, idText, name, slots);   // per horse
//
// A tree that could not be read or whose compilation reported an error is
// never run: Evaluate then refuses and leaves the slots empty.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "database/cross_table.h"

namespace engine {

class TRule;
class TResultF;
struct EngineState;

// The 30 result texts of one evaluation (CP932). Slot 0 the grade, slots 1,
// 3, 5, 7, 9, 15, 18 and 20 the marks of the eight criteria, slot 2 the
// leading-influence horse as a six-digit ID; every other slot stays "".
using ResultSlots = std::array<std::string, 30>;

// What the rules ask of the horse database. The driver adapts the database
// form to it; tests give a small table of their own.
class HorseData {
 public:
  virtual ~HorseData() = default;
  // Index of a data item named "COLUMN(DB0)" or "COLUMN(DB1)"; -1 when none.
  virtual int DataItemIndex(std::string_view name) const = 0;
  // Value of data item index for a horse.
  virtual double DataItemValue(int index, int horseId) const = 0;
  // The horse's display name; "" when there is no such horse.
  virtual std::string NameByIdText(std::string_view idText) const = 0;
};

class RuleEngine {
 public:
  enum class Status {
    Empty,          // nothing loaded yet
    Ready,          // read and compiled: Evaluate runs the rules
    CannotOpen,     // the rule file could not be opened
    BadFile,        // the file is not a rule tree (truncated, impossible values)
    CompileFailed,  // compile errors are in Log()
  };

  explicit RuleEngine(const HorseData& data);
  ~RuleEngine();
  RuleEngine(const RuleEngine&) = delete;
  RuleEngine& operator=(const RuleEngine&) = delete;

  // Reads and compiles a rule file, replacing any tree held before.
  Status LoadFile(const std::filesystem::path& ruleFile);
  // The same from the file's bytes.
  Status LoadBytes(std::string_view bytes);
  Status State() const;
  bool Ready() const { return State() == Status::Ready; }

  // Runs the rules over one horse whose cross analysis is tbl and fills
  // slots (slot 2 stays the six-digit ID). number, idText and name head the
  // horse's log lines. Returns false, with every slot "", when not Ready.
  bool Evaluate(const database::TCrossTbl& tbl, std::string_view idText, std::string_view name,
                ResultSlots& slots, int number = 1);

  // The hidden result log: compile errors and, when made visible, the
  // lines of the last horse.
  TResultF& Log();
  const TResultF& Log() const;

  // The tree read last; null when none.
  const TRule* Root() const;

 private:
  std::unique_ptr<EngineState> state_;
};

}  // namespace engine
