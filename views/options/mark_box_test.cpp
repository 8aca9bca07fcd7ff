// The mark box: one item per main cross, names joined in entry order, a
// horse once per item, and only "指定なし" without a horse; its index is
// the chosen mark the dialogs show and store.
#include "views/options/mark_box.h"

#include <gtest/gtest.h>

#include "engine/testdata/pedigree_folder.h"
#include "platform/text.h"
#include "views/options/option_dialog_model.h"

namespace views {
namespace {

using platform::Sjis;

std::string Name(int id) { return "N" + std::to_string(id); }

// A real cross analysis whose crosses are then set by hand, so that every
// case the box must handle is in one small table.
class MarkBox : public ::testing::Test {
 protected:
  MarkBox() : folder_({{100, 10, 11}, {10, 1, 2}, {11, 3, 4}}), tbl_(folder_.Build(100)) {}

  void SetCrosses(int firstGapCrossNo, std::vector<std::pair<int, int>> crossAndHorse) {
    tbl_->FirstGapCrossNo = firstGapCrossNo;
    tbl_->MainCount = static_cast<int>(crossAndHorse.size());
    for (std::size_t i = 0; i < crossAndHorse.size(); ++i) {
      tbl_->Entries[i] = {crossAndHorse[i].first, 3, static_cast<int>(i), 0, crossAndHorse[i].second};
    }
  }

  ruletest::PedigreeFolder folder_;
  std::unique_ptr<database::TCrossTbl> tbl_;
};

TEST_F(MarkBox, OneItemPerMainCrossAfterNone) {
  SetCrosses(4, {{1, 501}, {2, 502}, {3, 503}});
  EXPECT_EQ(MarkBoxItems(tbl_.get(), Name), (std::vector<std::string>{Sjis("指定なし"), "N501", "N502", "N503"}));
}

TEST_F(MarkBox, SharedNumbersJoinNamesInEntryOrderEachHorseOnce) {
  // Cross 2 is shared by 504 and 502, and 502 occurs twice; cross 3 has no
  // entries; the generation-gap cross 4 and an entry past MainCount are
  // not main crosses.
  SetCrosses(4, {{2, 504}, {1, 501}, {2, 502}, {2, 504}, {2, 502}, {4, 509}});
  tbl_->MainCount = 5;
  EXPECT_EQ(MarkBoxItems(tbl_.get(), Name), (std::vector<std::string>{Sjis("指定なし"), "N501", "N504=N502", ""}));
}

TEST_F(MarkBox, TheDatabaseNamesTheHorsesOfARealPedigree) {
  // 100's sire and dam share the sire 1: one main cross.
  ruletest::PedigreeFolder inbred({{100, 10, 11}, {10, 1, 2}, {11, 1, 3}, {1, 50, 51}, {2, 52, 53}, {3, 54, 55}});
  const auto tbl = inbred.Build(100);
  ASSERT_EQ(tbl->FirstGapCrossNo, 2);
  const auto items = MarkBoxItems(tbl.get(), [&](int id) { return inbred.Db().GetNameById(id); });
  EXPECT_EQ(items, (std::vector<std::string>{Sjis("指定なし"), "H1"}));
}

TEST(MarkBoxWithoutHorse, HoldsOnlyNone) {
  EXPECT_EQ(MarkBoxItems(nullptr, Name), std::vector<std::string>{Sjis("指定なし")});
}

TEST_F(MarkBox, TheChosenMarkIsTheItemIndexAndAMissingItemStoresMinusOne) {
  SetCrosses(3, {{1, 501}, {2, 502}});
  platform::gui::AppSettings settings;
  settings.SetStartupValues();
  constexpr int kChosen = platform::gui::CrossTblOptionWord::ChosenMark;

  settings.CrossTblOptions.Working[kChosen] = 2;
  OptionDialogModel model(settings, platform::gui::OptionBlockKind::CrossTbl, tbl_.get(), Name);
  model.FormShow();
  EXPECT_EQ(model.MarkBox.Items.size(), 3u);
  EXPECT_EQ(model.MarkBox.ItemIndex, 2);

  settings.CrossTblOptions.Working[kChosen] = 3;  // the window's horse changed since
  model.FormShow();
  EXPECT_EQ(model.MarkBox.ItemIndex, -1);
  model.OKBtnClick();
  EXPECT_EQ(settings.CrossTblOptions.Working[kChosen], -1);

  model.ChooseMark(1);
  model.SaveBtnClick();
  EXPECT_EQ(settings.CrossTblOptions.Saved[kChosen], 1);

  OptionDialogModel noHorse(settings, platform::gui::OptionBlockKind::Cross, nullptr, Name);
  noHorse.FormShow();
  EXPECT_EQ(noHorse.MarkBox.Items, std::vector<std::string>{Sjis("指定なし")});
  EXPECT_EQ(noHorse.MarkBox.ItemIndex, 0);
}

}  // namespace
}  // namespace views
