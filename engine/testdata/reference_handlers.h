// The predicate handlers as they first stood, kept for the tests: each one
// carried out straight as its rule reads, searching lists for every key,
// which can cost minutes on a large pedigree. The program's handlers must
// give exactly what these give.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>

#include "database/testdata/reference_queries.h"
#include "engine/engine_state.h"
#include "engine/number_param.h"
#include "engine/value_access.h"
#include "platform/text.h"

namespace engine::reference {

// ---- the first look-ups: a search of the list for every key ----
inline bool HoldsKey(const KeyList& keys, int key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The first pair with the key, or null. Works for every pair list kind.
template <typename Pairs>
auto* PairOf(Pairs& pairs, int key) {
  auto found = std::find_if(pairs.begin(), pairs.end(), [&](const auto& pair) { return pair.Key == key; });
  return found == pairs.end() ? nullptr : &*found;
}

template <typename Pairs>
bool HasPair(const Pairs& pairs, int key) {
  return std::any_of(pairs.begin(), pairs.end(), [&](const auto& pair) { return pair.Key == key; });
}

// Removes the first occurrence of key; false when there is none.
inline bool RemoveFirst(KeyList& keys, int key) {
  auto found = std::find(keys.begin(), keys.end(), key);
  if (found == keys.end()) return false;
  keys.erase(found);
  return true;
}

template <typename Pairs>
bool RemovePairOf(Pairs& pairs, int key) {
  auto found = std::find_if(pairs.begin(), pairs.end(), [&](const auto& pair) { return pair.Key == key; });
  if (found == pairs.end()) return false;
  pairs.erase(found);
  return true;
}

// ---- the first selection helpers ----
inline void IntersectSelection(EngineState& s, const KeyList& keys) {
  auto& Context = s.Context;
  auto& selection = Context.KeySelection;
  if (!selection) {
    selection = keys;
    return;
  }
  std::erase_if(*selection, [&](int key) { return std::find(keys.begin(), keys.end(), key) == keys.end(); });
}

inline void SubtractSelection(EngineState& s, const KeyList& keys) {
  auto& Context = s.Context;
  auto& selection = Context.KeySelection;
  if (!selection) {
    selection.emplace();
    for (int key = 0; key < Context.MainKeyCount; ++key) {
      if (std::find(keys.begin(), keys.end(), key) == keys.end()) selection->push_back(key);
    }
    return;
  }
  for (int key : keys) {
    auto found = std::find(selection->begin(), selection->end(), key);
    if (found != selection->end()) selection->erase(found);
  }
}


// Calls update(number, p) for the inner numbers of the selected outer
// pairs, p being the parameter's number for the inner key: the single
// number, or what a number-per-key variable holds for the inner key, or
// what a number-per-pair variable holds for it in its own pair list of the
// same outer key. Numbers without a p, and every number for a variable of
// another kind, stay as they are.
template <typename Update>
void OldUpdateInnerNumbers(const EngineState& s, std::vector<KeyPairList>& outers, const NumberParam& param,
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


// ---- from the first test predicates ----


inline bool Holds(const KeyList& list, int key) { return std::find(list.begin(), list.end(), key) != list.end(); }

inline KeyList PairKeys(const PairList& pairs) {
  KeyList keys;
  keys.reserve(pairs.size());
  for (const auto& pair : pairs) keys.push_back(pair.Key);
  return keys;
}

inline void Existence(EngineState& s, bool negated) {
  const int type = s.Context.SubjectValType;
  if (type < ValKeys || type > ValNumberPerPair) return;
  const KeyList keys = KeysOf(s.SubjectValue(), type);
  negated ? SubtractSelection(s, keys) : IntersectSelection(s, keys);
}

inline void Condition(EngineState& s, bool negated) {
  const int type = s.Context.SubjectValType;
  if (type < ValKeys || type > ValNumberPerPair || s.CrossTbl == nullptr) return;
  const int condition = s.Context.Current->ParamIndex;
  const RuleValue& value = s.SubjectValue();
  auto passes = [&](int key, const KeyList& listed) {
    return database::reference::TestCondition(*s.CrossTbl, condition, key, &listed);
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
  negated ? SubtractSelection(s, kept) : IntersectSelection(s, kept);
}

using Match = std::function<bool(float value, float param)>;

inline void Comparison(EngineState& s, const Match& match) {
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
  IntersectSelection(s, kept);
}

// Dense ranks of the subject's values over all its pairs, selected or
// not; with firstOnly only the first pair of rank n passes.
inline void Rank(EngineState& s, bool largest, bool firstOnly) {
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
  IntersectSelection(s, kept);
}


inline void IfExists(EngineState& s) { Existence(s, false); }
inline void IfNotExists(EngineState& s) { Existence(s, true); }
inline void IfCondition(EngineState& s) { Condition(s, false); }
inline void IfNotCondition(EngineState& s) { Condition(s, true); }
inline void IfEqual(EngineState& s) { Comparison(s, [](float v, float p) { return v == p; }); }
inline void IfNotEqual(EngineState& s) { Comparison(s, [](float v, float p) { return !(v == p); }); }
inline void IfAtMost(EngineState& s) { Comparison(s, [](float v, float p) { return !(v > p); }); }
inline void IfAtLeast(EngineState& s) { Comparison(s, [](float v, float p) { return !(v < p); }); }
inline void IfNthSmallest(EngineState& s) { Rank(s, false, false); }
inline void IfNthLargest(EngineState& s) { Rank(s, true, false); }
inline void IfFirstNSmallest(EngineState& s) { Rank(s, false, true); }
inline void IfFirstNLargest(EngineState& s) { Rank(s, true, true); }

inline void IfInList(EngineState& s) {
  const int type = s.Context.SubjectValType;
  if (type < ValKeys || type > ValNumberPerPair) return;
  const std::optional<ListOperand> operand = s.ResolveListOperand();
  KeyList kept;
  if (operand) {
    const RuleValue& value = s.SubjectValue();
    const RuleValue& op = operand->Value();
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
  IntersectSelection(s, kept);
}


// ---- from the first list actions ----


// The entries related to key by a relation item, copied out of the shared
// result list. Empty for an attribute or a data item.
inline KeyList Related(EngineState& s, int item, int key) {
  const KeyList* related = database::reference::SelectRelated(s.CrossF, *s.CrossTbl, item, key, &s);
  return related != nullptr ? *related : KeyList{};
}

// Whether the item is a relation that the item actions can use.
inline bool IsRelationItem(EngineState& s, int item) {
  if (item >= 10000 || s.CrossTbl == nullptr) return false;
  return database::reference::SelectRelated(s.CrossF, *s.CrossTbl, item, -1, &s) != nullptr;
}

// Calls act(k, R) for each selected key k whose related set R is not
// empty. R is asked afresh for each key, before act looks up k's pair: the
// list relations read the subject as it stands. Nothing happens for an
// attribute or a data item.
template <typename Act>
inline void ForEachRelated(EngineState& s, Act act) {
  const int item = s.Context.Current->ParamIndex;
  if (!IsRelationItem(s, item)) return;
  const int type = s.Context.SubjectValType;
  if (type < ValKeys || type > ValNumberPerPair) return;
  for (int k : s.SelectedKeys()) {
    const KeyList related = Related(s, item, k);
    if (!related.empty()) act(k, related);
  }
}

inline bool IsOdd(float number) {
  const double truncated = std::trunc(static_cast<double>(number));
  return std::isfinite(truncated) && std::fmod(truncated, 2.0) != 0.0;
}

inline bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }


inline void ListClearAll(EngineState& s) {
  if (s.Context.SubjectVar == nullptr) return;
  s.SubjectValue().Clear();
}

inline void ListAdd(EngineState& s) {
  RuleValue& value = s.SubjectValue();
  const int mainKeys = s.Context.MainKeyCount;
  // Appends every main key that a sub-list lacks.
  auto fillKeys = [&](KeyList& keys) {
    KeySet held(keys, KeyOfKey);
    for (int j = 0; j < mainKeys; ++j) {
      if (!held.Holds(j)) keys.push_back(j);
    }
  };
  auto fillPairs = [&](PairList& pairs) {
    KeySet held(pairs, KeyOfPair<KeyNumber>);
    for (int j = 0; j < mainKeys; ++j) {
      if (!held.Holds(j)) pairs.push_back({j, 0.0f});
    }
  };
  switch (s.Context.SubjectValType) {
    case ValKeys: {
      KeySet held(value.Keys, KeyOfKey);
      for (int k : s.SelectedKeys()) {
        if (!held.Holds(k)) value.Keys.push_back(k), held.Add(k);
      }
      break;
    }
    case ValNumberPerKey: {
      KeySet held(value.Pairs, KeyOfPair<KeyNumber>);
      for (int k : s.SelectedKeys()) {
        if (!held.Holds(k)) value.Pairs.push_back({k, 0.0f}), held.Add(k);
      }
      break;
    }
    case ValKeysPerKey:
      for (int k : s.SelectedKeys()) {
        auto* pair = PairOf(value.KeyLists, k);
        if (pair == nullptr) pair = &value.KeyLists.emplace_back(KeyKeyList{k, {}});
        fillKeys(pair->Keys);
      }
      break;
    case ValNumberPerPair:
      for (int k : s.SelectedKeys()) {
        auto* pair = PairOf(value.PairLists, k);
        if (pair == nullptr) pair = &value.PairLists.emplace_back(KeyPairList{k, {}});
        fillPairs(pair->Pairs);
      }
      break;
    default: break;
  }
}

inline void ListRemove(EngineState& s) {
  RuleValue& value = s.SubjectValue();
  switch (s.Context.SubjectValType) {
    case ValKeys:
      for (int k : s.SelectedKeys()) RemoveFirst(value.Keys, k);
      break;
    case ValNumberPerKey:
      for (int k : s.SelectedKeys()) RemovePairOf(value.Pairs, k);
      break;
    case ValKeysPerKey:
      std::erase_if(value.KeyLists, [&](const auto& pair) { return s.IsSelected(pair.Key); });
      break;
    case ValNumberPerPair:
      std::erase_if(value.PairLists, [&](const auto& pair) { return s.IsSelected(pair.Key); });
      break;
    default: break;
  }
}

inline void ListAddRelated(EngineState& s) {
  // The subject's own keys, kept beside it as it grows, so that a key's
  // related set (often thousands of keys) is merged in one pass. Only this
  // action changes the subject while it runs.
  std::optional<KeySet> held;
  ForEachRelated(s, [&](int k, const KeyList& related) {
    RuleValue& value = s.SubjectValue();
    switch (s.Context.SubjectValType) {
      case ValKeys:
        if (!held) held.emplace(value.Keys, KeyOfKey);
        for (int r : related) {
          if (!held->Holds(r)) value.Keys.push_back(r), held->Add(r);
        }
        break;
      case ValNumberPerKey:
        if (!held) held.emplace(value.Pairs, KeyOfPair<KeyNumber>);
        for (int r : related) {
          if (!held->Holds(r)) value.Pairs.push_back({r, 0.0f}), held->Add(r);
        }
        break;
      case ValKeysPerKey: {
        auto* pair = PairOf(value.KeyLists, k);
        if (pair == nullptr) pair = &value.KeyLists.emplace_back(KeyKeyList{k, {}});
        for (int r : related) {
          if (!HoldsKey(pair->Keys, r)) pair->Keys.push_back(r);
        }
        break;
      }
      case ValNumberPerPair: {
        auto* pair = PairOf(value.PairLists, k);
        if (pair == nullptr) pair = &value.PairLists.emplace_back(KeyPairList{k, {}});
        for (int r : related) {
          if (!HasPair(pair->Pairs, r)) pair->Pairs.push_back({r, 0.0f});
        }
        break;
      }
    }
  });
}

inline void ListRemoveRelated(EngineState& s) {
  ForEachRelated(s, [&](int k, const KeyList& related) {
    RuleValue& value = s.SubjectValue();
    switch (s.Context.SubjectValType) {
      case ValKeys:
        for (int r : related) RemoveFirst(value.Keys, r);
        break;
      case ValNumberPerKey:
        for (int r : related) RemovePairOf(value.Pairs, r);
        break;
      case ValKeysPerKey: {
        auto* pair = PairOf(value.KeyLists, k);
        if (pair == nullptr) break;
        for (int r : related) RemoveFirst(pair->Keys, r);
        if (pair->Keys.empty()) value.KeyLists.erase(value.KeyLists.begin() + (pair - value.KeyLists.data()));
        break;
      }
      case ValNumberPerPair: {
        auto* pair = PairOf(value.PairLists, k);
        if (pair == nullptr) break;
        for (int r : related) RemovePairOf(pair->Pairs, r);
        if (pair->Pairs.empty()) value.PairLists.erase(value.PairLists.begin() + (pair - value.PairLists.data()));
        break;
      }
    }
  });
}

inline void ListKeepFirstOfEachValue(EngineState& s) {
  RuleValue& value = s.SubjectValue();
  // Numbers are the same only bit for bit: 0.0 and -0.0 are two values.
  std::vector<float> seen;
  auto firstTime = [&](float number) {
    for (float old : seen) {
      if (SameBits(old, number)) return false;
    }
    seen.push_back(number);
    return true;
  };
  if (s.Context.SubjectValType == ValNumberPerKey) {
    std::erase_if(value.Pairs, [&](const KeyNumber& pair) { return !firstTime(pair.Number); });
  } else if (s.Context.SubjectValType == ValNumberPerPair) {
    for (auto& outer : value.PairLists) {
      std::erase_if(outer.Pairs, [&](const KeyNumber& pair) { return !firstTime(pair.Number); });
    }
    std::erase_if(value.PairLists, [](const KeyPairList& outer) { return outer.Pairs.empty(); });
  }
}

inline void ListRemoveOdd(EngineState& s) {
  RuleValue& value = s.SubjectValue();
  if (s.Context.SubjectValType == ValNumberPerKey) {
    std::erase_if(value.Pairs, [&](const KeyNumber& pair) { return s.IsSelected(pair.Key) && IsOdd(pair.Number); });
  } else if (s.Context.SubjectValType == ValNumberPerPair) {
    std::erase_if(value.PairLists, [&](KeyPairList& outer) {
      if (!s.IsSelected(outer.Key)) return false;
      std::erase_if(outer.Pairs, [](const KeyNumber& pair) { return IsOdd(pair.Number); });
      return outer.Pairs.empty();
    });
  }
}


// ---- from the first list variable actions ----


// The operand in two shapes: flat keys with their numbers (0.0 for a key
// list), or nested pairs (p, Q) with Q's keys and numbers.
struct Operand {
  bool Nested = false;
  PairList Flat;
  std::vector<KeyPairList> Pairs;

  KeyList FlatKeys() const { return KeysOfPairs(Flat); }
  KeyList FlattenedKeys() const {
    KeyList keys;
    for (const auto& pair : Pairs) {
      for (const auto& inner : pair.Pairs) keys.push_back(inner.Key);
    }
    return keys;
  }
  const KeyPairList* PairFor(int key) const {
    for (const auto& pair : Pairs) {
      if (pair.Key == key) return &pair;
    }
    return nullptr;
  }
  // The keys that act on the sub-list of subject key k: every flat key,
  // or the keys of the operand's own pair for k; none when a nested
  // operand has no pair for k.
  std::optional<KeyList> KeysFor(int k) const {
    if (!Nested) return FlatKeys();
    const KeyPairList* pair = PairFor(k);
    if (pair == nullptr) return std::nullopt;
    return KeysOfPairs(pair->Pairs);
  }
};

inline std::optional<Operand> ReadOperand(EngineState& s) {
  std::optional<ListOperand> resolved = s.ResolveListOperand();
  if (!resolved) return std::nullopt;
  Operand operand;
  const RuleValue& value = resolved->Value();
  switch (resolved->ValType) {
    case ValKeys:
      for (int key : value.Keys) operand.Flat.push_back({key, 0.0f});
      break;
    case ValNumberPerKey: operand.Flat = value.Pairs; break;
    case ValKeysPerKey:
      operand.Nested = true;
      for (const auto& pair : value.KeyLists) {
        KeyPairList nested{pair.Key, {}};
        for (int key : pair.Keys) nested.Pairs.push_back({key, 0.0f});
        operand.Pairs.push_back(std::move(nested));
      }
      break;
    case ValNumberPerPair:
      operand.Nested = true;
      operand.Pairs = value.PairLists;
      break;
    default: return std::nullopt;
  }
  return operand;
}

inline bool IsEntry(const EngineState& s, int key) {
  return s.CrossTbl != nullptr && key >= 0 && key < s.CrossTbl->EntryCount &&
         key < static_cast<int>(s.CrossTbl->Entries.size());
}

// Whether key e sits at d's pedigree position or at one of d's ancestors'.
inline bool AtOrAbove(const EngineState& s, int e, int d) {
  if (e == d) return true;
  if (!IsEntry(s, e) || !IsEntry(s, d)) return false;
  const auto& ee = s.CrossTbl->Entries[e];
  const auto& ed = s.CrossTbl->Entries[d];
  const int shift = ee.Generation - ed.Generation;
  if (shift < 0 || shift > 15 || ed.Generation < 0) return false;
  const long long span = database::PowersOfTwo[shift];
  return ed.Position * span <= ee.Position && ee.Position < (ed.Position + 1LL) * span;
}

// Narrows a list of keys (or of pairs, by their keys) to the kept set;
// with ancestors, each dropped key also takes every key at or above it.
template <typename List, typename KeyOf>
inline void Keep(EngineState& s, List& list, const KeyList& kept, bool withAncestors, KeyOf keyOf) {
  // A horse's entries can run to thousands of keys: look them up at once.
  const KeySet keep(kept, KeyOfKey);
  if (!withAncestors) {
    std::erase_if(list, [&](const auto& element) { return !keep.Holds(keyOf(element)); });
    return;
  }
  KeyList dropped;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (!keep.Holds(keyOf(*it))) dropped.push_back(keyOf(*it));
  }
  for (int d : dropped) {
    std::erase_if(list, [&](const auto& element) { return AtOrAbove(s, keyOf(element), d); });
  }
}

const auto kKeyOfKey = [](int key) { return key; };
const auto kKeyOfPair = [](const KeyNumber& pair) { return pair.Key; };

inline void KeepList(EngineState& s, bool withAncestors) {
  const std::optional<Operand> operand = ReadOperand(s);
  if (!operand) return;
  RuleValue& value = s.SubjectValue();
  const int type = s.Context.SubjectValType;
  if (type == ValKeys || type == ValNumberPerKey) {
    const KeyList kept = operand->Nested ? operand->FlattenedKeys() : operand->FlatKeys();
    if (type == ValKeys) {
      Keep(s, value.Keys, kept, withAncestors, kKeyOfKey);
    } else {
      Keep(s, value.Pairs, kept, withAncestors, kKeyOfPair);
    }
    return;
  }
  // A nested operand without a pair for k drops k's sub-list.
  if (type == ValKeysPerKey) {
    std::erase_if(value.KeyLists, [&](KeyKeyList& pair) {
      if (!s.IsSelected(pair.Key)) return false;
      const auto kept = operand->KeysFor(pair.Key);
      if (!kept) return true;
      Keep(s, pair.Keys, *kept, withAncestors, kKeyOfKey);
      return pair.Keys.empty();
    });
  } else if (type == ValNumberPerPair) {
    std::erase_if(value.PairLists, [&](KeyPairList& pair) {
      if (!s.IsSelected(pair.Key)) return false;
      const auto kept = operand->KeysFor(pair.Key);
      if (!kept) return true;
      Keep(s, pair.Pairs, *kept, withAncestors, kKeyOfPair);
      return pair.Pairs.empty();
    });
  }
}


inline void ListAddList(EngineState& s) {
  const std::optional<Operand> operand = ReadOperand(s);
  if (!operand) return;
  RuleValue& value = s.SubjectValue();
  const int type = s.Context.SubjectValType;
  auto addKey = [](KeyList& keys, int key) {
    if (!HoldsKey(keys, key)) keys.push_back(key);
  };
  auto addPair = [](PairList& pairs, int key, float number) {
    if (!HasPair(pairs, key)) pairs.push_back({key, number});
  };
  if (!operand->Nested) {
    switch (type) {
      // The operand may be thousands of keys: membership is looked up at once.
      case ValKeys: {
        KeySet held(value.Keys, KeyOfKey);
        for (const auto& o : operand->Flat) {
          if (s.IsSelected(o.Key) && !held.Holds(o.Key)) value.Keys.push_back(o.Key), held.Add(o.Key);
        }
        break;
      }
      case ValNumberPerKey: {
        KeySet held(value.Pairs, KeyOfPair<KeyNumber>);
        for (const auto& o : operand->Flat) {
          if (s.IsSelected(o.Key) && !held.Holds(o.Key)) value.Pairs.push_back({o.Key, o.Number}), held.Add(o.Key);
        }
        break;
      }
      // Every selected key's sub-list takes the whole operand, which may
      // be thousands of keys: membership is looked up at once.
      case ValKeysPerKey:
        for (int k : s.SelectedKeys()) {
          auto* pair = PairOf(value.KeyLists, k);
          if (pair == nullptr) pair = &value.KeyLists.emplace_back(KeyKeyList{k, {}});
          KeySet held(pair->Keys, KeyOfKey);
          for (const auto& o : operand->Flat) {
            if (!held.Holds(o.Key)) pair->Keys.push_back(o.Key), held.Add(o.Key);
          }
        }
        break;
      case ValNumberPerPair:
        for (int k : s.SelectedKeys()) {
          auto* pair = PairOf(value.PairLists, k);
          if (pair == nullptr) pair = &value.PairLists.emplace_back(KeyPairList{k, {}});
          KeySet held(pair->Pairs, KeyOfPair<KeyNumber>);
          for (const auto& o : operand->Flat) {
            if (!held.Holds(o.Key)) pair->Pairs.push_back({o.Key, o.Number}), held.Add(o.Key);
          }
        }
        break;
      default: break;
    }
    return;
  }
  for (const auto& [p, q] : operand->Pairs) {
    if (!s.IsSelected(p)) continue;
    switch (type) {
      case ValKeys:
        for (const auto& inner : q) addKey(value.Keys, inner.Key);
        break;
      case ValNumberPerKey:
        for (const auto& inner : q) addPair(value.Pairs, inner.Key, 0.0f);
        break;
      case ValKeysPerKey:
        if (auto* pair = PairOf(value.KeyLists, p)) {
          for (const auto& inner : q) addKey(pair->Keys, inner.Key);
        }
        break;
      case ValNumberPerPair:
        if (auto* pair = PairOf(value.PairLists, p)) {
          for (const auto& inner : q) addPair(pair->Pairs, inner.Key, inner.Number);
        }
        break;
      default: break;
    }
  }
}

inline void ListRemoveList(EngineState& s) {
  const std::optional<Operand> operand = ReadOperand(s);
  if (!operand) return;
  RuleValue& value = s.SubjectValue();
  const int type = s.Context.SubjectValType;
  if (type == ValKeys || type == ValNumberPerKey) {
    auto remove = [&](int key) {
      type == ValKeys ? RemoveFirst(value.Keys, key) : RemovePairOf(value.Pairs, key);
    };
    if (!operand->Nested) {
      for (const auto& o : operand->Flat) {
        if (s.IsSelected(o.Key)) remove(o.Key);
      }
    } else {
      for (const auto& [p, q] : operand->Pairs) {
        if (!s.IsSelected(p)) continue;
        for (const auto& inner : q) remove(inner.Key);
      }
    }
    return;
  }
  // A nested operand without a pair for k leaves k's sub-list as it is.
  if (type == ValKeysPerKey) {
    std::erase_if(value.KeyLists, [&](KeyKeyList& pair) {
      if (!s.IsSelected(pair.Key)) return false;
      const auto removed = operand->KeysFor(pair.Key);
      if (!removed) return false;
      for (int key : *removed) RemoveFirst(pair.Keys, key);
      return pair.Keys.empty();
    });
  } else if (type == ValNumberPerPair) {
    std::erase_if(value.PairLists, [&](KeyPairList& pair) {
      if (!s.IsSelected(pair.Key)) return false;
      const auto removed = operand->KeysFor(pair.Key);
      if (!removed) return false;
      for (int key : *removed) RemovePairOf(pair.Pairs, key);
      return pair.Pairs.empty();
    });
  }
}

inline void ListKeepList(EngineState& s) { KeepList(s, false); }
inline void ListKeepListWithAncestors(EngineState& s) { KeepList(s, true); }


// ---- from the first same blood ----


inline int CrossNoOf(const EngineState& s, int key) {
  if (s.CrossTbl == nullptr || key < 0 || key >= s.CrossTbl->EntryCount ||
      key >= static_cast<int>(s.CrossTbl->Entries.size())) {
    return 0;
  }
  return s.CrossTbl->Entries[key].CrossNo;
}

// Reduces a list of keys or of (key, number) pairs. For each element i in
// turn the later elements are visited once, from the last back to the one
// after i; those that join i's group are removed, their numbers added.
template <typename List, typename KeyOf, typename Absorb>
inline void Reduce(EngineState& s, List& list, bool withParents, KeyOf keyOf, Absorb absorb) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    const int first = keyOf(list[i]);
    database::KeyList group = {CrossNoOf(s, first)};
    for (std::size_t j = list.size() - 1; j > i; --j) {
      const int key = keyOf(list[j]);
      bool joins = false;
      if (withParents) {
        joins = s.CrossF.KinCrossInList(*s.CrossTbl, key, group);
        if (joins) group.push_back(CrossNoOf(s, key));
      } else {
        joins = CrossNoOf(s, key) == group.front();
      }
      if (joins) {
        absorb(list[i], list[j]);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(j));
      }
    }
  }
}

