// The colour value the pages are painted with: 0x00BBGGRR, red in the low
// byte, as the tables and settings of the program have always stored it.
#pragma once

#include <cstdint>

namespace views {

using Colour = std::uint32_t;

inline constexpr Colour kWhite = 0xFFFFFF;

}  // namespace views
