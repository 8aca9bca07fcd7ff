// Aggregation by blood line: of each group of keys that are occurrences
// of the same cross (and, in the second action, keys linked to the group
// through a parent or child), only the first stays, carrying the group's
// sum for lists of numbers.
#include "engine/engine_state.h"
#include "engine/handlers.h"
#include "engine/value_access.h"

namespace engine {
namespace {

int CrossNoOf(const EngineState& s, int key) {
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
void Reduce(EngineState& s, List& list, bool withParents, KeyOf keyOf, Absorb absorb) {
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

void ReduceKeys(EngineState& s, KeyList& keys, bool withParents) {
  Reduce(s, keys, withParents, [](int key) { return key; }, [](int&, int&) {});
}

void ReducePairs(EngineState& s, PairList& pairs, bool withParents) {
  // Each addition is rounded to a 32-bit float before the next.
  Reduce(s, pairs, withParents, [](const KeyNumber& pair) { return pair.Key; },
         [](KeyNumber& first, const KeyNumber& joining) { first.Number = joining.Number + first.Number; });
}

void SumBySameBlood(EngineState& s, bool withParents) {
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

}  // namespace

void ListSumBySameBlood(EngineState& s) { SumBySameBlood(s, false); }
void ListSumBySameBloodAndParent(EngineState& s) { SumBySameBlood(s, true); }

}  // namespace engine