inline void ReduceKeys(EngineState& s, KeyList& keys, bool withParents) {
  Reduce(s, keys, withParents, [](int key) { return key; }, [](int&, int&) {});
}

inline void ReducePairs(EngineState& s, PairList& pairs, bool withParents) {
  // Each addition is rounded to a 32-bit float before the next.
  Reduce(s, pairs, withParents, [](const KeyNumber& pair) { return pair.Key; },
         [](KeyNumber& first, const KeyNumber& joining) { first.Number = joining.Number + first.Number; });
}

inline void SumBySameBlood(EngineState& s, bool withParents) {
  if (s.CrossTbl == nullptr) return;
  RuleValue& value = s.SubjectValue();
  switch (s.Context.SubjectValType) {
    case ValKeys: ReduceKeys(s, value.Keys, withParents); break;
    case ValNumberPerKey: ReducePairs(s, value.Pairs, withParents); break;
    case ValKeysPerKey:
      // Every outer pair but the last; the outer pairs themselves stay.
      for (std::size_t i = 0; i + 1 < value.KeyLists.size(); ++i) {
        if (s.IsSelected(value.KeyLists[i].Key)) ReduceKeys(s, value.KeyLists[i].Keys, withParents);
      }
      break;
    case ValNumberPerPair:
      for (std::size_t i = 0; i + 1 < value.PairLists.size(); ++i) {
        if (s.IsSelected(value.PairLists[i].Key)) ReducePairs(s, value.PairLists[i].Pairs, withParents);
      }
      break;
    default: break;
  }
}


