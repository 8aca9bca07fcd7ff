// Reading "Rule.kb": the node records, the migration of older files'
// predicate numbers, the visibility of variables and the refusal of files
// that are no rule tree.
#include "engine/rule_file.h"

#include <gtest/gtest.h>

#include "engine/testdata/rule_writer.h"
#include "platform/text.h"

namespace engine {
namespace {

using platform::Sjis;
using ruletest::Root;
using ruletest::Rule;
using ruletest::WriteRuleFile;

// A current file by hand, independent of the test writer: the root and one
// rule "A" defining 評価ランク (a number) with the clauses
// (評価ランク, 2, "3") and (評価ランク, 0, "").
const unsigned char kGolden[] = {
    0x00, 0x00, 0x12, 0x00, 0x00, 0x00, 0x52, 0x4f, 0x2d, 0x56, 0x55, 0x44, 0x4f, 0x20, 0x32, 0x30,
    0x30, 0x30, 0x2f, 0x30, 0x33, 0x2f, 0x32, 0x37, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x41,
    0x00, 0x00, 0x00, 0x00, 0x0a, 0x00, 0x00, 0x00, 0x95, 0x5d, 0x89, 0xbf, 0x83, 0x89, 0x83, 0x93,
    0x83, 0x4e, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0a, 0x00, 0x00, 0x00, 0x95, 0x5d, 0x89, 0xbf, 0x83,
    0x89, 0x83, 0x93, 0x83, 0x4e, 0x01, 0x00, 0x00, 0x00, 0x33, 0x00, 0x00, 0x00, 0x00, 0x0a, 0x00,
    0x00, 0x00, 0x95, 0x5d, 0x89, 0xbf, 0x83, 0x89, 0x83, 0x93, 0x83, 0x4e, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

std::string_view Golden() { return {reinterpret_cast<const char*>(kGolden), sizeof kGolden}; }

TEST(RuleFileTest, ReadsTheNodeRecordsOfAFile) {
  auto root = ReadRuleTree(Golden());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Name, "RO-VUDO 2000/03/27");
  EXPECT_EQ(root->ValType, ValKeys);
  EXPECT_TRUE(root->Tokens.empty());
  ASSERT_EQ(root->Children.size(), 1u);
  const TRule& a = *root->Children[0];
  EXPECT_EQ(a.Parent, root.get());
  EXPECT_EQ(a.Name, "A");
  EXPECT_EQ(a.VarName, Sjis("評価ランク"));
  EXPECT_EQ(a.ValType, ValNumber);
  ASSERT_EQ(a.Tokens.size(), 2u);
  EXPECT_EQ(a.Tokens[0].Subject, Sjis("評価ランク"));
  EXPECT_EQ(a.Tokens[0].Predicate, 2u);
  EXPECT_EQ(a.Tokens[0].Param, "3");
  EXPECT_EQ(a.Tokens[1].Predicate, 0u);
  EXPECT_EQ(a.Tokens[1].Param, "");

  // The test writer produces the same bytes.
  auto spec = Root();
  spec.ValType = 1;
  spec.Child(Rule("A", "評価ランク", 0).AddRaw("評価ランク", 2, "3").AddRaw("評価ランク", 0));
  EXPECT_EQ(WriteRuleFile(spec), Golden());
}

TEST(RuleFileTest, TheRootKeepsNoClausesNorVariable) {
  auto spec = Root();
  spec.VarName = "X";
  spec.ValType = 0;
  spec.AddRaw("X", 2, "1");
  auto root = ReadRuleTree(WriteRuleFile(spec));
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->VarName, "");
  EXPECT_EQ(root->ValType, ValKeys);
  EXPECT_TRUE(root->Tokens.empty());
}

TEST(RuleFileTest, RefusesEveryFileThatIsNoRuleTree) {
  std::string golden(Golden());
  // Every truncation, the empty file included: a file that ends early
  // must not become a tree that runs without effect.
  for (std::size_t length = 0; length < golden.size(); ++length) {
    EXPECT_EQ(ReadRuleTree(golden.substr(0, length)), nullptr) << length;
  }

  auto withName = [](std::string name) {
    auto spec = Root();
    spec.Child(Rule(std::move(name)));
    return WriteRuleFile(spec);
  };
  EXPECT_NE(ReadRuleTree(withName(std::string(4095, 'a'))), nullptr);
  EXPECT_EQ(ReadRuleTree(withName(std::string(4096, 'a'))), nullptr);

  auto valType12 = Root();
  valType12.Child(Rule("A", "V", 12));
  EXPECT_EQ(ReadRuleTree(WriteRuleFile(valType12)), nullptr);

  // A word count that is not a multiple of four (offset of the child's
  // word count in the golden file: 0x43).
  std::string words6 = golden;
  words6[0x43] = 6;
  EXPECT_EQ(ReadRuleTree(words6), nullptr);

  // A child count far beyond the bytes left.
  std::string manyChildren = golden;
  manyChildren[0x25] = 0x00;
  manyChildren[0x28] = 0x7F;
  EXPECT_EQ(ReadRuleTree(manyChildren), nullptr);

  // Nesting deeper than any rule tree.
  auto deep = Rule("leaf");
  for (int i = 0; i < MaxRuleDepth + 1; ++i) {
    auto parent = Rule("n");
    parent.Child(std::move(deep));
    deep = std::move(parent);
  }
  auto deepRoot = Root();
  deepRoot.Child(std::move(deep));
  EXPECT_EQ(ReadRuleTree(WriteRuleFile(deepRoot)), nullptr);
}

TEST(RuleFileTest, AClauseTextOfNegativeLengthIsEmpty) {
  std::string golden(Golden());
  // The parameter "3" of the first clause: length 1 at 0x75, byte at 0x79.
  std::string bytes = golden.substr(0, 0x75) + "\xFF\xFF\xFF\xFF" + golden.substr(0x7A);
  auto root = ReadRuleTree(bytes);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Children[0]->Tokens[0].Param, "");
}

