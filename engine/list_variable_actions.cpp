// Actions that combine a subject list with a list operand (another list
// variable, or the entries of a horse): union, difference, intersection,
// and intersection that also drops the ancestors of what it drops.
#include <optional>
#include <set>
#include <utility>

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

// The pedigree positions of the keys dropped from one list. A key e lies
// at or above a dropped key d when e is d, or when e's position shifted
// down to d's generation is d's position: so an element is looked up at
// its own position and the (at most 16) positions below it.
class DroppedPositions {
 public:
  DroppedPositions() : grid_(4096, 0) {}

  void Add(const EngineState& s, int d) {
    keys_.Add(d);
    ++count_;
    if (!IsEntry(s, d)) return;
    const auto& entry = s.CrossTbl->Entries[static_cast<std::size_t>(d)];
    if (entry.Generation < 0) return;
    if (OnGrid(entry.Generation, entry.Position)) {
      const int at = Slot(entry.Generation, entry.Position);
      if (!grid_[at]) grid_[at] = 1, set_.push_back(at);
    } else {
      others_.emplace(entry.Generation, entry.Position);
    }
  }
  bool Empty() const { return count_ == 0; }
  bool AtOrAbove(const EngineState& s, int e) const {
    if (keys_.Holds(e)) return true;
    if (!IsEntry(s, e)) return false;
    const auto& entry = s.CrossTbl->Entries[static_cast<std::size_t>(e)];
    for (int shift = 0; shift <= std::min(15, entry.Generation); ++shift) {
      const int g = entry.Generation - shift;
      const int p = entry.Position >> shift;  // rounds toward minus infinity
      if (OnGrid(g, p) ? grid_[Slot(g, p)] != 0 : (!others_.empty() && others_.contains({g, p}))) return true;
    }
    return false;
  }
  void Reset() {
    keys_.Reset();
    for (int at : set_) grid_[at] = 0;
    set_.clear();
    others_.clear();
    count_ = 0;
  }

 private:
  static bool OnGrid(int g, int p) { return g >= 0 && g <= 11 && p >= 0 && p < database::PowersOfTwo[g]; }
  static int Slot(int g, int p) { return database::PowersOfTwo[g] + p; }

  KeySet keys_;
  std::vector<char> grid_;  // (g, p) at 2^g + p
  std::vector<int> set_;
  std::set<std::pair<int, int>> others_;
  int count_ = 0;
};

// Narrows a list of keys (or of pairs, by their keys) to the kept set;
// with ancestors, each dropped key also takes every key at or above it.
template <typename List, typename KeyOf>
void Keep(EngineState& s, List& list, const KeySet& keep, DroppedPositions* dropped, KeyOf keyOf) {
  if (dropped == nullptr) {
    std::erase_if(list, [&](const auto& element) { return !keep.Holds(keyOf(element)); });
    return;
  }
  // The dropped keys are gathered before anything is removed; the order
  // in which they then remove what lies above them does not matter.
  dropped->Reset();
  for (const auto& element : list) {
    if (!keep.Holds(keyOf(element))) dropped->Add(s, keyOf(element));
  }
  if (dropped->Empty()) return;
  std::erase_if(list, [&](const auto& element) { return dropped->AtOrAbove(s, keyOf(element)); });
}

const auto kKeyOfKey = [](int key) { return key; };
const auto kKeyOfPair = [](const KeyNumber& pair) { return pair.Key; };

