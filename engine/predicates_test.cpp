// The predicate handlers on a hand-set clause context: the tests, the
// number format, and the list and value actions, each against the edge
// cases their rules single out.
#include <gtest/gtest.h>

#include <bit>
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


// ---- further edge cases of the actions -------------------------------------

KeyList KeysOfPairList(const PairList& pairs) {
  KeyList keys;
  for (const auto& pair : pairs) keys.push_back(pair.Key);
  return keys;
}

// Horse 100 by 10 out of 11: key 0 (2,0) and key 1 (2,2) are stallion 1
// (cross 1); key 2 is the sire (1,0), key 3 the dam (1,1), key 4 (2,1),
// key 12 (3,6); unknown ancestors from generation 4 on are horse 0.
TEST_F(Handlers, ANumberOperandNamesAHorseOrNothing) {
  auto& tbl = Horse(100);
  KeyList unknown;
  for (int e = 0; e < tbl.EntryCount; ++e) {
    if (tbl.Entries[e].HorseId == 0) unknown.push_back(e);
  }
  ASSERT_FALSE(unknown.empty());
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float number;
    KeyList kept;
  };
  const Case cases[] = {
      {1.7f, {0, 1}},           // truncated: horse 1
      {0.0f, {14}},             // horse 0: the unknown ancestors
      {-0.5f, {14}},            // truncates to 0 as well
      {-2.0f, {}},              // no such horse
      {1e30f, {}},              // beyond any ID
      {inf, {}},
      {std::nanf(""), {}},
      {-1.0f, {0, 1, 2, 14}},   // -1: no operand, nothing happens
      {-1.5f, {0, 1, 2, 14}},
  };
  for (const Case& c : cases) {
    Subject(ValKeys).Value.Keys = {0, 1, 2, 14};
    ParamVar(ValNumber).Value.Number = c.number;
    Run(ListKeepList);
    EXPECT_EQ(subject_.Value.Keys, c.kept) << c.number;
  }
  // Horse 0 is a real operand with thousands of keys, never an empty one.
  Subject(ValKeys);
  ParamVar(ValNumber).Value.Number = 0.0f;
  Run(ListAddList);
  EXPECT_EQ(subject_.Value.Keys, unknown);
}

TEST_F(Handlers, AnOperandThatIsTheSubjectItselfIsReadBeforeTheChange) {
  struct Case {
    Handler handler;
    int valType;
    std::size_t left;  // elements or outer pairs left
  };
  const Case cases[] = {
      {ListAddList, ValKeys, 3},      {ListRemoveList, ValKeys, 0},
      {ListKeepList, ValKeys, 3},     {ListKeepListWithAncestors, ValKeys, 3},
      {ListAddList, ValKeysPerKey, 2}, {ListRemoveList, ValKeysPerKey, 0},
      {ListKeepList, ValKeysPerKey, 2},
  };
  for (const Case& c : cases) {
    TRule& s = Subject(c.valType);
    s.Value.Keys = {1, 2, 2};
    s.Value.KeyLists = {{1, {5, 6}}, {2, {6, 6}}};
    clause_.ParamIsLiteral = false;
    clause_.ParamVar = &subject_;
    state_.Context.KeySelection.reset();
    Run(c.handler);
    EXPECT_EQ(c.valType == ValKeys ? s.Value.Keys.size() : s.Value.KeyLists.size(), c.left)
        << c.valType << " " << c.left;
  }
}

