// Every predicate handler against the way it first stood (kept in
// engine/testdata/reference_handlers.h): on a table of small hand-made
// states and on random lists over real inbred pedigrees, both must leave
// the subject, the key selection and the shared relation list exactly
// alike, numbers bit for bit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <random>

#include "database/db_form.h"
#include "engine/engine_state.h"
#include "engine/handlers.h"
#include "engine/predicate_vocabulary.h"
#include "engine/testdata/clause_context.h"
#include "engine/testdata/pedigree_folder.h"
#include "engine/testdata/reference_handlers.h"
#include "platform/text.h"
#include "sample/data/sample_population.h"
#include "sample/data/sample_tables.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The first handlers by predicate number (creation order).
const std::map<int, Handler>& ReferenceHandlers() {
  namespace r = reference;
  // Built once on first call, keyed by predicate number. Numbers absent here, such as 1 and 30,
  // have no reference, so Offered never yields them and they are never compared.
  static const std::map<int, Handler> handlers = {
      {2, r::ListAdd},          {3, r::ListAddRelated},    {4, r::ListAddList},
      {5, r::ListRemove},       {6, r::ListRemoveRelated}, {7, r::ListRemoveList},
      {8, r::ListClearAll},     {9, r::ListKeepFirstOfEachValue},
      {10, r::SetNumber},       {11, r::SetItem},          {12, r::SetCount},
      {13, r::SetSum},          {14, r::SetAverage},       {15, r::AddNumber},
      {16, r::SubtractNumber},  {17, r::MultiplyNumber},   {18, r::IfExists},
      {19, r::IfNotExists},     {20, r::IfCondition},      {21, r::IfNotCondition},
      {22, r::IfEqual},         {23, r::IfNotEqual},       {24, r::IfAtMost},
      {25, r::IfAtLeast},       {26, r::IfNthSmallest},    {27, r::IfNthLargest},
      {28, r::IfFirstNSmallest}, {29, r::IfFirstNLargest}, {31, r::SetDifference},
      {32, r::ListSumBySameBlood}, {33, r::ListSumBySameBloodAndParent},
      {34, r::SetBlockKinds},   {35, r::ListKeepList},     {36, r::ListRemoveOdd},
      {37, r::IfInList},        {38, r::SetJoinedGeneration}, {39, r::ListKeepListWithAncestors},
      {40, r::RoundHalfUp},     {41, r::RoundDown},        {42, r::RoundUp},
  };
  return handlers;
}

// A data source that needs no database: no item name resolves, names are empty, and a value comes
// from the horse ID and index alone. For example, horse 200 at index 2 gives 200 % 97 + 1.0 = 7.0.
class HorseIdData : public HorseData {
 public:
  int DataItemIndex(std::string_view) const override { return -1; }
  double DataItemValue(int index, int horseId) const override { return horseId % 97 + index * 0.5; }
  std::string NameByIdText(std::string_view) const override { return ""; }
};

// One clause's state, built the same way twice: once for each handler.
struct ClauseState {
  // Overwritten with each offered value type before a run.
  int SubjectType = ValKeys;
  RuleValue Subject;
  // Left empty, no selection is made, and EngineState::IsSelected then counts every key as
  // selected. An empty list instead selects nothing.
  std::optional<KeyList> Selection;
  // When true, Literal is the parameter and ParamVar is not consulted.
  bool ParamIsLiteral = false;
  float Literal = 0.0f;
  int ParamType = -1;  // -1: no variable; 5: the subject itself
  RuleValue Param;
  // The item or condition index, used only by predicates whose kind takes one.
  int ParamIndex = 0;
  KeyList SharedList;  // what the relation list holds before
};

// The three things a handler may change, and the only ones compared.
struct Outcome {
  RuleValue Subject;
  std::optional<KeyList> Selection;
  KeyList SharedList;
};

