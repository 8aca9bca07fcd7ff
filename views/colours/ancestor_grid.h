// The ancestor IDs of a cross analysis by generation (1 to 9 filled, 10 and
// 11 zero) and position, the one part of it the colour and Dosage look-ups
// read; tests fill one directly.
#pragma once

#include "database/cross_table.h"

namespace views {

using AncestorGrid = decltype(database::TCrossTbl::Ancestors);

}  // namespace views