void KeepList(EngineState& s, bool withAncestors) {
  const std::optional<Operand> operand = ReadOperand(s);
  if (!operand) return;
  RuleValue& value = s.SubjectValue();
  const int type = s.Context.SubjectValType;
  DroppedPositions droppedPositions;
  DroppedPositions* dropped = withAncestors ? &droppedPositions : nullptr;
  if (type == ValKeys || type == ValNumberPerKey) {
    const KeySet kept(operand->Nested ? operand->FlattenedKeys() : operand->FlatKeys(), KeyOfKey);
    if (type == ValKeys) {
      Keep(s, value.Keys, kept, dropped, kKeyOfKey);
    } else {
      Keep(s, value.Pairs, kept, dropped, kKeyOfPair);
    }
    return;
  }
  // A flat operand keeps its keys in every selected sub-list; a nested one
  // keeps the keys of its own pair for the sub-list's key and drops the
  // sub-list when it has none.
  const SelectedSet selected(s);
  const KeySet flatKept(operand->Nested ? KeyList{} : operand->FlatKeys(), KeyOfKey);
  const KeyPositions operandPairs(operand->Pairs, KeyOfPair<KeyPairList>);
  KeySet pairKept;
  auto keptFor = [&](int k) -> const KeySet* {
    if (!operand->Nested) return &flatKept;
    const int at = operandPairs.First(k);
    if (at == -1) return nullptr;
    pairKept.Assign(operand->Pairs[static_cast<std::size_t>(at)].Pairs, KeyOfPair<KeyNumber>);
    return &pairKept;
  };
  auto keepIn = [&](auto& outers, auto innerOf, auto keyOf) {
    std::erase_if(outers, [&](auto& pair) {
      if (!selected(pair.Key)) return false;
      const KeySet* kept = keptFor(pair.Key);
      if (kept == nullptr) return true;
      auto& inner = innerOf(pair);
      Keep(s, inner, *kept, dropped, keyOf);
      return inner.empty();
    });
  };
  if (type == ValKeysPerKey) {
    keepIn(value.KeyLists, [](KeyKeyList& pair) -> KeyList& { return pair.Keys; }, kKeyOfKey);
  } else if (type == ValNumberPerPair) {
    keepIn(value.PairLists, [](KeyPairList& pair) -> PairList& { return pair.Pairs; }, kKeyOfPair);
  }
}

}  // namespace

