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

// The operand, read where it lies, in two shapes: flat keys with their
// numbers (0.0 for a key list), or nested pairs (p, Q) with Q's keys and
// numbers (0.0 for a key list).
class Operand {
 public:
  explicit Operand(const ListOperand& operand) : type_(operand.ValType), value_(operand.Value()) {}

  bool Nested() const { return type_ == ValKeysPerKey || type_ == ValNumberPerPair; }
  // Calls f(key, number) for each flat key.
  template <typename F>
  void EachFlat(F f) const {
    if (type_ == ValKeys) {
      for (int key : value_.Keys) f(key, 0.0f);
    } else {
      for (const auto& pair : value_.Pairs) f(pair.Key, pair.Number);
    }
  }
  std::size_t PairCount() const { return type_ == ValKeysPerKey ? value_.KeyLists.size() : value_.PairLists.size(); }
  int PairKey(std::size_t i) const { return type_ == ValKeysPerKey ? value_.KeyLists[i].Key : value_.PairLists[i].Key; }
  // Calls f(key, number) for each key of pair i's Q.
  template <typename F>
  void EachInner(std::size_t i, F f) const {
    if (type_ == ValKeysPerKey) {
      for (int key : value_.KeyLists[i].Keys) f(key, 0.0f);
    } else {
      for (const auto& pair : value_.PairLists[i].Pairs) f(pair.Key, pair.Number);
    }
  }
  // Where each key's first operand pair lies.
  KeyPositions PairPositions() const {
    KeyPositions positions;
    for (std::size_t i = 0; i < PairCount(); ++i) positions.Append(PairKey(i));
    return positions;
  }
  // The flat keys, or every key of every Q.
  KeyList AllKeys() const { return AllKeysOf(value_, type_); }

 private:
  int type_;
  const RuleValue& value_;
};

