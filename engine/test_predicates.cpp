// The tests: predicates that narrow the running rule's key selection to the
// keys of the subject that pass, or keep or empty it for a number subject.
#include <algorithm>
#include <bit>
#include <functional>
#include <unordered_map>

#include "engine/engine_state.h"
#include "engine/handlers.h"

namespace engine {
namespace {

void Existence(EngineState& s, bool negated) {
  const int type = s.Context.SubjectValType;
  if (type < ValKeys || type > ValNumberPerPair) return;
  const KeyList keys = KeysOf(s.SubjectValue(), type);
  negated ? s.SubtractSelection(keys) : s.IntersectSelection(keys);
}

void Condition(EngineState& s, bool negated) {
  const int type = s.Context.SubjectValType;
  if (type < ValKeys || type > ValNumberPerPair || s.CrossTbl == nullptr) return;
  // What the condition needs of the pedigree is worked out once; a list
  // the junction conditions read is read once for all the keys it serves.
  database::ConditionTest condition(*s.CrossTbl, s.Context.Current->ParamIndex);
  const SelectedSet selected(s);
  const RuleValue& value = s.SubjectValue();
  KeyList kept;
  switch (type) {
    case ValKeys:
      condition.SetListed(&value.Keys);
      for (int key : value.Keys) {
        if (selected(key) && condition.Holds(key)) kept.push_back(key);
      }
      break;
    case ValNumberPerKey: {
      const KeyList keys = KeysOfPairs(value.Pairs);
      condition.SetListed(&keys);
      for (int key : keys) {
        if (selected(key) && condition.Holds(key)) kept.push_back(key);
      }
      break;
    }
    case ValKeysPerKey:
      for (const auto& pair : value.KeyLists) {
        if (!selected(pair.Key)) continue;
        condition.SetListed(&pair.Keys);
        if (condition.Holds(pair.Key)) kept.push_back(pair.Key);
      }
      break;
    case ValNumberPerPair:
      for (const auto& pair : value.PairLists) {
        if (!selected(pair.Key)) continue;
        const KeyList keys = KeysOfPairs(pair.Pairs);
        condition.SetListed(&keys);
        if (condition.Holds(pair.Key)) kept.push_back(pair.Key);
      }
      break;
  }
  negated ? s.SubtractSelection(kept) : s.IntersectSelection(kept);
}

// ParamValue for the many keys of one test: a variable's pairs are looked
// up by key instead of searched for each.
class ParamNumbers {
 public:
  explicit ParamNumbers(const EngineState& s) : s_(s) {
    const Clause* clause = s.Context.Current;
    if (clause == nullptr || s.Context.ParamIsLiteral || clause->ParamVar == nullptr) return;
    var_ = clause->ParamVar;
    if (var_->ValType == ValNumberPerKey) pairs_ = KeyPositions(var_->Value.Pairs, KeyOfPair<KeyNumber>);
    if (var_->ValType == ValNumberPerPair) outers_ = KeyPositions(var_->Value.PairLists, KeyOfPair<KeyPairList>);
  }

  float operator()(int key, int key2) {
    if (var_ == nullptr) return s_.ParamValue(key, key2);
    switch (var_->ValType) {
      case ValNumber: return var_->Value.Number;
      case ValNumberPerKey: {
        if (key2 == -1 && key == -1) return 0.0f;
        const int at = pairs_.First(key2 != -1 ? key2 : key);
        return at != -1 ? var_->Value.Pairs[static_cast<std::size_t>(at)].Number : 0.0f;
      }
      case ValNumberPerPair: {
        const int outer = outers_.First(key == -1 ? 0 : key);
        if (outer == -1) return 0.0f;
        const PairList& inner = var_->Value.PairLists[static_cast<std::size_t>(outer)].Pairs;
        if (outer != innerOf_) {
          // One outer pair's inner pairs, indexed when first asked.
          pairs_.Assign(inner, KeyOfPair<KeyNumber>);
          innerOf_ = outer;
        }
        const int at = pairs_.First(key2 == -1 ? 0 : key2);
        return at != -1 ? inner[static_cast<std::size_t>(at)].Number : 0.0f;
      }
      default: return 0.0f;
    }
  }

