// A test card: a page that shows at a glance whether a surface maps,
// scales and draws as the pages expect; the printing tests print it.
//
// It fills its logical page with a frame, a dotted grid of tenths, colour
// boxes in the corners, a circle in the middle and the given lines of text
// (CP932), drawn through the same mapping every page uses.
#pragma once

#include <string>
#include <vector>

#include "platform/canvas.h"

namespace views {

void DrawTestCard(platform::Canvas& canvas, const platform::PageTransform& page, const std::vector<std::string>& lines);

}  // namespace views
