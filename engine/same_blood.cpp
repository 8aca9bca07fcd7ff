// Aggregation by blood line: of each group of keys that are occurrences
// of the same cross (and, in the second action, keys linked to the group
// through a parent or child), only the first stays, carrying the group's
// sum for lists of numbers.
//
// As the rules define it, each element in turn starts a group and the
// later elements are visited once, from the last back to the one after it;
// those that join are removed, their numbers added to the first. Done so,
// a list costs its length times the number of groups. Here the same
// groups come from one pass (same cross number) or from visiting only the
// elements that join (same blood and parents), so a list costs little more
// than its length.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "engine/engine_state.h"
#include "engine/handlers.h"
#include "engine/value_access.h"

namespace engine {
namespace {

// The cross numbers that the grouping reads, per key: its own, and (for
// the kin test) those of the main entries at its child, sire and dam
// positions. Cross numbers are given small numbers ("slots") in the order
// they are met, so that groups and their growing sets of cross numbers are
// flags in arrays.
class BloodOfKeys {
 public:
  static constexpr int kNoSlot = -1;
  using KinSlotList = std::array<int, 4>;  // distinct slots, kNoSlot after the last

  explicit BloodOfKeys(const EngineState& s) : s_(s) {}

  struct Blood {
    int Cross = 0;
    KinSlotList Kin{kNoSlot, kNoSlot, kNoSlot, kNoSlot};
  };
  // The slot of the key's cross number (a key that is no entry counts as
  // cross number 0), and the slots its blood joins a group through: none
  // for a key that is no entry or lies at no pedigree position. The
  // reference holds until the next key never met before.
  const Blood& Of(int key) {
    int& at = known_.At(key);
    if (at == -1) {
      at = static_cast<int>(blood_.size());
      blood_.push_back(Work(key));
    }
    return blood_[static_cast<std::size_t>(at)];
  }
  int SlotCount() const { return static_cast<int>(nextSlot_); }

 private:
  int SlotOf(int crossNo) {
    int& slot = slots_.At(crossNo);
    if (slot == kNoSlot) slot = nextSlot_++;
    return slot;
  }

  Blood Work(int key) {
    Blood blood;
    const database::TCrossTbl* tbl = s_.CrossTbl;
    if (tbl == nullptr || key < 0 || key >= tbl->EntryCount || key >= static_cast<int>(tbl->Entries.size())) {
      blood.Cross = SlotOf(0);
      return blood;
    }
    const auto& entry = tbl->Entries[static_cast<std::size_t>(key)];
    blood.Cross = SlotOf(entry.CrossNo);
    const int g = entry.Generation, p = entry.Position;
    if (g < 1 || g > 11 || p < 0 || p >= database::PowersOfTwo[g]) return blood;
    std::size_t count = 0;
    auto add = [&](int slot) {
      if (std::find(blood.Kin.begin(), blood.Kin.begin() + count, slot) == blood.Kin.begin() + count) {
        blood.Kin[count++] = slot;
      }
    };
    add(blood.Cross);
    for (int m : {tbl->FindMainEntry(g - 1, p / 2), tbl->FindMainEntry(g + 1, 2 * p),
                  tbl->FindMainEntry(g + 1, 2 * p + 1)}) {
      if (m >= 0) add(SlotOf(tbl->Entries[static_cast<std::size_t>(m)].CrossNo));
    }
    return blood;
  }

