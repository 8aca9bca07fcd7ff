// Building the cross-horse table's rows from the cross analysis.
#include "views/cross_table/cross_table_rows.h"

#include <algorithm>
#include <cstdio>

#include "platform/text.h"
#include "views/colours/sire_line_colour.h"

namespace views {

using platform::gui::CrossTblOptionWord;

// Word indexes the option words by a CrossTblOptionWord value and returns the stored 32-bit word
// as it is.
std::int32_t Word(const CrossTableData& data, int word) {
  return data.CrossTblOptions[static_cast<std::size_t>(word)];
}

// Any Blocks value other than FourBlocks gives eight blocks.
int BlockCount(const platform::gui::OptionWords& crossTblOptions) {
  return crossTblOptions[CrossTblOptionWord::Blocks] == platform::gui::FourBlocks ? 4 : 8;
}

// Main crosses are numbered 1 to FirstGapCrossNo − 1. A FirstGapCrossNo of 0 or 1 gives no rows
// rather than a negative count.
int MainCrossKinds(const database::TCrossTbl& crossTbl) { return std::max(0, crossTbl.FirstGapCrossNo - 1); }

// "%4d" pads to four places, so 5 becomes "   5". A total wider than four digits is printed in
// full.
std::string TotalText(int total) {
  char text[16];
  std::snprintf(text, sizeof text, "%4d", total);
  return text;
}

// For generations 1 to 6 the mark is "(g)" followed by 7 − g apostrophes: 3 gives "(3)''''" and 6
// gives "(6)'". Other values give the bare number, so 7 gives "7".
std::string GenerationMark(int generation) {
  if (generation < 1 || generation > 6) return std::to_string(generation);
  return "(" + std::to_string(generation) + ")" + std::string(static_cast<std::size_t>(7 - generation), '\'');
}

std::vector<CrossTableRow> BuildCrossTableRows(const database::TCrossTbl& crossTbl, int blockCount,
                                               CrossHorseLookups& lookups) {
  const int kinds = MainCrossKinds(crossTbl);
  // Row m sits at index m − 1 and starts with one empty text per block, so the drawers can index
  // any block.
  std::vector<CrossTableRow> rows(static_cast<std::size_t>(kinds));
  // The horses already named in each row: a horse met again adds the same
  // text, which the row already holds, so its record need not be read.
  std::vector<std::vector<std::int32_t>> named(rows.size());
  for (int m = 1; m <= kinds; ++m) {
    rows[static_cast<std::size_t>(m - 1)].CrossNo = m;
    rows[static_cast<std::size_t>(m - 1)].BlockTexts.assign(static_cast<std::size_t>(blockCount), std::string());
  }

  database::HorseRecord record;
  // The entry count is clamped to the stored entries, so a negative or oversized count never reads
  // past them.
  const int entryCount = std::clamp(crossTbl.EntryCount, 0, static_cast<int>(crossTbl.Entries.size()));
  for (int i = 0; i < entryCount; ++i) {
    const database::PedigreeEntry& entry = crossTbl.Entries[static_cast<std::size_t>(i)];
    // Entries whose cross number falls outside 1 to kinds are skipped, such as crosses at or
    // beyond the first gap.
    if (entry.CrossNo < 1 || entry.CrossNo > kinds) continue;
    CrossTableRow& row = rows[static_cast<std::size_t>(entry.CrossNo - 1)];
    std::vector<std::int32_t>& horses = named[static_cast<std::size_t>(entry.CrossNo - 1)];

    // First is the row's earliest entry. Colouring uses it for the sire line position and for the
    // chef-de-race horse.
    if (row.Count == 0) row.First = entry;
    ++row.Count;

    if (std::find(horses.begin(), horses.end(), entry.HorseId) == horses.end()) {
      horses.push_back(entry.HorseId);
      // A record is read only for a horse new to the row. The text joins its name, record[0], with
      // its year, record[2].
      lookups.GetHorseRecord(entry.HorseId, record);
      const std::string text = record[0] + "(" + record[2] + ")";
      if (horses.size() == 1) {
        row.NameText = text;
      } else if (!platform::ContainsText(row.NameText, text)) {
        // A text found inside the row's text is not added again, even when
        // it is the tail of another horse's name with the same year.
        row.NameText += "=" + text;
      }
    }

    if (entry.Generation >= 0 && entry.Generation < static_cast<int>(database::PowersOfTwo.size())) {
      // The entry's position within its generation is scaled to the block count. For example,
      // generation 3 has 8 places, so position 1 gives 1·4/8 = 0 with four blocks and 1·8/8 = 1
      // with eight. A block outside the range adds no mark.
      const int block = entry.Position * blockCount / database::PowersOfTwo[static_cast<std::size_t>(entry.Generation)];
      if (block >= 0 && block < blockCount) row.BlockTexts[static_cast<std::size_t>(block)] += GenerationMark(entry.Generation);
    }
  }
  return rows;
}

// This returns nothing when cells are uncoloured or the basis is neither sire line nor chosen
// cross, and chef-de-race colouring is left to the caller. With a chosen mark set, every other row
// gets white, and the page's fill skips white.
std::optional<platform::Colour> SireLineOrChosenColour(const CrossTableData& data, const CrossTableRow& row) {
  if (Word(data, CrossTblOptionWord::ColourCells) == 0) return std::nullopt;
  switch (Word(data, CrossTblOptionWord::ColourBasis)) {
    case platform::gui::BySireLine:
      return SireLineColour(data.CrossTbl, row.First.Generation, row.First.Position, SireLineRule::CrossHorseTable);
    case platform::gui::ByChosenCross: {
      const std::int32_t chosen = Word(data, CrossTblOptionWord::ChosenMark);
      if (chosen != platform::gui::kNoChosenMark && chosen != row.CrossNo) return platform::kWhite;
      return platform::gui::SchemeColour(Word(data, CrossTblOptionWord::ColourScheme));
    }
    default:
      return std::nullopt;
  }
}

}  // namespace views
