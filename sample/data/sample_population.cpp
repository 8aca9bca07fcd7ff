// Breeding the sample population year by year (see the header).
#include "sample/data/sample_population.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "sample/data/sample_random.h"
#include "sample/data/sample_texts.h"

namespace sample_data {
namespace {

constexpr int kYears = kLastYear - kFirstYear + 1;
// Before this year the stud book knows no parents at all.
constexpr int kFoundationEnd = 1712;
// The share of the population grows by this factor a year.
constexpr double kGrowth = 1.025;
// Stallions cover from 3 to 20 years old, mares foal from 3 to 20.
constexpr int kFirstBreedingAge = 3;
constexpr int kLastBreedingAge = 20;
// A stallion's popularity is a Pareto draw kept below this, so the most
// popular sire of a year gets a few percent of the foals, not half of them.
constexpr double kPopularityCap = 50.0;
constexpr double kStallionShare = 0.08;      // of the colts of a year
constexpr double kRepeatMating = 0.3;        // a mare goes back to last year's stallion
constexpr double kGeldingShare = 0.2;        // of the colts born after 1900

// Foals per year: a floor for the small early stud book, then growth. The
// floor takes at most half of the total (kMinimumHorses sees to it), so
// settling the rounding always ends.
std::vector<int> CohortSizes(int total) {
  const int floor = std::max(6, total / 4000);
  std::vector<double> weights(kYears);
  double weight = 1.0;
  double sum = 0.0;
  for (int i = 0; i < kYears; ++i) {
    weights[i] = weight;
    sum += weight;
    weight *= kGrowth;
  }
  std::vector<int> sizes(kYears);
  int assigned = 0;
  for (int i = 0; i < kYears; ++i) {
    sizes[i] = std::max(floor, static_cast<int>(total * weights[i] / sum));
    assigned += sizes[i];
  }
  // Settle the rounding on the latest years, which are the largest.
  for (int i = kYears - 1; assigned != total; i = (i == 0 ? kYears - 1 : i - 1)) {
    if (assigned < total) {
      ++sizes[i];
      ++assigned;
    } else if (sizes[i] > floor) {
      --sizes[i];
      --assigned;
    }
  }
  return sizes;
}

double StallionAgeFactor(int age) {
  if (age < kFirstBreedingAge || age > kLastBreedingAge) return 0.0;
  if (age == kFirstBreedingAge) return 0.3;
  if (age <= 15) return 1.0;
  return 0.5;
}

class Breeder {
 public:
  explicit Breeder(const SampleOptions& options) : random_(options.seed), sizes_(CohortSizes(options.horses)) {
    population_.horses.reserve(options.horses);
    cohorts_.resize(kYears);
    lastMate_.reserve(options.horses);
  }

  Population Run() {
    for (int year = kFirstYear; year <= kLastYear; ++year) BreedYear(year);
    AssignIds();
    ChooseChefDeRace();
    return std::move(population_);
  }

 private:
  std::vector<Horse>& horses() { return population_.horses; }

