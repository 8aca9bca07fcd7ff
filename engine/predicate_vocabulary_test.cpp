// The predicate lists: a rule file stores a predicate as its place in the
// list of its subject's value type, so every list's order is checked
// against the test writer's own copy of the lists.
#include "engine/predicate_vocabulary.h"

#include <gtest/gtest.h>

#include "engine/testdata/rule_writer.h"
#include "platform/text.h"

namespace engine {
namespace {

std::vector<int> Numbers(int valType) {
  std::vector<int> numbers;
  for (const TObjWord* word : TObjectF::Instance().List(valType)) numbers.push_back(word->No);
  return numbers;
}

TEST(PredicateVocabularyTest, EveryListHoldsItsPredicatesInTheFileOrder) {
  for (int valType = 0; valType <= 5; ++valType) {
    EXPECT_EQ(Numbers(valType), ruletest::PredicateList(valType)) << "list " << valType;
  }
  for (int list = 6; list <= 9; ++list) EXPECT_TRUE(Numbers(list).empty()) << "list " << list;

  // The places the rule editor's users meet most.
  const auto& vocabulary = TObjectF::Instance();
  EXPECT_EQ(vocabulary.List(0)[1]->Text, platform::Sjis("を全てクリア"));
  EXPECT_EQ(vocabulary.List(1)[7]->Text, platform::Sjis("を全てクリア"));
  EXPECT_EQ(vocabulary.List(0)[20]->Text, platform::Sjis("から偶数以外を削除"));
  EXPECT_EQ(vocabulary.List(2)[34]->Text, platform::Sjis("から偶数以外を削除"));
  EXPECT_EQ(vocabulary.List(5)[0]->Text, platform::Sjis("同ﾚﾍﾞﾙのﾙｰﾙをｽｷｯﾌﾟ"));
  EXPECT_EQ(vocabulary.List(4)[17]->Text, "");  // the bare subject: "it holds the keys"
  EXPECT_EQ(vocabulary.All().size(), 42u);
  for (const TObjWord& word : vocabulary.All()) EXPECT_NE(word.Run, nullptr) << word.No;
}

}  // namespace
}  // namespace engine
