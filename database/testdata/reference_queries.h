// The pedigree queries as they first stood: every relation, condition and
// junction generation computed straight from its definition, one entry at
// a time, scanning the main entries for every step. Slow, but plainly
// right; the tests hold the program's queries to the same answers.
#pragma once

#include <algorithm>
#include <array>

#include "database/cross_vocabulary.h"

namespace database::reference {

inline constexpr std::array<int, TCrossF::ConditionCount> kConditionCodes = {
    15, 16, 17, 18, 19, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};

inline bool IsEntry(const TCrossTbl& tbl, int e) {
  return e >= 0 && e < tbl.EntryCount && e < static_cast<int>(tbl.Entries.size());
}
inline int MainCountOf(const TCrossTbl& tbl) {
  return std::clamp<int>(tbl.MainCount, 0, std::min<int>(tbl.EntryCount, static_cast<int>(tbl.Entries.size())));
}

// Main entry at (g, p); -1 outside generations 1 to 9 (no main entry lies
// there) or outside the generation's positions.
inline int MainAt(const TCrossTbl& tbl, int g, int p) {
  if (g < 1 || g > 9 || p < 0 || p >= PowersOfTwo[g]) return -1;
  return tbl.FindMainEntry(g, p);
}

// Any entry at (g, p); -1 when none.
inline int EntryAt(const TCrossTbl& tbl, int g, int p) { return tbl.FindEntry(g, p); }

inline bool ValidPosition(const PedigreeEntry& entry) {
  return entry.Generation >= 1 && entry.Generation <= 11 && entry.Position >= 0 &&
         entry.Position < PowersOfTwo[entry.Generation];
}

inline int BlockOfEntry(const PedigreeEntry& entry) { return BlockOf(entry.Generation, entry.Position); }

// The main cross nearest the horse on the path from e towards it, else the
// start value.
inline int EnclosingCross(const TCrossTbl& tbl, int e, int start) {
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
inline bool InSubtree(int g, int p, int g2, int p2) {
  if (g2 < g) return false;
  int shift = g2 - g;
  if (shift > 15) return false;
  return p2 / PowersOfTwo[shift] == p;
}

// Whether (gj, pj) is an ancestor of (g, p), at most maxUp generations above.
inline bool IsAncestor(int g, int p, int gj, int pj, int maxUp) {
  return gj > g && gj - g <= maxUp && InSubtree(g, p, gj, pj);
}

inline bool Holds(const KeyList& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

inline const KeyList* SelectRelated(TCrossF& crossF, const TCrossTbl& tbl, int itemIndex, int x,
                                    const SubjectKeys* subject) {
  KeyList& ResultList = crossF.ResultList;
  int relation = 0;
  if (itemIndex != -1) {
    // Attributes and indexes past the list are no relation.
    if (!TCrossF::IsRelation(itemIndex)) return nullptr;
    relation = TCrossF::ItemId(itemIndex) - 100000;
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
  auto addMainWithCrossNo = [&](int crossNo, auto&& accept) {
    for (int j = 0; j < mainCount; ++j) {
      if (tbl.Entries[j].CrossNo == crossNo && !Holds(ResultList, j) && accept(j)) {
        ResultList.push_back(j);
      }
    }
  };
  auto addIf = [&](int e) {
    if (e >= 0) ResultList.push_back(e);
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
        // Only the entries the first part found, last to first.
        for (int i = static_cast<int>(ResultList.size()) - 1; i >= 0; --i) {
          addMainWithCrossNo(tbl.Entries[ResultList[i]].CrossNo, [](int) { return true; });
        }
      }
      break;
    }
    case 18:
    case 19: {
      if (subject == nullptr) break;
      KeyList keys;
      subject->Collect(x, keys);
      for (int key : keys) {
        if (!IsEntry(tbl, key)) continue;
        addMainWithCrossNo(tbl.Entries[key].CrossNo, [&](int j) {
          return relation == 18 || crossF.SameCrossForm(tbl, key, j);
        });
      }
      break;
    }
    default: break;
  }
  return &ResultList;
}

inline int FindJunctionGeneration(const TCrossTbl& tbl, int e, const KeyList* listed);

inline bool TestCondition(const TCrossTbl& tbl, int condIndex, int e, const KeyList* listed) {
  if (condIndex < 0 || condIndex >= TCrossF::ConditionCount || !IsEntry(tbl, e) ||
      !ValidPosition(tbl.Entries[e])) {
    return false;
  }
  const int code = kConditionCodes[condIndex];
  const int tens = code / 10, n = code % 10;
  const int mainCount = MainCountOf(tbl);
  const int c = tbl.Entries[e].CrossNo;
  switch (tens) {
    case 1: {
      if (e >= mainCount) return false;
      // Entries are grouped by cross number: walk back to the start of
      // e's run, then forward through its main entries.
      int i = e;
      while (i > 0 && tbl.Entries[i - 1].CrossNo == c) --i;
      bool sireSide = false, damSide = false;
      for (; i < mainCount && tbl.Entries[i].CrossNo == c; ++i) {
        const PedigreeEntry& ei = tbl.Entries[i];
        if (!ValidPosition(ei) || ei.Generation > n) continue;
        (BlockOfEntry(ei) <= 1 ? sireSide : damSide) = true;
      }
      return sireSide && damSide;
    }
    case 2: return FindJunctionGeneration(tbl, e, listed) <= n;
    case 3: {
      // Taken as the words say: with no main entry carrying c, e's
      // enclosing cross is compared with 0.
      const int own = EnclosingCross(tbl, e, c);
      bool any = false;
      for (int j = 0; j < mainCount; ++j) {
        if (tbl.Entries[j].CrossNo != c || !ValidPosition(tbl.Entries[j])) continue;
        any = true;
        if (EnclosingCross(tbl, j, c) != own) return true;
      }
      return !any && own != 0;
    }
    default: return false;
  }
}

inline int FindJunctionGeneration(const TCrossTbl& tbl, int e, const KeyList* listed) {
  if (listed == nullptr || !IsEntry(tbl, e) || !ValidPosition(tbl.Entries[e])) return 0;
  const int mainCount = MainCountOf(tbl);
  const PedigreeEntry& ee = tbl.Entries[e];
  KeyList crossNos;
  for (int j = 0; j < mainCount; ++j) {
    const PedigreeEntry& ej = tbl.Entries[j];
    if (InSubtree(ee.Generation, ee.Position, ej.Generation, ej.Position) && !Holds(crossNos, ej.CrossNo)) {
      crossNos.push_back(ej.CrossNo);
    }
  }
  int lowest = 0;
  for (int x : *listed) {
    if (!IsEntry(tbl, x) || !ValidPosition(tbl.Entries[x])) continue;
    const PedigreeEntry& ex = tbl.Entries[x];
    for (int j = 0; j < mainCount; ++j) {
      const PedigreeEntry& ej = tbl.Entries[j];
      if (InSubtree(ex.Generation, ex.Position, ej.Generation, ej.Position) && Holds(crossNos, ej.CrossNo) &&
          (lowest == 0 || ej.Generation < lowest)) {
        lowest = ej.Generation;
      }
    }
  }
  return lowest;
}

}  // namespace database::reference