// Every call builds a fresh EngineState and fresh local variables, so the second handler cannot
// see what the first one left behind. ParamVar points into this frame, so the outcome is copied
// out before return.
Outcome Run(Handler handler, const ClauseState& setup, const database::TCrossTbl& tbl, const HorseData& data) {
  EngineState s(data);
  s.CurrentHorseId = platform::IdText(900123);
  TRule subject(nullptr), param(nullptr);
  subject.ValType = static_cast<std::uint8_t>(setup.SubjectType);
  subject.Value = setup.Subject;
  Clause clause;
  clause.ParamIsLiteral = setup.ParamIsLiteral;
  clause.Literal = setup.Literal;
  clause.ParamIndex = setup.ParamIndex;
  // The parameter aliases the subject. ResolveListOperand then copies the subject's value into the
  // operand instead of pointing at it.
  if (setup.ParamType == 5) {
    clause.ParamVar = &subject;
  } else if (setup.ParamType >= 0) {
    param.ValType = static_cast<std::uint8_t>(setup.ParamType);
    param.Value = setup.Param;
    clause.ParamVar = &param;
  }
  // The shared relation list is filled before the clause is set, so the handler starts from the
  // same list in both runs.
  s.CrossF.ResultList = setup.SharedList;
  ruletest::SetClause(s, tbl, subject, clause, setup.Selection);
  handler(s);
  return {subject.Value, s.Context.KeySelection, s.CrossF.ResultList};
}

// Numbers as their bits, so that -0.0 and NaNs compare as stored.
std::vector<std::uint32_t> Bits(const RuleValue& value) {
  // The order is the subject's number, then each pair's number, then each inner pair's number.
  // Comparing as floats would make NaN never equal itself and would let 0.0 equal -0.0.
  std::vector<std::uint32_t> bits = {std::bit_cast<std::uint32_t>(value.Number)};
  for (const auto& pair : value.Pairs) bits.push_back(std::bit_cast<std::uint32_t>(pair.Number));
  for (const auto& outer : value.PairLists) {
    for (const auto& pair : outer.Pairs) bits.push_back(std::bit_cast<std::uint32_t>(pair.Number));
  }
  return bits;
}

std::vector<std::vector<int>> Keys(const RuleValue& value) {
  // Each outer key is written as a one-element marker before its inner keys: key 3 becomes
  // -1000003 in a key list and -2000003 in a pair list. Outer keys, list boundaries and the two
  // kinds of list therefore all count in the comparison.
  std::vector<std::vector<int>> keys = {value.Keys, KeysOfPairs(value.Pairs)};
  for (const auto& outer : value.KeyLists) keys.push_back({-1000000 - outer.Key}), keys.push_back(outer.Keys);
  for (const auto& outer : value.PairLists) keys.push_back({-2000000 - outer.Key}), keys.push_back(KeysOfPairs(outer.Pairs));
  return keys;
}

// Only the failure message. It names the predicate and the setup, not the outcome.
std::string Describe(const TObjWord& word, const ClauseState& setup) {
  std::string text = "predicate " + std::to_string(word.No) + " on subject type " +
                     std::to_string(setup.SubjectType) + ", param type " + std::to_string(setup.ParamType) +
                     (setup.ParamIsLiteral ? " literal " + std::to_string(setup.Literal) : "") + " index " +
                     std::to_string(setup.ParamIndex) + ", subject keys " +
                     ::testing::PrintToString(Keys(setup.Subject)) + ", selection " +
                     ::testing::PrintToString(setup.Selection);
  return text;
}

// Runs both handlers of a predicate on the setup; true when they agree.
bool Agree(const TObjWord& word, const ClauseState& setup, const database::TCrossTbl& tbl, const HorseData& data) {
  // The vocabulary's current handler runs first, then the reference for the same number. at()
  // cannot fail here, because Offered keeps only numbers the map holds.
  const Outcome now = Run(word.Run, setup, tbl, data);
  const Outcome first = Run(ReferenceHandlers().at(word.No), setup, tbl, data);
  const bool same = Keys(now.Subject) == Keys(first.Subject) && Bits(now.Subject) == Bits(first.Subject) &&
                    now.Selection == first.Selection && now.SharedList == first.SharedList;
  // Reported as a test failure with the setup. The caller stops at the first disagreement instead
  // of flooding the log.
  EXPECT_TRUE(same) << Describe(word, setup);
  return same;
}

