// The pick-up page: the list shown and printed ten horses a page, on a
// logical page of 742 × 1050 units (print kind 3).
//
// A header band (the title, the page number, the column labels) over ten
// rows. A row shows the horse's name with its status letter, the grade,
// the four influence degrees in circles, birth year and sex, trainer and
// affiliation, owner and breeder, the marks of the ten items of the
// evaluation chosen in the options, sire, dam and broodmare sire, the
// official profile comment and the distance aptitude in words. A row past
// the list's end is drawn as its empty frame.
//
// Building a pedigree and its cross analysis is the slow part of a row, so
// PickUpPage keeps what a row needs of them for the last 101 horses drawn
// (oldest out first; a hit does not refresh an entry). The logic evaluation
// is asked for at every draw and answered by the evaluation driver's own
// cache; the driver builds the horse's pedigree itself when another horse
// was built last, so a row found in the row cache is never evaluated on
// another horse's pedigree.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <utility>

#include "database/db_form.h"
#include "engine/rule_engine.h"
#include "platform/canvas.h"
#include "platform/gui/option_words.h"
#include "platform/string_list_stream.h"
#include "views/eval_data/official_data.h"
#include "views/pickup/pick_up_sources.h"

namespace views {

inline constexpr int kPickUpPageWidth = 742;
inline constexpr int kPickUpPageHeight = 1050;
inline constexpr int kPickUpRowsPerPage = 10;
// Below this birth year the logic evaluation is withheld while
// `BirthYearRestriction` is set; a record without a year counts as 0.
inline constexpr int kPickUpRestrictedBefore = 1990;

// The row cache: `RowCacheIds` and `RowCacheRecords` index for index.
class PickUpRowCacheList {
 public:
  static constexpr std::size_t kCapacity = 101;

  // The record of id; nullptr when it is not cached.
  const PickUpRowCache* Find(int id) const;
  // Appends id's record, first dropping the oldest when the list is full.
  const PickUpRowCache& Add(int id, const PickUpRowCache& record);
  void Clear() { rows_.clear(); }
  std::size_t Size() const { return rows_.size(); }
  // The cached horses, oldest first.
  std::deque<int> Ids() const;

 private:
  std::deque<std::pair<int, PickUpRowCache>> rows_;
};

// What a horse row is drawn from (the window's working fields).
struct PickUpRowData {
  int RowId = -1;
  database::HorseRecord HorseRec;
  DistanceCodes Turf;
  DistanceCodes Dirt;
  engine::ResultSlots Official;
  engine::ResultSlots Logic;
  bool Restricted = false;
  PickUpRowCache CurrentRow;
  std::string PickUpName;  // the name the list gives the horse
  std::string SireName;
  std::string DamName;
  std::string BroodmareSireName;
};

// What the page shows of the list and how.
struct PickUpPageState {
  const platform::StringList& entries;
  const std::string& title;  // `ListTitle`
  int currentPage = 0;
  // The working `PickUpOptions` and `BirthYearRestriction`.
  const platform::gui::OptionWords& options;
  bool restriction = true;
};

// The distance text of the columns first to last (0 "5F" to 8 "16F"):
// "" when there is none (first < 0); "～8F～" for one column other than
// "6～7F"; otherwise "5～16F", "6～7F" and the like.
std::string DistanceRangeText(int first, int last);

// The header band with the list's title (centred when it is not blank),
// "page / pages" and the labels of the official or logic evaluation.
void DrawPickUpHeader(platform::Canvas& canvas, const platform::PageTransform& page, const std::string& title,
                      int currentPage, int entryCount, bool logic);
// Horse row 1 to 10: its frame and item cells, then, when data is given,
// the horse. scale sizes the circled numbers.
void DrawPickUpRow(platform::Canvas& canvas, const platform::PageTransform& page, double scale, int row,
                   const PickUpRowData* data, bool logic);

class PickUpPage {
 public:
  explicit PickUpPage(PickUpSources& sources) : sources_(sources) {}
  PickUpPage(const PickUpPage&) = delete;
  PickUpPage& operator=(const PickUpPage&) = delete;

  // `RenderPickUpPage`: the page of state.currentPage mapped into
  // width × height at (x0, y0).
  void RenderPickUpPage(platform::Canvas& canvas, const PickUpPageState& state, int width, int height, int x0,
                        int y0);

  // A horse's row as it is drawn now: its analysis from the row cache (or
  // made and cached), its record, official data and, unless the
  // restriction withholds it, its logic evaluation, whichever evaluation
  // the page shows.
  PickUpRowData GatherRow(int id, bool restriction);

  PickUpRowCacheList& RowCache() { return rowCache_; }
  // min(height / 1050, width / 742) of the last draw.
  double Scale = 1.0;

 private:
  PickUpSources& sources_;
  PickUpRowCacheList rowCache_;
};

}  // namespace views
