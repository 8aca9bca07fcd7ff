// The cross vocabulary and its queries, on pedigrees built by the form.
#include "database/cross_vocabulary.h"

#include <gtest/gtest.h>

#include <memory>

#include "database/db_form.h"
#include "database/testdata/fixture_folder.h"
#include "platform/text.h"

namespace database {
namespace {

using platform::IdText;
using platform::Sjis;
using testing::FixtureFolder;
using testing::RecordingNotifier;

int Item(const char* utf8) { return TCrossF::IndexOfItem(Sjis(utf8)); }
int Condition(const char* utf8) { return TCrossF::IndexOfCondition(Sjis(utf8)); }

TEST(CrossVocabularyTest, LooksUpWordsIgnoringLatinCaseOnly) {
  EXPECT_EQ(Item("世代"), 0);
  EXPECT_EQ(Item("ブロック"), 6);
  EXPECT_EQ(Item("一覧のﾌﾞﾛｯｸ種類の数"), 27);
  EXPECT_EQ(Item("父クロス馬"), 28);
  EXPECT_EQ(Item("一覧の同じ形態の同血ｸﾛｽ馬"), 46);
  EXPECT_EQ(Item("ＢＭＳ"), 39);
  EXPECT_EQ(Item("ｂｍｓ"), 39);
  EXPECT_EQ(Item("馬ｉｄ"), 2);
  // ク is 83 4E and ハ 83 6E: a trail byte is never folded.
  EXPECT_EQ(Item("ブロッハ"), -1);
  EXPECT_EQ(Item("5x5世代以下"), -1);
  EXPECT_EQ(Condition("5X5世代以下"), 0);
  EXPECT_EQ(Condition("９世代以内の結合"), 13);
  EXPECT_EQ(Condition("別の形態のクロス馬として存在"), 14);
  EXPECT_EQ(Condition("世代"), -1);
  EXPECT_EQ(TCrossF::ItemId(27), 27);
  EXPECT_EQ(TCrossF::ItemId(28), 100001);
  EXPECT_EQ(TCrossF::ItemId(46), 100019);
  EXPECT_EQ(TCrossF::ItemId(47), -1);
}

// A program folder with the pedigree lines written out and the form open.
class CrossQueryTest : public ::testing::Test {
 protected:
  void Open(std::string_view pedigree) {
    folder_.AddPedigree(pedigree);
    folder_.Write();
    db_ = std::make_unique<TDbF>(folder_.Path(), notifier_);
  }
  std::unique_ptr<TCrossTbl> Build(int id) {
    db_->BuildPedigree(id);
    return std::make_unique<TCrossTbl>(*db_, IdText(id));
  }
  int EntryAt(const TCrossTbl& tbl, int g, int p) { return tbl.FindEntry(g, p); }
  KeyList Select(const TCrossTbl& tbl, const char* item, int x, const SubjectKeys* subject = nullptr) {
    const KeyList* result = crossF_.SelectRelated(tbl, Item(item), x, subject);
    return result ? *result : KeyList{-99};
  }