// The predicates a subject type is offered, with their value types.
std::vector<std::pair<const TObjWord*, int>> Offered() {
  // A word is listed once for every value type that offers it, so one predicate may be compared
  // under several subject types.
  std::vector<std::pair<const TObjWord*, int>> offered;
  for (int type = ValNumber; type <= ValNumberPerPair; ++type) {
    for (const TObjWord* word : TObjectF::Instance().List(type)) {
      if (ReferenceHandlers().contains(word->No)) offered.emplace_back(word, type);
    }
  }
  return offered;
}

// ---- the pedigrees ---------------------------------------------------------------

// A sample stud book: of its later horses the most inbred (the most main
// entries, some seven hundred), and a plainer one.
class Pedigrees {
 public:
  // Generates a 4000-horse population with seed 5 into a temporary folder named by process ID, so
  // parallel test processes do not share it. Tables() ends up as the most inbred, then the plainer
  // one, then the small pedigree, and the tests index them in that order.
  Pedigrees() {
    folder_ = fs::temp_directory_path() / ("marebook-reference-" + std::to_string(::getpid()));
    const auto population = sample_data::GeneratePopulation({.horses = 4000, .seed = 5});
    sample_data::WriteSampleFolder(folder_, population, 5);
    db_ = std::make_unique<database::TDbF>(folder_, notifier_);
    std::vector<int> ids;
    db_->GetAllIds(ids, false);
    int most = -1, mostId = 0;
    for (std::size_t i = ids.size() - 300; i < ids.size(); ++i) {
      db_->BuildPedigree(ids[i]);
      database::TCrossTbl tbl(*db_, platform::IdText(ids[i]));
      // The strict comparison keeps the first horse found among equals.
      if (tbl.MainCount > most) most = tbl.MainCount, mostId = ids[i];
    }
    // A plainer pedigree: the first horse with 100 to 200 main entries.
    int plainId = ids.front();
    for (int id : ids) {
      db_->BuildPedigree(id);
      database::TCrossTbl tbl(*db_, platform::IdText(id));
      if (tbl.MainCount >= 100 && tbl.MainCount <= 200) {
        plainId = id;
        break;
      }
    }
    for (int id : {mostId, plainId}) {
      // Each table is constructed right after BuildPedigree for the same ID, as in both scans
      // above.
      db_->BuildPedigree(id);
      tables_.push_back(std::make_unique<database::TCrossTbl>(*db_, platform::IdText(id)));
    }
    // And the small pedigree of the other tests: stallion 1 is the sire's
    // sire and the dam's sire.
    small_ = std::make_unique<ruletest::PedigreeFolder>(std::vector<std::array<int, 3>>{
        {100, 10, 11}, {10, 1, 2}, {11, 1, 3}, {1, 50, 51}, {2, 52, 53}, {3, 54, 55}});
    tables_.push_back(small_->Build(100));
  }
  // The database is released before its folder is removed. Removal errors land in the ignored code
  // instead of throwing from the destructor.
  ~Pedigrees() {
    db_.reset();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  // The object owns the temporary folder its destructor deletes, so copies are forbidden.
  Pedigrees(const Pedigrees&) = delete;
  Pedigrees& operator=(const Pedigrees&) = delete;

  const std::vector<std::unique_ptr<database::TCrossTbl>>& Tables() const { return tables_; }

 private:
  // Discards database messages so they do not interrupt the tests.
  class Quiet : public database::DbNotifier {
   public:
    void ShowMessage(const std::string&) override {}
  };
  Quiet notifier_;
  fs::path folder_;
  std::unique_ptr<database::TDbF> db_;
  std::unique_ptr<ruletest::PedigreeFolder> small_;
  std::vector<std::unique_ptr<database::TCrossTbl>> tables_;
};

// Built on first use and shared by both tests. It is destroyed at exit, which removes the folder.
const Pedigrees& Shared() {
  static const Pedigrees pedigrees;
  return pedigrees;
}

// ---- hand-made states ------------------------------------------------------------

// Every shape of value filled from one key list and one number list, so
// that a state serves every subject type.
RuleValue AllShapes(const KeyList& keys, const std::vector<float>& numbers, const std::vector<KeyList>& inner) {
  // Numbers and inner lists are reused in a cycle by index. For example, keys {3,3,1,3} with
  // numbers {1,2,3,2} give pairs (3,1),(3,2),(1,3),(3,2). The first inner list {3,1,3} gets
  // numbers[(0+j) % 4], giving (3,1),(1,2),(3,3). With no keys, only Number is set.
  RuleValue value;
  value.Number = numbers.empty() ? 0.0f : numbers.front();
  value.Keys = keys;
  for (std::size_t i = 0; i < keys.size(); ++i) value.Pairs.push_back({keys[i], numbers[i % numbers.size()]});
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const KeyList& list = inner[i % inner.size()];
    value.KeyLists.push_back({keys[i], list});
    PairList pairs;
    for (std::size_t j = 0; j < list.size(); ++j) pairs.push_back({list[j], numbers[(i + j) % numbers.size()]});
    value.PairLists.push_back({keys[i], pairs});
  }
  return value;
}