inline void ListSumBySameBlood(EngineState& s) { SumBySameBlood(s, false); }
inline void ListSumBySameBloodAndParent(EngineState& s) { SumBySameBlood(s, true); }


// ---- from the first value actions ----


// The list variable of the counting actions; null for a literal or a
// number variable, which make them do nothing.
inline const TRule* ListParam(const EngineState& s) {
  const Clause& clause = *s.Context.Current;
  if (s.Context.ParamIsLiteral || clause.ParamVar == nullptr || clause.ParamVar->ValType == ValNumber) {
    return nullptr;
  }
  return clause.ParamVar;
}

template <typename Op>
inline void ApplyArithmetic(EngineState& s, Op op) {
  const NumberParam param = ReadNumberParam(s);
  RuleValue& value = s.SubjectValue();
  switch (s.Context.SubjectValType) {
    case ValNumber:
      // A list variable counts as 0.0 on a number.
      value.Number = op(value.Number, param.Scalar ? param.Number : 0.0f);
      break;
    case ValNumberPerKey:
      for (auto& pair : value.Pairs) {
        if (!s.IsSelected(pair.Key)) continue;
        if (param.Scalar) {
          pair.Number = op(pair.Number, param.Number);
        } else if (param.Var->ValType == ValNumberPerKey) {
          if (const auto* other = PairOf(param.Var->Value.Pairs, pair.Key)) pair.Number = op(pair.Number, other->Number);
        }
      }
      break;
    case ValNumberPerPair:
      OldUpdateInnerNumbers(s, value.PairLists, param, [&](float& n, float p) { n = op(n, p); });
      break;
    default: break;
  }
}

