// Small look-ups the actions share: the pair of a key (the first pair
// whose key it is) and membership of a key in a list.
#pragma once

#include <algorithm>

#include "engine/rule_value.h"

namespace engine {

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

// Membership of keys while a list grows. Keys are entry indexes, below a
// few thousand, so a flag per key answers at once; any other number falls
// back to a search.
class KeySet {
 public:
  static constexpr int FlagLimit = 8192;

  template <typename List, typename KeyOf>
  KeySet(const List& list, KeyOf keyOf) : flags_(FlagLimit, 0) {
    for (const auto& element : list) Add(keyOf(element));
  }
  bool Holds(int key) const {
    if (key >= 0 && key < FlagLimit) return flags_[key] != 0;
    return std::find(others_.begin(), others_.end(), key) != others_.end();
  }
  void Add(int key) {
    if (key >= 0 && key < FlagLimit) {
      flags_[key] = 1;
    } else {
      others_.push_back(key);
    }
  }

 private:
  std::vector<char> flags_;
  KeyList others_;
};

inline int KeyOfKey(int key) { return key; }
template <typename Pair>
int KeyOfPair(const Pair& pair) {
  return pair.Key;
}

inline KeyList KeysOfPairs(const PairList& pairs) {
  KeyList keys;
  keys.reserve(pairs.size());
  for (const auto& pair : pairs) keys.push_back(pair.Key);
  return keys;
}

}  // namespace engine
