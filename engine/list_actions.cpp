// Actions on a subject list's keys: clear, add and remove the selected
// keys or the entries related to them, keep the first pair of each number,
// and drop the pairs with odd numbers.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>

#include "engine/engine_state.h"
#include "engine/handlers.h"
#include "engine/value_access.h"

namespace engine {
namespace {

// Odd when the number truncated toward zero is. Floats of 2^24 and more are
// even whole numbers, so below that an integer answers.
bool IsOdd(float number) {
  if (!(std::fabs(number) < 16777216.0f)) return false;  // large, infinite or not a number
  return static_cast<std::int32_t>(number) % 2 != 0;
}

// The numbers met so far, by their bits: an open-addressed table, since a
// nested list can hold hundreds of thousands of different numbers.
class SeenNumbers {
 public:
  // True when the number had not been met before.
  bool Add(float number) {
    if (2 * (count_ + 1) > slots_.size()) Grow();
    const std::uint64_t entry = std::uint64_t{std::bit_cast<std::uint32_t>(number)} | kUsed;
    for (std::size_t at = Hash(entry);; at = (at + 1) & (slots_.size() - 1)) {
      if (slots_[at] == entry) return false;
      if (slots_[at] == 0) {
        slots_[at] = entry;
        ++count_;
        return true;
      }
    }
  }

 private:
  static constexpr std::uint64_t kUsed = std::uint64_t{1} << 32;
  std::size_t Hash(std::uint64_t entry) const {
    return static_cast<std::size_t>((entry * 0x9E3779B97F4A7C15ULL) >> 20) & (slots_.size() - 1);
  }
  void Grow() {
    std::vector<std::uint64_t> old = std::move(slots_);
    slots_.assign(std::max<std::size_t>(64, 2 * old.size()), 0);
    count_ = 0;
    for (std::uint64_t entry : old) {
      if (entry != 0) Add(std::bit_cast<float>(static_cast<std::uint32_t>(entry)));
    }
  }
  std::vector<std::uint64_t> slots_;
  std::size_t count_ = 0;
};

// The related sets of one item action's keys. A relation is asked again
// only when its answer can differ from the last one: the relations of
// fixed positions and of the generation gaps never change with the key,
// and those of the subject's own list, for a key list or a number per key,
// change only when the action has changed the subject (and give nothing
// for a key that is no entry). Everything else is asked for every key. The
// cross vocabulary's shared result list is left as asking for every key
// would have left it, since a key of -1 reads it back.
class RelatedSets {
 public:
  RelatedSets(EngineState& s, int item)
      : s_(s), item_(item), groups_(*s.CrossTbl), shared_(s.CrossF.ResultList) {
    const int relation = database::TCrossF::ItemId(item) - database::TCrossF::FirstRelationId + 1;
    fixed_ = relation == kAllGaps || relation == kSire || relation == kDam || relation == kBroodmareSire;
    const int type = s.Context.SubjectValType;
    readsSubject_ = database::TCrossF::ReadsSubject(item);
    readsFlatSubject_ = readsSubject_ && (type == ValKeys || type == ValNumberPerKey);
  }

  // The related set of key k.
  const KeyList& For(int k) {
    if (k == -1) return shared_;  // the shared list as it stands
    const bool reusable = fixed_ || (readsFlatSubject_ && IsEntryWithPosition(k) && !changed_);
    if (!(reusable && known_)) {
      if (readsSubject_ && beforeReading_) beforeReading_();
      const KeyList* related = s_.CrossF.SelectRelated(*s_.CrossTbl, item_, k, &s_, &groups_);
      shared_ = related != nullptr ? *related : KeyList{};
      // A key that is no entry says nothing of the others.
      if (!readsFlatSubject_ || IsEntryWithPosition(k)) {
        known_ = true;
        changed_ = false;
        last_ = shared_;
      }
      return shared_;
    }
    shared_ = last_;
    return shared_;
  }
  // The action changed its subject: the subject's own list may now relate
  // other keys.
  void SubjectChanged() { changed_ = true; }
  // Called before the relation reads the subject, to bring it up to date.
  void BeforeReadingSubject(std::function<void()> bringUpToDate) { beforeReading_ = std::move(bringUpToDate); }
  void Finish() { s_.CrossF.ResultList = shared_; }

