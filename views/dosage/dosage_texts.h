// The texts the evaluation sheet's Dosage field shows: the counts and their
// share in the table and bars, CD, DI and the distance range. CP932.
#pragma once

#include <cstdint>
#include <string>

namespace views {

// "%3d": a count or the total in the table.
std::string DosageCountText(std::int32_t count);
// "%2d%" of a bar's share rounded to whole percent; empty when total is 0.
std::string DosagePercentText(std::int32_t count, std::int32_t total);
// "+%4.2f" from 0 up, "%5.2f" below: "+0.84", "-0.25".
std::string CdText(double cd);
// " %5.2f": "  2.45".
std::string DiText(double di);
// "%dm ～ %dm": "1200m ～ 1600m".
std::string DistanceText(std::int32_t minMetres, std::int32_t maxMetres);

}  // namespace views
