// The rule engine end to end: rule files written by the test writer,
// compiled and run over cross analyses of small built pedigrees, checked
// as the exact 30 result texts worked out by hand.
#include "engine/rule_engine.h"

#include <gtest/gtest.h>

#include "engine/db_horse_data.h"
#include "engine/result_log.h"
#include "engine/rule.h"
#include "engine/testdata/pedigree_folder.h"
#include "engine/testdata/rule_writer.h"
#include "platform/text.h"

namespace engine {
namespace {

using platform::Cp932ToUtf8;
using platform::Sjis;
using ruletest::Root;
using ruletest::Rule;
using ruletest::RuleSpec;
using ruletest::WriteRuleFile;

// Predicate numbers in the vocabulary's creation order.
enum No {
  ShowAll = 1, ListAdd = 2, AddRelated = 3, AddList = 4, Remove = 5, RemoveRelated = 6, RemoveList = 7,
  ClearAll = 8, KeepFirst = 9, SetNumber = 10, SetItem = 11, SetCount = 12, SetSum = 13, SetAverage = 14,
  Add = 15, Subtract = 16, Multiply = 17, Exists = 18, IfCondition = 20, IfEqual = 22, IfAtLeast = 25,
  NthSmallest = 26, Skip = 30, SumBySameBloodAndParent = 33, KeepList = 35, RemoveOdd = 36, IfInList = 37,
  SetJoinedGeneration = 38, KeepListWithAncestors = 39, RoundHalfUp = 40, RoundDown = 41, RoundUp = 42,
};

// Horse 100: stallion 1 is both its sire's sire and its dam's sire.
// Horse 400: no ancestor twice. Horse 900100: a user horse by 10 out of 11,
// 100's own parents.
const std::vector<std::array<int, 3>> kHorses = {
    {100, 10, 11}, {10, 1, 2},   {11, 1, 3},    {1, 50, 51},     {2, 52, 53},
    {3, 54, 55},   {400, 41, 42}, {41, 43, 44}, {42, 45, 46},    {900100, 10, 11},
};

using Slots = std::array<std::string, 30>;

// Slots in UTF-8 from a sparse list of (slot, text).
Slots Expect(std::initializer_list<std::pair<int, const char*>> filled) {
  Slots slots;
  for (const auto& [slot, text] : filled) slots[slot] = text;
  return slots;
}

class RuleEngineTest : public ::testing::Test {
 protected:
  RuleEngineTest() : folder_(kHorses), data_(folder_.Db()), engine_(data_) {}

  RuleEngine::Status Load(const RuleSpec& root) { return engine_.LoadBytes(WriteRuleFile(root)); }

  // The slots in UTF-8, or a marker when the engine refused to run.
  Slots Evaluate(int id) {
    auto tbl = folder_.Build(id);
    ResultSlots slots;
    Slots utf8;
    if (!engine_.Evaluate(*tbl, platform::IdText(id), "", slots)) utf8[29] = "refused";
    for (std::size_t i = 0; i < slots.size(); ++i) {
      if (!slots[i].empty()) utf8[i] = Cp932ToUtf8(slots[i]);
    }
    return utf8;
  }

  std::vector<std::string> Errors() const {
    std::vector<std::string> lines;
    for (const auto& line : engine_.Log().ErrorLines()) lines.push_back(Cp932ToUtf8(line));
    return lines;
  }

