// The parameter of kind number or variable as the value actions read it,
// and the walk they share over a number-per-pair subject.
#pragma once

#include "engine/engine_state.h"
#include "engine/value_access.h"

namespace engine {

// A single number (a literal or a number variable), or another variable.
struct NumberParam {
  bool Scalar = true;
  float Number = 0.0f;
  const TRule* Var = nullptr;
};

inline NumberParam ReadNumberParam(const EngineState& s) {
  const Clause& clause = *s.Context.Current;
  if (s.Context.ParamIsLiteral) return {true, clause.Literal, nullptr};
  if (clause.ParamVar == nullptr) return {true, 0.0f, nullptr};
  if (clause.ParamVar->ValType == ValNumber) return {true, clause.ParamVar->Value.Number, nullptr};
  return {false, 0.0f, clause.ParamVar};
}

// Calls update(number, p) for the inner numbers of the selected outer
// pairs, p being the parameter's number for the inner key: the single
// number, or what a number-per-key variable holds for the inner key, or
// what a number-per-pair variable holds for it in its own pair list of the
// same outer key. Numbers without a p, and every number for a variable of
// another kind, stay as they are.
template <typename Update>
void UpdateInnerNumbers(const EngineState& s, std::vector<KeyPairList>& outers, const NumberParam& param,
                        Update update) {
  for (auto& outer : outers) {
    if (!s.IsSelected(outer.Key)) continue;
    const PairList* source = nullptr;
    if (!param.Scalar) {
      if (param.Var->ValType == ValNumberPerKey) {
        source = &param.Var->Value.Pairs;
      } else if (param.Var->ValType == ValNumberPerPair) {
        const auto* own = PairOf(param.Var->Value.PairLists, outer.Key);
        if (own == nullptr) continue;
        source = &own->Pairs;
      } else {
        continue;
      }
    }
    for (auto& inner : outer.Pairs) {
      if (param.Scalar) {
        update(inner.Number, param.Number);
      } else if (const auto* other = PairOf(*source, inner.Key)) {
        update(inner.Number, other->Number);
      }
    }
  }
}

}  // namespace engine
