// The predicate handlers on a hand-set clause context: the tests, the
// number format, and the list and value actions, each against the edge
// cases their rules single out.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/engine_state.h"
#include "engine/handlers.h"
#include "engine/predicate_vocabulary.h"
#include "engine/result_log.h"
#include "engine/testdata/pedigree_folder.h"

namespace engine {
namespace {

class NoHorseData : public HorseData {
 public:
  int DataItemIndex(std::string_view) const override { return -1; }
  double DataItemValue(int, int horseId) const override { return horseId; }
  std::string NameByIdText(std::string_view) const override { return ""; }
};

// One clause's context, set by hand: a subject, a parameter, a selection.
class Handlers : public ::testing::Test {
 protected:
  Handlers() : state_(data_), subject_(nullptr), param_(nullptr) {
    state_.Context.MainKeyCount = 4;
    state_.Context.AllKeyCount = 4094;
  }

  TRule& Subject(int valType) {
    subject_.ValType = static_cast<std::uint8_t>(valType);
    subject_.Value.Clear();
    return subject_;
  }
  void Literal(float value) {
    clause_.ParamIsLiteral = true;
    clause_.Literal = value;
    clause_.ParamVar = nullptr;
  }
  TRule& ParamVar(int valType) {
    clause_.ParamIsLiteral = false;
    clause_.ParamVar = &param_;
    param_.ValType = static_cast<std::uint8_t>(valType);
    param_.Value.Clear();
    return param_;
  }
  void Select(KeyList keys) { state_.Context.KeySelection = std::move(keys); }
  void Run(Handler handler) {
    state_.Context.SubjectVar = &subject_;
    state_.Context.SubjectValType = subject_.ValType;
    state_.Context.Current = &clause_;
    state_.Context.ParamIsLiteral = clause_.ParamIsLiteral;
    handler(state_);
  }
  // A real cross analysis for the handlers that ask the pedigree.
  database::TCrossTbl& Horse(int id) {
    folder_ = std::make_unique<ruletest::PedigreeFolder>(std::vector<std::array<int, 3>>{
        {100, 10, 11}, {10, 1, 2}, {11, 1, 3}, {1, 50, 51}, {2, 52, 53}, {3, 54, 55}});
    tbl_ = folder_->Build(id);
    state_.CrossTbl = tbl_.get();
    state_.Context.MainKeyCount = tbl_->MainCount;
    state_.Context.AllKeyCount = tbl_->EntryCount;
    return *tbl_;
  }
  const std::optional<KeyList>& Selection() const { return state_.Context.KeySelection; }