// The clause's list operand; none when a number names no horse (or the
// parameter is no list).
std::optional<ListOperand> ResolveOperand(EngineState& s) {
  std::optional<ListOperand> resolved = s.ResolveListOperand();
  if (!resolved || resolved->ValType < ValKeys || resolved->ValType > ValNumberPerPair) return std::nullopt;
  return resolved;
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
  const std::optional<ListOperand> resolved = ResolveOperand(s);
  if (!resolved) return;
  const Operand operand(*resolved);
  RuleValue& value = s.SubjectValue();
  const int type = s.Context.SubjectValType;
  DroppedPositions droppedPositions;
  DroppedPositions* dropped = withAncestors ? &droppedPositions : nullptr;
  if (type == ValKeys || type == ValNumberPerKey) {
    const KeySet kept(operand.AllKeys(), KeyOfKey);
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
  const KeySet flatKept(operand.Nested() ? KeyList{} : operand.AllKeys(), KeyOfKey);
  const KeyPositions operandPairs = operand.PairPositions();
  KeySet pairKept;
  auto keptFor = [&](int k) -> const KeySet* {
    if (!operand.Nested()) return &flatKept;
    const int at = operandPairs.First(k);
    if (at == -1) return nullptr;
    pairKept.Reset();
    operand.EachInner(static_cast<std::size_t>(at), [&](int key, float) { pairKept.Add(key); });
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
  const std::optional<ListOperand> resolved = ResolveOperand(s);
  if (!resolved) return;
  const Operand operand(*resolved);
  RuleValue& value = s.SubjectValue();
  const int type = s.Context.SubjectValType;
  const SelectedSet selected(s);
  // Membership in the list being extended, kept beside it as it grows: the
  // operand may be thousands of keys.
  KeySet held;
  auto addKey = [&](KeyList& keys, int key) {
    if (!held.Holds(key)) keys.push_back(key), held.Add(key);
  };
  auto addPair = [&](PairList& pairs, int key, float number) {
    if (!held.Holds(key)) pairs.push_back({key, number}), held.Add(key);
  };
  if (!operand.Nested()) {
    switch (type) {
      case ValKeys:
        held.Assign(value.Keys, KeyOfKey);
        operand.EachFlat([&](int key, float) {
          if (selected(key)) addKey(value.Keys, key);
        });
        break;
      case ValNumberPerKey:
        held.Assign(value.Pairs, KeyOfPair<KeyNumber>);
        operand.EachFlat([&](int key, float number) {
          if (selected(key)) addPair(value.Pairs, key, number);
        });
        break;
      // Every selected key's sub-list takes the whole operand: the operand
      // less its repeated keys is what an empty sub-list becomes, and what
      // any other sub-list takes in.
      case ValKeysPerKey: {
        KeyList distinct;
        operand.EachFlat([&](int key, float) { addKey(distinct, key); });
        KeyPositions pairs(value.KeyLists, KeyOfPair<KeyKeyList>);
        for (int k : s.SelectedKeys()) {
          KeyList& keys = PairFor(value.KeyLists, pairs, k).Keys;
          if (keys.empty()) {
            keys = distinct;
            continue;
          }
          held.Assign(keys, KeyOfKey);
          for (int key : distinct) addKey(keys, key);
        }
        break;
      }
      case ValNumberPerPair: {
        PairList distinct;
        operand.EachFlat([&](int key, float number) { addPair(distinct, key, number); });
        KeyPositions pairs(value.PairLists, KeyOfPair<KeyPairList>);
        for (int k : s.SelectedKeys()) {
          PairList& inner = PairFor(value.PairLists, pairs, k).Pairs;
          if (inner.empty()) {
            inner = distinct;
            continue;
          }
          held.Assign(inner, KeyOfPair<KeyNumber>);
          for (const auto& pair : distinct) addPair(inner, pair.Key, pair.Number);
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
  for (std::size_t i = 0; i < operand.PairCount(); ++i) {
    const int p = operand.PairKey(i);
    if (!selected(p)) continue;
    switch (type) {
      case ValKeys: operand.EachInner(i, [&](int key, float) { addKey(value.Keys, key); }); break;
      case ValNumberPerKey: operand.EachInner(i, [&](int key, float) { addPair(value.Pairs, key, 0.0f); }); break;
      case ValKeysPerKey:
        if (const int at = keyLists.First(p); at != -1) {
          KeyList& keys = value.KeyLists[static_cast<std::size_t>(at)].Keys;
          held.Assign(keys, KeyOfKey);
          operand.EachInner(i, [&](int key, float) { addKey(keys, key); });
        }
        break;
      case ValNumberPerPair:
        if (const int at = pairLists.First(p); at != -1) {
          PairList& pairs = value.PairLists[static_cast<std::size_t>(at)].Pairs;
          held.Assign(pairs, KeyOfPair<KeyNumber>);
          operand.EachInner(i, [&](int key, float number) { addPair(pairs, key, number); });
        }
        break;
      default: break;
    }
  }
}

void ListRemoveList(EngineState& s) {
  const std::optional<ListOperand> resolved = ResolveOperand(s);
  if (!resolved) return;
  const Operand operand(*resolved);
  RuleValue& value = s.SubjectValue();
  const int type = s.Context.SubjectValType;
  const SelectedSet selected(s);
  // "The first occurrence of each key" removed for a list of keys: for
  // every key, as many of its first occurrences as the list names it.
  KeyCounts removed;
  auto count = [&](int key, float) { removed.Add(key); };
  if (type == ValKeys || type == ValNumberPerKey) {
    if (!operand.Nested()) {
      operand.EachFlat([&](int key, float) {
        if (selected(key)) removed.Add(key);
      });
    } else {
      for (std::size_t i = 0; i < operand.PairCount(); ++i) {
        if (selected(operand.PairKey(i))) operand.EachInner(i, count);
      }
    }
    if (type == ValKeys) {
      RemoveCounted(value.Keys, removed, KeyOfKey);
    } else {
      RemoveCounted(value.Pairs, removed, KeyOfPair<KeyNumber>);
    }
    return;
  }
  // Every selected sub-list loses the operand's keys (a flat operand's,
  // counted once, or those of the operand's own pair for its key; a
  // sub-list the nested operand has no pair for stays, even when empty)
  // and goes when empty.
  const KeyPositions operandPairs = operand.PairPositions();
  if (!operand.Nested()) operand.EachFlat(count);
  auto removeIn = [&](auto& outers, auto innerOf, auto keyOf) {
    std::erase_if(outers, [&](auto& pair) {
      if (!selected(pair.Key)) return false;
      auto& inner = innerOf(pair);
      if (!operand.Nested()) {
        RemoveCountedOnce(inner, removed, keyOf);
        return inner.empty();
      }
      const int at = operandPairs.First(pair.Key);
      if (at == -1) return false;
      removed.Reset();
      operand.EachInner(static_cast<std::size_t>(at), count);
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
