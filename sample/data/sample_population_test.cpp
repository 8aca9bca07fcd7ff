/*
 * Checks the promises of GeneratePopulation: one seed gives one result, sizes out of range throw,
 * parents are older horses of the right sex, modern pedigrees are deep and mostly crossed, the
 * stud book holds full siblings, geldings, gaps and hidden years, names are unique valid CP932
 * with the byte traps, and founders head most modern sire lines. Most tests share the default
 * population from DefaultSample. The two helpers walk the sire and dam indexes upward and rely on
 * every parent standing earlier in the vector than its foal.
 */
#include "sample/data/sample_population.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <unordered_map>

#include "platform/text.h"

namespace sample_data {
namespace {

using platform::Sjis;

// A function-local static, so the 30000-horse default is generated once, on the first call, and
// every later test reads that same population.
const Population& DefaultSample() {
  static const Population population = GeneratePopulation(SampleOptions{});
  return population;
}

bool Known(int parent) { return parent != kUnknownParent; }

// The longest line of known ancestors above each horse.
std::vector<int> PedigreeDepths(const Population& population) {
  const auto& horses = population.horses;
  // A horse with no known parent keeps 0, and a foal of a depth-3 sire and a depth-5 dam gets 6.
  // Reading depth[parent] inside the loop is correct only because that entry was finished earlier.
  std::vector<int> depth(horses.size(), 0);
  for (std::size_t i = 0; i < horses.size(); ++i) {  // parents come before their foals
    for (int parent : {horses[i].sire, horses[i].dam}) {
      if (Known(parent)) depth[i] = std::max(depth[i], depth[parent] + 1);
    }
  }
  return depth;
}

// The first generation (1 to 6) at which one ancestor stands on both the
// sire's and the dam's side of the pedigree with both its own parents
// known, which is what makes a cross; 0 when none does.
int FirstCrossGeneration(const Population& population, int horse) {
  const auto& horses = population.horses;
  std::unordered_map<int, int> sides;  // ancestor -> bit 1 sire's side, bit 2 dam's side
  // Generation 1 is the two parents. Each later generation doubles, so generation 6 can hold 64
  // entries, and an ancestor met twice is expanded twice.
  std::vector<std::pair<int, int>> generation = {{horses[horse].sire, 1}, {horses[horse].dam, 2}};
  for (int g = 1; g <= 6; ++g) {
    std::vector<std::pair<int, int>> next;
    bool crossed = false;
    for (const auto& [ancestor, side] : generation) {
      // Unknown parents are still pushed into next by their child, and they are dropped here one
      // generation later.
      if (!Known(ancestor)) continue;
      // The bits build up across generations. An ancestor that is the sire's sire at generation 2
      // and the dam's dam's sire at generation 3 reaches 3 on the second visit, so the function
      // returns 3.
      int& seen = sides[ancestor];
      seen |= side;
      const Horse& horseSeen = horses[ancestor];
      // An ancestor with a missing parent never counts, even when it stands on both sides.
      // Generation 1 could cross only if sire and dam were the same horse.
      if (seen == 3 && Known(horseSeen.sire) && Known(horseSeen.dam)) crossed = true;
      next.emplace_back(horseSeen.sire, side);
      next.emplace_back(horseSeen.dam, side);
    }
    if (crossed) return g;
    generation = std::move(next);
  }
  return 0;
}

TEST(SamplePopulation, SameSeedGivesTheSameSampleAndAnotherSeedAnother) {
  const Population first = GeneratePopulation({.horses = 5000, .seed = 7});
  const Population again = GeneratePopulation({.horses = 5000, .seed = 7});
  const Population other = GeneratePopulation({.horses = 5000, .seed = 8});
  ASSERT_EQ(first.horses.size(), 5000u);
  auto same = [](const Population& a, const Population& b) {
    for (std::size_t i = 0; i < a.horses.size(); ++i) {
      const Horse& x = a.horses[i];
      const Horse& y = b.horses[i];
      if (x.name != y.name || x.id != y.id || x.year != y.year || x.sire != y.sire || x.dam != y.dam ||
          x.sex != y.sex || x.yearForm != y.yearForm) {
        return false;
      }
    }
    // Chef-de-race entries are compared only by their count.
    return a.founders == b.founders && a.chefDeRace.size() == b.chefDeRace.size();
  };
  EXPECT_TRUE(same(first, again));
  EXPECT_FALSE(same(first, other));
}

TEST(SamplePopulation, SizeOutsideTheSupportedRangeIsRefused) {
  // One below kMinimumHorses and one above kMaximumHorses must throw, while the minimum itself
  // must yield exactly that many horses.
  EXPECT_THROW(GeneratePopulation({.horses = kMinimumHorses - 1}), std::invalid_argument);
  EXPECT_THROW(GeneratePopulation({.horses = kMaximumHorses + 1}), std::invalid_argument);
  EXPECT_EQ(GeneratePopulation({.horses = kMinimumHorses}).horses.size(), std::size_t{kMinimumHorses});
}

TEST(SamplePopulation, ParentsAreOlderHorsesOfTheRightSex) {
  const auto& horses = DefaultSample().horses;
  std::set<int> ids;
  for (const Horse& horse : horses) {
    ASSERT_TRUE(ids.insert(horse.id).second) << horse.id;
    ASSERT_GT(horse.id, 0);
    ASSERT_LT(horse.id, 900000);
    if (Known(horse.sire)) {
      const Horse& sire = horses[horse.sire];
      ASSERT_EQ(sire.sex, Sex::Male) << horse.id;
      ASSERT_TRUE(sire.stallion);
      // The year here is the generator's own, so horses whose year is written as zeros or left
      // blank are checked as well.
      ASSERT_GE(horse.year - sire.year, 3) << horse.id;
    }
    if (Known(horse.dam)) {
      ASSERT_EQ(horses[horse.dam].sex, Sex::Female) << horse.id;
      ASSERT_GE(horse.year - horses[horse.dam].year, 3) << horse.id;
    }
  }
}

TEST(SamplePopulation, ModernPedigreesAreDeepAndMostCarryCrosses) {
  const Population& population = DefaultSample();
  const std::vector<int> depth = PedigreeDepths(population);
  int modern = 0;
  int crossed = 0;
  int crossedBeforeThirdGeneration = 0;
  for (std::size_t i = 0; i < population.horses.size(); ++i) {
    if (population.horses[i].year < 2000) continue;
    ++modern;
    // Every horse born from 2000 on needs a chain of at least 25 known ancestors above it.
    EXPECT_GE(depth[i], 25) << population.horses[i].id;
    const int generation = FirstCrossGeneration(population, static_cast<int>(i));
    if (generation > 0) ++crossed;
    if (generation > 0 && generation < 3) ++crossedBeforeThirdGeneration;
  }
  ASSERT_GT(modern, 5000);
  // The thresholds use integer division: with 6000 modern horses, more than 4800 must cross within
  // six generations and fewer than 300 may cross at generation 2, the earliest a cross can appear.
  EXPECT_GT(crossed, modern * 8 / 10);
  // Close inbreeding stays the exception.
  EXPECT_LT(crossedBeforeThirdGeneration, modern / 20);
}

TEST(SamplePopulation, StudBookHoldsFullSiblingsGeldingsAndGapsOfOldRecords) {
  const auto& horses = DefaultSample().horses;
  std::set<std::pair<int, int>> matings;
  int fullSiblings = 0;
  int geldings = 0;
  int ancestorsWithOneParentUnknown = 0;
  int zeros = 0;
  int blanks = 0;
  int earliest = kLastYear;
  int latest = kFirstYear;
  for (const Horse& horse : horses) {
    // Each (sire, dam) pair seen before counts as one more full sibling, so three foals of one
    // mating add two.
    if (Known(horse.sire) && Known(horse.dam) && !matings.insert({horse.sire, horse.dam}).second) ++fullSiblings;
    if (horse.sex == Sex::Gelding) {
      ++geldings;
      EXPECT_FALSE(horse.stallion);
    }
    // Counts horses with exactly one known parent that have foals of their own.
    if (Known(horse.sire) != Known(horse.dam) && horse.foals > 0) ++ancestorsWithOneParentUnknown;
    if (horse.yearForm != YearForm::Known) {
      EXPECT_LT(horse.year, 1850);
    }
    zeros += horse.yearForm == YearForm::Zeros;
    blanks += horse.yearForm == YearForm::Blank;
    earliest = std::min(earliest, horse.year);
    latest = std::max(latest, horse.year);
  }
  EXPECT_GT(fullSiblings, 100);
  EXPECT_GT(geldings, 100);
  EXPECT_GT(ancestorsWithOneParentUnknown, 5);
  EXPECT_GT(zeros, 3);
  EXPECT_GT(blanks, 3);
  EXPECT_LT(earliest, 1710);
  // The earliest foals must be born before 1710, and the latest crop must reach kLastYear exactly.
  EXPECT_EQ(latest, kLastYear);
}

TEST(SamplePopulation, NamesAreUniqueCp932AndHoldTheByteTraps) {
  const auto& horses = DefaultSample().horses;
  const std::string ruler = Sjis("ルーラー");
  const std::string kanjiInsideRuler = Sjis("求");  // 8B 81, the middle bytes of "ルー"
  const std::string se = Sjis("セ");
  const std::string fullWidthBlank = Sjis("　");
  std::set<std::string> names;
  int rulers = 0;
  int withSe = 0;
  int innerBlanks = 0;
  int trailingBlanks = 0;
  int latin = 0;
  for (const Horse& horse : horses) {
    const std::string& name = horse.name;
    ASSERT_TRUE(names.insert(name).second) << platform::Cp932ToUtf8(name);
    ASSERT_FALSE(name.empty());
    ASSERT_LE(name.size(), 40u);
    // A round trip through UTF-8 that returns the same bytes is taken as proof that the name is
    // valid CP932.
    ASSERT_EQ(platform::Utf8ToCp932(platform::Cp932ToUtf8(name)), name) << "not valid CP932";
    if (platform::ContainsText(name, ruler)) {
      ++rulers;
      EXPECT_NE(name.find(kanjiInsideRuler), std::string::npos);  // the trap is there in the bytes
      // The kanji's bytes sit inside the name, yet ContainsText must not report it. Matching
      // therefore has to respect character boundaries, not raw bytes.
      EXPECT_FALSE(platform::ContainsText(name, kanjiInsideRuler));
    }
    withSe += platform::ContainsText(name, se);
    innerBlanks += name.find(' ') != std::string::npos;
    trailingBlanks += name.ends_with(fullWidthBlank);
    latin += name.starts_with("\x82") && static_cast<unsigned char>(name[1]) >= 0x60 &&
             static_cast<unsigned char>(name[1]) <= 0x9A;
  }
  EXPECT_GE(rulers, 3);
  EXPECT_GT(withSe, 100);
  EXPECT_GE(innerBlanks, 3);
  EXPECT_GE(trailingBlanks, 3);
  EXPECT_GE(latin, 3);
}

TEST(SamplePopulation, FoundersHeadTheMaleLinesOfModernHorses) {
  const Population& population = DefaultSample();
  const auto& horses = population.horses;
  ASSERT_EQ(population.founders.size(), std::size(kFounderIds));
  std::set<int> founders;
  for (std::size_t k = 0; k < population.founders.size(); ++k) {
    // population.founders holds indexes into horses while kFounderIds holds IDs, so the two are
    // matched through the founder's id.
    const Horse& founder = horses[population.founders[k]];
    EXPECT_EQ(founder.id, kFounderIds[k]);
    EXPECT_TRUE(founder.stallion);
    founders.insert(population.founders[k]);
  }
  int modern = 0;
  int coloured = 0;
  for (const Horse& horse : horses) {
    if (horse.year < 2000) continue;
    ++modern;
    int sire = horse.sire;
    // Walks up the sire line, counting the sire itself as generation 1, for at most nine
    // generations or until a sire is unknown.
    for (int generation = 1; generation <= 9 && Known(sire); ++generation, sire = horses[sire].sire) {
      if (founders.count(sire)) {
        ++coloured;
        break;
      }
    }
  }
  // With 6000 modern horses, more than 5400 must reach a founder this way.
  EXPECT_GT(coloured, modern * 9 / 10);
}

}  // namespace
}  // namespace sample_data