  FixtureFolder folder_;
  RecordingNotifier notifier_;
  std::unique_ptr<TDbF> db_;
  TCrossTbl* tbl_ = nullptr;
  TCrossF crossF_;
};

// Horse 100: sire 10 (by 1 out of 2), dam 11 (by 1 out of 3); stallion 1
// is the sire's sire and the dam's sire.
constexpr std::string_view kSameSireLines = R"(
100: 10 11
10: 1 2
11: 1 3
1: 50 51
2: 52 53
3: 54 55
)";

TEST_F(CrossQueryTest, SameStallionAsSiresSireAndDamsSire) {
  Open(kSameSireLines);
  auto tbl = Build(100);
  ASSERT_EQ(tbl->MainCount, 2);
  EXPECT_EQ(tbl->Entries[0].Position, 0);
  EXPECT_EQ(tbl->Entries[1].Position, 2);
  EXPECT_EQ(crossF_.AttributeValue(*tbl, Item("ブロック"), 0, nullptr, -1), 1.0);
  EXPECT_EQ(crossF_.AttributeValue(*tbl, Item("ブロック"), 1, nullptr, -1), 3.0);
  EXPECT_EQ(crossF_.AttributeValue(*tbl, Item("１代目のﾌﾞﾛｯｸ番号"), 1, nullptr, -1), 2.0);
  EXPECT_EQ(crossF_.AttributeValue(*tbl, Item("ﾌﾞﾛｯｸ種類の数"), 0, nullptr, -1), 2.0);
  EXPECT_EQ(crossF_.AttributeValue(*tbl, Item("馬ＩＤ"), 1, nullptr, -1), 1.0);
  EXPECT_EQ(crossF_.AttributeValue(*tbl, Item("１ﾌﾞﾛｯｸ目の影響度数"), 0, nullptr, -1), 5.0);
  EXPECT_EQ(crossF_.AttributeValue(*tbl, Item("２番目に影響度数が大きいブロック番号"), 0, nullptr, -1), 3.0);
  EXPECT_EQ(crossF_.AttributeValue(*tbl, Item("胴元を基準とした世代"), 1, nullptr, -1), 2.0);
  EXPECT_EQ(crossF_.AttributeValue(*tbl, Item("胴元を基準とした世代"), 1, nullptr, EntryAt(*tbl, 1, 1)), 0.0);
  EXPECT_TRUE(crossF_.TestCondition(*tbl, Condition("5x5世代以下"), 0, nullptr));
  EXPECT_FALSE(crossF_.TestCondition(*tbl, Condition("5x5世代以下"), EntryAt(*tbl, 1, 0), nullptr));
  EXPECT_EQ(Select(*tbl, "同血クロス馬", 1), (KeyList{0, 1}));
  EXPECT_EQ(Select(*tbl, "同一クロス馬", 0), (KeyList{0, 1}));
  EXPECT_EQ(Select(*tbl, "直仔クロス馬", 0), KeyList{});
  EXPECT_EQ(Select(*tbl, "父クロス馬", EntryAt(*tbl, 1, 0)), KeyList{0});
  EXPECT_EQ(Select(*tbl, "母クロス馬", EntryAt(*tbl, 1, 1)), KeyList{});
  EXPECT_EQ(Select(*tbl, "ＢＭＳ", -5), KeyList{1});
  EXPECT_EQ(Select(*tbl, "胴元の馬", 1), KeyList{1});
  EXPECT_EQ(Select(*tbl, "祖先のクロス馬", EntryAt(*tbl, 1, 1)), KeyList{1});
  // The form of the cross as seen from the sire: its sire is a cross.
  EXPECT_EQ(crossF_.AttributeValue(*tbl, Item("クロスの形態"), EntryAt(*tbl, 1, 0), nullptr, -1), 1.0);
  EXPECT_EQ(crossF_.AttributeValue(*tbl, Item("クロスの形態"), 0, nullptr, -1), 0.0);
}

TEST_F(CrossQueryTest, InvalidIndexesSelectNothing) {
  Open(kSameSireLines);
  auto tbl = Build(100);
  crossF_.ResultList = {7, 8};
  EXPECT_EQ(crossF_.SelectRelated(*tbl, Item("世代"), 0), nullptr);
  EXPECT_EQ(crossF_.SelectRelated(*tbl, 47, 0), nullptr);
  EXPECT_EQ(crossF_.SelectRelated(*tbl, -2, 0), nullptr);
  EXPECT_EQ(crossF_.ResultList, (KeyList{7, 8}));
  // x = -1 hands back the previous result untouched.
  EXPECT_EQ(*crossF_.SelectRelated(*tbl, Item("父クロス馬"), -1), (KeyList{7, 8}));

  for (int bad : {-1, tbl->EntryCount, 100000}) {
    EXPECT_EQ(Select(*tbl, "同血クロス馬", bad == -1 ? -7 : bad), KeyList{});
    EXPECT_EQ(crossF_.AttributeValue(*tbl, 0, bad, nullptr, -1), 0.0);
    EXPECT_FALSE(crossF_.TestCondition(*tbl, 0, bad, nullptr));
    EXPECT_FALSE(crossF_.SameCrossForm(*tbl, 0, bad));
  }
  EXPECT_EQ(crossF_.AttributeValue(*tbl, 28, 0, nullptr, -1), 0.0);
  EXPECT_FALSE(crossF_.TestCondition(*tbl, 15, 0, nullptr));
  EXPECT_EQ(crossF_.CountBlockKinds(*tbl, {}), 0);
  EXPECT_EQ(crossF_.CountBlockKinds(*tbl, {0, 1, -3, 99999}), 2);
}

TEST_F(CrossQueryTest, HorseIdSelectionCoversEveryEntry) {
  Open(kSameSireLines);
  auto tbl = Build(100);
  EXPECT_EQ(*crossF_.SelectRelated(*tbl, -1, 1), (KeyList{0, 1}));
  EXPECT_EQ(*crossF_.SelectRelated(*tbl, -1, 777), KeyList{});
  // Horse 0 fills generations 10 and 11 and the empty positions.
  EXPECT_GT(crossF_.SelectRelated(*tbl, -1, 0)->size(), 3000u);
}

TEST_F(CrossQueryTest, ListBlockKindsIsCountedForEveryList) {
  Open(kSameSireLines);
  auto tbl = Build(100);
  const int blocks = Item("一覧のﾌﾞﾛｯｸ種類の数");
  KeyList both = {0, 1}, one = {1};
  EXPECT_EQ(crossF_.AttributeValue(*tbl, blocks, 0, &both, -1), 2.0);
  // Asked for a key that is not the list's first: still this list's count.
  EXPECT_EQ(crossF_.AttributeValue(*tbl, blocks, 0, &one, -1), 1.0);
  EXPECT_EQ(crossF_.AttributeValue(*tbl, blocks, 0, nullptr, -1), 0.0);
  KeyList empty;
  EXPECT_EQ(crossF_.AttributeValue(*tbl, blocks, 0, &empty, -1), 0.0);
}

// Horse 200 with two crosses stacked: stallion 5 at (2,0) and (2,2), and
// his sire 6 again at (3,0) and (3,4) under him; mare 7 at (4,5) on the
// sire's side and (5,25) on the dam's.
constexpr std::string_view kStackedLines = R"(
200: 20 21
20: 5 22
21: 5 23
5: 6 30
6: 60 61
22: 24 25
24: 26 7
23: 27 28
27: 29 31
29: 32 7
7: 70 71
)";