  ruletest::PedigreeFolder folder_;
  DbHorseData data_;
  RuleEngine engine_;
};

TEST_F(RuleEngineTest, RunsAHandCheckedRuleSetOverThreeHorses) {
  auto root = Root();
  // Every main-cross key.
  root.Child(Rule("クロス", "クロス", 1).Add("クロス", 1, ListAdd));
  // Grade: the number of cross occurrences.
  root.Child(Rule("ランク", "評価ランク", 0)
                 .Add("評価ランク", 0, SetCount, "クロス")
                 .Add("評価ランク", 0, ShowAll));
  // Each occurrence's generation; the leading horse is the one of the
  // lowest generation.
  root.Child(Rule("世代表", "世代表", 2).Add("世代表", 2, ListAdd).Add("世代表", 2, SetItem, "世代"));
  root.Child(Rule("主導", "主導勢力馬（集計）", 1)
                 .Add("世代表", 2, NthSmallest, "1")
                 .Add("主導勢力馬（集計）", 1, ListAdd)
                 .Add("主導勢力馬（集計）", 1, ShowAll));
  // Mark ①: 1 for a cross within 5x5, else 5; the skip ends the chain.
  root.Child(Rule("評価１", "評価１の評価印", 0)
                 .Child(Rule("5x5").Add("クロス", 1, IfCondition, "5x5世代以下")
                                   .Add("評価１の評価印", 0, SetNumber, "1")
                                   .Add("", 5, Skip))
                 .Child(Rule("それ以外").Add("評価１の評価印", 0, SetNumber, "5")));
  root.Child(Rule("表示１").Add("評価１の評価印", 0, ShowAll));
  // Mark ②: 7 - 2.5 = 4.5, rounded half up to 5.
  root.Child(Rule("評価２", "評価２の評価印", 0)
                 .Add("評価２の評価印", 0, SetNumber, "7")
                 .Add("評価２の評価印", 0, Subtract, "2.5")
                 .Add("評価２の評価印", 0, RoundHalfUp, "0")
                 .Add("評価２の評価印", 0, ShowAll));
  // Mark ③: the sire's entry for each cross key, joined with the crosses.
  root.Child(Rule("父系", "父系", 1).Add("父系", 1, AddRelated, "１代目の父馬").Add("父系", 1, AddList, "クロス"));
  root.Child(Rule("評価３", "評価３の評価印", 0).Add("評価３の評価印", 0, SetCount, "父系").Add("評価３の評価印", 0, ShowAll));
  // Mark ④: 2 when horse 1 is among the crosses; shown only then.
  root.Child(Rule("評価４", "評価４の評価印", 0)
                 .Add("クロス", 1, IfInList, "1")
                 .Add("評価４の評価印", 0, SetNumber, "2")
                 .Add("評価４の評価印", 0, ShowAll));
  ASSERT_EQ(Load(root), RuleEngine::Status::Ready) << ::testing::PrintToString(Errors());

  EXPECT_EQ(Evaluate(100), Expect({{0, "2"}, {1, "1"}, {2, "000001"}, {3, "5"}, {5, "3"}, {7, "2"}}));
  EXPECT_EQ(Evaluate(400), Expect({{0, "0"}, {1, "5"}, {3, "5"}, {5, "0"}}));
  EXPECT_EQ(Evaluate(900100), Expect({{0, "2"}, {1, "1"}, {2, "000001"}, {3, "5"}, {5, "3"}, {7, "2"}}));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(RuleEngineTest, TheGoldenFileGivesGradeThree) {
  auto root = Root();
  root.Child(Rule("A", "評価ランク", 0).AddRaw("評価ランク", 2, "3").AddRaw("評価ランク", 0));
  ASSERT_EQ(Load(root), RuleEngine::Status::Ready);
  EXPECT_EQ(Evaluate(400), Expect({{0, "3"}}));
}

TEST_F(RuleEngineTest, MigratesAnOldFileBeforeRunningIt) {
  // List 0 index 8 was subtraction in older files and is multiplication
  // now: 3 x 2 = 6 where the current tag gives 3 - 2 = 1.
  auto rules = [](const char* tag) {
    auto root = Root(tag);
    root.Child(Rule("A", "評価ランク", 0).AddRaw("評価ランク", 2, "3").AddRaw("評価ランク", 8, "2").AddRaw("評価ランク", 0));
    return root;
  };
  ASSERT_EQ(Load(rules("RO-VUDO 2000/03/27")), RuleEngine::Status::Ready);
  EXPECT_EQ(Evaluate(400)[0], "1");
  ASSERT_EQ(Load(rules("SOME OLDER TAG")), RuleEngine::Status::Ready);
  EXPECT_EQ(Evaluate(400)[0], "6");
}

TEST_F(RuleEngineTest, CompileErrorsAreLoggedAndNothingRuns) {
  struct Case {
    RuleSpec rule;
    std::vector<std::string> lines;
  };
  Case cases[] = {
      {Rule("R1", "評価ランク", 0).Add("評価ランク", 0, SetNumber, "3").AddRaw("未定義", 0),
       {"<<< 主語が見つかりません。 >>>", " ルール名 = R1:2 主語 = 未定義"}},
      {Rule("R2", "評価ランク", 0).AddRaw("評価ランク", 25),
       {"<<< 述語が見つかりません。 >>>", " ルール名 = R2:1 主語 = 評価ランク"}},
      {Rule("R3", "評価ランク", 0).Add("評価ランク", 0, SetItem, "ブロッハ"),
       {"<<< パラメータが見つかりません。 >>>", " ルール名 = R3:1 パラメータ = ブロッハ"}},
      {Rule("R4", "L", 1).Add("L", 1, IfCondition, "5x5"),
       {"<<< パラメータが見つかりません。 >>>", " ルール名 = R4:1 パラメータ = 5x5"}},
      {Rule("R5", "L", 1).Add("L", 1, IfInList, "-1"),
       {"<<< パラメータが見つかりません。 >>>", " ルール名 = R5:1 変数名 = -1"}},
  };
  for (auto& c : cases) {
    auto root = Root();
    root.Child(Rule("ok", "評価１の評価印", 0).Add("評価１の評価印", 0, SetNumber, "4").Add("評価１の評価印", 0, ShowAll));
    root.Child(c.rule);
    EXPECT_EQ(Load(root), RuleEngine::Status::CompileFailed);
    EXPECT_EQ(Errors(), c.lines);
    // The rules that did compile do not run either.
    EXPECT_EQ(Evaluate(100), Expect({{29, "refused"}}));
    engine_.Log().BeginLog();
  }
}

TEST_F(RuleEngineTest, ErrorsOfSiblingsAreAllReportedButNotThoseBelowAFailedRule) {
  auto root = Root();
  root.Child(Rule("A").AddRaw("x", 0).Child(Rule("A1").AddRaw("y", 0)));
  root.Child(Rule("B").AddRaw("z", 0));
  EXPECT_EQ(Load(root), RuleEngine::Status::CompileFailed);
  EXPECT_EQ(Errors(), (std::vector<std::string>{"<<< 主語が見つかりません。 >>>", " ルール名 = A:1 主語 = x",
                                                "<<< 主語が見つかりません。 >>>", " ルール名 = B:1 主語 = z"}));
}

TEST_F(RuleEngineTest, DamagedRuleFilesNeverRun) {
  EXPECT_EQ(engine_.LoadBytes(""), RuleEngine::Status::BadFile);
  EXPECT_EQ(Evaluate(100), Expect({{29, "refused"}}));
  EXPECT_EQ(engine_.LoadFile("/nonexistent/Rule.kb"), RuleEngine::Status::CannotOpen);
  EXPECT_FALSE(engine_.Ready());
}

TEST_F(RuleEngineTest, ParametersThatNameNoVariableAreNumbers) {
  auto root = Root();
  root.Child(Rule("A", "評価ランク", 0)
                 .Add("評価ランク", 0, SetNumber, "abc")  // no number: 0
                 .Add("評価ランク", 0, Add, "2.5x")       // a leading number
                 .Add("評価ランク", 0, ShowAll));
  root.Child(Rule("B", "評価１の評価印", 0)
                 .Add("評価１の評価印", 0, SetNumber, "3")
                 .Add("評価１の評価印", 0, IfAtLeast, "3.5")  // empties the selection
                 .Add("評価１の評価印", 0, ShowAll));
  root.Child(Rule("C", "評価２の評価印", 0)
                 .Add("評価２の評価印", 0, SetNumber, "3")
                 .Add("評価２の評価印", 0, IfAtLeast, "3")
                 .Add("評価２の評価印", 0, Multiply, "評価ランク")  // a variable
                 .Add("評価２の評価印", 0, ShowAll));
  ASSERT_EQ(Load(root), RuleEngine::Status::Ready);
  EXPECT_EQ(Evaluate(400), Expect({{0, "2.5"}, {3, "7.5"}}));
}

// Which rules ran, from the visible log's variable lines.
TEST_F(RuleEngineTest, TheSkipEndsItsLevelAsTheRulesAreWritten) {
  auto shows = [](const char* name) { return Rule(name).Add("V", 0, ShowAll); };
  auto root = Root();
  root.Child(Rule("def", "V", 0));
  // A leaf that skips, second of four children.
  root.Child(Rule("P").Child(shows("c1")).Child(Rule("c2").Add("", 5, Skip)).Child(shows("c3")).Child(shows("c4")));
  root.Child(shows("after P"));
  // A rule with two leaf children that skips: its first child runs only
  // its first clause, the second child not at all, later siblings do.
  root.Child(Rule("Q").Add("", 5, Skip).Add("V", 0, ShowAll)
                 .Child(Rule("q1").Add("V", 0, ShowAll).Add("V", 0, ShowAll))
                 .Child(shows("q2")));
  root.Child(shows("after Q"));
  // A first child that is disabled: the flag is seen at once.
  auto disabled = shows("r1");
  disabled.Disabled = 1;
  root.Child(Rule("R").Add("", 5, Skip).Child(disabled).Child(shows("r2")));
  root.Child(shows("after R"));
  ASSERT_EQ(Load(root), RuleEngine::Status::Ready);
  engine_.Log().Visible = true;
  Evaluate(400);
  std::vector<std::string> lines;
  for (const auto& line : engine_.Log().Lines) lines.push_back(Cp932ToUtf8(line.Text));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "[     1: (ID:000400)  ]",
                       "    <c1 : V> = 0",
                       "  <after P : V> = 0",
                       "    <q1 : V> = 0",
                       "  <after Q : V> = 0",
                       "  <after R : V> = 0",
                   }));
}