// Every number of a list variable, in list order.
inline std::vector<float> NumbersOf(const TRule& list) {
  std::vector<float> numbers;
  if (list.ValType == ValNumberPerKey) {
    for (const auto& pair : list.Value.Pairs) numbers.push_back(pair.Number);
  } else if (list.ValType == ValNumberPerPair) {
    for (const auto& outer : list.Value.PairLists) {
      for (const auto& inner : outer.Pairs) numbers.push_back(inner.Number);
    }
  }
  return numbers;
}

// Every key a list variable names: its keys, its pairs' keys, or all
// inner keys of the nested kinds.
inline KeyList AllKeysOf(const TRule& list) {
  KeyList keys;
  switch (list.ValType) {
    case ValKeys: keys = list.Value.Keys; break;
    case ValNumberPerKey: keys = KeysOfPairs(list.Value.Pairs); break;
    case ValKeysPerKey:
      for (const auto& outer : list.Value.KeyLists) keys.insert(keys.end(), outer.Keys.begin(), outer.Keys.end());
      break;
    case ValNumberPerPair:
      for (const auto& outer : list.Value.PairLists) {
        for (const auto& inner : outer.Pairs) keys.push_back(inner.Key);
      }
      break;
    default: break;
  }
  return keys;
}

// Keys, pairs, or all inner keys or pairs of the nested kinds.
inline std::size_t CountOf(const TRule& list) { return AllKeysOf(list).size(); }