TEST_F(Handlers, ListOperandsFeedNumbersAndSelectOnTheRightSide) {
  // A number-per-pair subject takes the numbers of a number-per-key operand,
  // for every selected subject key.
  Subject(ValNumberPerPair).Value.PairLists = {{1, Pairs({{5, 9.0f}})}};
  ParamVar(ValNumberPerKey).Value.Pairs = Pairs({{5, 7.0f}, {6, 2.0f}});
  Select({1, 3});
  Run(ListAddList);
  ASSERT_EQ(subject_.Value.PairLists.size(), 2u);
  EXPECT_EQ(KeysOfPairList(subject_.Value.PairLists[0].Pairs), (KeyList{5, 6}));
  EXPECT_EQ(subject_.Value.PairLists[0].Pairs[0].Number, 9.0f);
  EXPECT_EQ(subject_.Value.PairLists[0].Pairs[1].Number, 2.0f);
  EXPECT_EQ(subject_.Value.PairLists[1].Key, 3);

  // A number-per-key subject takes 0.0 for a nested operand's keys, and
  // the selection picks the operand's outer keys.
  Subject(ValNumberPerKey);
  ParamVar(ValNumberPerPair).Value.PairLists = {{1, Pairs({{5, 7.0f}})}, {2, Pairs({{6, 2.0f}})}};
  Select({2});
  Run(ListAddList);
  ASSERT_EQ(subject_.Value.Pairs.size(), 1u);
  EXPECT_EQ(subject_.Value.Pairs[0].Key, 6);
  EXPECT_EQ(subject_.Value.Pairs[0].Number, 0.0f);

  // Difference on a nested subject: with a flat operand a selected empty
  // key list goes; with a nested operand a key list the operand has no pair
  // for stays, even when empty.
  state_.Context.KeySelection.reset();
  Subject(ValKeysPerKey).Value.KeyLists = {{1, {}}, {2, {7}}};
  ParamVar(ValKeys).Value.Keys = {9};
  Run(ListRemoveList);
  ASSERT_EQ(subject_.Value.KeyLists.size(), 1u);
  EXPECT_EQ(subject_.Value.KeyLists[0].Key, 2);
  Subject(ValKeysPerKey).Value.KeyLists = {{1, {}}, {2, {7}}};
  ParamVar(ValKeysPerKey).Value.KeyLists = {{2, {7}}};
  Run(ListRemoveList);
  ASSERT_EQ(subject_.Value.KeyLists.size(), 1u);
  EXPECT_EQ(subject_.Value.KeyLists[0].Key, 1);
}

TEST_F(Handlers, ItemActionsAskTheRelatedSetBeforeAddingTheKeysPair) {
  Horse(100);
  // The same-blood crosses of the subject's own list for the key: a key
  // without a pair has none, so no pair is made for it.
  clause_.ParamIndex = database::TCrossF::IndexOfItem(platform::Sjis("一覧の同血ｸﾛｽ馬"));
  ASSERT_GE(clause_.ParamIndex, 0);
  TRule& s = Subject(ValKeysPerKey);
  s.Value.KeyLists = {{1, {0}}};
  Run(ListAddRelated);
  ASSERT_EQ(s.Value.KeyLists.size(), 1u);
  EXPECT_EQ(s.Value.KeyLists[0].Key, 1);
  EXPECT_EQ(s.Value.KeyLists[0].Keys, (KeyList{0, 1}));
}

TEST_F(Handlers, SameBloodAndParentGrowsTheGroupInOneBackwardPass) {
  Horse(100);
  struct Case {
    Handler handler;
    KeyList before, after;
  };
  const Case cases[] = {
      // Key 2 (the sire) joins key 0 through its sire's main entry and
      // brings cross number 0, through which key 12 then joins.
      {ListSumBySameBloodAndParent, {0, 12, 2}, {0}},
      // Visited first, key 12 has no link yet and stays.
      {ListSumBySameBloodAndParent, {0, 2, 12}, {0, 12}},
      // Key 6 (3,0) joins through its child's main entry (2,0); key 3 (the
      // dam) through her sire's (2,2).
      {ListSumBySameBloodAndParent, {1, 6, 3}, {1}},
      // Without parents only the cross numbers count: 2 and 12 are both 0.
      {ListSumBySameBlood, {0, 2, 12}, {0, 2}},
  };
  for (const Case& c : cases) {
    Subject(ValKeys).Value.Keys = c.before;
    Run(c.handler);
    EXPECT_EQ(subject_.Value.Keys, c.after) << ::testing::PrintToString(c.before);
  }
  Subject(ValNumberPerKey).Value.Pairs = Pairs({{0, 1.0f}, {2, 2.0f}, {12, 4.0f}});
  Run(ListSumBySameBloodAndParent);
  ASSERT_EQ(subject_.Value.Pairs.size(), 2u);
  EXPECT_EQ(subject_.Value.Pairs[0].Number, 3.0f);
  EXPECT_EQ(subject_.Value.Pairs[1].Number, 4.0f);

  // Nested: of three outer pairs the first two are reduced, unless not
  // selected; the last never is.
  Subject(ValNumberPerPair).Value.PairLists = {{7, Pairs({{0, 1.0f}, {1, 1.0f}})},
                                               {8, Pairs({{0, 1.0f}, {1, 1.0f}})},
                                               {9, Pairs({{0, 1.0f}, {1, 1.0f}})}};
  Select({7, 9});
  Run(ListSumBySameBlood);
  EXPECT_EQ(subject_.Value.PairLists[0].Pairs.size(), 1u);
  EXPECT_EQ(subject_.Value.PairLists[0].Pairs[0].Number, 2.0f);
  EXPECT_EQ(subject_.Value.PairLists[1].Pairs.size(), 2u);
  EXPECT_EQ(subject_.Value.PairLists[2].Pairs.size(), 2u);
}

