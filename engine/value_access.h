// The look-ups the actions share, so that no action searches a list for
// each of many keys: a value per key (membership, counts), where each key's
// first element lies in a list (the pair of a key is its first pair), and
// removing the first occurrences of many keys in one walk.
#pragma once

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/rule_value.h"

namespace engine {

// A value per key. Keys are entry indexes, below a few thousand, so a
// flat table answers at once; any other number goes to a hash map. Reset
// restores only the keys that were set, so one table serves many lists.
template <typename T>
class KeyTable {
 public:
  static constexpr int FlatLimit = 8192;

  explicit KeyTable(T none = T{}) : none_(none) {}

  T Get(int key) const {
    if (key >= 0 && key < FlatLimit) {
      return static_cast<std::size_t>(key) < flat_.size() ? flat_[static_cast<std::size_t>(key)] : none_;
    }
    auto found = others_.find(key);
    return found == others_.end() ? none_ : found->second;
  }
  T& At(int key) {
    if (key >= 0 && key < FlatLimit) {
      // The table grows to the largest key met, so that lists of a few
      // main keys cost little to look up.
      if (static_cast<std::size_t>(key) >= flat_.size()) {
        flat_.resize(std::min<std::size_t>(FlatLimit, std::max<std::size_t>(2 * flat_.size(), key + 64)), none_);
      }
      T& value = flat_[static_cast<std::size_t>(key)];
      if (value == none_) set_.push_back(key);
      return value;
    }
    return others_.try_emplace(key, none_).first->second;
  }
  void Reset() {
    for (int key : set_) flat_[static_cast<std::size_t>(key)] = none_;
    set_.clear();
    others_.clear();
  }

 private:
  T none_;
  std::vector<T> flat_;
  std::vector<int> set_;
  std::unordered_map<int, T> others_;
};

// Membership of keys while a list grows.
class KeySet {
 public:
  KeySet() = default;
  template <typename List, typename KeyOf>
  KeySet(const List& list, KeyOf keyOf) {
    for (const auto& element : list) Add(keyOf(element));
  }
  bool Holds(int key) const { return held_.Get(key) != 0; }
  void Add(int key) {
    char& held = held_.At(key);
    held = 1;
  }
  void Reset() { held_.Reset(); }
  // Holds the keys of list instead of what it held.
  template <typename List, typename KeyOf>
  void Assign(const List& list, KeyOf keyOf) {
    Reset();
    for (const auto& element : list) Add(keyOf(element));
  }

 private:
  KeyTable<char> held_;
};

// How often each key occurs in a list. Removing "the first occurrence of
// k" once for each k of a list R takes, for every key, as many of its
// first occurrences as R holds it: a count per key and one walk do that.
class KeyCounts {
 public:
  template <typename List, typename KeyOf>
  void AddAll(const List& list, KeyOf keyOf) {
    for (const auto& element : list) ++counts_.At(keyOf(element));
  }
  void Add(int key) { ++counts_.At(key); }
  int Count(int key) const { return counts_.Get(key); }
  // Takes one from key's count; false when it is spent.
  bool Take(int key) {
    if (counts_.Get(key) == 0) return false;
    --counts_.At(key);
    return true;
  }
  void Reset() { counts_.Reset(); }

 private:
  KeyTable<int> counts_;
};

// Removes from list the first occurrences that counts name, keeping the
// order of the rest; counts are spent by what was removed.
template <typename List, typename KeyOf>
void RemoveCounted(List& list, KeyCounts& counts, KeyOf keyOf) {
  std::erase_if(list, [&](const auto& element) { return counts.Take(keyOf(element)); });
}

// The same, leaving counts as they were, for one list of keys removed from
// many lists in turn.
template <typename List, typename KeyOf>
void RemoveCountedOnce(List& list, const KeyCounts& counts, KeyOf keyOf) {
  KeyTable<int> taken;
  std::erase_if(list, [&](const auto& element) {
    const int key = keyOf(element);
    if (taken.Get(key) >= counts.Count(key)) return false;
    ++taken.At(key);
    return true;
  });
}

// Where each key's elements lie in a list, in order, so that the pair of a
// key (its first element) is found at once while the list grows at its end
// and loses its keys' first elements.
class KeyPositions {
 public:
  KeyPositions() = default;
  template <typename List, typename KeyOf>
  KeyPositions(const List& list, KeyOf keyOf) {
    for (const auto& element : list) Append(keyOf(element));
  }
  // The position of key's first element still held; -1 when none.
  int First(int key) const { return first_.Get(key); }
  // An element for key appended at the list's end.
  void Append(int key) {
    const int position = static_cast<int>(next_.size());
    next_.push_back(-1);
    int& last = last_.At(key);
    if (last == -1) {
      first_.At(key) = position;
    } else {
      next_[static_cast<std::size_t>(last)] = position;
    }
    last = position;
  }
  void Reset() {
    first_.Reset();
    last_.Reset();
    next_.clear();
  }
  // Indexes list instead of what it indexed.
  template <typename List, typename KeyOf>
  void Assign(const List& list, KeyOf keyOf) {
    Reset();
    for (const auto& element : list) Append(keyOf(element));
  }
  // Forgets key's first element and returns its position; -1 when none.
  int TakeFirst(int key) {
    const int position = first_.Get(key);
    if (position == -1) return -1;
    const int next = next_[static_cast<std::size_t>(position)];
    first_.At(key) = next;
    if (next == -1) last_.At(key) = -1;
    return position;
  }

 private:
  KeyTable<int> first_{-1};
  KeyTable<int> last_{-1};
  std::vector<int> next_;
};

inline int KeyOfKey(int key) { return key; }
template <typename Pair>
int KeyOfPair(const Pair& pair) {
  return pair.Key;
}

// The pair of key in a nested list, appended with an empty sub-list when
// there is none; positions are where the list's pairs lie, kept up to date.
template <typename Pairs>
auto& PairFor(Pairs& pairs, KeyPositions& positions, int key) {
  int at = positions.First(key);
  if (at == -1) {
    at = static_cast<int>(pairs.size());
    pairs.push_back({key, {}});
    positions.Append(key);
  }
  return pairs[static_cast<std::size_t>(at)];
}

inline KeyList KeysOfPairs(const PairList& pairs) {
  KeyList keys;
  keys.reserve(pairs.size());
  for (const auto& pair : pairs) keys.push_back(pair.Key);
  return keys;
}

}  // namespace engine