// Sums in double precision, stored as a 32-bit float.
inline double SumOf(const std::vector<float>& numbers) {
  double sum = 0.0;
  for (float number : numbers) sum += number;
  return sum;
}

inline float MeanOf(const std::vector<float>& numbers) {
  return numbers.empty() ? 0.0f : static_cast<float>(SumOf(numbers) / static_cast<double>(numbers.size()));
}

enum class Measure { Count, Sum, Average, BlockKinds };

inline void SetMeasure(EngineState& s, Measure measure) {
  const TRule* list = ListParam(s);
  if (list == nullptr || (measure == Measure::BlockKinds && s.CrossTbl == nullptr)) return;
  const bool numbered = list->ValType == ValNumberPerKey || list->ValType == ValNumberPerPair;
  if ((measure == Measure::Sum || measure == Measure::Average) && !numbered) return;
  auto whole = [&]() -> float {
    switch (measure) {
      case Measure::Count: return static_cast<float>(CountOf(*list));
      case Measure::Sum: return static_cast<float>(SumOf(NumbersOf(*list)));
      case Measure::Average: return MeanOf(NumbersOf(*list));
      case Measure::BlockKinds: return static_cast<float>(s.CrossF.CountBlockKinds(*s.CrossTbl, AllKeysOf(*list)));
    }
    return 0.0f;
  };
  RuleValue& value = s.SubjectValue();
  if (s.Context.SubjectValType == ValNumber) {
    value.Number = whole();
    return;
  }
  if (s.Context.SubjectValType != ValNumberPerKey) return;
  switch (list->ValType) {
    case ValKeys:
    case ValNumberPerKey: {
      // Every pair, selected or not.
      const float number = whole();
      for (auto& pair : value.Pairs) pair.Number = number;
      break;
    }
    case ValKeysPerKey:
      for (auto& pair : value.Pairs) {
        if (!s.IsSelected(pair.Key)) continue;
        const auto* inner = PairOf(list->Value.KeyLists, pair.Key);
        if (inner == nullptr) {
          pair.Number = 0.0f;
        } else if (measure == Measure::Count) {
          pair.Number = static_cast<float>(inner->Keys.size());
        } else {
          pair.Number = static_cast<float>(s.CrossF.CountBlockKinds(*s.CrossTbl, inner->Keys));
        }
      }
      break;
    case ValNumberPerPair:
      if (measure == Measure::Count || measure == Measure::BlockKinds) {
        for (auto& pair : value.Pairs) {
          if (!s.IsSelected(pair.Key)) continue;
          const auto* inner = PairOf(list->Value.PairLists, pair.Key);
          if (inner == nullptr) {
            pair.Number = 0.0f;
          } else if (measure == Measure::Count) {
            pair.Number = static_cast<float>(inner->Pairs.size());
          } else {
            pair.Number = static_cast<float>(s.CrossF.CountBlockKinds(*s.CrossTbl, KeysOfPairs(inner->Pairs)));
          }
        }
      } else {
        for (const auto& outer : list->Value.PairLists) {
          if (!s.IsSelected(outer.Key)) continue;
          auto* pair = PairOf(value.Pairs, outer.Key);
          if (pair == nullptr) continue;
          std::vector<float> numbers;
          for (const auto& inner : outer.Pairs) numbers.push_back(inner.Number);
          pair->Number = measure == Measure::Sum ? static_cast<float>(SumOf(numbers)) : MeanOf(numbers);
        }
      }
      break;
    default: break;
  }
}