 private:
  // Relation numbers (ID - 100000) that name no entry of their own.
  static constexpr int kAllGaps = 6, kSire = 10, kDam = 11, kBroodmareSire = 12;

  bool IsEntryWithPosition(int k) const {
    const database::TCrossTbl& tbl = *s_.CrossTbl;
    if (k < 0 || k >= tbl.EntryCount || k >= static_cast<int>(tbl.Entries.size())) return false;
    const auto& entry = tbl.Entries[static_cast<std::size_t>(k)];
    return entry.Generation >= 1 && entry.Generation <= 11 && entry.Position >= 0 &&
           entry.Position < database::PowersOfTwo[entry.Generation];
  }

  EngineState& s_;
  int item_;
  database::CrossGroups groups_;  // the table's crosses, grouped once for all the keys
  KeyList shared_;  // what the cross vocabulary's result list holds
  KeyList last_;    // the last answer for an entry that can stand for the others
  bool fixed_ = false;
  bool readsSubject_ = false;
  bool readsFlatSubject_ = false;
  bool known_ = false;
  bool changed_ = false;
  std::function<void()> beforeReading_;
};

// Whether the item is a relation that the item actions can use.
bool IsRelationItem(EngineState& s, int item) {
  if (item >= 10000 || s.CrossTbl == nullptr) return false;
  return s.CrossF.SelectRelated(*s.CrossTbl, item, -1, &s) != nullptr;
}

// Calls act(k, R, related) for each selected key k whose related set R is
// not empty. R is had afresh for each key, before act looks up k's pair:
// the list relations read the subject as it stands. Nothing happens for an
// attribute or a data item.
template <typename Act>
void ForEachRelated(EngineState& s, Act act, std::function<void()> bringUpToDate = {}) {
  const int item = s.Context.Current->ParamIndex;
  if (!IsRelationItem(s, item)) return;
  const int type = s.Context.SubjectValType;
  if (type < ValKeys || type > ValNumberPerPair) return;
  RelatedSets related(s, item);
  if (bringUpToDate) related.BeforeReadingSubject(bringUpToDate);
  for (int k : s.SelectedKeys()) {
    const KeyList& keys = related.For(k);
    if (!keys.empty()) act(k, keys, related);
  }
  related.Finish();
}

// A list whose removals are marked first and made at once: removing the
// first occurrences of many keys one by one would move the list's tail for
// each.
template <typename List, typename KeyOf>
class MarkedRemovals {
 public:
  MarkedRemovals(List& list, KeyOf keyOf) : list_(list), keyOf_(keyOf) { Index(); }
  // The position of key's first element still there; -1 when none.
  int First(int key) const { return positions_.First(key); }
  // Marks the first occurrence still there of key; false when none.
  bool RemoveFirst(int key) {
    const int at = positions_.TakeFirst(key);
    if (at == -1) return false;
    gone_[static_cast<std::size_t>(at)] = 1;
    pending_ = true;
    return true;
  }
  // Makes the marked removals, keeping the order of the rest.
  void Apply() {
    if (!pending_) return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list_.size(); ++i) {
      if (!gone_[i]) {
        if (kept != i) list_[kept] = std::move(list_[i]);
        ++kept;
      }
    }
    list_.resize(kept);
    Index();
  }

 private:
  void Index() {
    positions_.Assign(list_, keyOf_);
    gone_.assign(list_.size(), 0);
    pending_ = false;
  }
  List& list_;
  KeyOf keyOf_;
  KeyPositions positions_;
  std::vector<char> gone_;
  bool pending_ = false;
};

}  // namespace

void ListClearAll(EngineState& s) {
  if (s.Context.SubjectVar == nullptr) return;
  s.SubjectValue().Clear();
}