TEST_F(RuleEngineTest, TheVisibleLogWritesLabelledValues) {
  auto root = Root();
  root.Child(Rule("R", "X", 2).Add("X", 2, ListAdd).Add("X", 2, SetItem, "世代").Add("X", 2, ShowAll));
  root.Child(Rule("S", "Y", 1).Add("Y", 1, ListAdd).Add("Y", 1, ShowAll));
  ASSERT_EQ(Load(root), RuleEngine::Status::Ready);
  engine_.Log().Visible = true;
  Evaluate(100);
  ASSERT_EQ(engine_.Log().Lines.size(), 3u);
  EXPECT_EQ(Cp932ToUtf8(engine_.Log().Lines[1].Text), "  <R : X> (2) (2,0)H1 = 2 ,(2,2)H1 = 2");
  EXPECT_EQ(Cp932ToUtf8(engine_.Log().Lines[2].Text), "  <S : Y> (2) (2,0)H1,(2,2)H1");
  EXPECT_FALSE(engine_.Log().Lines[1].Red);
  // Hidden, the log keeps no header and no variable line.
  engine_.Log().Visible = false;
  Evaluate(100);
  EXPECT_TRUE(engine_.Log().Lines.empty());
}

// The actions not met above, each through a compiled clause, on horse 100:
// main keys 0 at (2,0) and 1 at (2,2), both stallion 1 (cross 1).
TEST_F(RuleEngineTest, EveryActionThroughCompiledRules) {
  auto root = Root();
  root.Child(Rule("a", "A", 1).Add("A", 1, ListAdd).Add("A", 1, Remove).Add("A", 1, ShowAll));
  root.Child(Rule("b", "B", 2).Add("B", 2, ListAdd).Add("B", 2, SetNumber, "3").Add("B", 2, KeepFirst)
                 .Add("B", 2, ShowAll));
  root.Child(Rule("c", "C", 2).Add("C", 2, ListAdd).Add("C", 2, SetNumber, "3").Add("C", 2, RemoveOdd)
                 .Add("C", 2, ShowAll));
  root.Child(Rule("d", "D", 1).Add("D", 1, AddRelated, "１代目の父馬").Add("D", 1, AddRelated, "同血クロス馬")
                 .Add("D", 1, RemoveRelated, "胴元の馬").Add("D", 1, ShowAll));
  // Horse 1 occupies keys 0 and 1, horse 10 the sire's entry.
  root.Child(Rule("e", "E", 1).Add("E", 1, AddList, "1").Add("E", 1, RemoveList, "10").Add("E", 1, KeepList, "1")
                 .Add("E", 1, AddRelated, "１代目の父馬").Add("E", 1, KeepListWithAncestors, "1")
                 .Add("E", 1, ShowAll));
  root.Child(Rule("f", "F", 1).Add("F", 1, ListAdd).Add("F", 1, ClearAll).Add("F", 1, ShowAll));
  root.Child(Rule("g", "G", 2).Add("G", 2, ListAdd).Add("G", 2, SetNumber, "1")
                 .Add("G", 2, SumBySameBloodAndParent, "0").Add("G", 2, ShowAll));
  root.Child(Rule("h", "H", 0).Add("H", 0, SetSum, "G").Add("H", 0, ShowAll));
  root.Child(Rule("i", "I", 0).Add("I", 0, SetAverage, "B").Add("I", 0, ShowAll));
  root.Child(Rule("j", "J", 0).Add("J", 0, SetNumber, "2.45").Add("J", 0, RoundDown, "1").Add("J", 0, ShowAll));
  root.Child(Rule("k", "K", 0).Add("K", 0, SetNumber, "2.41").Add("K", 0, RoundUp, "1").Add("K", 0, ShowAll));
  root.Child(Rule("m", "M", 2).Add("M", 2, ListAdd).Add("M", 2, SetJoinedGeneration, "10").Add("M", 2, ShowAll));
  ASSERT_EQ(Load(root), RuleEngine::Status::Ready) << ::testing::PrintToString(Errors());
  engine_.Log().Visible = true;
  Evaluate(100);
  std::vector<std::string> lines;
  for (const auto& line : engine_.Log().Lines) lines.push_back(Cp932ToUtf8(line.Text));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "[     1: (ID:000100)  ]",
                       "  <a : A> (0) ",
                       "  <b : B> (1) (2,0)H1 = 3",
                       "  <c : C> (0) ",
                       "  <d : D> (1) (1,0)H10",
                       "  <e : E> (1) (2,2)H1",
                       "  <f : F> (0) ",
                       "  <g : G> (1) (2,0)H1 = 2",
                       "  <h : H> = 2",
                       "  <i : I> = 3",
                       "  <j : J> = 2.4",
                       "  <k : K> = 2.5",
                       "  <m : M> (2) (2,0)H1 = 2 ,(2,2)H1 = 2",
                   }));
}