TEST_F(Handlers, SumsAndMeansAddInDoubleAndRoundOnce) {
  // In floats 2^24 + 1 + 1 stays 2^24 and the mean would be 5592405.5.
  const PairList numbers = Pairs({{1, 16777216.0f}, {2, 1.0f}, {3, 1.0f}});
  for (const auto& [handler, result] :
       std::vector<std::pair<Handler, float>>{{SetSum, 16777218.0f}, {SetAverage, 5592406.0f}}) {
    Subject(ValNumber);
    ParamVar(ValNumberPerKey).Value.Pairs = numbers;
    Run(handler);
    EXPECT_EQ(subject_.Value.Number, result);

    // A number-per-pair variable sets the subject pair of each selected
    // outer key it has a pair for, and leaves the others.
    Subject(ValNumberPerKey).Value.Pairs = Pairs({{4, 9.0f}, {5, 9.0f}, {6, 9.0f}});
    ParamVar(ValNumberPerPair).Value.PairLists = {{5, numbers}, {6, numbers}, {7, numbers}};
    Select({4, 5, 7});
    Run(handler);
    EXPECT_EQ(subject_.Value.Pairs[0].Number, 9.0f);
    EXPECT_EQ(subject_.Value.Pairs[1].Number, result);
    EXPECT_EQ(subject_.Value.Pairs[2].Number, 9.0f);
    state_.Context.KeySelection.reset();
  }
}

TEST_F(Handlers, CountsAndBlocksByOperandKind) {
  Horse(100);
  // Keys 0 (2,0), 4 (2,1) and 1 (2,2) lie in three of the four quarters.
  Subject(ValNumber);
  ParamVar(ValKeys).Value.Keys = {0, 4, 1, 0};
  Run(SetBlockKinds);
  EXPECT_EQ(subject_.Value.Number, 3.0f);
  Run(SetCount);
  EXPECT_EQ(subject_.Value.Number, 4.0f);

  // A key-list-per-key variable: a selected key without a pair there gets
  // 0.0; an unselected one keeps its number.
  Subject(ValNumberPerKey).Value.Pairs = Pairs({{1, 9.0f}, {2, 9.0f}, {3, 9.0f}});
  ParamVar(ValKeysPerKey).Value.KeyLists = {{1, {0, 4}}};
  Select({1, 2});
  Run(SetCount);
  EXPECT_EQ(subject_.Value.Pairs[0].Number, 2.0f);
  EXPECT_EQ(subject_.Value.Pairs[1].Number, 0.0f);
  EXPECT_EQ(subject_.Value.Pairs[2].Number, 9.0f);
  Run(SetBlockKinds);
  EXPECT_EQ(subject_.Value.Pairs[0].Number, 2.0f);
}

TEST_F(Handlers, SettingFromAnEmptyInnerListTakesNoNumber) {
  // The first selected outer pair has an empty pair list: a number
  // becomes 0.0, a pair keeps its number.
  Subject(ValNumber).Value.Number = 5.0f;
  ParamVar(ValNumberPerPair).Value.PairLists = {{1, {}}, {2, Pairs({{1, 3.0f}})}};
  Run(SetNumber);
  EXPECT_EQ(subject_.Value.Number, 0.0f);
  Select({2});
  Run(SetNumber);
  EXPECT_EQ(subject_.Value.Number, 3.0f);
  state_.Context.KeySelection.reset();

  Subject(ValNumberPerKey).Value.Pairs = Pairs({{1, 5.0f}, {2, 5.0f}, {3, 5.0f}});
  ParamVar(ValNumberPerPair).Value.PairLists = {{1, {}}, {2, Pairs({{1, 3.0f}})}};
  Run(SetNumber);
  EXPECT_EQ(subject_.Value.Pairs[0].Number, 5.0f);
  EXPECT_EQ(subject_.Value.Pairs[1].Number, 3.0f);
  EXPECT_EQ(subject_.Value.Pairs[2].Number, 5.0f);
}

