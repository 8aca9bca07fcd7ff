// What a running clause sees: the state of one engine while it evaluates a
// horse, and the helpers the predicate handlers share (key selection,
// numeric parameter, list operand). Handlers take this state explicitly;
// nothing of an evaluation lives in globals.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "database/cross_table.h"
#include "database/cross_vocabulary.h"
#include "engine/result_log.h"
#include "engine/rule.h"
#include "engine/rule_engine.h"
#include "engine/value_access.h"

namespace engine {

// The clause being run.
struct ClauseContext {
  TRule* CurrentRule = nullptr;
  // The keys the rule's tests have kept so far; absent means every main
  // key. Present and empty ends the rule's clauses.
  std::optional<KeyList> KeySelection;
  TRule* SubjectVar = nullptr;  // null for a clause without subject
  int MainKeyCount = 0;
  int AllKeyCount = 0;
  int PredicateIndex = 0;
  bool ParamIsLiteral = false;
  const Clause* Current = nullptr;  // the clause, for its parameter
  int SubjectValType = ValNoSubject;
};

// A list parameter resolved for one handler. Another variable's list is
// read in place; the handler's own subject is copied, so that the handler
// may change its subject even when the operand is that very subject.
struct ListOperand {
  int ValType = ValKeys;  // a horse's entries act as a key list
  RuleValue Own;          // a horse's entries, or the copied subject
  const RuleValue* Variable = nullptr;

  const RuleValue& Value() const { return Variable != nullptr ? *Variable : Own; }
};

struct EngineState : database::SubjectKeys {
  explicit EngineState(const HorseData& horseData) : Data(horseData) {}

  const HorseData& Data;
  database::TCrossF CrossF;
  TResultF Result;
  std::unique_ptr<TRule> Root;
  RuleEngine::Status Status = RuleEngine::Status::Empty;

  const database::TCrossTbl* CrossTbl = nullptr;  // the horse being evaluated
  std::string CurrentHorseId;                     // its ID, "%06d"
  int RuleDepth = 0;
  bool SkipRequested = false;
  ClauseContext Context;

  // The running subject's keys for relations 18 and 19.
  void Collect(int x, database::KeyList& keys) const override;

  // ---- selection helpers -------------------------------------------------
  void SelectIf(bool keep);
  void IntersectSelection(const KeyList& keys);
  void SubtractSelection(const KeyList& keys);
  bool IsSelected(int key) const;
  // The keys actions apply to: the selection, else every main key; at most
  // AllKeyCount of them.
  KeyList SelectedKeys() const;

  // The clause's numeric parameter for a key (and second key) of the
  // subject; -1 means no key.
  float ParamValue(int key, int key2) const;
  // The clause's list parameter; none when a number names no horse (-1).
  std::optional<ListOperand> ResolveListOperand();

  RuleValue& SubjectValue() { return Context.SubjectVar->Value; }
};

// IsSelected for the many keys of one action: the selection is read once,
// so each key is a look-up. Actions never change the selection.
class SelectedSet {
 public:
  explicit SelectedSet(const EngineState& s) : all_(!s.Context.KeySelection) {
    if (!all_) {
      for (int key : *s.Context.KeySelection) held_.Add(key);
    }
  }
  bool operator()(int key) const { return all_ || held_.Holds(key); }

 private:
  bool all_;
  KeySet held_;
};

int CompareAscending(float a, float b);
int CompareDescending(float a, float b);

// A float truncated toward zero as an integer; nullopt when it lies outside
// the 32-bit range or is not a number.
std::optional<int> TruncateToInt(float value);

}  // namespace engine
