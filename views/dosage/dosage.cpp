// The Dosage profile, CD, DI and the distance range (see dosage.h).
#include "views/dosage/dosage.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/text.h"

namespace views {
namespace {

constexpr int kProfileGenerations = 6;
constexpr int kFirstGenerationWeight = 64;

// A dual chef-de-race has its first "/" among the text's first four
// characters (a double-byte character counts as one); the published
// notation writes one as "sp/ml".
bool IsDual(std::string_view categoryText) {
  int characters = 0;
  for (std::size_t pos = 0; pos < categoryText.size() && characters < 4; ++characters) {
    if (categoryText[pos] == '/') return true;
    pos += platform::CharLength(categoryText, pos);
  }
  return false;
}

// x' = trunc(x * 1000 + 5) * 0.001, held as a float: 0.005 added and cut
// toward zero to three decimals, so 0.875 reaches 0.88 and -0.135 becomes
// -0.130. The thresholds are floats too; the comparison must be made in
// float for the boundaries to fall where they do. Figures beyond the int
// range, which no profile gives, are held at its ends.
float RoundForRange(double x) {
  double scaled = x * 1000 + 5;
  if (std::isnan(scaled)) scaled = 0;
  scaled = std::clamp(scaled, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX));
  return static_cast<float>(static_cast<int>(scaled) * 0.001);
}

int ThresholdIndex(double value, const std::array<float, 9>& thresholds) {
  const float rounded = RoundForRange(value);
  for (std::size_t i = 0; i < thresholds.size(); ++i) {
    if (rounded >= thresholds[i]) return static_cast<int>(i) + 1;
  }
  return 10;
}

// Flags every value that reaches the largest, the largest taken as at
// least 0; returns how many are flagged.
int FlagLargest(const std::array<long long, kDosageCategoryCount>& values,
                std::array<bool, kDosageCategoryCount>& flags) {
  const long long largest = std::max(0LL, *std::max_element(values.begin(), values.end()));
  int flagged = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    flags[i] = values[i] >= largest;
    flagged += flags[i];
  }
  return flagged;
}

}  // namespace

DosageCounts DosageProfile(const AncestorGrid& ancestors, const ChefDeRaceList& list) {
  DosageCounts counts{};
  for (int generation = 1; generation <= kProfileGenerations; ++generation) {
    const std::int32_t weight = kFirstGenerationWeight >> (generation - 1);
    for (int position = 0; position < database::PowersOfTwo[generation]; ++position) {
      const std::string& text = list.Lookup(ancestors[generation][position]);
      if (text.empty()) continue;
      const std::int32_t ancestorWeight = IsDual(text) ? weight / 2 : weight;
      for (int category = 0; category < kDosageCategoryCount; ++category) {
        if (HasDosageCategory(text, category)) counts[category] += ancestorWeight;
      }
    }
  }
  return counts;
}

DosageResult DosageFromCounts(const DosageCounts& counts) {
  const auto [sp, ml, md, cl, lo] = counts;
  DosageResult result;
  result.DosagePoints = counts;
  const long long total = 0LL + sp + ml + md + cl + lo;
  result.DosageTotal = static_cast<std::int32_t>(total);
  const long long numerator = 2LL * sp + ml - cl - 2LL * lo;
  result.CD = total != 0 ? static_cast<double>(numerator) / static_cast<double>(total) : 0.0;
  const double divisor = md * 0.5 + cl + lo;
  result.DI = divisor == 0 ? 1.0 : (md * 0.5 + sp + ml) / divisor;
  const DistanceRangeMetres range = DistanceRange(result.CD, result.DI, counts);
  result.DistMin = range.Min;
  result.DistMax = range.Max;
  return result;
}

DosageResult ComputeDosage(const AncestorGrid& ancestors, const ChefDeRaceList& list) {
  return DosageFromCounts(DosageProfile(ancestors, list));
}

DosageResult ComputeDosage(const database::TCrossTbl& crossTable, const ChefDeRaceList& list) {
  return ComputeDosage(crossTable.Ancestors, list);
}

int CdIndex(double cd) { return ThresholdIndex(cd, CdThresholds); }
int DiIndex(double di) { return ThresholdIndex(di, DiThresholds); }

DistanceRangeMetres DistanceRange(double cd, double di, const DosageCounts& counts) {
  // The modal categories; a tie is broken by the neighbours' counts, which
  // leans it toward the side with more weight around it.
  std::array<long long, kDosageCategoryCount> values;
  std::copy(counts.begin(), counts.end(), values.begin());
  std::array<bool, kDosageCategoryCount> modal{};
  int modalCount = FlagLargest(values, modal);
  if (modalCount >= 2) {
    for (int i = 0; i < kDosageCategoryCount; ++i) {
      values[i] = 0;
      if (!modal[i]) continue;
      values[i] += counts[i];
      if (i > 0) values[i] += counts[i - 1];
      if (i < kDosageCategoryCount - 1) values[i] += counts[i + 1];
    }
    modalCount = FlagLargest(values, modal);
  }
  // Category i centres on DistanceSteps[2i + 1]; a tie that stays takes the
  // mean of its centres and a wider spread. Counts below zero, which no
  // profile has, can leave nothing flagged: they count as a tie of all five.
  int centre = 0;
  int spread = 0;
  if (modalCount == 0) {
    modal.fill(true);
    modalCount = kDosageCategoryCount;
  }
  if (modalCount >= 2) {
    int sum = 0;
    for (int i = 0; i < kDosageCategoryCount; ++i) sum += modal[i] ? 2 * i + 1 : 0;
    centre = sum / modalCount;
    spread = 2;
  } else {
    centre = 2 * static_cast<int>(std::find(modal.begin(), modal.end(), true) - modal.begin()) + 1;
    spread = 1;
  }
  const int last = static_cast<int>(DistanceSteps.size()) - 1;
  const int cdIndex = CdIndex(cd);
  const int diIndex = DiIndex(di);
  const int low = std::min({std::max(cdIndex - spread, 0), std::max(diIndex - spread, 0), centre});
  const int high = std::max({std::min(cdIndex + spread, last), std::min(diIndex + spread, last), centre});
  return {DistanceSteps[low], DistanceSteps[high]};
}

int LowDistanceClass(int metres) {
  if (metres <= 1200) return 0;
  if (metres <= 1400) return 1;
  if (metres <= 1600) return 2;
  if (metres < 2200) return 3;
  return 4;
}

int HighDistanceClass(int metres) {
  if (metres <= 1600) return 2;
  if (metres <= 1800) return 3;
  if (metres <= 2000) return 4;
  if (metres <= 2200) return 5;
  if (metres <= 2600) return 6;
  if (metres < 3200) return 7;
  return 8;
}

}  // namespace views