inline void SetNumber(EngineState& s) {
  const NumberParam param = ReadNumberParam(s);
  RuleValue& value = s.SubjectValue();
  const TRule* var = param.Var;
  switch (s.Context.SubjectValType) {
    case ValNumber:
      if (param.Scalar) {
        value.Number = param.Number;
      } else if (var->ValType == ValNumberPerKey) {
        const KeyNumber* first = nullptr;
        for (const auto& pair : var->Value.Pairs) {
          if (s.IsSelected(pair.Key)) {
            first = &pair;
            break;
          }
        }
        value.Number = first != nullptr ? first->Number : 0.0f;
      } else if (var->ValType == ValNumberPerPair) {
        const KeyPairList* first = nullptr;
        for (const auto& outer : var->Value.PairLists) {
          if (s.IsSelected(outer.Key)) {
            first = &outer;
            break;
          }
        }
        // An outer pair with an empty pair list has no number to give.
        value.Number = first != nullptr && !first->Pairs.empty() ? first->Pairs.front().Number : 0.0f;
      } else {
        value.Number = 0.0f;
      }
      break;
    case ValNumberPerKey:
      for (auto& pair : value.Pairs) {
        if (!s.IsSelected(pair.Key)) continue;
        if (param.Scalar) {
          pair.Number = param.Number;
        } else if (var->ValType == ValNumberPerKey) {
          if (const auto* other = PairOf(var->Value.Pairs, pair.Key)) pair.Number = other->Number;
        } else if (var->ValType == ValNumberPerPair) {
          const auto* other = PairOf(var->Value.PairLists, pair.Key);
          if (other != nullptr && !other->Pairs.empty()) pair.Number = other->Pairs.front().Number;
        }
      }
      break;
    case ValNumberPerPair:
      OldUpdateInnerNumbers(s, value.PairLists, param, [](float& n, float p) { n = p; });
      break;
    default: break;
  }
}

