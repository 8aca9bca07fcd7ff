// The rule tree's nodes and the visibility of variables. See rule.h.
#include "engine/rule.h"

#include "platform/text.h"

namespace engine {

TRule::TRule(TRule* parent) : Parent(parent) {}

// Children go last to first, as they were made first to last; the members
// then release the node's own texts and values.
TRule::~TRule() {
  while (!Children.empty()) Children.pop_back();
}

namespace {

// Pre-order walk from node towards target, collecting the variables'
// definitions met before it. True when target was reached.
bool CollectVariables(TRule* node, std::vector<TRule*>& found, const TRule* target) {
  for (auto& child : node->Children) {
    if (!child->VarName.empty()) found.push_back(child.get());
    if (child.get() == target) return true;
    if (CollectVariables(child.get(), found, target)) return true;
  }
  return false;
}

}  // namespace

std::vector<TRule*> TRule::VisibleVariables() {
  TRule* root = this;
  while (root->Parent != nullptr) root = root->Parent;
  std::vector<TRule*> found;
  CollectVariables(root, found, this);
  return {found.rbegin(), found.rend()};
}

TRule* TRule::FindVariable(const std::vector<TRule*>& visible, std::string_view name) {
  for (TRule* rule : visible) {
    if (platform::EqualsIgnoringCase(rule->VarName, name)) return rule;
  }
  return nullptr;
}

KeyList KeysOf(const RuleValue& value, int valType) {
  KeyList keys;
  switch (valType) {
    case ValKeys: keys = value.Keys; break;
    case ValNumberPerKey:
      for (const auto& pair : value.Pairs) keys.push_back(pair.Key);
      break;
    case ValKeysPerKey:
      for (const auto& pair : value.KeyLists) keys.push_back(pair.Key);
      break;
    case ValNumberPerPair:
      for (const auto& pair : value.PairLists) keys.push_back(pair.Key);
      break;
    default: break;
  }
  return keys;
}

KeyList AllKeysOf(const RuleValue& value, int valType) {
  KeyList keys;
  switch (valType) {
    case ValKeysPerKey:
      for (const auto& outer : value.KeyLists) keys.insert(keys.end(), outer.Keys.begin(), outer.Keys.end());
      break;
    case ValNumberPerPair:
      for (const auto& outer : value.PairLists) {
        for (const auto& inner : outer.Pairs) keys.push_back(inner.Key);
      }
      break;
    default: return KeysOf(value, valType);
  }
  return keys;
}

}  // namespace engine
