// One node of the rule tree read from "Rule.kb": a rule with a name, a
// comment, the variable it may define, its clauses and its child rules.
//
// The root carries the file's version tag as its name and has no clauses.
// A node owns its children; deleting a node deletes its subtree.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/rule_value.h"

namespace engine {

// A clause as the file holds it: subject variable name ("" for none), the
// predicate number within the list of the subject's value type, the
// parameter text and a fourth text that is kept and not used.
struct ClauseTokens {
  std::string Subject;
  std::uint32_t Predicate = 0;
  std::string Param;
  std::string Fourth;
};

class TRule;

// A clause made ready to run.
struct Clause {
  TRule* Subject = nullptr;  // null for a clause without subject
  int PredicateIndex = 0;
  bool ParamIsLiteral = false;
  float Literal = 0.0f;       // a literal number or horse ID
  TRule* ParamVar = nullptr;  // a variable parameter
  int ParamIndex = 0;         // an item index (data items 10000 up) or condition index
};

class TRule {
 public:
  explicit TRule(TRule* parent);
  ~TRule();
  TRule(const TRule&) = delete;
  TRule& operator=(const TRule&) = delete;

  std::uint8_t Disabled = 0;
  std::uint8_t Flag2 = 0;
  std::string Name;
  std::string Comment;
  std::string VarName;
  std::uint8_t ValType = ValKeys;
  RuleValue Value;
  std::vector<ClauseTokens> Tokens;
  std::vector<Clause> Clauses;
  bool Compiled = false;
  TRule* Parent = nullptr;
  std::vector<std::unique_ptr<TRule>> Children;

  // The variables visible at this rule: every rule that defines one and
  // comes before it in pre-order, and the rule itself, the nearest first.
  // The root never counts.
  std::vector<TRule*> VisibleVariables();
  // The nearest visible definition of name, ignoring the case of Latin
  // letters; null when none.
  static TRule* FindVariable(const std::vector<TRule*>& visible, std::string_view name);
};

}  // namespace engine