TEST(ActionReferenceTest, HandMadeStatesGiveWhatTheFirstHandlersGave) {
  // Table 1 is the plainer pedigree, which keeps the exhaustive loops quick.
  const database::TCrossTbl& tbl = *Shared().Tables()[1];
  const HorseIdData data;
  const int m = tbl.MainCount, n = tbl.EntryCount;
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const std::vector<float> plain = {1.0f, 2.0f, 3.0f, 2.0f};
  const std::vector<float> odd = {0.0f, -0.0f, nan, inf, -1.5f, 2.5f, 1e30f, -3.0f};
  struct State {
    const char* what;
    KeyList keys;
    std::vector<float> numbers;
    std::vector<KeyList> inner;
    std::optional<KeyList> selection;
  };
  const std::vector<State> states = {
      {"empty", {}, plain, {{}}, std::nullopt},
      {"one key", {0}, plain, {{0}}, std::nullopt},
      {"repeated keys", {3, 3, 1, 3}, plain, {{3, 1, 3}, {}}, KeyList{3, 3}},
      {"keys past the main ones and no entries", {-1, n, m, m + 1, 0, 9000}, odd, {{-1, m, 0}, {n + 5}}, std::nullopt},
      {"signed zeros and NaNs", {0, 1, 2, 3, 4}, odd, {{0, 1}, {1, 2, 2}}, KeyList{0, 2, 4}},
      {"same numbers everywhere", {5, 6, 7, 8}, {2.0f}, {{5, 6, 7, 8}}, std::nullopt},
      {"empty inner lists", {1, 2, 3}, plain, {{}, {1}, {}}, KeyList{}},
      {"selection of other keys", {1, 2, 3}, plain, {{4, 5}}, KeyList{7, 8, 1, 1, m + 3}},
      {"selection with no entry between", {0, 1, 2, 3}, plain, {{0, 1}}, KeyList{0, n + 9, 1, -1, 2}},
      {"many main keys", {}, plain, {{}}, std::nullopt},
  };
  std::vector<ClauseState> setups;
  // Taken by copy, so the "many main keys" entry can be filled here without touching the table.
  for (State state : states) {
    if (std::string(state.what) == "many main keys") {
      // As many as the first handlers get through in good time.
      for (int k = 0; k < std::min(m, 24); ++k) state.keys.push_back(k);
      state.inner = {state.keys};
    }
    const RuleValue value = AllShapes(state.keys, state.numbers, state.inner);
    // Parameters: none, literals (numbers and horses), every variable
    // type, a number variable of -1 (no operand), the subject itself.
    std::vector<ClauseState> params;
    // The first entry's horse ID stands for a horse that is present in the pedigree.
    for (float literal : {0.0f, 1.0f, 2.5f, -1.0f, static_cast<float>(tbl.Entries[0].HorseId), 123456.0f}) {
      ClauseState p;
      p.ParamIsLiteral = true;
      p.Literal = literal;
      params.push_back(p);
    }
    for (int type = ValNumber; type <= ValNumberPerPair; ++type) {
      ClauseState p;
      p.ParamType = type;
      // Every variable type gets the same value, including key m + 2 beyond the main keys and a
      // -0.0.
      p.Param = AllShapes({2, 0, 1, 3, m + 2}, {1.0f, -0.0f, 2.0f}, {{0, 1}, {2}});
      params.push_back(p);
    }
    ClauseState noOperand;
    noOperand.ParamType = ValNumber;
    // -1.5 truncates to -1, which ResolveListOperand treats as no operand and answers with
    // nullopt.
    noOperand.Param.Number = -1.5f;
    params.push_back(noOperand);
    ClauseState itself;
    itself.ParamType = 5;
    params.push_back(itself);
    // Each parameter variant is paired with this state's subject and selection. The shared list
    // starts as {4, 2} every time.
    for (ClauseState setup : params) {
      setup.Subject = value;
      setup.Selection = state.selection;
      setup.SharedList = {4, 2};
      setups.push_back(setup);
    }
  }
  // Items: every relation and the attributes that read a list or a base;
  // conditions: each kind.
  const std::vector<int> items = {0, 3, 25, 26, 27, 28, 30, 33, 37, 39, 43, 44, 45, 46, 10000};
  const std::vector<int> conditions = {0, 4, 5, 13, 14, -1};
  for (const auto& [word, type] : Offered()) {
    // Predicates of other kinds ignore the index, so a single 0 suffices.
    std::vector<int> indexes = {0};
    if (word->Kind == ParamKind::Item || word->Kind == ParamKind::ItemToSet) indexes = items;
    if (word->Kind == ParamKind::Condition) indexes = conditions;
    for (ClauseState setup : setups) {
      setup.SubjectType = type;
      // A number subject is never its own list operand. The random states skip the same pairing.
      if (setup.ParamType == 5 && type == ValNumber) continue;
      for (int index : indexes) {
        setup.ParamIndex = index;
        // Stops the whole test at the first disagreement.
        if (!Agree(*word, setup, tbl, data)) return;
      }
    }
  }
}