void ListAddList(EngineState& s) {
  const std::optional<Operand> operand = ReadOperand(s);
  if (!operand) return;
  RuleValue& value = s.SubjectValue();
  const int type = s.Context.SubjectValType;
  const SelectedSet selected(s);
  // Membership in the list being extended, kept beside it as it grows: the
  // operand may be thousands of keys.
  KeySet held;
  auto add = [&](auto& list, int key, auto make) {
    if (!held.Holds(key)) list.push_back(make(key)), held.Add(key);
  };
  auto makeKey = [](int key) { return key; };
  if (!operand->Nested) {
    switch (type) {
      case ValKeys:
        held.Assign(value.Keys, KeyOfKey);
        for (const auto& o : operand->Flat) {
          if (selected(o.Key)) add(value.Keys, o.Key, makeKey);
        }
        break;
      case ValNumberPerKey:
        held.Assign(value.Pairs, KeyOfPair<KeyNumber>);
        for (const auto& o : operand->Flat) {
          if (selected(o.Key)) add(value.Pairs, o.Key, [&](int key) { return KeyNumber{key, o.Number}; });
        }
        break;
      // Every selected key's sub-list takes the whole operand.
      case ValKeysPerKey: {
        KeyPositions pairs(value.KeyLists, KeyOfPair<KeyKeyList>);
        for (int k : s.SelectedKeys()) {
          KeyList& keys = PairFor(value.KeyLists, pairs, k).Keys;
          held.Assign(keys, KeyOfKey);
          for (const auto& o : operand->Flat) add(keys, o.Key, makeKey);
        }
        break;
      }
      case ValNumberPerPair: {
        KeyPositions pairs(value.PairLists, KeyOfPair<KeyPairList>);
        for (int k : s.SelectedKeys()) {
          PairList& inner = PairFor(value.PairLists, pairs, k).Pairs;
          held.Assign(inner, KeyOfPair<KeyNumber>);
          for (const auto& o : operand->Flat) add(inner, o.Key, [&](int key) { return KeyNumber{key, o.Number}; });
        }
        break;
      }
      default: break;
    }
    return;
  }
  switch (type) {
    case ValKeys: held.Assign(value.Keys, KeyOfKey); break;
    case ValNumberPerKey: held.Assign(value.Pairs, KeyOfPair<KeyNumber>); break;
    default: break;
  }
  const KeyPositions keyLists(value.KeyLists, KeyOfPair<KeyKeyList>);
  const KeyPositions pairLists(value.PairLists, KeyOfPair<KeyPairList>);
  for (const auto& [p, q] : operand->Pairs) {
    if (!selected(p)) continue;
    switch (type) {
      case ValKeys:
        for (const auto& inner : q) add(value.Keys, inner.Key, makeKey);
        break;
      case ValNumberPerKey:
        for (const auto& inner : q) add(value.Pairs, inner.Key, [](int key) { return KeyNumber{key, 0.0f}; });
        break;
      case ValKeysPerKey:
        if (const int at = keyLists.First(p); at != -1) {
          KeyList& keys = value.KeyLists[static_cast<std::size_t>(at)].Keys;
          held.Assign(keys, KeyOfKey);
          for (const auto& inner : q) add(keys, inner.Key, makeKey);
        }
        break;
      case ValNumberPerPair:
        if (const int at = pairLists.First(p); at != -1) {
          PairList& pairs = value.PairLists[static_cast<std::size_t>(at)].Pairs;
          held.Assign(pairs, KeyOfPair<KeyNumber>);
          for (const auto& inner : q) add(pairs, inner.Key, [&](int key) { return KeyNumber{key, inner.Number}; });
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
  const SelectedSet selected(s);
  // "The first occurrence of each key" removed for a list of keys: for
  // every key, as many of its first occurrences as the list names it.
  KeyCounts removed;
  if (type == ValKeys || type == ValNumberPerKey) {
    if (!operand->Nested) {
      for (const auto& o : operand->Flat) {
        if (selected(o.Key)) removed.Add(o.Key);
      }
    } else {
      for (const auto& [p, q] : operand->Pairs) {
        if (selected(p)) removed.AddAll(q, KeyOfPair<KeyNumber>);
      }
    }
    if (type == ValKeys) {
      RemoveCounted(value.Keys, removed, KeyOfKey);
    } else {
      RemoveCounted(value.Pairs, removed, KeyOfPair<KeyNumber>);
    }
    return;
  }
  // Every selected sub-list loses the operand's keys (a flat operand's, or
  // those of the operand's own pair for its key; a sub-list the nested
  // operand has no pair for stays, even when empty) and goes when empty.
  const KeyPositions operandPairs(operand->Pairs, KeyOfPair<KeyPairList>);
  auto removeIn = [&](auto& outers, auto innerOf, auto keyOf) {
    std::erase_if(outers, [&](auto& pair) {
      if (!selected(pair.Key)) return false;
      removed.Reset();
      if (!operand->Nested) {
        removed.AddAll(operand->Flat, KeyOfPair<KeyNumber>);
      } else if (const int at = operandPairs.First(pair.Key); at != -1) {
        removed.AddAll(operand->Pairs[static_cast<std::size_t>(at)].Pairs, KeyOfPair<KeyNumber>);
      } else {
        return false;
      }
      auto& inner = innerOf(pair);
      RemoveCounted(inner, removed, keyOf);
      return inner.empty();
    });
  };
  if (type == ValKeysPerKey) {
    removeIn(value.KeyLists, [](KeyKeyList& pair) -> KeyList& { return pair.Keys; }, KeyOfKey);
  } else if (type == ValNumberPerPair) {
    removeIn(value.PairLists, [](KeyPairList& pair) -> PairList& { return pair.Pairs; }, KeyOfPair<KeyNumber>);
  }
}

void ListKeepList(EngineState& s) { KeepList(s, false); }
void ListKeepListWithAncestors(EngineState& s) { KeepList(s, true); }

}  // namespace engine
