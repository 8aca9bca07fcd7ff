// Actions that combine a subject list with a list operand (another list
// variable, or the entries of a horse): union, difference, intersection,
// and intersection that also drops the ancestors of what it drops.
#include <optional>

#include "engine/engine_state.h"
#include "engine/handlers.h"
#include "engine/value_access.h"

namespace engine {
namespace {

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

std::optional<Operand> ReadOperand(EngineState& s) {
  std::optional<ListOperand> resolved = s.ResolveListOperand();
  if (!resolved) return std::nullopt;
  Operand operand;
  const RuleValue& value = resolved->Value;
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

bool IsEntry(const EngineState& s, int key) {
  return s.CrossTbl != nullptr && key >= 0 && key < s.CrossTbl->EntryCount &&
         key < static_cast<int>(s.CrossTbl->Entries.size());
}

// Whether key e sits at d's pedigree position or at one of d's ancestors'.
bool AtOrAbove(const EngineState& s, int e, int d) {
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
void Keep(EngineState& s, List& list, const KeyList& kept, bool withAncestors, KeyOf keyOf) {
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

void KeepList(EngineState& s, bool withAncestors) {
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

}  // namespace

void ListAddList(EngineState& s) {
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

void ListRemoveList(EngineState& s) {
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

void ListKeepList(EngineState& s) { KeepList(s, false); }
void ListKeepListWithAncestors(EngineState& s) { KeepList(s, true); }

}  // namespace engine