TEST_F(CrossQueryTest, RelationsAlongThePedigree) {
  Open(kStackedLines);
  auto tbl = Build(200);
  const int sire = EntryAt(*tbl, 1, 0);
  const int fiveOnSire = tbl->FindMainEntry(2, 0);
  const int sevenOnSire = tbl->FindMainEntry(4, 5);
  ASSERT_GE(fiveOnSire, 0);
  ASSERT_GE(sevenOnSire, 0);
  // 6 lies wholly under 5 on both sides, so it is no cross of its own.
  EXPECT_LT(tbl->FindMainEntry(3, 0), 0);
  EXPECT_EQ(Select(*tbl, "父クロス馬", sire), KeyList{fiveOnSire});
  EXPECT_EQ(Select(*tbl, "祖先のクロス馬", sire), (KeyList{fiveOnSire, sevenOnSire}));
  EXPECT_EQ(Select(*tbl, "２代以内のクロス馬", sire), KeyList{fiveOnSire});
  // From the sire, 7 at (4,5) is reached through (2,1) and (3,2), which
  // hold no cross: not a continuous line.
  EXPECT_EQ(Select(*tbl, "連続するクロス馬", sire), KeyList{fiveOnSire});
  EXPECT_EQ(Select(*tbl, "同血の父クロス馬", sire), KeyList{});
  EXPECT_EQ(Select(*tbl, "１代目の父馬", 0), KeyList{sire});
  // "３世代以内の結合" holds with no junction at all.
  EXPECT_EQ(crossF_.FindJunctionGeneration(*tbl, fiveOnSire, nullptr), 0);
  EXPECT_TRUE(crossF_.TestCondition(*tbl, Condition("３世代以内の結合"), fiveOnSire, nullptr));
  // The sire's subtree holds crosses 5 and 7; under the dam 5 is met at
  // generation 2, under the dam's dam only 7, at generation 5.
  const int dam = EntryAt(*tbl, 1, 1);
  KeyList damList = {dam};
  EXPECT_EQ(crossF_.FindJunctionGeneration(*tbl, sire, &damList), 2);
  KeyList damsDam = {EntryAt(*tbl, 2, 3)};
  EXPECT_EQ(crossF_.FindJunctionGeneration(*tbl, sire, &damsDam), 5);
  EXPECT_FALSE(crossF_.TestCondition(*tbl, Condition("４世代以内の結合"), sire, &damsDam));
  EXPECT_TRUE(crossF_.TestCondition(*tbl, Condition("５世代以内の結合"), sire, &damsDam));
  EXPECT_TRUE(crossF_.KinCrossInList(*tbl, sire, {tbl->Entries[fiveOnSire].CrossNo}));
  EXPECT_FALSE(crossF_.KinCrossInList(*tbl, sire, {99}));
  EXPECT_TRUE(crossF_.SameCrossForm(*tbl, fiveOnSire, tbl->FindMainEntry(2, 2)));
}