// ---- random lists ------------------------------------------------------------

class RandomStates {
 public:
  // The fixed seed makes every sequence of states repeatable.
  RandomStates(const database::TCrossTbl& tbl, std::uint32_t seed) : tbl_(tbl), random_(seed) {}

  // Half the time no selection is made. Otherwise a shuffled prefix of the subject's keys, or an
  // empty list, gets up to three random keys and perhaps one odd key at a random position.
  // Duplicates are allowed.
  ClauseState Make(const TObjWord& word, int subjectType) {
    ClauseState setup;
    setup.SubjectType = subjectType;
    const int size = Size();
    setup.Subject = Value(subjectType, size);
    if (Chance(0.5)) {
      setup.Selection = Chance(0.5) ? KeysOf(setup.Subject, subjectType) : KeyList{};
      std::shuffle(setup.Selection->begin(), setup.Selection->end(), random_);
      setup.Selection->resize(Pick(static_cast<int>(setup.Selection->size()) + 1));
      for (int i = Pick(4); i > 0; --i) setup.Selection->push_back(Key());
      // Now and then a key that is no entry among the others.
      if (Chance(0.3)) {
        const int odd[] = {-1, tbl_.EntryCount + 1, 9000};
        setup.Selection->insert(setup.Selection->begin() + Pick(static_cast<int>(setup.Selection->size()) + 1),
                                odd[Pick(3)]);
      }
    }
    setup.SharedList = {Key(), Key()};
    switch (word.Kind) {
      case ParamKind::None: break;
      case ParamKind::NumberOrVariable:
      case ParamKind::ListOrHorse:
        if (Chance(0.3)) {
          setup.ParamIsLiteral = true;
          setup.Literal = word.Kind == ParamKind::ListOrHorse ? HorseNumber() : Number();
        } else if (Chance(0.1) && subjectType != ValNumber) {
          setup.ParamType = 5;
        } else {
          // Pick(5) gives a type from 0 to 4. A list-or-horse predicate with a number variable
          // gets a horse number, so the number names a horse.
          setup.ParamType = Pick(5);
          setup.Param = Value(setup.ParamType, Size());
          if (setup.ParamType == ValNumber && word.Kind == ParamKind::ListOrHorse) setup.Param.Number = HorseNumber();
        }
        break;
      case ParamKind::Item:
      case ParamKind::ItemToSet:
        // Five percent of the time the index is 10000. Otherwise it is 0 to ItemCount inclusive.
        setup.ParamIndex = Chance(0.05) ? 10000 : Pick(database::TCrossF::ItemCount + 1);
        break;
      case ParamKind::Condition: setup.ParamIndex = Pick(database::TCrossF::ConditionCount + 1); break;
    }
    return setup;
  }