TEST_F(RuleEngineTest, ResultVariablesFillTheirSlotsByExactName) {
  auto root = Root();
  root.Child(Rule("a", "評価1の評価印", 0).Add("評価1の評価印", 0, SetNumber, "3").Add("評価1の評価印", 0, ShowAll));
  root.Child(Rule("b", "評価８の評価印", 2).Add("評価８の評価印", 2, ListAdd).Add("評価８の評価印", 2, SetNumber, "1.5")
                 .Add("評価８の評価印", 2, ShowAll));
  root.Child(Rule("c", "主導勢力馬（集計）", 2).Add("主導勢力馬（集計）", 2, ListAdd).Add("主導勢力馬（集計）", 2, ShowAll));
  ASSERT_EQ(Load(root), RuleEngine::Status::Ready);
  // A half-width 1 names no slot; a pair list fills names and numbers; the
  // leading horse needs a key list.
  EXPECT_EQ(Evaluate(100), Expect({{20, "H1 = 1.5 ,H1 = 1.5"}}));
}

TEST_F(RuleEngineTest, DataItemsAreReadForTheHorseBeingEvaluated) {
  auto root = Root();
  root.Child(Rule("a", "評価ランク", 0).Add("評価ランク", 0, SetItem, "speed(db0)").Add("評価ランク", 0, ShowAll));
  ASSERT_EQ(Load(root), RuleEngine::Status::Ready);
  EXPECT_EQ(Evaluate(400)[0], "0");    // 400 % 100
  EXPECT_EQ(Evaluate(10)[0], "10");
}

