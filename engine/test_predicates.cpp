// The tests: predicates that narrow the running rule's key selection to the
// keys of the subject that pass, or keep or empty it for a number subject.
#include <algorithm>
#include <bit>
#include <functional>

#include "engine/engine_state.h"
#include "engine/handlers.h"

namespace engine {
namespace {

bool Holds(const KeyList& list, int key) { return std::find(list.begin(), list.end(), key) != list.end(); }

KeyList PairKeys(const PairList& pairs) {
  KeyList keys;
  keys.reserve(pairs.size());
  for (const auto& pair : pairs) keys.push_back(pair.Key);
  return keys;
}

void Existence(EngineState& s, bool negated) {
  const int type = s.Context.SubjectValType;
  if (type < ValKeys || type > ValNumberPerPair) return;
  const KeyList keys = KeysOf(s.SubjectValue(), type);
  negated ? s.SubtractSelection(keys) : s.IntersectSelection(keys);
}

void Condition(EngineState& s, bool negated) {
  const int type = s.Context.SubjectValType;
  if (type < ValKeys || type > ValNumberPerPair || s.CrossTbl == nullptr) return;
  const int condition = s.Context.Current->ParamIndex;
  const RuleValue& value = s.SubjectValue();
  auto passes = [&](int key, const KeyList& listed) {
    return s.CrossF.TestCondition(*s.CrossTbl, condition, key, &listed);
  };
  KeyList kept;
  switch (type) {
    case ValKeys:
      for (int key : value.Keys) {
        if (s.IsSelected(key) && passes(key, value.Keys)) kept.push_back(key);
      }
      break;
    case ValNumberPerKey: {
      const KeyList keys = PairKeys(value.Pairs);
      for (int key : keys) {
        if (s.IsSelected(key) && passes(key, keys)) kept.push_back(key);
      }
      break;
    }
    case ValKeysPerKey:
      for (const auto& pair : value.KeyLists) {
        if (s.IsSelected(pair.Key) && passes(pair.Key, pair.Keys)) kept.push_back(pair.Key);
      }
      break;
    case ValNumberPerPair:
      for (const auto& pair : value.PairLists) {
        if (s.IsSelected(pair.Key) && passes(pair.Key, PairKeys(pair.Pairs))) kept.push_back(pair.Key);
      }
      break;
  }
  negated ? s.SubtractSelection(kept) : s.IntersectSelection(kept);
}

using Match = std::function<bool(float value, float param)>;

void Comparison(EngineState& s, const Match& match) {
  const RuleValue& value = s.SubjectValue();
  KeyList kept;
  switch (s.Context.SubjectValType) {
    case ValNumber: s.SelectIf(match(value.Number, s.ParamValue(-1, -1))); return;
    case ValNumberPerKey:
      for (const auto& pair : value.Pairs) {
        if (s.IsSelected(pair.Key) && match(pair.Number, s.ParamValue(pair.Key, -1))) kept.push_back(pair.Key);
      }
      break;
    case ValNumberPerPair:
      for (const auto& pair : value.PairLists) {
        if (!s.IsSelected(pair.Key)) continue;
        for (const auto& inner : pair.Pairs) {
          if (match(inner.Number, s.ParamValue(pair.Key, inner.Key))) {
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
  auto sameBits = [](float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); };
  std::vector<float> distinct;
  for (const auto& pair : pairs) {
    const float v = pair.second;
    if (std::none_of(distinct.begin(), distinct.end(), [&](float d) { return sameBits(d, v); })) {
      distinct.push_back(v);
    }
  }
  auto compare = largest ? CompareDescending : CompareAscending;
  std::stable_sort(distinct.begin(), distinct.end(), [&](float a, float b) { return compare(a, b) < 0; });
  KeyList kept;
  for (const auto& pair : pairs) {
    const float v = pair.second;
    auto at = std::find_if(distinct.begin(), distinct.end(), [&](float d) { return sameBits(d, v); });
    const float rank = static_cast<float>(at - distinct.begin() + 1);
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
    const RuleValue& op = operand->Value;
    const bool nested = operand->ValType == ValKeysPerKey || operand->ValType == ValNumberPerPair;
    // The inner keys of each operand pair.
    std::vector<std::pair<int, KeyList>> opPairs;
    if (operand->ValType == ValKeysPerKey) {
      for (const auto& pair : op.KeyLists) opPairs.emplace_back(pair.Key, pair.Keys);
    } else if (operand->ValType == ValNumberPerPair) {
      for (const auto& pair : op.PairLists) opPairs.emplace_back(pair.Key, PairKeys(pair.Pairs));
    }
    const KeyList flat = nested ? KeyList{} : KeysOf(op, operand->ValType);

    if (type == ValKeys || type == ValNumberPerKey) {
      const KeyList subjectKeys = KeysOf(value, type);
      if (!nested) {
        for (int key : flat) {
          if (Holds(subjectKeys, key)) kept.push_back(key);
        }
      } else {
        for (const auto& [p, inner] : opPairs) {
          if (!s.IsSelected(p)) continue;
          for (int q : inner) {
            if (Holds(subjectKeys, q) && !Holds(kept, q)) kept.push_back(q);
          }
        }
      }
    } else {
      // Nested subjects: pairs from the last to the first.
      std::vector<std::pair<int, KeyList>> subjectPairs;
      if (type == ValKeysPerKey) {
        for (const auto& pair : value.KeyLists) subjectPairs.emplace_back(pair.Key, pair.Keys);
      } else {
        for (const auto& pair : value.PairLists) subjectPairs.emplace_back(pair.Key, PairKeys(pair.Pairs));
      }
      for (auto it = subjectPairs.rbegin(); it != subjectPairs.rend(); ++it) {
        const int k = it->first;
        const KeyList& inner = it->second;
        if (!s.IsSelected(k) || Holds(kept, k)) continue;
        const KeyList* candidates = &flat;
        if (nested) {
          auto found = std::find_if(opPairs.begin(), opPairs.end(), [&](const auto& pair) { return pair.first == k; });
          if (found == opPairs.end()) continue;
          candidates = &found->second;
        }
        if (std::any_of(candidates->begin(), candidates->end(), [&](int q) { return Holds(inner, q); })) {
          kept.push_back(k);
        }
      }
    }
  }
  s.IntersectSelection(kept);
}

}  // namespace engine
