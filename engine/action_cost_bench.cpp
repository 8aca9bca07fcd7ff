// What the rule actions and tests cost at their worst: on the horse with the
// most main-cross entries of a sample database, every handler runs on the
// largest subject and operand a rule can give it (flat lists of every
// entry, nested lists of every main key for every main key, a horse
// operand of thousands of entries), with no selection and with a selection
// of every entry. Then a rule file of fifty such rules runs over the same
// horse.
//
//   marebook-sample-data --folder /tmp/sample --horses 300000
//   MAREBOOK_SAMPLE_DIR=/tmp/sample engine_benchmarks --benchmark_filter='Worst'
//
// Finding the horse reads every pedigree once; MAREBOOK_WORST_HORSE=ID names
// it instead. Each case reports the time of one action call, and the rule
// file the time of one horse, both as the CPU time of the running thread,
// which a machine busy with other work disturbs less than the clock.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "database/cross_table.h"
#include "database/cross_vocabulary.h"
#include "database/db_form.h"
#include "engine/db_horse_data.h"
#include "engine/engine_state.h"
#include "engine/handlers.h"
#include "engine/predicate_vocabulary.h"
#include "engine/rule_engine.h"
#include "engine/testdata/clause_context.h"
#include "engine/testdata/rule_writer.h"
#include "platform/text.h"