void ListAdd(EngineState& s) {
  RuleValue& value = s.SubjectValue();
  const int mainKeys = s.Context.MainKeyCount;
  KeySet held;
  // Appends every main key that a sub-list lacks.
  auto fill = [&](auto& list, auto keyOf, auto make) {
    if (list.empty()) {
      list.reserve(static_cast<std::size_t>(std::max(mainKeys, 0)));
      for (int j = 0; j < mainKeys; ++j) list.push_back(make(j));
      return;
    }
    held.Assign(list, keyOf);
    for (int j = 0; j < mainKeys; ++j) {
      if (!held.Holds(j)) list.push_back(make(j));
    }
  };
  auto makeKey = [](int j) { return j; };
  auto makePair = [](int j) { return KeyNumber{j, 0.0f}; };
  switch (s.Context.SubjectValType) {
    case ValKeys: {
      held.Assign(value.Keys, KeyOfKey);
      for (int k : s.SelectedKeys()) {
        if (!held.Holds(k)) value.Keys.push_back(k), held.Add(k);
      }
      break;
    }
    case ValNumberPerKey: {
      held.Assign(value.Pairs, KeyOfPair<KeyNumber>);
      for (int k : s.SelectedKeys()) {
        if (!held.Holds(k)) value.Pairs.push_back({k, 0.0f}), held.Add(k);
      }
      break;
    }
    case ValKeysPerKey: {
      KeyPositions pairs(value.KeyLists, KeyOfPair<KeyKeyList>);
      for (int k : s.SelectedKeys()) fill(PairFor(value.KeyLists, pairs, k).Keys, KeyOfKey, makeKey);
      break;
    }
    case ValNumberPerPair: {
      KeyPositions pairs(value.PairLists, KeyOfPair<KeyPairList>);
      for (int k : s.SelectedKeys()) fill(PairFor(value.PairLists, pairs, k).Pairs, KeyOfPair<KeyNumber>, makePair);
      break;
    }
    default: break;
  }
}

void ListRemove(EngineState& s) {
  RuleValue& value = s.SubjectValue();
  KeyCounts removed;
  const SelectedSet selected(s);
  switch (s.Context.SubjectValType) {
    case ValKeys:
      removed.AddAll(s.SelectedKeys(), KeyOfKey);
      RemoveCounted(value.Keys, removed, KeyOfKey);
      break;
    case ValNumberPerKey:
      removed.AddAll(s.SelectedKeys(), KeyOfKey);
      RemoveCounted(value.Pairs, removed, KeyOfPair<KeyNumber>);
      break;
    case ValKeysPerKey:
      std::erase_if(value.KeyLists, [&](const auto& pair) { return selected(pair.Key); });
      break;
    case ValNumberPerPair:
      std::erase_if(value.PairLists, [&](const auto& pair) { return selected(pair.Key); });
      break;
    default: break;
  }
}

void ListAddRelated(EngineState& s) {
  RuleValue& value = s.SubjectValue();
  // The subject's own keys (or one sub-list's), kept beside it as it
  // grows, so that a key's related set (often thousands of keys) is merged
  // in one pass.
  KeySet held;
  KeyPositions pairs;
  switch (s.Context.SubjectValType) {
    case ValKeys: held.Assign(value.Keys, KeyOfKey); break;
    case ValNumberPerKey: held.Assign(value.Pairs, KeyOfPair<KeyNumber>); break;
    case ValKeysPerKey: pairs = KeyPositions(value.KeyLists, KeyOfPair<KeyKeyList>); break;
    case ValNumberPerPair: pairs = KeyPositions(value.PairLists, KeyOfPair<KeyPairList>); break;
    default: break;
  }
  // Appends each related key that list lacks.
  auto merge = [&](auto& list, const KeyList& related, auto make) {
    bool grew = false;
    for (int r : related) {
      if (!held.Holds(r)) list.push_back(make(r)), held.Add(r), grew = true;
    }
    return grew;
  };
  auto makeKey = [](int r) { return r; };
  auto makePair = [](int r) { return KeyNumber{r, 0.0f}; };
  ForEachRelated(s, [&](int k, const KeyList& related, RelatedSets& sets) {
    bool grew = false;
    switch (s.Context.SubjectValType) {
      case ValKeys: grew = merge(value.Keys, related, makeKey); break;
      case ValNumberPerKey: grew = merge(value.Pairs, related, makePair); break;
      case ValKeysPerKey: {
        KeyList& keys = PairFor(value.KeyLists, pairs, k).Keys;
        held.Assign(keys, KeyOfKey);
        merge(keys, related, makeKey);
        break;
      }
      case ValNumberPerPair: {
        PairList& inner = PairFor(value.PairLists, pairs, k).Pairs;
        held.Assign(inner, KeyOfPair<KeyNumber>);
        merge(inner, related, makePair);
        break;
      }
    }
    if (grew) sets.SubjectChanged();
  });
}

