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

// Calls update(number, p) for the numbers of the selected pairs of a
// number-per-key subject, p being the single number or what a
// number-per-key variable holds for the pair's key. Numbers without a p,
// and every number for a variable of another kind, stay as they are.
template <typename Update>
void UpdateNumbers(const EngineState& s, PairList& pairs, const NumberParam& param, Update update) {
  if (!param.Scalar && param.Var->ValType != ValNumberPerKey) return;
  const SelectedSet selected(s);
  KeyPositions source;
  if (!param.Scalar) source = KeyPositions(param.Var->Value.Pairs, KeyOfPair<KeyNumber>);
  for (auto& pair : pairs) {
    if (!selected(pair.Key)) continue;
    if (param.Scalar) {
      update(pair.Number, param.Number);
    } else if (const int at = source.First(pair.Key); at != -1) {
      // Read now: the variable may be the subject itself.
      update(pair.Number, param.Var->Value.Pairs[static_cast<std::size_t>(at)].Number);
    }
  }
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
  const int kind = param.Scalar ? static_cast<int>(ValNumber) : static_cast<int>(param.Var->ValType);
  if (kind != ValNumber && kind != ValNumberPerKey && kind != ValNumberPerPair) return;
  const SelectedSet selected(s);
  // The parameter's pairs by key: a number-per-key variable's once, a
  // number-per-pair variable's outer pairs once and the inner pairs of
  // each one used.
  KeyPositions source, own;
  if (kind == ValNumberPerKey) source = KeyPositions(param.Var->Value.Pairs, KeyOfPair<KeyNumber>);
  if (kind == ValNumberPerPair) own = KeyPositions(param.Var->Value.PairLists, KeyOfPair<KeyPairList>);
  for (auto& outer : outers) {
    if (!selected(outer.Key)) continue;
    if (kind == ValNumber) {
      for (auto& inner : outer.Pairs) update(inner.Number, param.Number);
      continue;
    }
    const PairList* numbers = &param.Var->Value.Pairs;
    if (kind == ValNumberPerPair) {
      const int at = own.First(outer.Key);
      if (at == -1) continue;
      numbers = &param.Var->Value.PairLists[static_cast<std::size_t>(at)].Pairs;
      source.Assign(*numbers, KeyOfPair<KeyNumber>);
    }
    for (auto& inner : outer.Pairs) {
      // Read now: the variable may be the subject itself.
      if (const int at = source.First(inner.Key); at != -1) update(inner.Number, (*numbers)[static_cast<std::size_t>(at)].Number);
    }
  }
}

}  // namespace engine