namespace engine {
namespace {

// CPU seconds the calling thread has used.
double ThreadSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

class QuietDb : public database::DbNotifier {
 public:
  void ShowMessage(const std::string&) override {}
};

// The sample database and its horse with the most main entries, found once.
struct WorstHorse {
  QuietDb notifier;
  std::unique_ptr<database::TDbF> db;
  std::unique_ptr<DbHorseData> data;
  std::unique_ptr<database::TCrossTbl> tbl;
  int id = 0;
  std::string error;
};

WorstHorse& Horse() {
  static WorstHorse horse = [] {
    WorstHorse h;
    const char* folder = std::getenv("MAREBOOK_SAMPLE_DIR");
    if (folder == nullptr || !std::filesystem::exists(std::filesystem::path(folder) / "PAR.db")) {
      h.error = "set MAREBOOK_SAMPLE_DIR to a sample program folder";
      return h;
    }
    h.db = std::make_unique<database::TDbF>(folder, h.notifier);
    h.data = std::make_unique<DbHorseData>(*h.db);
    if (const char* named = std::getenv("MAREBOOK_WORST_HORSE")) {
      h.id = platform::ParseIntOr(named, 0);
    } else {
      std::vector<int> ids;
      h.db->GetAllIds(ids, false);
      int most = -1;
      for (int id : ids) {
        h.db->BuildPedigree(id);
        database::TCrossTbl tbl(*h.db, platform::IdText(id));
        if (tbl.MainCount > most) most = tbl.MainCount, h.id = id;
      }
    }
    h.db->BuildPedigree(h.id);
    h.tbl = std::make_unique<database::TCrossTbl>(*h.db, platform::IdText(h.id));
    std::fprintf(stderr, "horse %d: %d main entries, %d entries\n", h.id, h.tbl->MainCount, h.tbl->EntryCount);
    return h;
  }();
  return horse;
}

// ---- the largest values ------------------------------------------------------

KeyList EveryEntry(const database::TCrossTbl& tbl) {
  KeyList keys(static_cast<std::size_t>(tbl.EntryCount));
  for (int k = 0; k < tbl.EntryCount; ++k) keys[static_cast<std::size_t>(k)] = k;
  return keys;
}

// Numbers all different, half of them odd when truncated.
float NumberFor(int i) { return static_cast<float>(i) * 0.75f - 3.0f; }

void Fill(RuleValue& value, int valType, const database::TCrossTbl& tbl) {
  value.Clear();
  const KeyList all = EveryEntry(tbl);
  switch (valType) {
    case ValNumber: value.Number = 2.0f; break;
    case ValKeys: value.Keys = all; break;
    case ValNumberPerKey:
      for (int k : all) value.Pairs.push_back({k, NumberFor(k)});
      break;
    case ValKeysPerKey:
      for (int k = 0; k < tbl.MainCount; ++k) {
        KeyKeyList pair{k, {}};
        for (int j = 0; j < tbl.MainCount; ++j) pair.Keys.push_back(j);
        value.KeyLists.push_back(std::move(pair));
      }
      break;
    case ValNumberPerPair:
      for (int k = 0; k < tbl.MainCount; ++k) {
        KeyPairList pair{k, {}};
        for (int j = 0; j < tbl.MainCount; ++j) pair.Pairs.push_back({j, NumberFor(k * tbl.MainCount + j)});
        value.PairLists.push_back(std::move(pair));
      }
      break;
    default: break;
  }
}

// ---- the cases -----------------------------------------------------------------

enum class Param { None, Literal, Var1, Var2, Var3, Var4, Horse0, Item, Condition };

struct Case {
  std::string Name;
  Handler Run;
  int SubjectType;
  Param ParamKind;
  int Index = 0;            // item or condition index
  bool SelectEveryEntry = false;
};

void RunCase(benchmark::State& state, const Case& c) {
  WorstHorse& horse = Horse();
  if (!horse.error.empty()) {
    state.SkipWithError(horse.error.c_str());
    return;
  }
  const database::TCrossTbl& tbl = *horse.tbl;
  EngineState s(*horse.data);
  s.CurrentHorseId = platform::IdText(horse.id);
  TRule subject(nullptr), param(nullptr);
  Clause clause;
  subject.ValType = static_cast<std::uint8_t>(c.SubjectType);
  clause.ParamIndex = c.Index;
  switch (c.ParamKind) {
    case Param::Literal: clause.ParamIsLiteral = true, clause.Literal = 1.0f; break;
    case Param::Horse0: clause.ParamIsLiteral = true, clause.Literal = 0.0f; break;
    case Param::Var1:
    case Param::Var2:
    case Param::Var3:
    case Param::Var4: {
      const int type = static_cast<int>(c.ParamKind) - static_cast<int>(Param::Var1) + 1;
      param.ValType = static_cast<std::uint8_t>(type);
      Fill(param.Value, type, tbl);
      clause.ParamVar = &param;
      break;
    }
    default: break;
  }
  const RuleValue start = [&] {
    RuleValue value;
    Fill(value, c.SubjectType, tbl);
    return value;
  }();
  double first = -1.0;
  for (auto _ : state) {
    subject.Value = start;
    ruletest::SetClause(s, tbl, subject, clause, c.SelectEveryEntry ? std::optional(EveryEntry(tbl)) : std::nullopt);
    const double begin = ThreadSeconds();
    c.Run(s);
    const double seconds = ThreadSeconds() - begin;
    benchmark::DoNotOptimize(subject.Value);
    state.SetIterationTime(seconds);
    if (first < 0.0) first = seconds;
  }
  state.counters["first_ms"] = first * 1000.0;
}

struct Family {
  const char* Name;
  Handler Run;
  std::vector<int> SubjectTypes;
  std::vector<Param> Params;
};

std::vector<Case> Cases() {
  const std::vector<Param> lists = {Param::Var1, Param::Var2, Param::Var3, Param::Var4, Param::Horse0};
  const std::vector<Param> numbers = {Param::Literal, Param::Var2, Param::Var4};
  const std::vector<Param> listVars = {Param::Var1, Param::Var2, Param::Var3, Param::Var4};
  const std::vector<int> flatAndNested = {1, 2, 3, 4};
  const std::vector<int> numbered = {0, 2, 4};
  const std::vector<Family> families = {
      {"IfExists", IfExists, flatAndNested, {Param::None}},
      {"IfNotExists", IfNotExists, flatAndNested, {Param::None}},
      {"IfCondition", IfCondition, flatAndNested, {Param::Condition}},
      {"IfNotCondition", IfNotCondition, flatAndNested, {Param::Condition}},
      {"IfEqual", IfEqual, numbered, numbers},
      {"IfAtMost", IfAtMost, numbered, numbers},
      {"IfNthSmallest", IfNthSmallest, numbered, {Param::Literal}},
      {"IfFirstNLargest", IfFirstNLargest, numbered, {Param::Literal}},
      {"IfInList", IfInList, flatAndNested, lists},
      {"ListAdd", ListAdd, flatAndNested, {Param::None}},
      {"ListRemove", ListRemove, flatAndNested, {Param::None}},
      {"ListAddRelated", ListAddRelated, flatAndNested, {Param::Item}},
      {"ListRemoveRelated", ListRemoveRelated, flatAndNested, {Param::Item}},
      {"ListKeepFirstOfEachValue", ListKeepFirstOfEachValue, {2, 4}, {Param::None}},
      {"ListRemoveOdd", ListRemoveOdd, {2, 4}, {Param::None}},
      {"ListAddList", ListAddList, flatAndNested, lists},
      {"ListRemoveList", ListRemoveList, flatAndNested, lists},
      {"ListKeepList", ListKeepList, flatAndNested, lists},
      {"ListKeepListWithAncestors", ListKeepListWithAncestors, flatAndNested, lists},
      {"ListSumBySameBlood", ListSumBySameBlood, flatAndNested, {Param::None}},
      {"ListSumBySameBloodAndParent", ListSumBySameBloodAndParent, flatAndNested, {Param::None}},
      {"SetNumber", SetNumber, numbered, numbers},
      {"SetItem", SetItem, numbered, {Param::Item}},
      {"SetCount", SetCount, numbered, listVars},
      {"SetSum", SetSum, numbered, listVars},
      {"SetAverage", SetAverage, numbered, listVars},
      {"SetBlockKinds", SetBlockKinds, numbered, listVars},
      {"AddNumber", AddNumber, numbered, numbers},
      {"SetDifference", SetDifference, numbered, numbers},
      {"RoundHalfUp", RoundHalfUp, numbered, numbers},
      {"SetJoinedGeneration", SetJoinedGeneration, numbered, lists},
  };
  // Relations for the item actions; for SetItem the attributes that read
  // more than their own entry.
  std::vector<int> relations;
  for (int item = database::TCrossF::AttributeCount; item < database::TCrossF::ItemCount; ++item) {
    relations.push_back(item);
  }
  const std::vector<int> attributes = {3, 25, 26, 27};
  const std::vector<int> conditions = {0, 13, 14};  // 5x5, joined within 9, two forms
  const char* paramNames[] = {"none", "literal", "keys", "pairs", "keylists", "pairlists", "horse0", "item", "cond"};
  std::vector<Case> cases;
  for (const Family& family : families) {
    for (int type : family.SubjectTypes) {
      for (Param param : family.Params) {
        std::vector<int> indexes = {0};
        if (param == Param::Item) indexes = family.Run == SetItem ? attributes : relations;
        if (param == Param::Condition) indexes = conditions;
        for (int index : indexes) {
          for (bool every : {false, true}) {
            Case c;
            c.Name = std::string("Worst/") + family.Name + "/subject" + std::to_string(type) + "/" +
                     paramNames[static_cast<int>(param)];
            if (param == Param::Item || param == Param::Condition) c.Name += std::to_string(index);
            c.Name += every ? "/select_all" : "/no_selection";
            c.Run = family.Run;
            c.SubjectType = type;
            c.ParamKind = param;
            c.Index = index;
            c.SelectEveryEntry = every;
            cases.push_back(std::move(c));
          }
        }
      }
    }
  }
  return cases;
}

// ---- fifty rules ---------------------------------------------------------------

// Every rule fills its own variable to the largest a rule can make it and
// then applies one costly action or test to it.
std::string FiftyRules() {
  using ruletest::Rule;
  auto root = ruletest::Root();
  // The lists the others read: every main key; every entry of horse 0 (the
  // unknown ancestors of generations 10 and 11) with every generation gap
  // and every main key; a number per key; a key list and a number per
  // pair for every main key.
  root.Child(Rule("all keys", "全キー", 1)
                 .Add("全キー", 1, 2)
                 .Add("全キー", 1, 4, "0")
                 .Add("全キー", 1, 3, "全ての世代ズレ"));
  root.Child(Rule("numbers", "数表", 2).Add("数表", 2, 2).Add("数表", 2, 4, "全キー").Add("数表", 2, 11, "位置"));
  root.Child(Rule("nested", "入れ子", 3).Add("入れ子", 3, 2));
  root.Child(Rule("nested numbers", "入れ子数", 4).Add("入れ子数", 4, 2).Add("入れ子数", 4, 11, "位置"));
  struct Heavy {
    int valType;
    int no;
    std::string param;
  };
  const std::vector<Heavy> heavy = {
      {2, 38, "入れ子"},         {4, 38, "入れ子数"},       {4, 38, "全キー"},
      {1, 20, "９世代以内の結合"}, {3, 20, "９世代以内の結合"}, {4, 21, "９世代以内の結合"},
      {1, 20, "別の形態のクロス馬として存在"}, {2, 20, "5x5世代以下"},
      {1, 33, "0"},              {2, 33, "0"},              {3, 33, "0"},
      {4, 33, "0"},              {3, 32, "0"},              {4, 32, "0"},
      {1, 3, "一覧の同血ｸﾛｽ馬"},   {1, 3, "一覧の同じ形態の同血ｸﾛｽ馬"}, {3, 3, "一覧の同血ｸﾛｽ馬"},
      {3, 3, "同血の父ｸﾛｽ馬とその同血"}, {4, 3, "祖先のクロス馬"}, {3, 6, "同血の母ｸﾛｽ馬とその同血"},
      {1, 6, "一覧の同血ｸﾛｽ馬"},   {4, 6, "連続するクロス馬"}, {3, 4, "入れ子"},
      {4, 4, "入れ子数"},         {1, 4, "入れ子"},           {3, 7, "全キー"},
      {4, 7, "入れ子数"},         {1, 7, "入れ子"},           {3, 35, "入れ子"},
      {4, 35, "数表"},            {1, 39, "入れ子"},          {3, 39, "全キー"},
      {4, 39, "入れ子数"},        {1, 37, "入れ子"},          {3, 37, "入れ子"},
      {4, 37, "0"},              {2, 9, "0"},               {4, 9, "0"},
      {2, 26, "3"},              {4, 29, "2"},              {4, 22, "入れ子数"},
      {2, 10, "数表"},            {4, 15, "入れ子数"},        {4, 40, "数表"},
      {2, 11, "ﾌﾞﾛｯｸ種類の数"},    {4, 11, "一覧のﾌﾞﾛｯｸ種類の数"},
  };
  const char* fill[] = {"", "全キー", "数表", "入れ子", "入れ子数"};
  int n = 0;
  for (const Heavy& h : heavy) {
    const std::string var = "変数" + std::to_string(++n);
    auto rule = Rule("heavy " + std::to_string(n), var, h.valType);
    rule.Add(var, h.valType, 2);
    if (h.valType == 1 || h.valType == 2) rule.Add(var, h.valType, 4, fill[h.valType]);
    if (h.valType == 2 || h.valType == 4) rule.Add(var, h.valType, 11, "位置");
    rule.Add(var, h.valType, h.no, h.param);
    root.Child(std::move(rule));
  }
  return ruletest::WriteRuleFile(root);
}

void BM_WorstFiftyRules(benchmark::State& state) {
  WorstHorse& horse = Horse();
  if (!horse.error.empty()) {
    state.SkipWithError(horse.error.c_str());
    return;
  }
  RuleEngine rules(*horse.data);
  if (rules.LoadBytes(FiftyRules()) != RuleEngine::Status::Ready) {
    state.SkipWithError("the fifty rules do not compile");
    return;
  }
  const std::string idText = platform::IdText(horse.id);
  // The first horse also pays for the memory the lists first take.
  double first = -1.0;
  for (auto _ : state) {
    ResultSlots slots;
    const double begin = ThreadSeconds();
    rules.Evaluate(*horse.tbl, idText, "", slots);
    const double seconds = ThreadSeconds() - begin;
    state.SetIterationTime(seconds);
    if (first < 0.0) first = seconds;
    benchmark::DoNotOptimize(slots);
  }
  state.counters["first_ms"] = first * 1000.0;
}
BENCHMARK(BM_WorstFiftyRules)->Name("Worst/FiftyRules")->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

[[maybe_unused]] const bool kRegistered = [] {
  for (const Case& c : Cases()) {
    // A few calls each: setting up the largest subject costs more than
    // many an action on it.
    benchmark::RegisterBenchmark(c.Name.c_str(), [c](benchmark::State& state) { RunCase(state, c); })
        ->UseManualTime()
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
}  // namespace engine
