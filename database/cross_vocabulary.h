// The words that rules use to ask about a pedigree, and the queries that
// answer them on a horse's cross analysis.
//
// Attributes give a number for a cross entry ("世代", "ブロック", ...),
// relations select entries related to an entry ("父クロス馬", ...) and
// conditions test an entry ("5x5世代以下", ...). The rule engine turns the
// words into item and condition indexes when it compiles, and asks the
// queries when it runs. Every entry, item and condition index a query
// receives is checked: an invalid one selects nothing, gives 0.0 or false.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "database/cross_table.h"

namespace database {

using KeyList = std::vector<std::int32_t>;

// The running clause's subject as relations 18 and 19 see it: the keys it
// holds for entry x (all its keys for a key list or a number per key; the
// inner keys of x's pair for the nested kinds; none otherwise).
class SubjectKeys {
 public:
  virtual ~SubjectKeys() = default;
  virtual void Collect(int x, KeyList& keys) const = 0;
};

// The generation at which an entry's blood joins a list of entries, for
// many entries against one list. The list is read once and the main
// entries once, so each entry's answer is a look-up: an action that asks
// for every key of a large list against a nested list costs the size of
// the two lists, not their product times the main entries.
class JunctionGenerations {
 public:
  explicit JunctionGenerations(const TCrossTbl& tbl);
  JunctionGenerations(const JunctionGenerations&) = delete;
  JunctionGenerations& operator=(const JunctionGenerations&) = delete;

  // The list the generations are taken against; null answers 0 for every
  // entry. The list is read here and not kept.
  void SetListed(const KeyList* listed);
  // Lowest generation of a main entry under a listed entry whose cross
  // number occurs among the main entries of e's subtree; 0 when none.
  int Of(int e) const;

 private:
  bool Irregular(int j) const;
  bool UnderListed(int j) const;

  const TCrossTbl& tbl_;
  int mainCount_ = 0;
  std::vector<int> crossSlot_;      // per main entry: its cross number's place in lowest_
  std::vector<int> irregular_;      // main entries off the grid of generations 1 to 9
  std::vector<char> listedAt_;      // per position (2^g + p, generations 1 to 11)
  std::vector<int> lowest_;         // per cross number: lowest generation under the list, 0 none
  std::vector<int> lowestBelow_;    // per position of generations 1 to 9: the least lowest_ in its subtree
  bool hasList_ = false;
};

// A condition tested for many entries: what it needs of the pedigree is
// worked out once, so each entry costs a look-up.
class ConditionTest {
 public:
  ConditionTest(const TCrossTbl& tbl, int condIndex);
  ConditionTest(const ConditionTest&) = delete;
  ConditionTest& operator=(const ConditionTest&) = delete;

  // The list the junction conditions read; the others ignore it.
  void SetListed(const KeyList* listed);
  bool Holds(int e) const;

 private:
  const TCrossTbl& tbl_;
  int code_ = 0;  // 0 for an invalid index
  int mainCount_ = 0;
  // Conditions 15 to 19: per main entry, the lowest generation of its
  // cross's run of entries on the sire's and on the dam's side.
  std::vector<int> sireLowest_, damLowest_;
  // Condition 30: per cross number of the main entries, ascending, whether
  // all of its main entries share one enclosing cross, and which.
  std::vector<int> crossNos_;
  std::vector<int> enclosing_;
  std::vector<char> oneForm_;
  std::unique_ptr<JunctionGenerations> junctions_;
};

// The main entries grouped by cross number, and the enclosing crosses of
// the pedigree positions, for one cross table. The relations that take in
// whole crosses (16 to 19) need them for every key; an action that asks
// for many keys keeps one of these and passes it to each call, so they are
// worked out once per action, on the first call that needs them. The table
// must outlive it and stay as it is.
class CrossGroups {
 public:
  explicit CrossGroups(const TCrossTbl& tbl);
  ~CrossGroups();
  CrossGroups(const CrossGroups&) = delete;
  CrossGroups& operator=(const CrossGroups&) = delete;

 private:
  friend class TCrossF;
  struct Parts;
  const TCrossTbl& tbl_;
  std::unique_ptr<Parts> parts_;  // made on first use
};

class TCrossF {
 public:
  static constexpr int AttributeCount = 28;  // item indexes 0 to 27
  static constexpr int ItemCount = 47;       // then relations 28 to 46
  static constexpr int ConditionCount = 15;
  static constexpr int FirstRelationId = 100001;

  TCrossF() = default;
  TCrossF(const TCrossF&) = delete;
  TCrossF& operator=(const TCrossF&) = delete;

  // Position of a word in the item or condition list, ignoring the case of
  // Latin letters (ASCII and full-width); -1 when absent.
  static int IndexOfItem(std::string_view text);
  static int IndexOfCondition(std::string_view text);
  // An item's ID (0 to 27 attributes, 100001 to 100019 relations); -1 for
  // an index outside the list.
  static int ItemId(int itemIndex);
  static const std::string& ItemText(int itemIndex);
  static const std::string& ConditionText(int conditionIndex);
  static bool IsRelation(int itemIndex) { return itemIndex >= AttributeCount && itemIndex < ItemCount; }
  // Relations 18 and 19 select relative to the running subject.
  static bool ReadsSubject(int itemIndex) { return itemIndex == 45 || itemIndex == 46; }

  // Fills ResultList with the entries related to entry x by the relation
  // itemIndex and returns it. itemIndex -1 selects every entry whose
  // HorseId is x. Returns null for an attribute's index (or any index that
  // is no relation) before anything else; x = -1 returns the previous
  // result untouched. groups, when given for tbl, spares the relations
  // that take in whole crosses from grouping the entries again.
  const KeyList* SelectRelated(const TCrossTbl& tbl, int itemIndex, int x,
                               const SubjectKeys* subject = nullptr, CrossGroups* groups = nullptr);

  // Attribute attr of entry e. listed (attribute 27) may be null; baseEntry
  // -1 means no base (attribute 26).
  double AttributeValue(const TCrossTbl& tbl, int attr, int e, const KeyList* listed,
                        int baseEntry) const;
  // One entry's condition; ConditionTest serves many entries.
  bool TestCondition(const TCrossTbl& tbl, int condIndex, int e, const KeyList* listed) const;
  // Lowest generation at which a cross of e's subtree also occurs in the
  // subtree of a listed entry; 0 when none. JunctionGenerations serves
  // many entries.
  int FindJunctionGeneration(const TCrossTbl& tbl, int e, const KeyList* listed) const;
  int GetJunctionGeneration(const TCrossTbl& tbl, int e, const KeyList* listed) const {
    return FindJunctionGeneration(tbl, e, listed);
  }
  bool KinCrossInList(const TCrossTbl& tbl, int e, const KeyList& crossNos) const;
  int CountBlockKinds(const TCrossTbl& tbl, const KeyList& entries) const;
  bool SameCrossForm(const TCrossTbl& tbl, int a, int b) const;

  // The shared result of SelectRelated, valid until its next call.
  KeyList ResultList;
};

}  // namespace database