 private:
  const EngineState& s_;
  const TRule* var_ = nullptr;
  KeyPositions pairs_, outers_;
  int innerOf_ = -1;
};

using Match = std::function<bool(float value, float param)>;

void Comparison(EngineState& s, const Match& match) {
  const RuleValue& value = s.SubjectValue();
  ParamNumbers param(s);
  const SelectedSet selected(s);
  KeyList kept;
  switch (s.Context.SubjectValType) {
    case ValNumber: s.SelectIf(match(value.Number, param(-1, -1))); return;
    case ValNumberPerKey:
      for (const auto& pair : value.Pairs) {
        if (selected(pair.Key) && match(pair.Number, param(pair.Key, -1))) kept.push_back(pair.Key);
      }
      break;
    case ValNumberPerPair:
      for (const auto& pair : value.PairLists) {
        if (!selected(pair.Key)) continue;
        for (const auto& inner : pair.Pairs) {
          if (match(inner.Number, param(pair.Key, inner.Key))) {
            kept.push_back(pair.Key);
            break;
          }
        }
      }
      break;
    default: return;
  }
  s.IntersectSelection(kept);
}

// Dense ranks of the subject's values over all its pairs, selected or
// not; with firstOnly only the first pair of rank n passes.
void Rank(EngineState& s, bool largest, bool firstOnly) {
  const float n = s.ParamValue(-1, -1);
  const int type = s.Context.SubjectValType;
  if (type == ValNumber) {
    s.SelectIf(n == 1.0f);
    return;
  }
  if (type != ValNumberPerKey && type != ValNumberPerPair) return;
  const RuleValue& value = s.SubjectValue();
  std::vector<std::pair<int, float>> pairs;  // key, value
  if (type == ValNumberPerKey) {
    for (const auto& pair : value.Pairs) pairs.emplace_back(pair.Key, pair.Number);
  } else {
    for (const auto& pair : value.PairLists) {
      float sum = 0.0f;  // added in order as 32-bit floats
      for (const auto& inner : pair.Pairs) sum += inner.Number;
      pairs.emplace_back(pair.Key, sum);
    }
  }
  // Distinct values by their bits, in order of first occurrence; a stable
  // sort keeps values that compare equal (0.0 and -0.0) in that order.
  auto bitsOf = [](float v) { return std::bit_cast<std::uint32_t>(v); };
  std::vector<float> distinct;
  std::unordered_map<std::uint32_t, std::size_t> rankOf;  // bits -> place in distinct
  for (const auto& pair : pairs) {
    if (rankOf.try_emplace(bitsOf(pair.second), distinct.size()).second) distinct.push_back(pair.second);
  }
  auto compare = largest ? CompareDescending : CompareAscending;
  std::stable_sort(distinct.begin(), distinct.end(), [&](float a, float b) { return compare(a, b) < 0; });
  for (std::size_t i = 0; i < distinct.size(); ++i) rankOf[bitsOf(distinct[i])] = i;
  KeyList kept;
  for (const auto& pair : pairs) {
    const float rank = static_cast<float>(rankOf[bitsOf(pair.second)] + 1);
    if (rank == n) {
      kept.push_back(pair.first);
      if (firstOnly) break;
    }
  }
  s.IntersectSelection(kept);
}

}  // namespace

void IfExists(EngineState& s) { Existence(s, false); }
void IfNotExists(EngineState& s) { Existence(s, true); }
void IfCondition(EngineState& s) { Condition(s, false); }
void IfNotCondition(EngineState& s) { Condition(s, true); }
void IfEqual(EngineState& s) { Comparison(s, [](float v, float p) { return v == p; }); }
void IfNotEqual(EngineState& s) { Comparison(s, [](float v, float p) { return !(v == p); }); }
void IfAtMost(EngineState& s) { Comparison(s, [](float v, float p) { return !(v > p); }); }
void IfAtLeast(EngineState& s) { Comparison(s, [](float v, float p) { return !(v < p); }); }
void IfNthSmallest(EngineState& s) { Rank(s, false, false); }
void IfNthLargest(EngineState& s) { Rank(s, true, false); }
void IfFirstNSmallest(EngineState& s) { Rank(s, false, true); }
void IfFirstNLargest(EngineState& s) { Rank(s, true, true); }

void IfInList(EngineState& s) {
  const int type = s.Context.SubjectValType;
  if (type < ValKeys || type > ValNumberPerPair) return;
  const std::optional<ListOperand> operand = s.ResolveListOperand();
  KeyList kept;
  if (operand) {
    const RuleValue& value = s.SubjectValue();
    const RuleValue& op = operand->Value();
    const bool nested = operand->ValType == ValKeysPerKey || operand->ValType == ValNumberPerPair;
    const SelectedSet selected(s);
    // The inner keys of operand pair i, and where each key's first
    // operand pair lies.
    auto operandInner = [&](std::size_t i) {
      return operand->ValType == ValKeysPerKey ? op.KeyLists[i].Keys : KeysOfPairs(op.PairLists[i].Pairs);
    };
    const std::size_t operandPairs = operand->ValType == ValKeysPerKey ? op.KeyLists.size() : op.PairLists.size();
    const KeyPositions operandPairOf =
        operand->ValType == ValKeysPerKey ? KeyPositions(op.KeyLists, KeyOfPair<KeyKeyList>)
                                          : KeyPositions(op.PairLists, KeyOfPair<KeyPairList>);
    const KeyList flat = nested ? KeyList{} : KeysOf(op, operand->ValType);
    KeySet inKept;

    if (type == ValKeys || type == ValNumberPerKey) {
      const KeySet subjectKeys(KeysOf(value, type), KeyOfKey);
      if (!nested) {
        for (int key : flat) {
          if (subjectKeys.Holds(key)) kept.push_back(key);
        }
      } else {
        for (std::size_t i = 0; i < operandPairs; ++i) {
          const int p = operand->ValType == ValKeysPerKey ? op.KeyLists[i].Key : op.PairLists[i].Key;
          if (!selected(p)) continue;
          for (int q : operandInner(i)) {
            if (subjectKeys.Holds(q) && !inKept.Holds(q)) kept.push_back(q), inKept.Add(q);
          }
        }
      }
    } else {
      // Nested subjects: pairs from the last to the first; a pair is kept
      // when its inner keys meet the operand's keys (all of a flat
      // operand, or those of the operand's own pair for the key).
      const KeySet flatKeys(flat, KeyOfKey);
      KeySet candidates;
      auto meets = [&](const auto& inner, auto keyOf, const KeySet& keys) {
        return std::any_of(inner.begin(), inner.end(), [&](const auto& element) { return keys.Holds(keyOf(element)); });
      };
      const std::size_t count = type == ValKeysPerKey ? value.KeyLists.size() : value.PairLists.size();
      for (std::size_t i = count; i-- > 0;) {
        const int k = type == ValKeysPerKey ? value.KeyLists[i].Key : value.PairLists[i].Key;
        if (!selected(k) || inKept.Holds(k)) continue;
        const KeySet* keys = &flatKeys;
        if (nested) {
          const int at = operandPairOf.First(k);
          if (at == -1) continue;
          candidates.Reset();
          for (int q : operandInner(static_cast<std::size_t>(at))) candidates.Add(q);
          keys = &candidates;
        }
        const bool met = type == ValKeysPerKey ? meets(value.KeyLists[i].Keys, KeyOfKey, *keys)
                                               : meets(value.PairLists[i].Pairs, KeyOfPair<KeyNumber>, *keys);
        if (met) kept.push_back(k), inKept.Add(k);
      }
    }
  }
  s.IntersectSelection(kept);
}

}  // namespace engine