inline void SetItem(EngineState& s) {
  if (s.CrossTbl == nullptr) return;
  const int item = s.Context.Current->ParamIndex;
  const bool dataItem = item >= 10000;
  const database::TCrossTbl& tbl = *s.CrossTbl;
  auto horseOf = [&](int key) {
    return key >= 0 && key < tbl.EntryCount && key < static_cast<int>(tbl.Entries.size()) ? tbl.Entries[key].HorseId
                                                                                           : 0;
  };
  RuleValue& value = s.SubjectValue();
  switch (s.Context.SubjectValType) {
    case ValNumber:
      value.Number = static_cast<float>(
          dataItem ? s.Data.DataItemValue(item - 10000, platform::LeadingInt(s.CurrentHorseId))
                   : s.CrossF.AttributeValue(tbl, item, 0, nullptr, -1));
      break;
    case ValNumberPerKey: {
      const KeyList listed = KeysOfPairs(value.Pairs);
      for (auto& pair : value.Pairs) {
        if (!s.IsSelected(pair.Key)) continue;
        pair.Number = static_cast<float>(dataItem ? s.Data.DataItemValue(item - 10000, horseOf(pair.Key))
                                                  : s.CrossF.AttributeValue(tbl, item, pair.Key, &listed, -1));
      }
      break;
    }
    case ValNumberPerPair:
      for (auto& outer : value.PairLists) {
        if (!s.IsSelected(outer.Key)) continue;
        if (dataItem) {
          const float number = static_cast<float>(s.Data.DataItemValue(item - 10000, horseOf(outer.Key)));
          for (auto& inner : outer.Pairs) inner.Number = number;
        } else {
          const KeyList listed = KeysOfPairs(outer.Pairs);
          for (auto& inner : outer.Pairs) {
            inner.Number = static_cast<float>(s.CrossF.AttributeValue(tbl, item, inner.Key, &listed, outer.Key));
          }
        }
      }
      break;
    default: break;
  }
}

