// The horse a page benchmark draws: of the youngest horses of a sample,
// the one with the most cross occurrences, so its page carries as many
// marks as the sample offers.
#pragma once

#include <cstddef>
#include <vector>

#include "database/cross_table.h"
#include "database/db_form.h"
#include "platform/text.h"

namespace database::testing {

struct RichestHorse {
  int id = 0;
  int crossOccurrences = -1;
};

// Looks at the last `youngest` shipped horses of db.
inline RichestHorse RichestOfYoungest(TDbF& db, std::size_t youngest) {
  std::vector<int> ids;
  db.GetAllIds(ids, false);
  RichestHorse richest;
  if (!ids.empty()) richest.id = ids.back();
  for (std::size_t i = ids.size() > youngest ? ids.size() - youngest : 0; i < ids.size(); ++i) {
    db.BuildPedigree(ids[i]);
    const TCrossTbl candidate(db, platform::IdText(ids[i]));
    if (candidate.CrossEntryCount > richest.crossOccurrences) richest = {ids[i], candidate.CrossEntryCount};
  }
  return richest;
}

}  // namespace database::testing
