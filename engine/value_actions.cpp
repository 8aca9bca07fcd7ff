// Actions that write numbers into a subject: set a number or an item's
// value, a count, sum, average or number of blocks of a list variable, and
// the arithmetic family. They overwrite numbers and never add or remove
// keys or pairs.
#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/engine_state.h"
#include "engine/handlers.h"
#include "engine/number_param.h"
#include "engine/value_access.h"
#include "platform/text.h"

namespace engine {
namespace {

// The list variable of the counting actions; null for a literal or a
// number variable, which make them do nothing.
const TRule* ListParam(const EngineState& s) {
  // Dereferences the clause being run, so this is only called while a clause is current. A clause
  // whose parameter variable is unresolved also yields null.
  const Clause& clause = *s.Context.Current;
  if (s.Context.ParamIsLiteral || clause.ParamVar == nullptr || clause.ParamVar->ValType == ValNumber) {
    return nullptr;
  }
  return clause.ParamVar;
}

template <typename Op>
void ApplyArithmetic(EngineState& s, Op op) {
  // The parameter is read once, before the subject is touched, and then op is applied by the
  // subject's value type.
  const NumberParam param = ReadNumberParam(s);
  RuleValue& value = s.SubjectValue();
  switch (s.Context.SubjectValType) {
    case ValNumber:
      // A list variable counts as 0.0 on a number.
      value.Number = op(value.Number, param.Scalar ? param.Number : 0.0f);
      break;
    case ValNumberPerKey:
      // The per-key and nested cases hand the pairing of subject keys with the parameter to
      // UpdateNumbers and UpdateInnerNumbers, with op wrapped to write each number in place.
      UpdateNumbers(s, value.Pairs, param, [&](float& n, float p) { n = op(n, p); });
      break;
    case ValNumberPerPair:
      UpdateInnerNumbers(s, value.PairLists, param, [&](float& n, float p) { n = op(n, p); });
      break;
    // Subjects of keys without numbers are left unchanged.
    default: break;
  }
}

// Every number of a list variable, in list order.
std::vector<float> NumbersOf(const TRule& list) {
  std::vector<float> numbers;
  // Other value types give an empty vector, for which SumOf and MeanOf both give 0.
  if (list.ValType == ValNumberPerKey) {
    for (const auto& pair : list.Value.Pairs) numbers.push_back(pair.Number);
  } else if (list.ValType == ValNumberPerPair) {
    for (const auto& outer : list.Value.PairLists) {
      for (const auto& inner : outer.Pairs) numbers.push_back(inner.Number);
    }
  }
  return numbers;
}

// Keys, pairs, or all inner keys or pairs of the nested kinds.
std::size_t CountOf(const TRule& list) {
  std::size_t count = 0;
  // The nested kinds count inner elements, not outer pairs: two outer keys holding 3 and 0 keys
  // give 3. Other value types give 0.
  switch (list.ValType) {
    case ValKeys: return list.Value.Keys.size();
    case ValNumberPerKey: return list.Value.Pairs.size();
    case ValKeysPerKey:
      for (const auto& outer : list.Value.KeyLists) count += outer.Keys.size();
      return count;
    case ValNumberPerPair:
      for (const auto& outer : list.Value.PairLists) count += outer.Pairs.size();
      return count;
    default: return 0;
  }
}

// Sums in double precision, stored as a 32-bit float.
double SumOf(const std::vector<float>& numbers) {
  double sum = 0.0;
  for (float number : numbers) sum += number;
  return sum;
}

float MeanOf(const std::vector<float>& numbers) {
  // An empty list gives 0 instead of dividing by zero. For example, {1, 2, 4} gives 7 / 3, about
  // 2.333.
  return numbers.empty() ? 0.0f : static_cast<float>(SumOf(numbers) / static_cast<double>(numbers.size()));
}

enum class Measure { Count, Sum, Average, BlockKinds };

void SetMeasure(EngineState& s, Measure measure) {
  const TRule* list = ListParam(s);
  // With no list variable, or for block counting without a cross table, the subject is left
  // unchanged.
  if (list == nullptr || (measure == Measure::BlockKinds && s.CrossTbl == nullptr)) return;
  const bool numbered = list->ValType == ValNumberPerKey || list->ValType == ValNumberPerPair;
  // Sum and Average need numbers, so on key lists they do nothing. Count and BlockKinds take any
  // list kind.
  if ((measure == Measure::Sum || measure == Measure::Average) && !numbered) return;
  // The whole-list measure is computed lazily, only where it is used: for a number subject and for
  // flat lists. The nested cases measure each sub-list instead.
  auto whole = [&]() -> float {
    switch (measure) {
      case Measure::Count: return static_cast<float>(CountOf(*list));
      case Measure::Sum: return static_cast<float>(SumOf(NumbersOf(*list)));
      case Measure::Average: return MeanOf(NumbersOf(*list));
      // AllKeysOf gathers the list's keys according to its value type.
      case Measure::BlockKinds: return static_cast<float>(s.CrossF.CountBlockKinds(*s.CrossTbl, AllKeysOf(list->Value, list->ValType)));
    }
    return 0.0f;
  };
  RuleValue& value = s.SubjectValue();
  if (s.Context.SubjectValType == ValNumber) {
    value.Number = whole();
    return;
  }
  // Subjects with nested pairs or plain keys are left unchanged.
  if (s.Context.SubjectValType != ValNumberPerKey) return;
  const SelectedSet selected(s);
  switch (list->ValType) {
    case ValKeys:
    case ValNumberPerKey: {
      // Every pair, selected or not.
      const float number = whole();
      // The measure is computed once, before the loop. For example, Count of a four-key list sets
      // every subject pair to 4.
      for (auto& pair : value.Pairs) pair.Number = number;
      break;
    }
    case ValKeysPerKey: {
      // The outer keys are indexed once, so each subject pair finds its sub-list in one look-up.
      // Only the first outer pair with a key is used. A selected key missing from the list gets 0.
      const KeyPositions lists(list->Value.KeyLists, KeyOfPair<KeyKeyList>);
      for (auto& pair : value.Pairs) {
        if (!selected(pair.Key)) continue;
        const int at = lists.First(pair.Key);
        if (at == -1) {
          pair.Number = 0.0f;
          continue;
        }
        const KeyList& keys = list->Value.KeyLists[static_cast<std::size_t>(at)].Keys;
        // Sum and Average returned earlier for key lists, so the measure here is only Count or
        // BlockKinds.
        pair.Number = measure == Measure::Count ? static_cast<float>(keys.size())
                                                : static_cast<float>(s.CrossF.CountBlockKinds(*s.CrossTbl, keys));
      }
      break;
    }
    case ValNumberPerPair:
      if (measure == Measure::Count || measure == Measure::BlockKinds) {
        // This mirrors the key-list case: the first inner pair list of each selected key is
        // counted or measured, and a missing key gets 0.
        const KeyPositions lists(list->Value.PairLists, KeyOfPair<KeyPairList>);
        for (auto& pair : value.Pairs) {
          if (!selected(pair.Key)) continue;
          const int at = lists.First(pair.Key);
          if (at == -1) {
            pair.Number = 0.0f;
            continue;
          }
          const PairList& inner = list->Value.PairLists[static_cast<std::size_t>(at)].Pairs;
          pair.Number = measure == Measure::Count
                            ? static_cast<float>(inner.size())
                            : static_cast<float>(s.CrossF.CountBlockKinds(*s.CrossTbl, KeysOfPairs(inner)));
        }
      } else {
        // Sum and Average walk the list instead and find each outer key's first subject pair.
        // Subject pairs with no outer pair keep their number. An outer key that repeats writes the
        // same subject pair again, so its last outer pair wins.
        const KeyPositions subjectPairs(value.Pairs, KeyOfPair<KeyNumber>);
        for (const auto& outer : list->Value.PairLists) {
          if (!selected(outer.Key)) continue;
          const int at = subjectPairs.First(outer.Key);
          if (at == -1) continue;
          std::vector<float> numbers;
          for (const auto& inner : outer.Pairs) numbers.push_back(inner.Number);
          // For example, an outer key with inner numbers 2 and 4 gives 6 for Sum and 3 for
          // Average. An empty inner list gives 0.
          value.Pairs[static_cast<std::size_t>(at)].Number =
              measure == Measure::Sum ? static_cast<float>(SumOf(numbers)) : MeanOf(numbers);
        }
      }
      break;
    default: break;
  }
}

}  // namespace

void SetNumber(EngineState& s) {
  const NumberParam param = ReadNumberParam(s);
  RuleValue& value = s.SubjectValue();
  const TRule* var = param.Var;
  const SelectedSet selected(s);
  switch (s.Context.SubjectValType) {
    case ValNumber:
      // A scalar is copied. A list variable gives the number of its first pair whose key is
      // selected, and any other variable gives 0.
      if (param.Scalar) {
        value.Number = param.Number;
      } else if (var->ValType == ValNumberPerKey) {
        const auto& pairs = var->Value.Pairs;
        // Selection is tested on the variable's keys, since a number subject has none of its own.
        auto first = std::find_if(pairs.begin(), pairs.end(), [&](const KeyNumber& pair) { return selected(pair.Key); });
        value.Number = first != pairs.end() ? first->Number : 0.0f;
      } else if (var->ValType == ValNumberPerPair) {
        const auto& outers = var->Value.PairLists;
        auto first = std::find_if(outers.begin(), outers.end(), [&](const KeyPairList& outer) { return selected(outer.Key); });
        // An outer pair with an empty pair list has no number to give.
        value.Number = first != outers.end() && !first->Pairs.empty() ? first->Pairs.front().Number : 0.0f;
      } else {
        value.Number = 0.0f;
      }
      break;
    case ValNumberPerKey: {
      // A variable of keys without numbers leaves every pair unchanged.
      if (!param.Scalar && var->ValType != ValNumberPerKey && var->ValType != ValNumberPerPair) break;
      KeyPositions source;
      // The variable's first pair or pair list per key is indexed once. A scalar parameter needs
      // no index.
      if (!param.Scalar) {
        source = var->ValType == ValNumberPerKey ? KeyPositions(var->Value.Pairs, KeyOfPair<KeyNumber>)
                                                 : KeyPositions(var->Value.PairLists, KeyOfPair<KeyPairList>);
      }
      for (auto& pair : value.Pairs) {
        if (!selected(pair.Key)) continue;
        if (param.Scalar) {
          pair.Number = param.Number;
          continue;
        }
        // Read now: the variable may be the subject itself.
        const int at = source.First(pair.Key);
        // A subject key the variable lacks keeps its number. From a nested variable, the first
        // inner number is taken, and an empty inner list also keeps the number.
        if (at == -1) continue;
        if (var->ValType == ValNumberPerKey) {
          pair.Number = var->Value.Pairs[static_cast<std::size_t>(at)].Number;
        } else if (const auto& other = var->Value.PairLists[static_cast<std::size_t>(at)]; !other.Pairs.empty()) {
          pair.Number = other.Pairs.front().Number;
        }
      }
      break;
    }
    case ValNumberPerPair:
      // Nested subjects take the parameter through UpdateInnerNumbers, with assignment as the
      // operation.
      UpdateInnerNumbers(s, value.PairLists, param, [](float& n, float p) { n = p; });
      break;
    default: break;
  }
}

void SetItem(EngineState& s) {
  // Without a cross table nothing is written, not even data items.
  if (s.CrossTbl == nullptr) return;
  const int item = s.Context.Current->ParamIndex;
  // Items at or above 10000 are data items, read with 10000 taken off. The others are attributes
  // read through CrossF.
  const bool dataItem = item >= 10000;
  const database::TCrossTbl& tbl = *s.CrossTbl;
  auto horseOf = [&](int key) {
    // A key outside the entry count or the entry vector maps to horse id 0.
    return key >= 0 && key < tbl.EntryCount && key < static_cast<int>(tbl.Entries.size()) ? tbl.Entries[key].HorseId
                                                                                           : 0;
  };
  // An attribute's value for a key against one list. Two attributes read
  // more than their entry: the number of blocks of a cross ("ﾌﾞﾛｯｸ種類の数")
  // reads every main entry and is kept per key; the number of blocks of the
  // list ("一覧のﾌﾞﾛｯｸ種類の数") reads the whole list and is the same for
  // every key of it.
  constexpr int kCrossBlockKinds = 25, kListBlockKinds = 27;
  // The cached value for each key of kCrossBlockKinds lives for the whole call, so a key met under
  // several outer pairs reuses the value computed with the first list and base.
  KeyTable<int> known(-1);
  std::vector<float> knownValues;
  auto attribute = [&](int key, const KeyList& listed, int base, std::optional<float>& listValue) -> float {
    if (item == kListBlockKinds) {
      // The value of the whole list is computed from the first key asked. Callers start a fresh
      // listValue for each list.
      if (!listValue) listValue = static_cast<float>(s.CrossF.AttributeValue(tbl, item, key, &listed, base));
      return *listValue;
    }
    if (item != kCrossBlockKinds) return static_cast<float>(s.CrossF.AttributeValue(tbl, item, key, &listed, base));
    int& at = known.At(key);
    if (at == -1) {
      at = static_cast<int>(knownValues.size());
      knownValues.push_back(static_cast<float>(s.CrossF.AttributeValue(tbl, item, key, &listed, base)));
    }
    return knownValues[static_cast<std::size_t>(at)];
  };
  const SelectedSet selected(s);
  RuleValue& value = s.SubjectValue();
  switch (s.Context.SubjectValType) {
    case ValNumber:
      // A number subject reads the data item for the current horse, or the attribute with key 0,
      // no list and base -1.
      value.Number = static_cast<float>(
          dataItem ? s.Data.DataItemValue(item - 10000, platform::LeadingInt(s.CurrentHorseId))
                   : s.CrossF.AttributeValue(tbl, item, 0, nullptr, -1));
      break;
    case ValNumberPerKey: {
      // Listed holds every subject key, selected or not, as the list that attributes read.
      const KeyList listed = KeysOfPairs(value.Pairs);
      std::optional<float> listValue;
      for (auto& pair : value.Pairs) {
        if (!selected(pair.Key)) continue;
        pair.Number = dataItem ? static_cast<float>(s.Data.DataItemValue(item - 10000, horseOf(pair.Key)))
                               : attribute(pair.Key, listed, -1, listValue);
      }
      break;
    }
    case ValNumberPerPair:
      for (auto& outer : value.PairLists) {
        if (!selected(outer.Key)) continue;
        if (dataItem) {
          // A data item depends on the outer key only, so all inner pairs of one outer pair get
          // the same number.
          const float number = static_cast<float>(s.Data.DataItemValue(item - 10000, horseOf(outer.Key)));
          for (auto& inner : outer.Pairs) inner.Number = number;
        } else {
          const KeyList listed = KeysOfPairs(outer.Pairs);
          std::optional<float> listValue;
          // Each inner list is its own listed context, with the outer key passed as the base.
          for (auto& inner : outer.Pairs) inner.Number = attribute(inner.Key, listed, outer.Key, listValue);
        }
      }
      break;
    default: break;
  }
}

void SetCount(EngineState& s) { SetMeasure(s, Measure::Count); }
void SetSum(EngineState& s) { SetMeasure(s, Measure::Sum); }
void SetAverage(EngineState& s) { SetMeasure(s, Measure::Average); }
void SetBlockKinds(EngineState& s) { SetMeasure(s, Measure::BlockKinds); }

void AddNumber(EngineState& s) { ApplyArithmetic(s, [](float n, float p) { return n + p; }); }
void SubtractNumber(EngineState& s) { ApplyArithmetic(s, [](float n, float p) { return n - p; }); }
void MultiplyNumber(EngineState& s) { ApplyArithmetic(s, [](float n, float p) { return n * p; }); }
// Difference stores the absolute difference: 3 and 5 give 2 in either order.
void SetDifference(EngineState& s) { ApplyArithmetic(s, [](float n, float p) { return std::fabs(n - p); }); }

}  // namespace engine
