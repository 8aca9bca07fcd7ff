// The helpers every predicate handler shares. See engine_state.h.
#include "engine/engine_state.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// A linear scan. When keys repeat, the first pair with the key wins.
const KeyNumber* FindPair(const PairList& pairs, int key) {
  for (const auto& pair : pairs) {
    if (pair.Key == key) return &pair;
  }
  return nullptr;
}

// Serves both const and mutable lists and returns the first match. A typed null comes back when no
// key matches.
template <typename Pairs>
auto* FindOuter(Pairs& pairs, int key) {
  for (auto& pair : pairs) {
    if (pair.Key == key) return &pair;
  }
  return static_cast<decltype(&pairs[0])>(nullptr);
}

}  // namespace

// Key and number-per-key subjects replace keys with all of their keys, whatever x is. A
// keys-per-key subject replaces them with the inner list of outer key x. A number-per-pair subject
// appends the inner keys of x. Without a subject or a match for x, keys stays as it was.
void EngineState::Collect(int x, database::KeyList& keys) const {
  const TRule* subject = Context.SubjectVar;
  if (subject == nullptr || Context.SubjectValType == ValNoSubject) return;
  const RuleValue& value = subject->Value;
  switch (subject->ValType) {
    case ValKeys:
    case ValNumberPerKey: keys = KeysOf(value, subject->ValType); break;
    case ValKeysPerKey:
      if (const auto* pair = FindOuter(value.KeyLists, x)) keys = pair->Keys;
      break;
    case ValNumberPerPair:
      if (const auto* pair = FindOuter(value.PairLists, x)) {
        for (const auto& inner : pair->Pairs) keys.push_back(inner.Key);
      }
      break;
    default: break;
  }
}

// Dropping makes the selection present but empty, which selects nothing. An absent selection would
// instead select everything.
void EngineState::SelectIf(bool keep) {
  if (keep) return;
  if (Context.KeySelection) {
    Context.KeySelection->clear();
  } else {
    Context.KeySelection.emplace();
  }
}

// With no selection yet, the list itself becomes the selection. Otherwise the selection keeps its
// own order and duplicates and loses only keys the list lacks.
void EngineState::IntersectSelection(const KeyList& keys) {
  auto& selection = Context.KeySelection;
  if (!selection) {
    selection = keys;
    return;
  }
  const KeySet kept(keys, KeyOfKey);
  std::erase_if(*selection, [&](int key) { return !kept.Holds(key); });
}

// No selection stands for every main key, 0 to MainKeyCount - 1, so those keys minus the list
// become the selection. Counted removal: selection {3,3,1} minus {3} leaves {3,1}.
void EngineState::SubtractSelection(const KeyList& keys) {
  auto& selection = Context.KeySelection;
  if (!selection) {
    const KeySet dropped(keys, KeyOfKey);
    selection.emplace();
    for (int key = 0; key < Context.MainKeyCount; ++key) {
      if (!dropped.Holds(key)) selection->push_back(key);
    }
    return;
  }
  // Each key of the list takes away one occurrence, the first left.
  KeyCounts dropped;
  dropped.AddAll(keys, KeyOfKey);
  RemoveCounted(*selection, dropped, KeyOfKey);
}

// Without a selection, every key counts as selected, including keys beyond the main ones.
bool EngineState::IsSelected(int key) const {
  const auto& selection = Context.KeySelection;
  return !selection || std::find(selection->begin(), selection->end(), key) != selection->end();
}

// Without a selection, the main keys are returned in order, or none when the count is negative.
// Otherwise a prefix is returned, capped at AllKeyCount: a five-key selection with AllKeyCount 3
// yields its first three keys.
KeyList EngineState::SelectedKeys() const {
  const auto& selection = Context.KeySelection;
  if (!selection) {
    KeyList keys(std::max(Context.MainKeyCount, 0));
    for (int key = 0; key < static_cast<int>(keys.size()); ++key) keys[key] = key;
    return keys;
  }
  const auto count = std::min<std::size_t>(selection->size(), std::max(Context.AllKeyCount, 0));
  return KeyList(selection->begin(), selection->begin() + count);
}

// A literal ignores both keys. A number-per-key variable looks up key2 when it is given, else key.
// A number-per-pair variable treats -1 as key 0. Anything missing reads as 0.
float EngineState::ParamValue(int key, int key2) const {
  const Clause* clause = Context.Current;
  if (clause == nullptr) return 0.0f;
  if (Context.ParamIsLiteral) return clause->Literal;
  const TRule* param = clause->ParamVar;
  if (param == nullptr) return 0.0f;
  const RuleValue& value = param->Value;
  switch (param->ValType) {
    case ValNumber: return value.Number;
    case ValNumberPerKey: {
      if (key2 == -1 && key == -1) return 0.0f;
      const KeyNumber* pair = FindPair(value.Pairs, key2 != -1 ? key2 : key);
      return pair != nullptr ? pair->Number : 0.0f;
    }
    case ValNumberPerPair: {
      const auto* outer = FindOuter(value.PairLists, key == -1 ? 0 : key);
      if (outer == nullptr) return 0.0f;
      const KeyNumber* inner = FindPair(outer->Pairs, key2 == -1 ? 0 : key2);
      return inner != nullptr ? inner->Number : 0.0f;
    }
    default: return 0.0f;
  }
}

// Returns nullopt without a clause, without a variable, or for a number variable that truncates to
// -1. A literal -1 instead yields an empty operand. A variable other than the subject is
// referenced rather than copied.
std::optional<ListOperand> EngineState::ResolveListOperand() {
  const Clause* clause = Context.Current;
  if (clause == nullptr) return std::nullopt;
  std::optional<int> horseId;
  if (Context.ParamIsLiteral) {
    horseId = TruncateToInt(clause->Literal);
  } else if (clause->ParamVar == nullptr) {
    return std::nullopt;
  } else if (clause->ParamVar->ValType == ValNumber) {
    horseId = TruncateToInt(clause->ParamVar->Value.Number);
    if (horseId == -1) return std::nullopt;
  } else {
    ListOperand operand;
    operand.ValType = clause->ParamVar->ValType;
    if (clause->ParamVar == Context.SubjectVar) {
      operand.Own = clause->ParamVar->Value;
    } else {
      operand.Variable = &clause->ParamVar->Value;
    }
    return operand;
  }
  // A horse: the keys of every entry it occupies. A number beyond any ID
  // names no horse of the pedigree.
  ListOperand operand;
  if (horseId && *horseId != -1 && CrossTbl != nullptr) {
    if (const auto* keys = CrossF.SelectRelated(*CrossTbl, -1, *horseId)) operand.Own.Keys = *keys;
  }
  return operand;
}

// NaN compares as equal to anything, giving 0.
int CompareAscending(float a, float b) { return a > b ? 1 : a < b ? -1 : 0; }
int CompareDescending(float a, float b) { return a > b ? -1 : a < b ? 1 : 0; }

// The range check is written so that NaN fails it too, and infinities and values outside int give
// nullopt as well. For example, 2.9 gives 2 and -1.5 gives -1.
std::optional<int> TruncateToInt(float value) {
  double truncated = std::trunc(static_cast<double>(value));
  if (!(truncated >= -2147483648.0 && truncated <= 2147483647.0)) return std::nullopt;
  return static_cast<int>(truncated);
}

}  // namespace engine