  void BreedYear(int year) {
    const int cohort = year - kFirstYear;
    // The stallions of the year and their cumulative weights.
    stallions_.clear();
    weights_.clear();
    double total = 0.0;
    std::vector<int> mares;
    for (int age = kFirstBreedingAge; age <= kLastBreedingAge; ++age) {
      const int born = cohort - age;
      if (born < 0) break;
      for (int index : cohorts_[born]) {
        const Horse& horse = horses()[index];
        if (horse.stallion) {
          total += horse.popularity * StallionAgeFactor(age);
          stallions_.push_back(index);
          weights_.push_back(total);
        } else if (horse.broodmare) {
          mares.push_back(index);
        }
      }
    }
    random_.Shuffle(mares);

    for (int foal = 0; foal < sizes_[cohort]; ++foal) {
      Horse horse;
      horse.year = year;
      horse.sex = random_.Chance(0.5) ? Sex::Male : Sex::Female;
      if (horse.sex == Sex::Male && year >= 1900 && random_.Chance(kGeldingShare)) horse.sex = Sex::Gelding;
      if (year >= kFoundationEnd && !mares.empty() && !stallions_.empty()) {
        // Each mare foals at most once a year while the mares last.
        const int dam = mares[static_cast<std::size_t>(foal) % mares.size()];
        const int sire = ChooseSire(year, dam);
        lastMate_[dam] = sire;
        const auto [sireUnknown, damUnknown] = UnknownParents(year);
        if (!sireUnknown) horse.sire = sire;
        if (!damUnknown) horse.dam = dam;
        if (horse.sire != kUnknownParent) ++horses()[horse.sire].foals;
        if (horse.dam != kUnknownParent) ++horses()[horse.dam].foals;
      }
      horse.yearForm = ChooseYearForm(year);
      const int index = static_cast<int>(horses().size());
      horses().push_back(horse);
      lastMate_.push_back(kUnknownParent);
      cohorts_[cohort].push_back(index);
    }
    ChooseBreedingStock(cohort);
  }

  bool Active(int stallion, int year) const {
    return StallionAgeFactor(year - population_.horses[stallion].year) > 0.0;
  }

  int ChooseSire(int year, int dam) {
    const int previous = lastMate_[dam];
    if (previous != kUnknownParent && Active(previous, year) && random_.Chance(kRepeatMating)) return previous;
    for (int attempt = 0;; ++attempt) {
      const double target = random_.Unit() * weights_.back();
      const auto found = std::upper_bound(weights_.begin(), weights_.end(), target);
      const int sire = stallions_[std::min<std::size_t>(found - weights_.begin(), stallions_.size() - 1)];
      // Breeders do not send a mare back to her own sire, nor to a half
      // brother; after a few tries the popular sire wins anyway.
      if (!CloseKin(sire, dam) || attempt >= 3) return sire;
    }
  }

  bool CloseKin(int sire, int dam) const {
    const Horse& mare = population_.horses[dam];
    const Horse& stallion = population_.horses[sire];
    if (sire == mare.sire) return true;
    return (stallion.sire != kUnknownParent && stallion.sire == mare.sire) ||
           (stallion.dam != kUnknownParent && stallion.dam == mare.dam);
  }

  // Old records sometimes lack a parent: a mare of unknown breeding, more
  // rarely an unrecorded sire. Returns (sire unknown, dam unknown).
  std::pair<bool, bool> UnknownParents(int year) {
    if (year < 1850) {
      const bool dam = random_.Chance(0.03);
      return {random_.Chance(0.01), dam};
    }
    if (year < 1950) return {false, random_.Chance(0.005)};
    return {false, false};
  }

  YearForm ChooseYearForm(int year) {
    const double unknown = year < 1800 ? 0.03 : year < 1850 ? 0.01 : 0.0;
    const double draw = random_.Unit();
    if (draw < unknown) return YearForm::Zeros;
    if (draw < 2 * unknown) return YearForm::Blank;
    return YearForm::Known;
  }

  double SirePopularity(const Horse& horse) const {
    return horse.sire == kUnknownParent ? 1.0 : population_.horses[horse.sire].popularity;
  }