  NoHorseData data_;
  EngineState state_;
  TRule subject_;
  TRule param_;
  Clause clause_;
  std::unique_ptr<ruletest::PedigreeFolder> folder_;
  std::unique_ptr<database::TCrossTbl> tbl_;
};

PairList Pairs(std::initializer_list<std::pair<int, float>> pairs) {
  PairList list;
  for (const auto& [key, number] : pairs) list.push_back({key, number});
  return list;
}

// ---- tests -----------------------------------------------------------------

TEST_F(Handlers, RanksAreDenseOverAllValuesAndTheSelectionAppliesAfter) {
  struct Case {
    Handler handler;
    float n;
    std::optional<KeyList> before;
    KeyList after;
  };
  // Values 5, 3, 5, 1 on keys 10, 11, 12, 13: ranks (smallest) 3, 2, 3, 1.
  const Case cases[] = {
      {IfNthSmallest, 3, std::nullopt, {10, 12}},
      {IfFirstNSmallest, 3, std::nullopt, {10}},
      {IfNthLargest, 1, std::nullopt, {10, 12}},
      {IfFirstNLargest, 3, std::nullopt, {13}},
      {IfNthSmallest, 0, std::nullopt, {}},
      {IfNthSmallest, 4, std::nullopt, {}},
      {IfNthSmallest, 2.5f, std::nullopt, {}},
      // Key 13 is selected but its value has rank 1, not 2.
      {IfNthSmallest, 2, KeyList{12, 13}, {}},
      {IfNthSmallest, 3, KeyList{12, 13}, {12}},
  };
  for (const Case& c : cases) {
    Subject(ValNumberPerKey).Value.Pairs = Pairs({{10, 5}, {11, 3}, {12, 5}, {13, 1}});
    Literal(c.n);
    state_.Context.KeySelection = c.before;
    Run(c.handler);
    EXPECT_EQ(Selection(), c.after) << c.n;
  }
}

TEST_F(Handlers, RanksOfPairListsSumTheirNumbersAsFloats) {
  TRule& s = Subject(ValNumberPerPair);
  s.Value.PairLists = {{20, Pairs({{1, 16777216.0f}, {2, 1.0f}, {3, 1.0f}})}, {21, Pairs({{1, 16777218.0f}})}};
  // In 32-bit floats 2^24 + 1 + 1 stays 2^24, so key 20 ranks first.
  Literal(1);
  Run(IfNthSmallest);
  EXPECT_EQ(Selection(), KeyList{20});
}

TEST_F(Handlers, ComparisonsAndExistence) {
  Subject(ValNumber).Value.Number = 3.0f;
  Literal(3.0f);
  Run(IfAtLeast);
  EXPECT_FALSE(Selection().has_value());
  Literal(3.5f);
  Run(IfAtLeast);
  EXPECT_EQ(Selection(), KeyList{});

  // A nested subject passes when any inner number matches.
  state_.Context.KeySelection.reset();
  Subject(ValNumberPerPair).Value.PairLists = {{7, Pairs({{1, 1.0f}, {2, 2.0f}})}, {8, Pairs({{1, 1.0f}})}};
  Literal(2.0f);
  Run(IfEqual);
  EXPECT_EQ(Selection(), KeyList{7});

  // The parameter variable's number for each key; 0.0 for a key without.
  state_.Context.KeySelection.reset();
  Subject(ValNumberPerKey).Value.Pairs = Pairs({{5, 1.0f}, {6, 0.0f}, {7, 4.0f}});
  ParamVar(ValNumberPerKey).Value.Pairs = Pairs({{5, 1.0f}, {7, 3.0f}});
  Run(IfEqual);
  EXPECT_EQ(Selection(), (KeyList{5, 6}));

  // A number subject asks a number-per-pair variable with no keys: both
  // count as key 0.
  state_.Context.KeySelection.reset();
  Subject(ValNumber).Value.Number = 7.0f;
  ParamVar(ValNumberPerPair).Value.PairLists = {{3, Pairs({{0, 1.0f}})}, {0, Pairs({{2, 5.0f}, {0, 7.0f}})}};
  Run(IfEqual);
  EXPECT_FALSE(Selection().has_value());

  // "" keeps a copy of the subject, duplicates included.
  state_.Context.KeySelection.reset();
  Subject(ValKeys).Value.Keys = {2, 9, 2};
  Run(IfExists);
  EXPECT_EQ(Selection(), (KeyList{2, 9, 2}));

  // "以外" on a nested subject keeps the main keys that have no pair.
  state_.Context.KeySelection.reset();
  Subject(ValKeysPerKey).Value.KeyLists = {{1, {}}, {3, {}}, {9, {}}};
  Run(IfNotExists);
  EXPECT_EQ(Selection(), (KeyList{0, 2}));
}

TEST_F(Handlers, MembershipByOperandKind) {
  // Subject: pairs (1, {5, 6}), (2, {7}), (3, {8}).
  auto subject = [&] {
    Subject(ValKeysPerKey).Value.KeyLists = {{1, {5, 6}}, {2, {7}}, {3, {8}}};
    state_.Context.KeySelection.reset();
  };
  subject();
  ParamVar(ValKeys).Value.Keys = {6, 8};
  Run(IfInList);
  EXPECT_EQ(Selection(), (KeyList{3, 1}));  // built from the last pair back

  subject();
  ParamVar(ValKeysPerKey).Value.KeyLists = {{2, {6}}, {1, {6}}};
  Run(IfInList);
  EXPECT_EQ(Selection(), KeyList{1});  // 2's own pair shares nothing with {7}

  // A number operand of -1 is no operand: the selection empties.
  subject();
  ParamVar(ValNumber).Value.Number = -1.5f;
  Run(IfInList);
  EXPECT_EQ(Selection(), KeyList{});

  // A key-list subject repeats keys as often as the operand does.
  Subject(ValKeys).Value.Keys = {4, 5};
  state_.Context.KeySelection.reset();
  ParamVar(ValKeys).Value.Keys = {5, 9, 5};
  Run(IfInList);
  EXPECT_EQ(Selection(), (KeyList{5, 5}));
}

TEST_F(Handlers, ConditionsTestEachPairKeyOnce) {
  auto& tbl = Horse(100);
  ASSERT_EQ(tbl.MainCount, 2);
  const int sire = tbl.FindEntry(1, 0);
  clause_.ParamIndex = database::TCrossF::IndexOfCondition("5x5\x90\xa2\x91\xe3\x88\xc8\x89\xba");  // 5x5世代以下
  ASSERT_EQ(clause_.ParamIndex, 0);
  // Numbers equal to keys are never taken for keys.
  Subject(ValNumberPerKey).Value.Pairs = Pairs({{0, 1.0f}, {sire, 0.0f}});
  Run(IfCondition);
  EXPECT_EQ(Selection(), KeyList{0});
  state_.Context.KeySelection.reset();
  Run(IfNotCondition);
  EXPECT_EQ(Selection(), KeyList{1});  // main keys 0 and 1, less the one that passed
}

// ---- number format ---------------------------------------------------------

TEST(FormatNumberTest, SevenSignificantDigitsWithTiesAwayFromZero) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {3.0f, "3"},
      {2.5f, "2.5"},
      {0.1f, "0.1"},
      {1.0f / 3.0f, "0.3333333"},
      {-2.0f / 3.0f, "-0.6666667"},
      {1234567.0f, "1234567"},
      {9999999.0f, "9999999"},
      {12345678.0f, "1.234568E7"},
      {0.00005f, "0.00005"},
      {0.00001f, "0.00001"},
      {0.000001f, "1E-6"},
      {1.5e10f, "1.5E10"},
      {-0.0f, "0"},
      {0.0f, "0"},
      {1234568.5f, "1234569"},  // an exact tie rounds away from zero
      {-1234568.5f, "-1234569"},
      {99999999.0f, "1E8"},  // the float is 10^8
      {0.15f, "0.15"},
      {100.0f, "100"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatNumber(c.value), c.text) << c.value;
}

TEST_F(Handlers, ShowingANestedValueStopsPastItsLimit) {
  TRule& s = Subject(ValKeysPerKey);
  s.VarName = platform::Sjis("評価ランク");
  for (int k = 0; k < 3000; ++k) s.Value.KeyLists.push_back({k, {k}});
  TRule rule(nullptr);
  state_.Context.CurrentRule = &rule;
  Run(ShowAll);
  const std::string& slot = state_.Result.Slots[0];
  // Each pair with its separator is " ,()((1) ())" or so; the text stops
  // after the first pair that takes it past 16384 bytes.
  ASSERT_GT(slot.size(), 16384u);
  EXPECT_LT(slot.size(), 16384u + 40u);
  EXPECT_TRUE(slot.ends_with("...")) << slot.substr(slot.size() - 20);
  EXPECT_TRUE(slot.starts_with(" (3000) ()((1) ())")) << slot.substr(0, 30);
}

// ---- list actions ----------------------------------------------------------

TEST_F(Handlers, AddAndRemoveTheSelectedKeys) {
  TRule& s = Subject(ValKeys);
  Run(ListAdd);
  EXPECT_EQ(s.Value.Keys, (KeyList{0, 1, 2, 3}));
  Run(ListAdd);
  EXPECT_EQ(s.Value.Keys, (KeyList{0, 1, 2, 3}));
  Select({9});
  Run(ListAdd);
  EXPECT_EQ(s.Value.Keys, (KeyList{0, 1, 2, 3, 9}));
  state_.Context.KeySelection.reset();
  Run(ListRemove);
  EXPECT_EQ(s.Value.Keys, KeyList{9});  // only keys below the main count go

  TRule& nested = Subject(ValNumberPerPair);
  nested.Value.PairLists = {{2, Pairs({{1, 7.0f}})}};
  Select({2, 6});
  Run(ListAdd);
  ASSERT_EQ(nested.Value.PairLists.size(), 2u);
  EXPECT_EQ(nested.Value.PairLists[0].Pairs.size(), 4u);
  EXPECT_EQ(nested.Value.PairLists[0].Pairs[0].Number, 7.0f);  // kept
  EXPECT_EQ(nested.Value.PairLists[1].Key, 6);
  state_.Context.KeySelection.reset();
  Run(ListRemove);
  EXPECT_TRUE(nested.Value.PairLists.empty());  // every pair goes

  TRule& keyLists = Subject(ValKeysPerKey);
  keyLists.Value.KeyLists = {{1, {2}}, {3, {}}};
  Select({3});
  Run(ListClearAll);
  EXPECT_TRUE(keyLists.Value.KeyLists.empty());
}

TEST_F(Handlers, KeepFirstOfEachValueComparesBits) {
  TRule& s = Subject(ValNumberPerKey);
  s.Value.Pairs = Pairs({{3, 1.0f}, {5, 2.0f}, {7, 1.0f}, {8, 0.0f}, {9, -0.0f}});
  Run(ListKeepFirstOfEachValue);
  ASSERT_EQ(s.Value.Pairs.size(), 4u);
  EXPECT_EQ(s.Value.Pairs[2].Key, 8);
  EXPECT_EQ(s.Value.Pairs[3].Key, 9);

  TRule& nested = Subject(ValNumberPerPair);
  nested.Value.PairLists = {{1, Pairs({{1, 4.0f}})}, {2, Pairs({{1, 4.0f}})}, {3, Pairs({{2, 4.0f}, {3, 5.0f}})}};
  Run(ListKeepFirstOfEachValue);
  ASSERT_EQ(nested.Value.PairLists.size(), 2u);
  EXPECT_EQ(nested.Value.PairLists[1].Key, 3);
  EXPECT_EQ(nested.Value.PairLists[1].Pairs.size(), 1u);
}

TEST_F(Handlers, RemoveOddTruncatesTowardZero) {
  const float inf = std::numeric_limits<float>::infinity();
  TRule& s = Subject(ValNumberPerKey);
  s.Value.Pairs = Pairs({{1, 3.0f}, {2, -1.5f}, {3, 5.99f}, {4, 2.9f}, {5, -2.5f}, {6, 0.0f}, {7, 1e30f},
                         {8, inf}, {9, std::nanf("")}, {10, 3.0f}});
  Select({1, 2, 3, 4, 5, 6, 7, 8, 9});
  Run(ListRemoveOdd);
  KeyList left;
  for (const auto& pair : s.Value.Pairs) left.push_back(pair.Key);
  EXPECT_EQ(left, (KeyList{4, 5, 6, 7, 8, 9, 10}));  // 10 is not selected

  TRule& nested = Subject(ValNumberPerPair);
  nested.Value.PairLists = {{1, Pairs({{1, 1.0f}, {2, 3.0f}})}, {2, Pairs({{1, 1.0f}, {2, 2.0f}})}};
  state_.Context.KeySelection.reset();
  Run(ListRemoveOdd);
  ASSERT_EQ(nested.Value.PairLists.size(), 1u);
  EXPECT_EQ(nested.Value.PairLists[0].Pairs.size(), 1u);
}

TEST_F(Handlers, ItemActionsFollowRelationsAndIgnoreOtherItems) {
  auto& tbl = Horse(100);
  const int sire = tbl.FindEntry(1, 0);
  TRule& s = Subject(ValKeysPerKey);
  Select({sire, 1});
  clause_.ParamIndex = 28;  // 父クロス馬
  Run(ListAddRelated);
  // The sire's sire holds main entry 0; the entry at (2,2) has no cross
  // sire, so it gets no pair.
  ASSERT_EQ(s.Value.KeyLists.size(), 1u);
  EXPECT_EQ(s.Value.KeyLists[0].Key, sire);
  EXPECT_EQ(s.Value.KeyLists[0].Keys, KeyList{0});
  for (int item : {0, 10003}) {  // an attribute, a data item
    clause_.ParamIndex = item;
    Run(ListRemoveRelated);
    EXPECT_EQ(s.Value.KeyLists.size(), 1u);
  }
  clause_.ParamIndex = 28;
  Run(ListRemoveRelated);
  EXPECT_TRUE(s.Value.KeyLists.empty());  // the emptied key list takes its pair along
}

// ---- list-variable actions -------------------------------------------------

TEST_F(Handlers, UnionDifferenceIntersection) {
  struct Case {
    Handler handler;
    std::optional<KeyList> selection;
    KeyList result;
  };
  const Case cases[] = {
      {ListAddList, std::nullopt, {5, 9, 12, 40}},
      {ListAddList, KeyList{40}, {5, 9, 12, 40}},
      {ListAddList, KeyList{9}, {5, 9, 12}},
      {ListRemoveList, std::nullopt, {5, 12}},
      {ListKeepList, std::nullopt, {9}},
      {ListKeepList, KeyList{5}, {9}},  // the selection is not consulted
  };
  for (const Case& c : cases) {
    Subject(ValKeys).Value.Keys = {5, 9, 12};
    ParamVar(ValKeys).Value.Keys = {9, 40};
    state_.Context.KeySelection = c.selection;
    Run(c.handler);
    EXPECT_EQ(subject_.Value.Keys, c.result);
  }

  // The existing number is never replaced.
  Subject(ValNumberPerKey).Value.Pairs = Pairs({{5, 1.0f}});
  ParamVar(ValNumberPerKey).Value.Pairs = Pairs({{5, 7.0f}, {6, 2.0f}});
  state_.Context.KeySelection.reset();
  Run(ListAddList);
  EXPECT_EQ(subject_.Value.Pairs.size(), 2u);
  EXPECT_EQ(subject_.Value.Pairs[0].Number, 1.0f);
  EXPECT_EQ(subject_.Value.Pairs[1].Number, 2.0f);

  // A clause whose operand is its own subject works on a copy.
  Subject(ValKeys).Value.Keys = {1, 2};
  clause_.ParamIsLiteral = false;
  clause_.ParamVar = &subject_;
  Run(ListAddList);
  EXPECT_EQ(subject_.Value.Keys, (KeyList{1, 2}));
}

TEST_F(Handlers, NestedOperandsMatchPairByPair) {
  auto subject = [&] {
    Subject(ValKeysPerKey).Value.KeyLists = {{1, {7}}, {2, {8}}};
    state_.Context.KeySelection.reset();
  };
  auto operand = [&] { ParamVar(ValKeysPerKey).Value.KeyLists = {{2, {8, 9}}}; };
  subject();
  operand();
  Run(ListAddList);
  EXPECT_EQ(subject_.Value.KeyLists.size(), 2u);
  EXPECT_EQ(subject_.Value.KeyLists[1].Keys, (KeyList{8, 9}));
  subject();
  operand();
  Run(ListKeepList);
  ASSERT_EQ(subject_.Value.KeyLists.size(), 1u);  // 1 has no operand pair: it goes
  subject();
  operand();
  Run(ListRemoveList);
  ASSERT_EQ(subject_.Value.KeyLists.size(), 1u);
  EXPECT_EQ(subject_.Value.KeyLists[0].Key, 1);  // 1 untouched; 2 emptied and gone
  EXPECT_EQ(subject_.Value.KeyLists[0].Keys, KeyList{7});

  // A flat operand on a nested subject: every selected key gets a pair.
  Subject(ValKeysPerKey);
  ParamVar(ValKeys);
  Run(ListAddList);
  EXPECT_EQ(subject_.Value.KeyLists.size(), 4u);
}

TEST_F(Handlers, IntersectionWithAncestorsDropsWhatLiesAbove) {
  auto& tbl = Horse(100);
  const int d = tbl.FindEntry(2, 1);
  const int e = tbl.FindEntry(3, 2);  // the sire position of d
  const int other = tbl.FindEntry(3, 7);
  Subject(ValKeys).Value.Keys = {d, e, other};
  ParamVar(ValKeys).Value.Keys = {e, other};
  Run(ListKeepListWithAncestors);
  EXPECT_EQ(subject_.Value.Keys, KeyList{other});
  Subject(ValKeys).Value.Keys = {d, e, other};
  Run(ListKeepList);
  EXPECT_EQ(subject_.Value.Keys, (KeyList{e, other}));
  // A horse absent from the pedigree empties the subject.
  Literal(777);
  Run(ListKeepList);
  EXPECT_TRUE(subject_.Value.Keys.empty());
}

// ---- same blood ------------------------------------------------------------

TEST_F(Handlers, SameBloodKeepsTheFirstOfEachCrossAndSums) {
  auto& tbl = Horse(100);
  // Keys 10..14 carry the cross numbers 3, 5, 3, 0, 0.
  const int crossNos[] = {3, 5, 3, 0, 0};
  for (int i = 0; i < 5; ++i) tbl.Entries[10 + i].CrossNo = crossNos[i];
  Subject(ValKeys).Value.Keys = {10, 11, 12, 13, 14};
  Select({10});  // not consulted
  Run(ListSumBySameBlood);
  EXPECT_EQ(subject_.Value.Keys, (KeyList{10, 11, 13}));

  Subject(ValNumberPerKey).Value.Pairs = Pairs({{10, 1.0f}, {11, 2.0f}, {12, 4.0f}});
  Run(ListSumBySameBlood);
  ASSERT_EQ(subject_.Value.Pairs.size(), 2u);
  EXPECT_EQ(subject_.Value.Pairs[0].Number, 5.0f);

  // Each addition is rounded to a float, the last joining pair first.
  const float big = 16777216.0f;
  for (const auto& [numbers, sum] : std::vector<std::pair<std::vector<float>, float>>{
           {{1.0f, big, 1.0f}, 16777218.0f}, {{big, 1.0f, 1.0f}, big}}) {
    Subject(ValNumberPerKey).Value.Pairs = Pairs({{10, numbers[0]}, {12, numbers[1]}, {10, numbers[2]}});
    Run(ListSumBySameBlood);
    ASSERT_EQ(subject_.Value.Pairs.size(), 1u);
    EXPECT_EQ(subject_.Value.Pairs[0].Number, sum);
  }

  // Nested: the last outer pair is left as it is.
  state_.Context.KeySelection.reset();
  Subject(ValKeysPerKey).Value.KeyLists = {{1, {10, 12}}, {2, {10, 12}}};
  Run(ListSumBySameBlood);
  EXPECT_EQ(subject_.Value.KeyLists[0].Keys, KeyList{10});
  EXPECT_EQ(subject_.Value.KeyLists[1].Keys, (KeyList{10, 12}));
}

// ---- value actions ---------------------------------------------------------

TEST_F(Handlers, SettingAndArithmetic) {
  Subject(ValNumberPerKey).Value.Pairs = Pairs({{1, 0.0f}, {2, 0.0f}});
  Select({2});
  Literal(3.0f);
  Run(SetNumber);
  EXPECT_EQ(subject_.Value.Pairs[0].Number, 0.0f);
  EXPECT_EQ(subject_.Value.Pairs[1].Number, 3.0f);

  // A count of a pair list sets every pair, selected or not.
  ParamVar(ValNumberPerKey).Value.Pairs = Pairs({{1, 1.0f}, {2, 2.0f}, {3, 4.0f}});
  Run(SetCount);
  EXPECT_EQ(subject_.Value.Pairs[0].Number, 3.0f);
  state_.Context.KeySelection.reset();

  struct Case {
    Handler handler;
    float number;
    int paramType;  // -1 for the literal 2.5
    float result;
  };
  const Case cases[] = {
      {SetDifference, 1.0f, -1, 1.5f}, {SetDifference, -4.0f, ValNumberPerKey, 4.0f},
      {MultiplyNumber, 3.0f, ValNumberPerKey, 0.0f}, {AddNumber, 1.0f, -1, 3.5f},
      {SubtractNumber, 1.0f, -1, -1.5f}, {SetAverage, 9.0f, ValNumberPerKey, 0.0f},  // of an empty list
      {SetSum, 9.0f, ValKeys, 9.0f},  // a key list has no sum
      {SetNumber, 9.0f, ValNumberPerKey, 0.0f},  // from an empty list
  };
  for (const Case& c : cases) {
    Subject(ValNumber).Value.Number = c.number;
    if (c.paramType < 0) {
      Literal(2.5f);
    } else {
      ParamVar(c.paramType);
    }
    Run(c.handler);
    EXPECT_EQ(subject_.Value.Number, c.result) << c.number;
  }
}

TEST_F(Handlers, RoundingTable) {
  struct Case {
    Handler handler;
    float value;
    float digits;
    float result;
  };
  const Case cases[] = {
      {RoundHalfUp, 0.15f, 1, 0.2f},    {RoundHalfUp, 2.35f, 1, 2.3f},   {RoundDown, -2.35f, 1, -2.4f},
      {RoundUp, 2.35f, 1, 2.4f},        {RoundHalfUp, -2.5f, 0, -2.0f},  {RoundDown, -2.5f, 0, -3.0f},
      {RoundUp, -2.5f, 0, -2.0f},       {RoundHalfUp, 1234.5f, -2, 1200.0f}, {RoundDown, 1234.5f, -2, 1200.0f},
      {RoundUp, 1234.5f, -2, 1300.0f},  {RoundHalfUp, 2.35f, 1.9f, 2.3f}, {RoundHalfUp, 2.5f, -0.5f, 3.0f},
      {RoundHalfUp, 2.5f, 400, 2.5f},   {RoundHalfUp, 2.5f, -400, 0.0f}, {RoundHalfUp, 2.5f, NAN, 3.0f},
      {RoundDown, 2.5f, 1e30f, 2.5f},
  };
  for (const Case& c : cases) {
    Subject(ValNumber).Value.Number = c.value;
    Literal(c.digits);
    Run(c.handler);
    EXPECT_EQ(subject_.Value.Number, c.result) << c.value << " " << c.digits;
  }
  // A list variable as parameter rounds a number to an integer.
  Subject(ValNumber).Value.Number = 2.6f;
  ParamVar(ValNumberPerKey);
  Run(RoundHalfUp);
  EXPECT_EQ(subject_.Value.Number, 3.0f);
}

TEST_F(Handlers, JoinedGenerationPerKey) {
  auto& tbl = Horse(100);
  const int sire = tbl.FindEntry(1, 0), dam = tbl.FindEntry(1, 1);
  Subject(ValNumberPerKey).Value.Pairs = Pairs({{sire, 9.0f}, {tbl.FindEntry(2, 1), 9.0f}});
  ParamVar(ValKeys).Value.Keys = {dam};
  Run(SetJoinedGeneration);
  EXPECT_EQ(subject_.Value.Pairs[0].Number, 2.0f);  // stallion 1 under both
  EXPECT_EQ(subject_.Value.Pairs[1].Number, 0.0f);  // nothing shared
  // A number operand of -1 does nothing.
  ParamVar(ValNumber).Value.Number = -1.0f;
  subject_.Value.Pairs[0].Number = 9.0f;
  Run(SetJoinedGeneration);
  EXPECT_EQ(subject_.Value.Pairs[0].Number, 9.0f);
}

}  // namespace
}  // namespace engine