// As above, with 6 also the dam's dam's sire (3,7): 6 is now a cross of
// its own, twice inside 5's crosses and once outside them.
constexpr std::string_view kTwoFormsLines = R"(
200: 20 21
20: 5 22
21: 5 23
5: 6 30
6: 60 61
22: 24 25
23: 27 6
)";

class Keys : public SubjectKeys {
 public:
  explicit Keys(KeyList keys) : keys_(std::move(keys)) {}
  void Collect(int, KeyList& keys) const override { keys = keys_; }

 private:
  KeyList keys_;
};

TEST_F(CrossQueryTest, CrossesOfTwoForms) {
  Open(kTwoFormsLines);
  auto tbl = Build(200);
  const int five = tbl->FindMainEntry(2, 0);
  const int sixUnderFive = tbl->FindMainEntry(3, 0);
  const int sixUnderDamsFive = tbl->FindMainEntry(3, 4);
  const int sixAlone = tbl->FindMainEntry(3, 7);
  ASSERT_GE(five, 0);
  ASSERT_GE(sixUnderFive, 0);
  ASSERT_GE(sixUnderDamsFive, 0);
  ASSERT_GE(sixAlone, 0);
  const int twoForms = Condition("別の形態のクロス馬として存在");
  EXPECT_TRUE(crossF_.TestCondition(*tbl, twoForms, sixUnderFive, nullptr));
  EXPECT_TRUE(crossF_.TestCondition(*tbl, twoForms, sixAlone, nullptr));
  EXPECT_FALSE(crossF_.TestCondition(*tbl, twoForms, five, nullptr));
  // A non-cross entry whose path holds a main cross: compared with 0.
  EXPECT_TRUE(crossF_.TestCondition(*tbl, twoForms, tbl->FindEntry(3, 1), nullptr));
  EXPECT_FALSE(crossF_.TestCondition(*tbl, twoForms, tbl->FindEntry(1, 0), nullptr));

  EXPECT_FALSE(crossF_.SameCrossForm(*tbl, sixAlone, sixUnderFive));
  EXPECT_TRUE(crossF_.SameCrossForm(*tbl, sixUnderFive, sixUnderDamsFive));
  EXPECT_EQ(Select(*tbl, "同血の父クロス馬", five), (KeyList{sixUnderFive, sixUnderDamsFive}));
  EXPECT_EQ(Select(*tbl, "同血の父ｸﾛｽ馬とその同血", five), (KeyList{sixUnderFive, sixUnderDamsFive, sixAlone}));
  EXPECT_EQ(Select(*tbl, "同血の母ｸﾛｽ馬とその同血", five), KeyList{});
  EXPECT_EQ(crossF_.AttributeValue(*tbl, Item("クロスの形態"), five, nullptr, -1), 1.0);

  // The list relations start from the running subject's keys.
  const Keys subject({sixAlone});
  EXPECT_EQ(Select(*tbl, "一覧の同血ｸﾛｽ馬", five, &subject), (KeyList{sixUnderFive, sixUnderDamsFive, sixAlone}));
  EXPECT_EQ(Select(*tbl, "一覧の同じ形態の同血ｸﾛｽ馬", five, &subject), KeyList{sixAlone});
  EXPECT_EQ(Select(*tbl, "一覧の同血ｸﾛｽ馬", five), KeyList{});  // no subject
}

}  // namespace
}  // namespace database