  // Some colts of the year become stallions, sons of popular sires more
  // often; most fillies become broodmares.
  void ChooseBreedingStock(int cohort) {
    std::vector<std::pair<double, int>> colts;
    for (int index : cohorts_[cohort]) {
      Horse& horse = horses()[index];
      if (horse.sex == Sex::Male) {
        colts.emplace_back(std::sqrt(SirePopularity(horse)) * random_.Pareto(), index);
      } else if (horse.sex == Sex::Female) {
        horse.broodmare = random_.Chance(0.6);
      }
    }
    const std::size_t wanted =
        std::max<std::size_t>(1, static_cast<std::size_t>(colts.size() * kStallionShare + 0.5));
    std::sort(colts.begin(), colts.end(), [](const auto& a, const auto& b) {
      return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    for (std::size_t i = 0; i < std::min(wanted, colts.size()); ++i) {
      Horse& horse = horses()[colts[i].second];
      horse.stallion = true;
      const double inherited = 1.0 + SirePopularity(horse) / kPopularityCap;
      horse.popularity = std::min(kPopularityCap, std::min(kPopularityCap, random_.Pareto()) * inherited);
    }
  }

  // IDs follow birth order, except that the founders of the most widespread
  // sire lines take the IDs the pedigree pages colour by.
  void AssignIds() {
    auto& all = horses();
    std::vector<int> indexOfId(all.size() + 1);
    for (std::size_t i = 0; i < all.size(); ++i) {
      all[i].id = static_cast<int>(i) + 1;
      indexOfId[i + 1] = static_cast<int>(i);
    }
    population_.founders = ChooseFounders();
    for (std::size_t k = 0; k < population_.founders.size(); ++k) {
      const int founder = population_.founders[k];
      const int id = kFounderIds[k];
      if (id >= static_cast<int>(indexOfId.size())) continue;
      const int holder = indexOfId[id];
      std::swap(all[holder].id, all[founder].id);
      indexOfId[all[holder].id] = holder;
      indexOfId[id] = founder;
    }
  }

  // The founders head the male lines of most modern horses: stallions of
  // 1920 to 1990 ranked by how many horses born since 2000 carry them in
  // the male line within nine generations. Lines apart from those already
  // chosen come first, so the colours spread over the pedigree; sons of
  // chosen founders fill the rest, then the busiest stallions.
  std::vector<int> ChooseFounders() {
    const auto& all = horses();
    std::vector<int> score(all.size(), 0);
    for (const Horse& horse : all) {
      if (horse.year < 2000) continue;
      int sire = horse.sire;
      for (int generation = 1; generation <= 9 && sire != kUnknownParent; ++generation) {
        if (all[sire].year >= 1920 && all[sire].year <= 1990) ++score[sire];
        sire = all[sire].sire;
      }
    }
    std::vector<int> ranked;
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (score[i] > 0) ranked.push_back(static_cast<int>(i));
    }
    std::sort(ranked.begin(), ranked.end(),
              [&](int a, int b) { return score[a] != score[b] ? score[a] > score[b] : a < b; });
    auto inMaleLine = [&](int descendant, int ancestor) {
      for (int sire = all[descendant].sire; sire != kUnknownParent; sire = all[sire].sire) {
        if (sire == ancestor) return true;
      }
      return false;
    };
    const std::size_t wanted = std::size(kFounderIds);
    std::vector<int> founders;
    std::vector<char> chosen(all.size(), 0);
    auto take = [&](int horse) {
      chosen[horse] = 1;
      founders.push_back(horse);
    };
    for (int candidate : ranked) {
      if (founders.size() == wanted) break;
      const bool apart = std::none_of(founders.begin(), founders.end(), [&](int founder) {
        return inMaleLine(candidate, founder) || inMaleLine(founder, candidate);
      });
      if (apart) take(candidate);
    }
    for (int candidate : ranked) {
      if (founders.size() == wanted) break;
      if (!chosen[candidate]) take(candidate);
    }
    // A sample too small for twenty lines takes its busiest stallions.
    std::vector<int> busiest;
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (all[i].stallion && !chosen[i]) busiest.push_back(static_cast<int>(i));
    }
    std::sort(busiest.begin(), busiest.end(),
              [&](int a, int b) { return all[a].foals != all[b].foals ? all[a].foals > all[b].foals : a < b; });
    for (int candidate : busiest) {
      if (founders.size() == wanted) break;
      take(candidate);
    }
    return founders;
  }

