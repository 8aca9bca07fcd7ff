// The run-time value of a rule variable, one shape per value type.
//
// A key is the index of an entry of the evaluated horse's cross analysis.
// Lists keep their order and may repeat keys; the pair of a key in a pair
// list is the first pair with that key. Numbers are 32-bit floats.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

using KeyList = std::vector<std::int32_t>;

struct KeyNumber {
  std::int32_t Key = 0;
  float Number = 0.0f;
};
using PairList = std::vector<KeyNumber>;

struct KeyKeyList {
  std::int32_t Key = 0;
  KeyList Keys;
};

struct KeyPairList {
  std::int32_t Key = 0;
  PairList Pairs;
};

enum ValType : std::uint8_t {
  ValNumber = 0,         // a number
  ValKeys = 1,           // a list of keys
  ValNumberPerKey = 2,   // a number per key
  ValKeysPerKey = 3,     // a key list per key
  ValNumberPerPair = 4,  // a number per pair of keys
  ValNoSubject = 5,      // a clause without subject; no variable has it
};

// Only the member of the variable's value type is used.
struct RuleValue {
  float Number = 0.0f;
  KeyList Keys;
  PairList Pairs;
  std::vector<KeyKeyList> KeyLists;
  std::vector<KeyPairList> PairLists;

  void Clear() {
    Number = 0.0f;
    Keys.clear();
    Pairs.clear();
    KeyLists.clear();
    PairLists.clear();
  }
};

// The keys a value is about: its elements, or the keys of its pairs.
KeyList KeysOf(const RuleValue& value, int valType);
// Every key a value names: its elements, its pairs' keys, or every key of
// every inner list of the nested kinds, in order.
KeyList AllKeysOf(const RuleValue& value, int valType);

}  // namespace engine
