// Actions on a subject list's keys: clear, add and remove the selected
// keys or the entries related to them, keep the first pair of each number,
// and drop the pairs with odd numbers.
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

#include "engine/engine_state.h"
#include "engine/handlers.h"
#include "engine/value_access.h"

namespace engine {
namespace {

// The entries related to key by a relation item, copied out of the shared
// result list. Empty for an attribute or a data item.
KeyList Related(EngineState& s, int item, int key) {
  const KeyList* related = s.CrossF.SelectRelated(*s.CrossTbl, item, key, &s);
  return related != nullptr ? *related : KeyList{};
}

// Whether the item is a relation that the item actions can use.
bool IsRelationItem(EngineState& s, int item) {
  if (item >= 10000 || s.CrossTbl == nullptr) return false;
  return s.CrossF.SelectRelated(*s.CrossTbl, item, -1, &s) != nullptr;
}

// Calls act(k, R) for each selected key k whose related set R is not
// empty. R is asked afresh for each key, before act looks up k's pair: the
// list relations read the subject as it stands. Nothing happens for an
// attribute or a data item.
template <typename Act>
void ForEachRelated(EngineState& s, Act act) {
  const int item = s.Context.Current->ParamIndex;
  if (!IsRelationItem(s, item)) return;
  const int type = s.Context.SubjectValType;
  if (type < ValKeys || type > ValNumberPerPair) return;
  for (int k : s.SelectedKeys()) {
    const KeyList related = Related(s, item, k);
    if (!related.empty()) act(k, related);
  }
}

bool IsOdd(float number) {
  const double truncated = std::trunc(static_cast<double>(number));
  return std::isfinite(truncated) && std::fmod(truncated, 2.0) != 0.0;
}

bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

}  // namespace

void ListClearAll(EngineState& s) {
  if (s.Context.SubjectVar == nullptr) return;
  s.SubjectValue().Clear();
}

void ListAdd(EngineState& s) {
  RuleValue& value = s.SubjectValue();
  const int mainKeys = s.Context.MainKeyCount;
  // Appends every main key that a sub-list lacks.
  auto fillKeys = [&](KeyList& keys) {
    KeySet held(keys, KeyOfKey);
    for (int j = 0; j < mainKeys; ++j) {
      if (!held.Holds(j)) keys.push_back(j);
    }
  };
  auto fillPairs = [&](PairList& pairs) {
    KeySet held(pairs, KeyOfPair<KeyNumber>);
    for (int j = 0; j < mainKeys; ++j) {
      if (!held.Holds(j)) pairs.push_back({j, 0.0f});
    }
  };
  switch (s.Context.SubjectValType) {
    case ValKeys: {
      KeySet held(value.Keys, KeyOfKey);
      for (int k : s.SelectedKeys()) {
        if (!held.Holds(k)) value.Keys.push_back(k), held.Add(k);
      }
      break;
    }
    case ValNumberPerKey: {
      KeySet held(value.Pairs, KeyOfPair<KeyNumber>);
      for (int k : s.SelectedKeys()) {
        if (!held.Holds(k)) value.Pairs.push_back({k, 0.0f}), held.Add(k);
      }
      break;
    }
    case ValKeysPerKey:
      for (int k : s.SelectedKeys()) {
        auto* pair = PairOf(value.KeyLists, k);
        if (pair == nullptr) pair = &value.KeyLists.emplace_back(KeyKeyList{k, {}});
        fillKeys(pair->Keys);
      }
      break;
    case ValNumberPerPair:
      for (int k : s.SelectedKeys()) {
        auto* pair = PairOf(value.PairLists, k);
        if (pair == nullptr) pair = &value.PairLists.emplace_back(KeyPairList{k, {}});
        fillPairs(pair->Pairs);
      }
      break;
    default: break;
  }
}

void ListRemove(EngineState& s) {
  RuleValue& value = s.SubjectValue();
  switch (s.Context.SubjectValType) {
    case ValKeys:
      for (int k : s.SelectedKeys()) RemoveFirst(value.Keys, k);
      break;
    case ValNumberPerKey:
      for (int k : s.SelectedKeys()) RemovePairOf(value.Pairs, k);
      break;
    case ValKeysPerKey:
      std::erase_if(value.KeyLists, [&](const auto& pair) { return s.IsSelected(pair.Key); });
      break;
    case ValNumberPerPair:
      std::erase_if(value.PairLists, [&](const auto& pair) { return s.IsSelected(pair.Key); });
      break;
    default: break;
  }
}

void ListAddRelated(EngineState& s) {
  // The subject's own keys, kept beside it as it grows, so that a key's
  // related set (often thousands of keys) is merged in one pass. Only this
  // action changes the subject while it runs.
  std::optional<KeySet> held;
  ForEachRelated(s, [&](int k, const KeyList& related) {
    RuleValue& value = s.SubjectValue();
    switch (s.Context.SubjectValType) {
      case ValKeys:
        if (!held) held.emplace(value.Keys, KeyOfKey);
        for (int r : related) {
          if (!held->Holds(r)) value.Keys.push_back(r), held->Add(r);
        }
        break;
      case ValNumberPerKey:
        if (!held) held.emplace(value.Pairs, KeyOfPair<KeyNumber>);
        for (int r : related) {
          if (!held->Holds(r)) value.Pairs.push_back({r, 0.0f}), held->Add(r);
        }
        break;
      case ValKeysPerKey: {
        auto* pair = PairOf(value.KeyLists, k);
        if (pair == nullptr) pair = &value.KeyLists.emplace_back(KeyKeyList{k, {}});
        for (int r : related) {
          if (!HoldsKey(pair->Keys, r)) pair->Keys.push_back(r);
        }
        break;
      }
      case ValNumberPerPair: {
        auto* pair = PairOf(value.PairLists, k);
        if (pair == nullptr) pair = &value.PairLists.emplace_back(KeyPairList{k, {}});
        for (int r : related) {
          if (!HasPair(pair->Pairs, r)) pair->Pairs.push_back({r, 0.0f});
        }
        break;
      }
    }
  });
}

void ListRemoveRelated(EngineState& s) {
  ForEachRelated(s, [&](int k, const KeyList& related) {
    RuleValue& value = s.SubjectValue();
    switch (s.Context.SubjectValType) {
      case ValKeys:
        for (int r : related) RemoveFirst(value.Keys, r);
        break;
      case ValNumberPerKey:
        for (int r : related) RemovePairOf(value.Pairs, r);
        break;
      case ValKeysPerKey: {
        auto* pair = PairOf(value.KeyLists, k);
        if (pair == nullptr) break;
        for (int r : related) RemoveFirst(pair->Keys, r);
        if (pair->Keys.empty()) value.KeyLists.erase(value.KeyLists.begin() + (pair - value.KeyLists.data()));
        break;
      }
      case ValNumberPerPair: {
        auto* pair = PairOf(value.PairLists, k);
        if (pair == nullptr) break;
        for (int r : related) RemovePairOf(pair->Pairs, r);
        if (pair->Pairs.empty()) value.PairLists.erase(value.PairLists.begin() + (pair - value.PairLists.data()));
        break;
      }
    }
  });
}

void ListKeepFirstOfEachValue(EngineState& s) {
  RuleValue& value = s.SubjectValue();
  // Numbers are the same only bit for bit: 0.0 and -0.0 are two values.
  std::vector<float> seen;
  auto firstTime = [&](float number) {
    for (float old : seen) {
      if (SameBits(old, number)) return false;
    }
    seen.push_back(number);
    return true;
  };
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
  if (s.Context.SubjectValType == ValNumberPerKey) {
    std::erase_if(value.Pairs, [&](const KeyNumber& pair) { return s.IsSelected(pair.Key) && IsOdd(pair.Number); });
  } else if (s.Context.SubjectValType == ValNumberPerPair) {
    std::erase_if(value.PairLists, [&](KeyPairList& outer) {
      if (!s.IsSelected(outer.Key)) return false;
      std::erase_if(outer.Pairs, [](const KeyNumber& pair) { return IsOdd(pair.Number); });
      return outer.Pairs.empty();
    });
  }
}

}  // namespace engine