  // The chef-de-race list: the busiest stallions of 1880 to 2005, with one
  // Dosage category or two written as "ml/md".
  void ChooseChefDeRace() {
    static const char* const kTags[] = {"sp", "ml", "md", "cl", "lo"};
    const auto& all = horses();
    std::vector<int> candidates;
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (all[i].stallion && all[i].year >= 1880 && all[i].year <= 2005 && all[i].foals > 0) {
        candidates.push_back(static_cast<int>(i));
      }
    }
    std::sort(candidates.begin(), candidates.end(), [&](int a, int b) {
      return all[a].foals != all[b].foals ? all[a].foals > all[b].foals : a < b;
    });
    const std::size_t wanted =
        std::clamp<std::size_t>(all.size() / 150, 12, 300);
    candidates.resize(std::min(candidates.size(), wanted));
    std::sort(candidates.begin(), candidates.end(), [&](int a, int b) { return all[a].id < all[b].id; });
    for (int horse : candidates) {
      // Brilliant and intermediate sires are the commonest, as on the real list.
      const std::uint32_t draw = random_.Below(10);
      const int category = draw < 3 ? 0 : draw < 6 ? 1 : draw < 8 ? 2 : draw < 9 ? 3 : 4;
      std::string text = kTags[category];
      if (random_.Chance(0.3)) {
        const int other = category == 4 ? 3 : category + 1;
        text = std::string(kTags[std::min(category, other)]) + "/" + kTags[std::max(category, other)];
      }
      population_.chefDeRace.push_back({horse, text});
    }
  }

  Random random_;
  std::vector<int> sizes_;
  Population population_;
  std::vector<std::vector<int>> cohorts_;
  std::vector<int> lastMate_;
  std::vector<int> stallions_;
  std::vector<double> weights_;
};

// Names do not change how the horses are bred, so they come from a stream
// of their own: a change to the naming never reshapes the pedigrees.
void NameHorses(Population& population, std::uint64_t seed) {
  Random random(seed ^ 0x6E616D6573ull);
  NameMaker names;
  auto& all = population.horses;
  std::vector<int> special(all.size(), 0);
  enum { kPlain, kRuler, kInnerBlank, kTrailingBlanks, kLatin };

  // Stallions with many foals carry "ルーラー", so it shows in many pedigrees.
  std::vector<int> busy;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].stallion && all[i].year >= 1950) busy.push_back(static_cast<int>(i));
  }
  std::sort(busy.begin(), busy.end(), [&](int a, int b) {
    return all[a].foals != all[b].foals ? all[a].foals > all[b].foals : a < b;
  });
  for (std::size_t rank : {4u, 15u, 40u}) {
    if (rank < busy.size()) special[busy[rank]] = kRuler;
  }
  const int perKind = std::max<int>(3, static_cast<int>(all.size()) / 3000);
  auto place = [&](int kind, int count, int beforeYear) {
    for (int placed = 0, attempt = 0; placed < count && attempt < 100000; ++attempt) {
      const int index = static_cast<int>(random.Below(static_cast<std::uint32_t>(all.size())));
      if (special[index] != kPlain || all[index].year >= beforeYear) continue;
      special[index] = kind;
      ++placed;
    }
  };
  place(kRuler, perKind, kLastYear + 1);
  place(kInnerBlank, perKind, 1960);
  place(kTrailingBlanks, perKind, kLastYear + 1);
  place(kLatin, perKind, 1990);

  for (std::size_t i = 0; i < all.size(); ++i) {
    switch (special[i]) {
      case kRuler: all[i].name = names.RulerName(random); break;
      case kInnerBlank: all[i].name = names.NameWithInnerBlank(random); break;
      case kTrailingBlanks: all[i].name = names.NameWithTrailingBlanks(random); break;
      case kLatin: all[i].name = names.FullWidthLatinName(random); break;
      default: all[i].name = names.HorseName(random, all[i].year >= 1970); break;
    }
  }
}

}  // namespace

Population GeneratePopulation(const SampleOptions& options) {
  if (options.horses < kMinimumHorses || options.horses > kMaximumHorses) {
    throw std::invalid_argument("the number of horses must lie between " + std::to_string(kMinimumHorses) +
                                " and " + std::to_string(kMaximumHorses));
  }
  Population population = Breeder(options).Run();
  NameHorses(population, options.seed);
  return population;
}

}  // namespace sample_data