// Horse 500 by 300 out of 301, full siblings by 200; 301's dam 102 is also
// the dam of 300's dam 201. Main crosses: 1 horse 200 (2,0) (2,2); 2 horse
// 102 (2,3) (3,3); 3 horse 100 (3,0) (3,2) (3,4); 4 horse 2 (3,7) and four
// times in generation 4; 5 horse 1 five times in generation 4: keys 0 to
// 16 in that order.
TEST(JoinedGenerationTest, ANestedOperandOfEveryKeyGivesTheGenerationWhereTheBloodJoins) {
  ruletest::PedigreeFolder folder({{500, 300, 301}, {300, 200, 201}, {301, 200, 102}, {200, 100, 101},
                                   {201, 100, 102}, {100, 1, 2}, {101, 1, 3}, {102, 4, 2}, {1, 11, 12},
                                   {2, 21, 22}, {3, 31, 32}, {4, 41, 42}});
  auto tbl = folder.Build(500);
  ASSERT_EQ(tbl->MainCount, 17);
  DbHorseData data(folder.Db());
  RuleEngine engine(data);
  // Every main key against a key list per key that holds every main key.
  auto root = Root();
  root.Child(Rule("every key", "全キー", 3).Add("全キー", 3, ListAdd));
  root.Child(Rule("joined", "結合", 2).Add("結合", 2, ListAdd).Add("結合", 2, SetJoinedGeneration, "全キー"));
  ASSERT_EQ(engine.LoadBytes(WriteRuleFile(root)), RuleEngine::Status::Ready);
  ResultSlots slots;
  ASSERT_TRUE(engine.Evaluate(*tbl, "000500", "", slots));
  std::vector<float> joined;
  for (const auto& pair : engine.Root()->Children[1]->Value.Pairs) joined.push_back(pair.Number);
  // Every main entry is listed, so a key's blood joins at the nearest
  // occurrence of any cross in its part of the pedigree: 200's and 102's
  // at generation 2 (also for 102 at (3,3)); 100 and horse 2 at generation
  // 3 (also for horse 2 in generation 4, through its occurrence at (3,7));
  // horse 1 only in generation 4.
  EXPECT_EQ(joined, (std::vector<float>{2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4}));
}

}  // namespace
}  // namespace engine