TEST_F(Handlers, NumberPerPairSubjectsTakeParametersByInnerAndOuterKey) {
  struct Case {
    Handler handler;
    int paramType;
    float first, second;  // the inner numbers of outer key 1 after the action
  };
  // Subject: (1, {(5, 2.0), (6, 2.0)}), (2, {(5, 2.0)}); the number-per-key
  // variable holds (5, 3.0); the number-per-pair one (1, {(6, 0.5)}).
  const Case cases[] = {
      {AddNumber, ValNumberPerKey, 5.0f, 2.0f},       {AddNumber, ValNumberPerPair, 2.0f, 2.5f},
      {SetNumber, ValNumberPerKey, 3.0f, 2.0f},       {SetNumber, ValNumberPerPair, 2.0f, 0.5f},
      {MultiplyNumber, ValKeys, 2.0f, 2.0f},          {RoundHalfUp, ValNumberPerPair, 2.0f, 2.0f},
  };
  for (const Case& c : cases) {
    Subject(ValNumberPerPair).Value.PairLists = {{1, Pairs({{5, 2.0f}, {6, 2.0f}})}, {2, Pairs({{5, 2.0f}})}};
    TRule& p = ParamVar(c.paramType);
    p.Value.Pairs = Pairs({{5, 3.0f}});
    p.Value.PairLists = {{1, Pairs({{6, 0.5f}})}};
    Select({1});
    Run(c.handler);
    EXPECT_EQ(subject_.Value.PairLists[0].Pairs[0].Number, c.first) << c.paramType;
    EXPECT_EQ(subject_.Value.PairLists[0].Pairs[1].Number, c.second) << c.paramType;
    EXPECT_EQ(subject_.Value.PairLists[1].Pairs[0].Number, 2.0f);  // not selected
  }
}

TEST_F(Handlers, RoundingDigitsPerKeyAndSignedZeros) {
  // Each key's own digits, truncated; a key the parameter lacks stays.
  Subject(ValNumberPerKey).Value.Pairs = Pairs({{1, 2.345f}, {2, 2.345f}, {3, 2.345f}});
  ParamVar(ValNumberPerKey).Value.Pairs = Pairs({{1, 1.9f}, {2, 2.0f}});
  Run(RoundHalfUp);
  EXPECT_EQ(subject_.Value.Pairs[0].Number, 2.3f);
  EXPECT_EQ(subject_.Value.Pairs[1].Number, 2.35f);
  EXPECT_EQ(subject_.Value.Pairs[2].Number, 2.345f);

  // Rounding up a small negative, and multiplying a negative by a list
  // (which counts as 0.0), both give -0.0, which is not the same value as
  // 0.0 for the first-of-each-value action.
  auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
  Subject(ValNumber).Value.Number = -0.3f;
  Literal(0);
  Run(RoundUp);
  EXPECT_EQ(bits(subject_.Value.Number), 0x80000000u);
  Subject(ValNumber).Value.Number = -5.0f;
  ParamVar(ValKeys);
  Run(MultiplyNumber);
  EXPECT_EQ(bits(subject_.Value.Number), 0x80000000u);

  Subject(ValNumberPerKey).Value.Pairs = Pairs({{1, 0.0f}, {2, -0.3f}, {3, 0.2f}, {4, 0.0f}});
  Literal(0);
  Run(RoundUp);  // 0, -0, 1, 0
  Run(ListKeepFirstOfEachValue);
  EXPECT_EQ(KeysOfPairList(subject_.Value.Pairs), (KeyList{1, 2, 3}));
}

TEST_F(Handlers, SetItemReadsTheHorsesOfTheKeys) {
  auto& tbl = Horse(100);
  const int sire = tbl.FindEntry(1, 0);  // horse 10
  // The test data gives a horse's ID as its data item value.
  clause_.ParamIndex = 10000;
  Subject(ValNumberPerPair).Value.PairLists = {{sire, Pairs({{0, 0.0f}, {1, 0.0f}})}};
  Run(SetItem);
  EXPECT_EQ(subject_.Value.PairLists[0].Pairs[0].Number, 10.0f);
  EXPECT_EQ(subject_.Value.PairLists[0].Pairs[1].Number, 10.0f);
  state_.CurrentHorseId = "000100";
  Subject(ValNumber);
  Run(SetItem);
  EXPECT_EQ(subject_.Value.Number, 100.0f);

  clause_.ParamIndex = 0;  // 世代
  Subject(ValNumberPerKey).Value.Pairs = Pairs({{sire, 0.0f}, {0, 0.0f}, {12, 0.0f}});
  Run(SetItem);
  EXPECT_EQ(subject_.Value.Pairs[0].Number, 1.0f);
  EXPECT_EQ(subject_.Value.Pairs[1].Number, 2.0f);
  EXPECT_EQ(subject_.Value.Pairs[2].Number, 3.0f);
}

}  // namespace
}  // namespace engine
