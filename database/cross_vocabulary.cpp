// The cross vocabulary and the pedigree queries behind it. See
// cross_vocabulary.h.
#include "database/cross_vocabulary.h"

#include <algorithm>
#include <array>
#include <bit>
#include <functional>
#include <numeric>
#include <optional>
#include <span>
#include <utility>

#include "platform/text.h"

namespace database {
namespace {

// The vocabulary as the rule files spell it; an item's index is its place
// here, so the order is part of the rule file format.
constexpr std::array<std::string_view, TCrossF::ItemCount> kItemTexts = {
    "世代", "位置", "馬ＩＤ", "クロスの形態", "クロス番号", "１代目のﾌﾞﾛｯｸ番号", "ブロック",
    "３代目のﾌﾞﾛｯｸ番号", "４代目のﾌﾞﾛｯｸ番号", "５代目のﾌﾞﾛｯｸ番号", "６代目のﾌﾞﾛｯｸ番号",
    "７代目のﾌﾞﾛｯｸ番号", "８代目のﾌﾞﾛｯｸ番号",
    "１ﾌﾞﾛｯｸ目の影響度数", "２ﾌﾞﾛｯｸ目の影響度数", "３ﾌﾞﾛｯｸ目の影響度数", "４ﾌﾞﾛｯｸ目の影響度数",
    "１番目に影響度数が大きいブロック番号", "２番目に影響度数が大きいブロック番号",
    "３番目に影響度数が大きいブロック番号", "４番目に影響度数が大きいブロック番号",
    "１番目に大きい影響度数", "２番目に大きい影響度数", "３番目に大きい影響度数", "４番目に大きい影響度数",
    "ﾌﾞﾛｯｸ種類の数", "胴元を基準とした世代", "一覧のﾌﾞﾛｯｸ種類の数",
    // relations, IDs 100001 to 100019
    "父クロス馬", "母クロス馬", "直仔クロス馬", "同一クロス馬", "同血クロス馬", "全ての世代ズレ",
    "祖先のクロス馬", "２代以内のクロス馬", "連続するクロス馬", "１代目の父馬", "１代目の母馬", "ＢＭＳ",
    "胴元の馬", "同血の父クロス馬", "同血の母クロス馬", "同血の父ｸﾛｽ馬とその同血",
    "同血の母ｸﾛｽ馬とその同血", "一覧の同血ｸﾛｽ馬", "一覧の同じ形態の同血ｸﾛｽ馬"};

constexpr std::array<std::string_view, TCrossF::ConditionCount> kConditionTexts = {
    "5x5世代以下", "6x6世代以下", "7x7世代以下", "8x8世代以下", "9x9世代以下",
    "１世代以内の結合", "２世代以内の結合", "３世代以内の結合", "４世代以内の結合", "５世代以内の結合",
    "６世代以内の結合", "７世代以内の結合", "８世代以内の結合", "９世代以内の結合",
    "別の形態のクロス馬として存在"};

constexpr std::array<int, TCrossF::ConditionCount> kConditionCodes = {
    15, 16, 17, 18, 19, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};

template <std::size_t N>
std::array<std::string, N> ToCp932(const std::array<std::string_view, N>& utf8) {
  std::array<std::string, N> texts;
  for (std::size_t i = 0; i < N; ++i) texts[i] = platform::Utf8ToCp932(utf8[i]);
  return texts;
}

const std::array<std::string, TCrossF::ItemCount>& ItemTexts() {
  static const auto texts = ToCp932(kItemTexts);
  return texts;
}

const std::array<std::string, TCrossF::ConditionCount>& ConditionTexts() {
  static const auto texts = ToCp932(kConditionTexts);
  return texts;
}

template <std::size_t N>
int IndexIgnoringCase(const std::array<std::string, N>& texts, std::string_view text) {
  for (std::size_t i = 0; i < N; ++i) {
    if (platform::EqualsIgnoringCase(texts[i], text)) return static_cast<int>(i);
  }
  return -1;
}

// Bounds-checked views of a cross analysis. Keys reach the queries from
// rule values and may be anything, so nothing indexes Entries unchecked.
bool IsEntry(const TCrossTbl& tbl, int e) {
  return e >= 0 && e < tbl.EntryCount && e < static_cast<int>(tbl.Entries.size());
}
int MainCountOf(const TCrossTbl& tbl) {
  return std::clamp<int>(tbl.MainCount, 0, std::min<int>(tbl.EntryCount, static_cast<int>(tbl.Entries.size())));
}

// Main entry at (g, p); -1 outside generations 1 to 9 (no main entry lies
// there) or outside the generation's positions.
int MainAt(const TCrossTbl& tbl, int g, int p) {
  if (g < 1 || g > 9 || p < 0 || p >= PowersOfTwo[g]) return -1;
  return tbl.FindMainEntry(g, p);
}

// Any entry at (g, p); -1 when none.
int EntryAt(const TCrossTbl& tbl, int g, int p) { return tbl.FindEntry(g, p); }

bool ValidPosition(const PedigreeEntry& entry) {
  return entry.Generation >= 1 && entry.Generation <= 11 && entry.Position >= 0 &&
         entry.Position < PowersOfTwo[entry.Generation];
}

int BlockOfEntry(const PedigreeEntry& entry) { return BlockOf(entry.Generation, entry.Position); }

// The main cross nearest the horse on the path from e towards it, else the
// start value.
int EnclosingCross(const TCrossTbl& tbl, int e, int start) {
  const PedigreeEntry& entry = tbl.Entries[e];
  int value = start;
  int p = entry.Position;
  for (int g = entry.Generation - 1; g >= 1; --g) {
    p /= 2;
    int m = MainAt(tbl, g, p);
    if (m >= 0) value = tbl.Entries[m].CrossNo;
  }
  return value;
}

// Whether position (g2, p2) lies in the subtree of (g, p), (g, p) included.
bool InSubtree(int g, int p, int g2, int p2) {
  if (g2 < g) return false;
  int shift = g2 - g;
  if (shift > 15) return false;
  return p2 / PowersOfTwo[shift] == p;
}

// Whether (gj, pj) is an ancestor of (g, p), at most maxUp generations above.
bool IsAncestor(int g, int p, int gj, int pj, int maxUp) {
  return gj > g && gj - g <= maxUp && InSubtree(g, p, gj, pj);
}

bool Holds(const KeyList& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Positions of generations 0 to 11 in one flat array: (g, p) is at
// 2^g + p, so the child of a position is at half its index.
constexpr int kPositionSlots = 4096;
constexpr int kCrossGridSlots = 1024;  // generations 0 to 9
int PositionIndex(int g, int p) { return PowersOfTwo[g] + p; }

// A main entry where main entries belong: generations 1 to 9, a position
// of its generation. Tables the builder makes hold no other.
bool OnCrossGrid(const PedigreeEntry& entry) {
  return entry.Generation >= 1 && entry.Generation <= 9 && entry.Position >= 0 &&
         entry.Position < PowersOfTwo[entry.Generation];
}

// Keeps the lowest of generations noted, 0 standing for none.
void NoteLowest(int& lowest, int generation) {
  if (lowest == 0 || generation < lowest) lowest = generation;
}

// The main entries ordered by cross number, entry order within one
// number, so that a cross's main entries are one range. The builder
// stores them so already; any other order is sorted.
class MainByCross {
 public:
  MainByCross(const TCrossTbl& tbl, int mainCount) : tbl_(tbl), order_(static_cast<std::size_t>(mainCount)) {
    std::iota(order_.begin(), order_.end(), 0);
    auto byCross = [&](int a, int b) { return tbl_.Entries[a].CrossNo < tbl_.Entries[b].CrossNo; };
    if (!std::is_sorted(order_.begin(), order_.end(), byCross)) std::stable_sort(order_.begin(), order_.end(), byCross);
    // Where each cross number's range begins, by number, when the numbers
    // are the small ones the builder hands out.
    const int highest = order_.empty() ? -1 : tbl_.Entries[order_.back()].CrossNo;
    const int lowest = order_.empty() ? 0 : tbl_.Entries[order_.front()].CrossNo;
    if (lowest >= 0 && highest < kDirectLimit) {
      start_.assign(static_cast<std::size_t>(highest) + 1, 0);
      end_.assign(start_.size(), 0);
      for (std::size_t i = order_.size(); i-- > 0;) start_[static_cast<std::size_t>(CrossAt(i))] = static_cast<int>(i);
      for (std::size_t i = 0; i < order_.size(); ++i) end_[static_cast<std::size_t>(CrossAt(i))] = static_cast<int>(i) + 1;
    }
  }
  // The main entries with the cross number, in entry order.
  std::span<const int> Of(int crossNo) const {
    if (!start_.empty() || order_.empty()) {
      if (crossNo < 0 || crossNo >= static_cast<int>(start_.size())) return {};
      const auto c = static_cast<std::size_t>(crossNo);
      return {order_.data() + start_[c], order_.data() + end_[c]};
    }
    // The iterator form: clang 14 cannot compile the ranges form against
    // Debian 12's standard library, and the fuzz targets are built with it.
    const auto crossOf = [&](int entry) { return tbl_.Entries[entry].CrossNo; };
    const auto first = std::lower_bound(order_.begin(), order_.end(), crossNo,
                                        [&](int entry, int no) { return crossOf(entry) < no; });
    const auto last = std::upper_bound(first, order_.end(), crossNo,
                                       [&](int no, int entry) { return no < crossOf(entry); });
    return {first, last};
  }
  // A number for each cross, to mark crosses done: the place of its first
  // main entry in the order.
  int GroupOf(std::span<const int> group) const { return static_cast<int>(group.data() - order_.data()); }

 private:
  static constexpr int kDirectLimit = 8192;
  int CrossAt(std::size_t i) const { return tbl_.Entries[order_[i]].CrossNo; }

  const TCrossTbl& tbl_;
  std::vector<int> order_;
  std::vector<int> start_, end_;  // by cross number: its range (empty for a number no main entry has)
};

// EnclosingCross for many entries: the main entry nearest the horse on the
// way from each position of generations 1 to 9 towards it, its own
// position included, found once for all positions; an entry's enclosing
// cross is then the cross number of that entry for the position below it.
// Entries off the pedigree's positions take the walk itself.
class EnclosingCrosses {
 public:
  explicit EnclosingCrosses(const TCrossTbl& tbl) : tbl_(tbl) {
    nearest_[1] = -1;
    for (int i = 2; i < kCrossGridSlots; ++i) {
      const int g = std::bit_width(static_cast<unsigned>(i)) - 1;
      const int below = nearest_[static_cast<std::size_t>(i / 2)];
      nearest_[static_cast<std::size_t>(i)] = below != -1 ? below : MainAt(tbl, g, i - PowersOfTwo[g]);
    }
  }
  int Of(int e, int start) const {
    const PedigreeEntry& entry = tbl_.Entries[e];
    if (!ValidPosition(entry)) return EnclosingCross(tbl_, e, start);
    if (entry.Generation == 1) return start;
    const int g = std::min(entry.Generation - 1, 9);
    const int m = nearest_[static_cast<std::size_t>(PositionIndex(g, entry.Position >> (entry.Generation - g)))];
    return m != -1 ? tbl_.Entries[m].CrossNo : start;
  }

 private:
  const TCrossTbl& tbl_;
  std::array<int, kCrossGridSlots> nearest_{};
};

}  // namespace

struct CrossGroups::Parts {
  explicit Parts(const TCrossTbl& tbl) : byCross(tbl, MainCountOf(tbl)) {}
  MainByCross byCross;
  std::optional<EnclosingCrosses> enclosing;  // made when relation 19 first asks
};

CrossGroups::CrossGroups(const TCrossTbl& tbl) : tbl_(tbl) {}

CrossGroups::~CrossGroups() = default;

// ---- junction generations --------------------------------------------------------
//
// The junction generation of e against a list is the lowest generation of
// a main entry j' under a listed entry whose cross number is that of some
// main entry j in e's subtree. Taking lowest_[c] as that lowest generation
// for each cross number c, the answer is the least lowest_ over the main
// entries of e's subtree: one pass over the list and the main entries, then
// one pass over the positions from the far generations down, and each
// entry is a look-up. Main entries off the grid (never in a table the
// builder makes) are checked one by one, as the words define it.

JunctionGenerations::JunctionGenerations(const TCrossTbl& tbl) : tbl_(tbl), mainCount_(MainCountOf(tbl)) {
  std::vector<std::pair<int, int>> byCross;  // (cross number, main entry)
  byCross.reserve(static_cast<std::size_t>(mainCount_));
  for (int j = 0; j < mainCount_; ++j) {
    byCross.emplace_back(tbl.Entries[j].CrossNo, j);
    if (!OnCrossGrid(tbl.Entries[j])) irregular_.push_back(j);
  }
  std::sort(byCross.begin(), byCross.end());
  crossSlot_.assign(static_cast<std::size_t>(mainCount_), 0);
  int slot = 0;
  for (std::size_t i = 0; i < byCross.size(); ++i) {
    if (i > 0 && byCross[i].first != byCross[i - 1].first) ++slot;
    crossSlot_[static_cast<std::size_t>(byCross[i].second)] = slot;
  }
  lowest_.assign(byCross.empty() ? 0 : static_cast<std::size_t>(slot) + 1, 0);
  listedAt_.assign(kPositionSlots, 0);
  lowestBelow_.assign(kCrossGridSlots, 0);
}

bool JunctionGenerations::UnderListed(int j) const {
  // A listed entry x holds j in its subtree when j's position, shifted
  // down to x's generation, is x's position.
  const PedigreeEntry& ej = tbl_.Entries[j];
  if (ej.Generation < 1) return false;
  for (int g = std::max(1, ej.Generation - 15); g <= std::min(ej.Generation, 11); ++g) {
    const int p = ej.Position / PowersOfTwo[ej.Generation - g];
    if (p >= 0 && p < PowersOfTwo[g] && listedAt_[PositionIndex(g, p)]) return true;
  }
  return false;
}

void JunctionGenerations::SetListed(const KeyList* listed) {
  hasList_ = listed != nullptr;
  if (!hasList_) return;
  std::fill(listedAt_.begin(), listedAt_.end(), 0);
  for (int x : *listed) {
    if (IsEntry(tbl_, x) && ValidPosition(tbl_.Entries[x])) {
      listedAt_[PositionIndex(tbl_.Entries[x].Generation, tbl_.Entries[x].Position)] = 1;
    }
  }
  // The positions of the cross grid that lie under a listed entry, its
  // own position included.
  std::array<char, kCrossGridSlots> under{};
  for (int i = 2; i < kCrossGridSlots; ++i) under[i] = listedAt_[i] || under[i / 2];
  std::fill(lowest_.begin(), lowest_.end(), 0);
  for (int j = 0; j < mainCount_; ++j) {
    const PedigreeEntry& ej = tbl_.Entries[j];
    const bool isUnder = OnCrossGrid(ej) ? under[PositionIndex(ej.Generation, ej.Position)] != 0 : UnderListed(j);
    if (isUnder) NoteLowest(lowest_[crossSlot_[j]], ej.Generation);
  }
  std::fill(lowestBelow_.begin(), lowestBelow_.end(), 0);
  for (int j = 0; j < mainCount_; ++j) {
    const PedigreeEntry& ej = tbl_.Entries[j];
    const int lowest = lowest_[crossSlot_[j]];
    if (lowest != 0 && OnCrossGrid(ej)) NoteLowest(lowestBelow_[PositionIndex(ej.Generation, ej.Position)], lowest);
  }
  // Generations 8 down to 1 take in their parents' subtrees.
  for (int i = kCrossGridSlots / 2 - 1; i >= 2; --i) {
    for (int parent : {2 * i, 2 * i + 1}) {
      if (lowestBelow_[parent] != 0) NoteLowest(lowestBelow_[i], lowestBelow_[parent]);
    }
  }
}

int JunctionGenerations::Of(int e) const {
  if (!hasList_ || !IsEntry(tbl_, e) || !ValidPosition(tbl_.Entries[e])) return 0;
  const PedigreeEntry& ee = tbl_.Entries[e];
  int lowest = ee.Generation <= 9 ? lowestBelow_[PositionIndex(ee.Generation, ee.Position)] : 0;
  for (int j : irregular_) {
    const PedigreeEntry& ej = tbl_.Entries[j];
    const int own = lowest_[crossSlot_[j]];
    if (own != 0 && InSubtree(ee.Generation, ee.Position, ej.Generation, ej.Position)) NoteLowest(lowest, own);
  }
  return lowest;
}

// ---- conditions ------------------------------------------------------------------

ConditionTest::ConditionTest(const TCrossTbl& tbl, int condIndex) : tbl_(tbl), mainCount_(MainCountOf(tbl)) {
  if (condIndex < 0 || condIndex >= TCrossF::ConditionCount) return;
  code_ = kConditionCodes[condIndex];
  switch (code_ / 10) {
    case 1:
      // Entries are grouped by cross number: each run of main entries with
      // one number shares its lowest generation on either side.
      sireLowest_.assign(static_cast<std::size_t>(mainCount_), 0);
      damLowest_.assign(static_cast<std::size_t>(mainCount_), 0);
      for (int start = 0, end = 0; start < mainCount_; start = end) {
        const int c = tbl.Entries[start].CrossNo;
        int sire = 0, dam = 0;
        for (end = start; end < mainCount_ && tbl.Entries[end].CrossNo == c; ++end) {
          const PedigreeEntry& entry = tbl.Entries[end];
          if (ValidPosition(entry)) NoteLowest(BlockOfEntry(entry) <= 1 ? sire : dam, entry.Generation);
        }
        std::fill(sireLowest_.begin() + start, sireLowest_.begin() + end, sire);
        std::fill(damLowest_.begin() + start, damLowest_.begin() + end, dam);
      }
      break;
    case 2: junctions_ = std::make_unique<JunctionGenerations>(tbl); break;
    case 3: {
      // The enclosing crosses of each cross number's main entries.
      std::vector<std::pair<int, int>> forms;  // (cross number, enclosing cross)
      const EnclosingCrosses enclosing(tbl);
      for (int j = 0; j < mainCount_; ++j) {
        const PedigreeEntry& entry = tbl.Entries[j];
        if (ValidPosition(entry)) forms.emplace_back(entry.CrossNo, enclosing.Of(j, entry.CrossNo));
      }
      std::sort(forms.begin(), forms.end());
      for (std::size_t i = 0; i < forms.size(); ++i) {
        if (i > 0 && forms[i].first == forms[i - 1].first) {
          if (forms[i].second != forms[i - 1].second) oneForm_.back() = 0;
          continue;
        }
        crossNos_.push_back(forms[i].first);
        enclosing_.push_back(forms[i].second);
        oneForm_.push_back(1);
      }
      break;
    }
    default: break;
  }
}

void ConditionTest::SetListed(const KeyList* listed) {
  if (junctions_) junctions_->SetListed(listed);
}

bool ConditionTest::Holds(int e) const {
  if (code_ == 0 || !IsEntry(tbl_, e) || !ValidPosition(tbl_.Entries[e])) return false;
  const int n = code_ % 10;
  switch (code_ / 10) {
    case 1:
      return e < mainCount_ && sireLowest_[e] != 0 && sireLowest_[e] <= n && damLowest_[e] != 0 &&
             damLowest_[e] <= n;
    case 2: return junctions_->Of(e) <= n;
    case 3: {
      // True when a main entry of e's cross number has another enclosing
      // cross than e; with no such main entry, e's is compared with 0.
      const int c = tbl_.Entries[e].CrossNo;
      const int own = EnclosingCross(tbl_, e, c);
      auto found = std::lower_bound(crossNos_.begin(), crossNos_.end(), c);
      if (found == crossNos_.end() || *found != c) return own != 0;
      const auto i = static_cast<std::size_t>(found - crossNos_.begin());
      return !oneForm_[i] || enclosing_[i] != own;
    }
    default: return false;
  }
}

int TCrossF::IndexOfItem(std::string_view text) { return IndexIgnoringCase(ItemTexts(), text); }

int TCrossF::IndexOfCondition(std::string_view text) {
  return IndexIgnoringCase(ConditionTexts(), text);
}

int TCrossF::ItemId(int itemIndex) {
  if (itemIndex < 0 || itemIndex >= ItemCount) return -1;
  return itemIndex < AttributeCount ? itemIndex : FirstRelationId + itemIndex - AttributeCount;
}

const std::string& TCrossF::ItemText(int itemIndex) {
  static const std::string none;
  return itemIndex >= 0 && itemIndex < ItemCount ? ItemTexts()[itemIndex] : none;
}

const std::string& TCrossF::ConditionText(int conditionIndex) {
  static const std::string none;
  return conditionIndex >= 0 && conditionIndex < ConditionCount ? ConditionTexts()[conditionIndex]
                                                                : none;
}

const KeyList* TCrossF::SelectRelated(const TCrossTbl& tbl, int itemIndex, int x,
                                      const SubjectKeys* subject, CrossGroups* groups) {
  int relation = 0;
  if (itemIndex != -1) {
    // Attributes and indexes past the list are no relation.
    if (!IsRelation(itemIndex)) return nullptr;
    relation = ItemId(itemIndex) - 100000;
  }
  if (x == -1) return &ResultList;
  ResultList.clear();
  const int entryCount = std::min<int>(tbl.EntryCount, static_cast<int>(tbl.Entries.size()));
  if (itemIndex == -1) {
    for (int e = 0; e < entryCount; ++e) {
      if (tbl.Entries[e].HorseId == x) ResultList.push_back(e);
    }
    return &ResultList;
  }
  const int mainCount = MainCountOf(tbl);
  auto addIf = [&](int e) {
    if (e >= 0) ResultList.push_back(e);
  };
  // The cross groups: the caller's when they are for this table, made on
  // first use and kept for its next calls, or else this call's own.
  std::optional<CrossGroups> ownGroups;
  auto crossGroups = [&]() -> CrossGroups::Parts& {
    if (groups == nullptr || &groups->tbl_ != &tbl) groups = &ownGroups.emplace(tbl);
    if (!groups->parts_) groups->parts_ = std::make_unique<CrossGroups::Parts>(tbl);
    return *groups->parts_;
  };

  // Relations 10 to 12 name fixed positions and need no entry x.
  switch (relation) {
    case 10: addIf(EntryAt(tbl, 1, 0)); return &ResultList;
    case 11: addIf(EntryAt(tbl, 1, 1)); return &ResultList;
    case 12: addIf(EntryAt(tbl, 2, 2)); return &ResultList;
    case 6:
      for (int j = mainCount; j < std::min<int>(tbl.CrossEntryCount, entryCount); ++j) {
        ResultList.push_back(j);
      }
      return &ResultList;
    default: break;
  }
  if (!IsEntry(tbl, x) || !ValidPosition(tbl.Entries[x])) return &ResultList;
  const PedigreeEntry& ex = tbl.Entries[x];
  const int g = ex.Generation, p = ex.Position;

  switch (relation) {
    case 1: addIf(MainAt(tbl, g + 1, 2 * p)); break;
    case 2: addIf(MainAt(tbl, g + 1, 2 * p + 1)); break;
    case 3: addIf(MainAt(tbl, g - 1, p / 2)); break;
    case 4:
      for (int j = 0; j < mainCount; ++j) {
        if (tbl.Entries[j].HorseId == ex.HorseId) ResultList.push_back(j);
      }
      break;
    case 5:
      for (int j = 0; j < mainCount; ++j) {
        if (tbl.Entries[j].CrossNo == ex.CrossNo) ResultList.push_back(j);
      }
      break;
    case 7:
    case 8:
      for (int j = 0; j < mainCount; ++j) {
        const PedigreeEntry& ej = tbl.Entries[j];
        if (IsAncestor(g, p, ej.Generation, ej.Position, relation == 7 ? 99 : 2)) {
          ResultList.push_back(j);
        }
      }
      break;
    case 9:
      for (int j = 0; j < mainCount; ++j) {
        const PedigreeEntry& ej = tbl.Entries[j];
        if (!IsAncestor(g, p, ej.Generation, ej.Position, 99)) continue;
        // Every position from j down to the generation above x holds a
        // main entry.
        bool unbroken = true;
        int pp = ej.Position;
        for (int gg = ej.Generation - 1; gg > g && unbroken; --gg) {
          pp /= 2;
          unbroken = MainAt(tbl, gg, pp) >= 0;
        }
        if (unbroken) ResultList.push_back(j);
      }
      break;
    case 13: ResultList.push_back(x); break;
    case 14:
    case 15:
    case 16:
    case 17: {
      const bool sire = relation == 14 || relation == 16;
      for (int j = 0; j < mainCount; ++j) {
        const PedigreeEntry& ej = tbl.Entries[j];
        if (ej.CrossNo != ex.CrossNo) continue;
        addIf(MainAt(tbl, ej.Generation + 1, 2 * ej.Position + (sire ? 0 : 1)));
      }
      if (relation >= 16) {
        // Only the entries the first part found, last to first; a cross
        // number once taken in adds nothing the second time.
        const MainByCross& byCross = crossGroups().byCross;
        std::vector<char> held(static_cast<std::size_t>(mainCount), 0), done(held.size(), 0);
        for (int e : ResultList) {
          if (e < mainCount) held[static_cast<std::size_t>(e)] = 1;
        }
        for (int i = static_cast<int>(ResultList.size()) - 1; i >= 0; --i) {
          const auto group = byCross.Of(tbl.Entries[ResultList[i]].CrossNo);
          if (group.empty() || done[byCross.GroupOf(group)]) continue;
          done[byCross.GroupOf(group)] = 1;
          for (int j : group) {
            if (!held[j]) held[j] = 1, ResultList.push_back(j);
          }
        }
      }
      break;
    }
    case 18:
    case 19: {
      if (subject == nullptr) break;
      KeyList keys;
      subject->Collect(x, keys);
      if (keys.empty()) break;
      // Keys of one cross number (and for 19 of one enclosing cross) all
      // select the same entries: each such kind is taken in once, and no
      // entry belongs to two kinds.
      CrossGroups::Parts& parts = crossGroups();
      const MainByCross& byCross = parts.byCross;
      std::vector<char> done(static_cast<std::size_t>(mainCount), 0);
      // For 19, a cross number's main entries at pedigree positions are
      // ordered by enclosing cross, then entry, when its first key comes;
      // they lie where the cross's range lies in byCross's order.
      const EnclosingCrosses* enclosing = nullptr;
      std::vector<int> byForm, formOf, formsCounted;
      if (relation == 19) {
        if (!parts.enclosing) parts.enclosing.emplace(tbl);
        enclosing = &*parts.enclosing;
        byForm.assign(done.size(), 0);
        formOf.assign(done.size(), 0);
        formsCounted.assign(done.size(), -1);
      }
      std::vector<std::pair<int, int>> members;  // (enclosing cross, entry)
      for (int key : keys) {
        if (!IsEntry(tbl, key)) continue;
        const int c = tbl.Entries[key].CrossNo;
        const auto group = byCross.Of(c);
        if (group.empty()) continue;
        const auto at = static_cast<std::size_t>(byCross.GroupOf(group));
        if (relation == 18) {
          if (done[at]) continue;
          done[at] = 1;
          ResultList.insert(ResultList.end(), group.begin(), group.end());
          continue;
        }
        // The same form: entries whose enclosing cross, counted from c,
        // is the key's.
        if (!ValidPosition(tbl.Entries[key])) continue;
        if (formsCounted[at] == -1) {
          members.clear();
          for (int j : group) {
            if (ValidPosition(tbl.Entries[j])) members.emplace_back(enclosing->Of(j, c), j);
          }
          std::sort(members.begin(), members.end());
          for (std::size_t i = 0; i < members.size(); ++i) {
            formOf[at + i] = members[i].first;
            byForm[at + i] = members[i].second;
          }
          formsCounted[at] = static_cast<int>(members.size());
        }
        const auto first = formOf.begin() + static_cast<std::ptrdiff_t>(at);
        const auto [from, to] = std::equal_range(first, first + formsCounted[at], enclosing->Of(key, c));
        if (from == to || done[static_cast<std::size_t>(from - formOf.begin())]) continue;
        done[static_cast<std::size_t>(from - formOf.begin())] = 1;
        ResultList.insert(ResultList.end(), byForm.begin() + (from - formOf.begin()), byForm.begin() + (to - formOf.begin()));
      }
      break;
    }
    default: break;
  }
  return &ResultList;
}

double TCrossF::AttributeValue(const TCrossTbl& tbl, int attr, int e, const KeyList* listed,
                               int baseEntry) const {
  if (attr == 27) {
    // Counted for every call: a value kept from an earlier list could
    // belong to another list or another horse.
    return listed == nullptr ? 0.0 : CountBlockKinds(tbl, *listed);
  }
  if (attr < 0 || attr >= 27) return 0.0;
  if (attr >= 13 && attr <= 24) {
    // The block figures do not depend on e.
    auto rankedBlock = [&](int r) { return std::clamp(tbl.BlockRank[r], 0, 3); };
    if (attr <= 16) return tbl.Influence[attr - 13];
    if (attr <= 20) return rankedBlock(attr - 17) + 1;
    return tbl.Influence[rankedBlock(attr - 21)];
  }
  if (!IsEntry(tbl, e) || !ValidPosition(tbl.Entries[e])) return 0.0;
  const PedigreeEntry& entry = tbl.Entries[e];
  const int g = entry.Generation, p = entry.Position;
  switch (attr) {
    case 0: return g;
    case 1: return p;
    case 2: return entry.HorseId;
    case 3: {
      for (int parent = 0; parent < 2; ++parent) {
        int pp = 2 * p + parent;
        if (MainAt(tbl, g + 1, pp) < 0) continue;
        if (MainAt(tbl, g + 2, 2 * pp) >= 0 || MainAt(tbl, g + 2, 2 * pp + 1) >= 0) return 2.0;
      }
      for (int parent = 0; parent < 2; ++parent) {
        if (MainAt(tbl, g + 1, 2 * p + parent) >= 0) return 1.0;
      }
      for (int grand = 0; grand < 4; ++grand) {
        if (MainAt(tbl, g + 2, 4 * p + grand) >= 0) return 1.0;
      }
      return 0.0;
    }
    case 4: return entry.CrossNo;
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12: {
      // The block of generation k: (p x 2^k) / 2^g + 1, taken literally
      // also for entries of generations below k.
      int k = attr == 5 ? 1 : attr == 6 ? 2 : attr - 4;
      return static_cast<double>(static_cast<std::int64_t>(p) * PowersOfTwo[k] / PowersOfTwo[g] + 1);
    }
    case 25: {
      bool seen[4] = {};
      int kinds = 0;
      for (int j = 0; j < MainCountOf(tbl); ++j) {
        const PedigreeEntry& ej = tbl.Entries[j];
        if (ej.CrossNo != entry.CrossNo || !ValidPosition(ej)) continue;
        int block = BlockOfEntry(ej);
        if (!seen[block]) seen[block] = true, ++kinds;
      }
      return kinds;
    }
    case 26:
      if (baseEntry == -1) return g;
      if (!IsEntry(tbl, baseEntry)) return 0.0;
      return g - (tbl.Entries[baseEntry].Generation + 1);
    default: return 0.0;
  }
}

bool TCrossF::TestCondition(const TCrossTbl& tbl, int condIndex, int e, const KeyList* listed) const {
  ConditionTest test(tbl, condIndex);
  test.SetListed(listed);
  return test.Holds(e);
}

int TCrossF::FindJunctionGeneration(const TCrossTbl& tbl, int e, const KeyList* listed) const {
  JunctionGenerations junctions(tbl);
  junctions.SetListed(listed);
  return junctions.Of(e);
}

bool TCrossF::KinCrossInList(const TCrossTbl& tbl, int e, const KeyList& crossNos) const {
  if (!IsEntry(tbl, e) || !ValidPosition(tbl.Entries[e])) return false;
  const PedigreeEntry& entry = tbl.Entries[e];
  if (Holds(crossNos, entry.CrossNo)) return true;
  const int g = entry.Generation, p = entry.Position;
  for (int m : {MainAt(tbl, g - 1, p / 2), MainAt(tbl, g + 1, 2 * p), MainAt(tbl, g + 1, 2 * p + 1)}) {
    if (m >= 0 && Holds(crossNos, tbl.Entries[m].CrossNo)) return true;
  }
  return false;
}

int TCrossF::CountBlockKinds(const TCrossTbl& tbl, const KeyList& entries) const {
  bool seen[4] = {};
  int kinds = 0;
  for (int e : entries) {
    if (!IsEntry(tbl, e) || !ValidPosition(tbl.Entries[e])) continue;
    int block = BlockOfEntry(tbl.Entries[e]);
    if (!seen[block]) seen[block] = true, ++kinds;
  }
  return kinds;
}

bool TCrossF::SameCrossForm(const TCrossTbl& tbl, int a, int b) const {
  if (!IsEntry(tbl, a) || !IsEntry(tbl, b) || !ValidPosition(tbl.Entries[a]) ||
      !ValidPosition(tbl.Entries[b])) {
    return false;
  }
  const int start = tbl.Entries[a].CrossNo;
  return EnclosingCross(tbl, a, start) == EnclosingCross(tbl, b, start);
}

}  // namespace database