  const EngineState& s_;
  KeyTable<int> slots_{kNoSlot};  // cross number -> slot
  int nextSlot_ = 0;
  KeyTable<int> known_{-1};  // key -> place in blood_
  std::vector<Blood> blood_;
};

// The groups of a list of keys, found once and then applied to the list:
// Joined[i] holds the element whose group element i joins (-1 for an
// element that starts one), and Order the joining elements in the order
// they join.
struct Groups {
  std::vector<int> Joined;
  std::vector<int> Order;
};

// Same cross number: an element joins the group of the first element with
// its cross number; within each group the joining elements come from the
// last back.
void GroupBySameBlood(BloodOfKeys& blood, const KeyList& keys, Groups& groups) {
  const std::size_t n = keys.size();
  groups.Joined.assign(n, -1);
  groups.Order.clear();
  std::vector<int> first(static_cast<std::size_t>(blood.SlotCount()), -1);
  for (std::size_t i = 0; i < n; ++i) {
    const int slot = blood.Of(keys[i]).Cross;
    if (static_cast<std::size_t>(slot) >= first.size()) first.resize(static_cast<std::size_t>(slot) + 1, -1);
    int& start = first[static_cast<std::size_t>(slot)];
    if (start == -1) {
      start = static_cast<int>(i);
    } else {
      groups.Joined[i] = start;
    }
  }
  for (std::size_t i = n; i-- > 0;) {
    if (groups.Joined[i] != -1) groups.Order.push_back(static_cast<int>(i));
  }
}

// Same blood and parents. In the pass of a group's first element the
// visit goes from the last element down, and an element joins when one of
// its kin cross numbers is in the group's set, which grows by the cross
// number of each element that joins. So an element joins exactly when a
// kin cross number of its own entered the set at a place above it. For
// each cross number the elements that have it as kin are kept in a list,
// ascending; when the number enters the set at place j, every element of
// its list below j that is still there will join in this pass, so they are
// marked in a bit set and the list is cut at j. The pass then takes the
// marked elements from the highest down, which is the order of the visit.
// Every list entry is looked at once, so a list costs about its length.
class SameBloodAndParentGroups {
 public:
  void Find(BloodOfKeys& blood, const KeyList& keys, Groups& groups) {
    const int n = static_cast<int>(keys.size());
    groups.Joined.assign(static_cast<std::size_t>(n), -1);
    groups.Order.clear();
    for (int key : keys) blood.Of(key);  // every key known, every slot numbered
    of_.clear();
    for (int key : keys) of_.push_back(&blood.Of(key));
    const std::size_t slots = static_cast<std::size_t>(blood.SlotCount());
    // Each cross number's list: positions ascending, in one array.
    begin_.assign(slots + 1, 0);
    for (const auto* element : of_) {
      for (int slot : element->Kin) {
        if (slot != BloodOfKeys::kNoSlot) ++begin_[static_cast<std::size_t>(slot) + 1];
      }
    }
    for (std::size_t c = 1; c <= slots; ++c) begin_[c] += begin_[c - 1];
    low_.assign(begin_.begin(), begin_.end() - 1);
    std::vector<int> fill = low_;
    members_.assign(static_cast<std::size_t>(begin_[slots]), 0);
    for (int i = 0; i < n; ++i) {
      for (int slot : of_[static_cast<std::size_t>(i)]->Kin) {
        if (slot != BloodOfKeys::kNoSlot) members_[static_cast<std::size_t>(fill[static_cast<std::size_t>(slot)]++)] = i;
      }
    }
    state_.assign(static_cast<std::size_t>(n), kWaiting);
    inSet_.assign(slots, 0);
    marked_.assign(static_cast<std::size_t>(n) / 64 + 1, 0);

    for (int i = 0; i < n; ++i) {
      if (state_[static_cast<std::size_t>(i)] != kWaiting) continue;
      state_[static_cast<std::size_t>(i)] = kFirst;
      entered_.clear();
      Enter(of_[static_cast<std::size_t>(i)]->Cross, n);
      // The marked elements, highest first; each one that joins may bring
      // in its cross number, which marks more below it.
      for (int j = HighestMarked(n); j > i; j = HighestMarked(j)) {
        marked_[static_cast<std::size_t>(j) / 64] &= ~(std::uint64_t{1} << (j % 64));
        state_[static_cast<std::size_t>(j)] = kJoined;
        groups.Joined[static_cast<std::size_t>(j)] = i;
        groups.Order.push_back(j);
        Enter(of_[static_cast<std::size_t>(j)]->Cross, j);
      }
      for (int slot : entered_) inSet_[static_cast<std::size_t>(slot)] = 0;
    }
  }

 private:
  enum : char { kWaiting, kFirst, kJoined };

