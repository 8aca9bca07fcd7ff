// Random rule files. See random_rules.h.
#include "tools/random_rules/random_rules.h"

#include <optional>
#include <random>
#include <vector>

#include "database/cross_vocabulary.h"
#include "engine/predicate_vocabulary.h"
#include "engine/testdata/rule_writer.h"
#include "platform/text.h"

namespace random_rules {
namespace {

using ruletest::Rule;
using ruletest::RuleSpec;

// The value type a clause gets when it has no variable for its subject; PredicateList is asked for
// this type like any other.
constexpr int kNoSubject = 5;
// Predicate numbers (creation order) the generator treats apart.
constexpr int kShowAll = 1, kListAdd = 2, kAddRelated = 3, kAddList = 4, kSkip = 30;

// Variable names: plain ones, and the result variables that fill slots.
constexpr const char* kResultNames[] = {"評価ランク", "評価１の評価印", "評価８の評価印", "主導勢力馬（集計）"};
// Ten entries, and Param picks with Between(0, 9), so the list and that range change together.
constexpr const char* kNumbers[] = {"0", "1", "2", "3", "-1", "0.5", "2.5", "7", "100", "-2"};

// ValType is drawn from 0 to 4; the generator treats 1 to 4 as lists (first clauses, ListOrHorse
// parameters).
struct Variable {
  std::string Name;
  int ValType;
};

class Generator {
 public:
  explicit Generator(std::uint64_t seed) : random_(seed) {}

  // Three to eight top-level rules, each at depth 1, so the root never holds fewer than three.
  RuleSpec Tree() {
    RuleSpec root = ruletest::Root();
    const int rules = Between(3, 8);
    for (int i = 0; i < rules; ++i) root.Child(MakeRule(1));
    return root;
  }

 private:
  // Every draw comes from the one random_ engine, so the output for a seed depends on the exact
  // order of calls; adding, removing or reordering a draw changes every file after it.
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }
  template <typename T>
  const T& OneOf(const std::vector<T>& items) {
    // items must not be empty, or Between(0, -1) would be asked for; callers check first.
    return items[static_cast<std::size_t>(Between(0, static_cast<int>(items.size()) - 1))];
  }

  RuleSpec MakeRule(int depth) {
    const std::string title = "規則" + std::to_string(++rules_);
    RuleSpec rule = Rule(title);
    // A snapshot of every variable made so far in tree order (earlier siblings and their children
    // too), plus this rule's own below; children made later also see this one's.
    std::vector<Variable> visible = defined_;
    std::optional<Variable> own;
    if (Chance(0.85)) {
      // Names are never defined twice, so each one keeps its value type.
      const int result = Between(0, 3);
      // Each of the four result names goes to at most one rule per file.
      const bool asResult = Chance(0.15) && !resultUsed_[result];
      if (asResult) resultUsed_[result] = true;
      // Plain names carry rules_, which no other rule shares.
      own = Variable{asResult ? kResultNames[result] : "変数" + std::to_string(rules_), Between(0, 4)};
      rule = Rule(title, own->Name, own->ValType);
      visible.push_back(*own);
      defined_.push_back(*own);
    }
    const int clauses = Between(1, 7);
    for (int i = 0; i < clauses; ++i) {
      // The rule's own variable mostly; lists are usually filled first.
      Variable subject = own && Chance(0.7) ? *own : visible.empty() ? Variable{"", kNoSubject} : OneOf(visible);
      // Even a rule with variables gives 3% of its clauses no subject.
      if (Chance(0.03)) subject = {"", kNoSubject};
      int no = OneOf(ruletest::PredicateList(subject.ValType));
      if (i == 0 && subject.ValType >= 1 && subject.ValType <= 4 && Chance(0.7)) {
        // kListAdd is listed twice: 50% kListAdd, 25% kAddList, 25% kAddRelated.
        no = OneOf(std::vector<int>{kListAdd, kListAdd, kAddList, kAddRelated});
      }
      if (no == kSkip && Chance(0.7)) continue;  // skips end rules early: fewer of them
      rule.Add(subject.Name, subject.ValType, no, Param(no, visible));
    }
    if (own) rule.Add(own->Name, own->ValType, kShowAll);
    // Depth 1 at the top and children only below 3, so a tree is at most three levels deep.
    if (depth < 3 && Chance(0.3)) {
      const int children = Between(1, 3);
      for (int i = 0; i < children; ++i) rule.Child(MakeRule(depth + 1));
    }
    return rule;
  }

  std::string Param(int no, const std::vector<Variable>& visible) {
    // Predicate numbers start at 1; the vocabulary's list starts at 0.
    const engine::TObjWord& word = engine::TObjectF::Instance().All()[static_cast<std::size_t>(no - 1)];
    switch (word.Kind) {
      case engine::ParamKind::None: return "";
      case engine::ParamKind::NumberOrVariable:
        if (!visible.empty() && Chance(0.4)) return OneOf(visible).Name;
        return kNumbers[Between(0, 9)];
      case engine::ParamKind::Item:
      case engine::ParamKind::ItemToSet:
        // The vocabulary's texts are CP932; the rule writer gets UTF-8.
        return platform::Cp932ToUtf8(database::TCrossF::ItemText(Between(0, database::TCrossF::ItemCount - 1)));
      case engine::ParamKind::Condition:
        return platform::Cp932ToUtf8(
            database::TCrossF::ConditionText(Between(0, database::TCrossF::ConditionCount - 1)));
      case engine::ParamKind::ListOrHorse: {
        std::vector<Variable> lists;
        for (const Variable& variable : visible) {
          if (variable.ValType >= 1) lists.push_back(variable);
        }
        if (!lists.empty() && Chance(0.6)) return OneOf(lists).Name;
        // Horse 0 stands for the unknown ancestors: thousands of entries.
        if (Chance(0.5)) return "0";
        // IDs are not checked against any table.
        return std::to_string(Between(1, 30000));
      }
    }
    // Reached only for a kind the switch does not list.
    return "";
  }

  std::mt19937_64 random_;
  std::vector<Variable> defined_;  // in the order of the tree, for later rules
  int rules_ = 0;
  bool resultUsed_[4] = {};
};

}  // namespace

// A fresh generator for each call, so equal seeds give equal bytes.
std::string RandomRuleFile(std::uint64_t seed) {
  Generator generator(seed);
  return ruletest::WriteRuleFile(generator.Tree());
}

}  // namespace random_rules