 private:
  bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }
  // Answers 0 for n <= 0, because a distribution over [0, -1] would not be valid.
  int Pick(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(random_); }

  // Mostly small lists, now and then one of the size of the main entries.
  int Size() {
    const double roll = std::uniform_real_distribution<double>(0, 1)(random_);
    if (roll < 0.5) return Pick(6);
    if (roll < 0.9) return Pick(40);
    return Pick(std::min(tbl_.MainCount, 160) + 1);
  }
  // Mostly main keys, then other entries, now and then no entry at all.
  int Key() {
    const double roll = std::uniform_real_distribution<double>(0, 1)(random_);
    if (roll < 0.7 && tbl_.MainCount > 0) return Pick(tbl_.MainCount);
    if (roll < 0.97) return Pick(tbl_.EntryCount);
    const int odd[] = {-1, -7, tbl_.EntryCount, 5000, 9000};
    return odd[Pick(5)];
  }
  float Number() {
    const float special[] = {0.0f, -0.0f, 1.0f, 2.0f, 3.0f, -1.5f, 2.5f, 0.15f, 7.0f, 1e30f, -1.0f,
                             std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    if (Chance(0.7)) return special[Pick(13)];
    // Gives multiples of 1/8 from -125 to 124.875, all exact in a float.
    return static_cast<float>(Pick(2000) - 1000) / 8.0f;
  }
  float HorseNumber() {
    if (Chance(0.1)) return -1.0f;
    if (Chance(0.1)) return 0.0f;
    if (Chance(0.1)) return 123456.0f;
    // The added 0.5 is cut off again by TruncateToInt, so the number still names the entry's
    // horse.
    return static_cast<float>(tbl_.Entries[static_cast<std::size_t>(Pick(tbl_.EntryCount))].HorseId) + 0.5f;
  }
  KeyList List(int size) {
    KeyList keys;
    if (Chance(0.5)) {
      // Distinct keys, as the actions make them.
      KeySet seen;
      // Tries are capped at four times the size, so a table with few keys can yield a shorter
      // list.
      for (int tries = 0; static_cast<int>(keys.size()) < size && tries < 4 * size; ++tries) {
        const int key = Key();
        if (!seen.Holds(key)) keys.push_back(key), seen.Add(key);
      }
    } else {
      for (int i = 0; i < size; ++i) keys.push_back(Key());
    }
    return keys;
  }
  // Number is always set. Outer lists of the nested types are capped at 30 keys.
  RuleValue Value(int type, int size) {
    RuleValue value;
    value.Number = Number();
    switch (type) {
      case ValKeys: value.Keys = List(size); break;
      case ValNumberPerKey:
        for (int key : List(size)) value.Pairs.push_back({key, Number()});
        break;
      case ValKeysPerKey:
        for (int key : List(std::min(size, 30))) value.KeyLists.push_back({key, List(Size())});
        break;
      case ValNumberPerPair:
        for (int key : List(std::min(size, 30))) {
          PairList pairs;
          for (int inner : List(Size())) pairs.push_back({inner, Number()});
          value.PairLists.push_back({key, pairs});
        }
        break;
      default: break;
    }
    return value;
  }

  const database::TCrossTbl& tbl_;
  std::mt19937 random_;
};

TEST(ActionReferenceTest, RandomListsGiveWhatTheFirstHandlersGave) {
  const HorseIdData data;
  // Incremented for each table and predicate, so each pairing draws its own repeatable stream.
  std::uint32_t seed = 1;
  for (const auto& tbl : Shared().Tables()) {
    // The most inbred pedigree makes the first handlers slow.
    const int trials = tbl->MainCount > 500 ? 20 : 40;
    for (const auto& [word, type] : Offered()) {
      RandomStates states(*tbl, ++seed);
      for (int trial = 0; trial < trials; ++trial) {
        if (!Agree(*word, states.Make(*word, type), *tbl, data)) return;
      }
    }
  }
}

}  // namespace
}  // namespace engine