// The stored number after reading a clause on a subject of each value type.
std::uint32_t Migrated(const std::string& tag, int valType, std::uint32_t predicate) {
  auto spec = Root(tag);
  spec.Child(Rule("R", "V", valType).AddRaw("V", predicate));
  auto root = ReadRuleTree(WriteRuleFile(spec));
  return root->Children[0]->Tokens[0].Predicate;
}

TEST(RuleFileTest, MigratesPredicateNumbersOfOlderFiles) {
  struct Case {
    const char* tag;
    int valType;
    std::uint32_t before, after;
  };
  const Case cases[] = {
      {"RO-VUDO 2000/03/27", 0, 8, 8},   {"RO-VUDO 2000/03/27", 3, 7, 7},
      {"RO-VUDO 2000/02/09", 3, 7, 8},   {"RO-VUDO 2000/02/09", 1, 6, 6},
      {"RO-VUDO 2000/02/09", 1, 9, 10},  {"RO-VUDO 2000/02/09", 2, 7, 7},
      {"RO-VUDO 2000/02/09", 0, 8, 8},   {"OLD", 0, 8, 9},
      {"OLD", 0, 7, 7},                  {"OLD", 4, 15, 16},
      {"OLD", 4, 14, 14},                {"OLD", 2, 20, 21},
      {"OLD", 1, 8, 8},                  {"OLD", 3, 15, 15},
      {"ro-vudo 2000/03/27", 0, 8, 9},  // the tags compare byte for byte
      // A damaged number stays unknown rather than wrapping round to 0.
      {"OLD", 0, UINT32_MAX, UINT32_MAX}, {"RO-VUDO 2000/02/09", 1, UINT32_MAX, UINT32_MAX},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Migrated(c.tag, c.valType, c.before), c.after) << c.tag << " " << c.valType << " " << c.before;
  }
}

TEST(RuleFileTest, MigrationJudgesSubjectsVisibleAtTheClause) {
  // "Late" is defined only after the clause that names it, so that clause
  // keeps its number; "Early" is seen and migrated.
  auto spec = Root("OLD");
  spec.Child(Rule("early", "Early", 0));
  spec.Child(Rule("user").AddRaw("Late", 8).AddRaw("early", 8));
  spec.Child(Rule("late", "Late", 0));
  auto root = ReadRuleTree(WriteRuleFile(spec));
  ASSERT_NE(root, nullptr);
  const auto& tokens = root->Children[1]->Tokens;
  EXPECT_EQ(tokens[0].Predicate, 8u);
  EXPECT_EQ(tokens[1].Predicate, 9u);  // found ignoring Latin case
}

TEST(RuleFileTest, VariablesVisibleAtARule) {
  // root
  //   a (defines X)
  //     a1 (defines Inner)
  //   b (defines x again)
  //     b1 (defines Below)
  //   c
  auto spec = Root();
  spec.Child(Rule("a", "X", 0).Child(Rule("a1", "Inner", 1)));
  spec.Child(Rule("b", "x", 2).Child(Rule("b1", "Below", 0)));
  spec.Child(Rule("c"));
  auto root = ReadRuleTree(WriteRuleFile(spec));
  ASSERT_NE(root, nullptr);
  TRule* b = root->Children[1].get();
  TRule* c = root->Children[2].get();

  auto visibleAtB = b->VisibleVariables();
  ASSERT_EQ(visibleAtB.size(), 3u);  // b itself, a1, a; not b1 below it
  EXPECT_EQ(visibleAtB[0], b);
  EXPECT_EQ(visibleAtB[1]->VarName, "Inner");

  auto visibleAtC = c->VisibleVariables();
  EXPECT_EQ(TRule::FindVariable(visibleAtC, "X"), b);  // the nearer of two spellings
  EXPECT_EQ(TRule::FindVariable(visibleAtC, "below")->VarName, "Below");
  EXPECT_EQ(TRule::FindVariable(visibleAtC, "none"), nullptr);
}

TEST(RuleFileTest, NameLookupFoldsLatinLettersOnly) {
  auto spec = Root();
  spec.Child(Rule("a", "評価ランク", 0));
  spec.Child(Rule("b", "ＢＭＳ値", 0));
  auto root = ReadRuleTree(WriteRuleFile(spec));
  auto visible = root->Children[1]->VisibleVariables();
  // ク (83 4E) and ハ (83 6E) differ only by a trail byte that looks like
  // a Latin letter.
  EXPECT_NE(TRule::FindVariable(visible, Sjis("評価ランク")), nullptr);
  EXPECT_EQ(TRule::FindVariable(visible, Sjis("評価ランハ")), nullptr);
  EXPECT_NE(TRule::FindVariable(visible, Sjis("ｂｍｓ値")), nullptr);
}

}  // namespace
}  // namespace engine