inline void SetCount(EngineState& s) { SetMeasure(s, Measure::Count); }
inline void SetSum(EngineState& s) { SetMeasure(s, Measure::Sum); }
inline void SetAverage(EngineState& s) { SetMeasure(s, Measure::Average); }
inline void SetBlockKinds(EngineState& s) { SetMeasure(s, Measure::BlockKinds); }

inline void AddNumber(EngineState& s) { ApplyArithmetic(s, [](float n, float p) { return n + p; }); }
inline void SubtractNumber(EngineState& s) { ApplyArithmetic(s, [](float n, float p) { return n - p; }); }
inline void MultiplyNumber(EngineState& s) { ApplyArithmetic(s, [](float n, float p) { return n * p; }); }
inline void SetDifference(EngineState& s) { ApplyArithmetic(s, [](float n, float p) { return std::fabs(n - p); }); }


// ---- from the first rounding junction skip ----


enum class Rounding { HalfUp = 1, Down = 2, Up = 3 };

// Digits beyond these change nothing a float can hold but would overflow
// the scale.
constexpr double kDigitLimit = 60.0;

// v rounded at digits places (negative: tens, hundreds...). The digits
// are truncated toward zero in double (no number counts as 0) and kept
// within the limit; the product is a double before 0.5 is added or floor
// or ceil taken, and the quotient becomes a float once.
inline float RoundNumber(float v, float digitsParam, Rounding mode) {
  double digits = std::isnan(digitsParam) ? 0.0 : std::trunc(static_cast<double>(digitsParam));
  digits = std::clamp(digits, -kDigitLimit, kDigitLimit);
  const double scale = std::pow(10.0, digits);
  const double scaled = static_cast<double>(v) * scale;
  double result = 0.0;
  switch (mode) {
    case Rounding::HalfUp: result = std::floor(scaled + 0.5) / scale; break;
    case Rounding::Down: result = std::floor(scaled) / scale; break;
    case Rounding::Up: result = std::ceil(scaled) / scale; break;
  }
  return static_cast<float>(result);
}

inline void RoundValues(EngineState& s, Rounding mode) {
  const NumberParam param = ReadNumberParam(s);
  RuleValue& value = s.SubjectValue();
  switch (s.Context.SubjectValType) {
    case ValNumber:
      // A list variable rounds a number to an integer.
      value.Number = RoundNumber(value.Number, param.Scalar ? param.Number : 0.0f, mode);
      break;
    case ValNumberPerKey:
      for (auto& pair : value.Pairs) {
        if (!s.IsSelected(pair.Key)) continue;
        if (param.Scalar) {
          pair.Number = RoundNumber(pair.Number, param.Number, mode);
        } else if (param.Var->ValType == ValNumberPerKey) {
          if (const auto* other = PairOf(param.Var->Value.Pairs, pair.Key)) {
            pair.Number = RoundNumber(pair.Number, other->Number, mode);
          }
        }
      }
      break;
    case ValNumberPerPair:
      OldUpdateInnerNumbers(s, value.PairLists, param, [&](float& n, float digits) { n = RoundNumber(n, digits, mode); });
      break;
    default: break;
  }
}


inline void RoundHalfUp(EngineState& s) { RoundValues(s, Rounding::HalfUp); }
inline void RoundDown(EngineState& s) { RoundValues(s, Rounding::Down); }
inline void RoundUp(EngineState& s) { RoundValues(s, Rounding::Up); }

inline void SetJoinedGeneration(EngineState& s) {
  const int type = s.Context.SubjectValType;
  if ((type != ValNumberPerKey && type != ValNumberPerPair) || s.CrossTbl == nullptr) return;
  const std::optional<ListOperand> operand = s.ResolveListOperand();
  if (!operand) return;
  // The operand's keys: its elements, its pairs' keys, or every inner key.
  KeyList listed;
  const RuleValue& op = operand->Value();
  switch (operand->ValType) {
    case ValKeys: listed = op.Keys; break;
    case ValNumberPerKey: listed = KeysOfPairs(op.Pairs); break;
    case ValKeysPerKey:
      for (const auto& pair : op.KeyLists) listed.insert(listed.end(), pair.Keys.begin(), pair.Keys.end());
      break;
    case ValNumberPerPair:
      for (const auto& pair : op.PairLists) {
        for (const auto& inner : pair.Pairs) listed.push_back(inner.Key);
      }
      break;
    default: return;
  }
  auto junction = [&](int key) {
    return static_cast<float>(database::reference::FindJunctionGeneration(*s.CrossTbl, key, &listed));
  };
  RuleValue& value = s.SubjectValue();
  if (type == ValNumberPerKey) {
    for (auto& pair : value.Pairs) {
      if (s.IsSelected(pair.Key)) pair.Number = junction(pair.Key);
    }
  } else {
    for (auto& outer : value.PairLists) {
      if (!s.IsSelected(outer.Key)) continue;
      for (auto& inner : outer.Pairs) inner.Number = junction(inner.Key);
    }
  }
}

// The flag ends this rule's clauses; the loop over the children of the
// rule above sees it after the running child and skips the rest.
inline void SkipSameLevel(EngineState& s) { s.SkipRequested = true; }


}  // namespace engine::reference