void ListRemoveRelated(EngineState& s) {
  RuleValue& value = s.SubjectValue();
  const int type = s.Context.SubjectValType;
  // Removals from a key list or a number per key are marked and made at
  // once; they are made before a relation reads the subject. A nested
  // subject's key lists lose their related keys in one walk each, and the
  // pairs left empty go at the end in the same way.
  KeyCounts removed;
  if (type == ValKeys || type == ValNumberPerKey) {
    auto removeFrom = [&](auto& list, auto keyOf) {
      MarkedRemovals marked(list, keyOf);
      ForEachRelated(
          s,
          [&](int, const KeyList& related, RelatedSets& sets) {
            for (int r : related) {
              if (marked.RemoveFirst(r)) sets.SubjectChanged();
            }
          },
          [&] { marked.Apply(); });
      marked.Apply();
    };
    if (type == ValKeys) {
      removeFrom(value.Keys, KeyOfKey);
    } else {
      removeFrom(value.Pairs, KeyOfPair<KeyNumber>);
    }
    return;
  }
  auto removeFromNested = [&](auto& outers, auto innerOf, auto innerKeyOf) {
    MarkedRemovals marked(outers, KeyOfPair<typename std::decay_t<decltype(outers)>::value_type>);
    ForEachRelated(
        s,
        [&](int k, const KeyList& related, RelatedSets&) {
          const int at = marked.First(k);
          if (at == -1) return;
          auto& inner = innerOf(outers[static_cast<std::size_t>(at)]);
          removed.Reset();
          removed.AddAll(related, KeyOfKey);
          RemoveCounted(inner, removed, innerKeyOf);
          if (inner.empty()) marked.RemoveFirst(k);
        },
        [&] { marked.Apply(); });
    marked.Apply();
  };
  if (type == ValKeysPerKey) {
    removeFromNested(value.KeyLists, [](KeyKeyList& pair) -> KeyList& { return pair.Keys; }, KeyOfKey);
  } else if (type == ValNumberPerPair) {
    removeFromNested(value.PairLists, [](KeyPairList& pair) -> PairList& { return pair.Pairs; }, KeyOfPair<KeyNumber>);
  }
}

void ListKeepFirstOfEachValue(EngineState& s) {
  RuleValue& value = s.SubjectValue();
  // Numbers are the same only bit for bit: 0.0 and -0.0 are two values.
  SeenNumbers seen;
  auto firstTime = [&](float number) { return seen.Add(number); };
  if (s.Context.SubjectValType == ValNumberPerKey) {
    std::erase_if(value.Pairs, [&](const KeyNumber& pair) { return !firstTime(pair.Number); });
  } else if (s.Context.SubjectValType == ValNumberPerPair) {
    for (auto& outer : value.PairLists) {
      std::erase_if(outer.Pairs, [&](const KeyNumber& pair) { return !firstTime(pair.Number); });
    }
    std::erase_if(value.PairLists, [](const KeyPairList& outer) { return outer.Pairs.empty(); });
  }
}

void ListRemoveOdd(EngineState& s) {
  RuleValue& value = s.SubjectValue();
  const SelectedSet selected(s);
  if (s.Context.SubjectValType == ValNumberPerKey) {
    std::erase_if(value.Pairs, [&](const KeyNumber& pair) { return selected(pair.Key) && IsOdd(pair.Number); });
  } else if (s.Context.SubjectValType == ValNumberPerPair) {
    std::erase_if(value.PairLists, [&](KeyPairList& outer) {
      if (!selected(outer.Key)) return false;
      std::erase_if(outer.Pairs, [](const KeyNumber& pair) { return IsOdd(pair.Number); });
      return outer.Pairs.empty();
    });
  }
}

}  // namespace engine
