// The choice between the two pedigree pages, and the database's look-ups.
#include "views/pedigree/pedigree_page.h"

#include <utility>

namespace views {

// Fetches the whole record on each call, for its slot 2 only.
std::string BirthYearById(DisplaySource& source, int id) {
  database::HorseRecord record;
  source.GetHorseRecord(id, record);
  // The record is local, so its year can be moved out.
  return std::move(record[2]);
}

// Any value other than SixGenerations selects the nine-generation page.
bool IsSixGenerations(const platform::gui::OptionWords& crossOptions) {
  return crossOptions[platform::gui::CrossOptionWord::Generations] == platform::gui::SixGenerations;
}

platform::PageTransform PedigreeTransform(const platform::gui::OptionWords& crossOptions, int width, int height,
                                          int x0, int y0) {
  // The option picks the logical page size; width, height, x0 and y0 place it on the target.
  if (IsSixGenerations(crossOptions)) return {kPedigree6Width, kPedigree6Height, width, height, x0, y0};
  return {kPedigree9Width, kPedigree9Height, width, height, x0, y0};
}

void DrawPedigree(platform::Canvas& canvas, const platform::PageTransform& page, const PedigreePageData& data) {
  // Decides by the same option as PedigreeTransform, so the page drawn matches the transform built
  // for it.
  if (IsSixGenerations(data.CrossOptions)) {
    DrawPedigree6(canvas, page, data);
  } else {
    DrawPedigree9(canvas, page, data);
  }
}

}  // namespace views