  // The cross number of slot enters the group's set at place `at`.
  void Enter(int slot, int at) {
    const auto c = static_cast<std::size_t>(slot);
    if (inSet_[c]) return;
    inSet_[c] = 1;
    entered_.push_back(slot);
    const auto first = members_.begin() + low_[c];
    const auto cut = std::lower_bound(first, members_.begin() + begin_[c + 1], at);
    for (auto it = first; it != cut; ++it) {
      if (state_[static_cast<std::size_t>(*it)] == kWaiting) marked_[static_cast<std::size_t>(*it) / 64] |= std::uint64_t{1} << (*it % 64);
    }
    low_[c] = static_cast<int>(cut - members_.begin());
  }

  // The highest marked place below `below`; -1 when none.
  int HighestMarked(int below) const {
    if (below <= 0) return -1;
    int word = (below - 1) / 64;
    std::uint64_t bits = marked_[static_cast<std::size_t>(word)];
    const int top = (below - 1) % 64;
    if (top < 63) bits &= (std::uint64_t{1} << (top + 1)) - 1;
    while (bits == 0) {
      if (--word < 0) return -1;
      bits = marked_[static_cast<std::size_t>(word)];
    }
    return word * 64 + 63 - std::countl_zero(bits);
  }

  std::vector<const BloodOfKeys::Blood*> of_;
  std::vector<int> begin_, low_, members_;
  std::vector<char> state_, inSet_;
  std::vector<std::uint64_t> marked_;
  std::vector<int> entered_;
};

class Reducer {
 public:
  Reducer(const EngineState& s, bool withParents) : blood_(s), withParents_(withParents) {}

  void Keys(KeyList& keys) {
    Find(keys);
    Remove(keys);
  }
  // Each joining pair's number is added to the sum so far of its group's
  // first pair, in the order they join, each addition rounded to a float.
  void Pairs(PairList& pairs) {
    keys_ = KeysOfPairs(pairs);
    Find(keys_);
    for (int j : groups_.Order) {
      KeyNumber& first = pairs[static_cast<std::size_t>(groups_.Joined[static_cast<std::size_t>(j)])];
      first.Number = pairs[static_cast<std::size_t>(j)].Number + first.Number;
    }
    Remove(pairs);
  }

 private:
  void Find(const KeyList& keys) {
    if (withParents_) {
      sameBloodAndParent_.Find(blood_, keys, groups_);
    } else {
      GroupBySameBlood(blood_, keys, groups_);
    }
  }
  template <typename List>
  void Remove(List& list) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (groups_.Joined[i] == -1) list[kept++] = list[i];
    }
    list.resize(kept);
  }

  BloodOfKeys blood_;
  bool withParents_;
  SameBloodAndParentGroups sameBloodAndParent_;
  Groups groups_;
  KeyList keys_;
};

void SumBySameBlood(EngineState& s, bool withParents) {
  if (s.CrossTbl == nullptr) return;
  RuleValue& value = s.SubjectValue();
  Reducer reduce(s, withParents);
  const SelectedSet selected(s);
  switch (s.Context.SubjectValType) {
    case ValKeys: reduce.Keys(value.Keys); break;
    case ValNumberPerKey: reduce.Pairs(value.Pairs); break;
    case ValKeysPerKey:
      // Every outer pair but the last; the outer pairs themselves stay.
      for (std::size_t i = 0; i + 1 < value.KeyLists.size(); ++i) {
        if (selected(value.KeyLists[i].Key)) reduce.Keys(value.KeyLists[i].Keys);
      }
      break;
    case ValNumberPerPair:
      for (std::size_t i = 0; i + 1 < value.PairLists.size(); ++i) {
        if (selected(value.PairLists[i].Key)) reduce.Pairs(value.PairLists[i].Pairs);
      }
      break;
    default: break;
  }
}

}  // namespace

void ListSumBySameBlood(EngineState& s) { SumBySameBlood(s, false); }
void ListSumBySameBloodAndParent(EngineState& s) { SumBySameBlood(s, true); }

}  // namespace engine
