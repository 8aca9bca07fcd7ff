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

inline KeyList KeysOfPairs(const PairList& pairs) {
  KeyList keys;
  keys.reserve(pairs.size());
  for (const auto& pair : pairs) keys.push_back(pair.Key);
  return keys;
}

}  // namespace engine
