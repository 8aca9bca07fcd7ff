// The horses of the sample database and how they are bred.
//
// The sample is a simulated stud book from the foundation mares and
// stallions of the early 1700s to the foals of 2024. Each year's foals get
// a dam from the active broodmares and a sire from the active stallions,
// drawn by a heavy-tailed popularity that sons of popular sires partly
// inherit, so a few sire lines come to dominate and modern pedigrees repeat
// the same great ancestors within a few generations, as real ones do. Some
// mares are sent to the same stallion again (full siblings), some old
// ancestors have an unknown sire or dam, and some horses have no known
// birth year.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sample_data {

// A parent without a record; written as the ID 999999.
inline constexpr int kUnknownParent = -1;
inline constexpr int kUnknownAncestorId = 999999;

enum class Sex : std::uint8_t { Male, Female, Gelding };
// How the birth year is written: as four digits, as "0000", or not at all.
enum class YearForm : std::uint8_t { Known, Zeros, Blank };

struct Horse {
  std::string name;  // CP932
  int id = 0;
  int year = 0;  // the generator always knows it, even when the table does not show it
  YearForm yearForm = YearForm::Known;
  Sex sex = Sex::Male;
  int sire = kUnknownParent;  // index into Population::horses
  int dam = kUnknownParent;
  bool stallion = false;
  bool broodmare = false;
  double popularity = 0.0;  // stallions only
  int foals = 0;
};

struct ChefDeRace {
  int horse = 0;          // index into Population::horses
  std::string category;   // "sp", "ml/md", ...
};

struct SampleOptions {
  int horses = 30000;
  std::uint64_t seed = 20011;
};

struct Population {
  std::vector<Horse> horses;  // in birth order; IDs are unique
  std::vector<int> founders;  // the sire-line founders, in the order of kFounderIds
  std::vector<ChefDeRace> chefDeRace;
};

inline constexpr int kFirstYear = 1700;
inline constexpr int kLastYear = 2024;
// Every year of the stud book needs a few foals.
inline constexpr int kMinimumHorses = 4000;
inline constexpr int kMaximumHorses = 800000;  // shipped IDs stay below 900000

// The sire-line founders the pedigree pages colour by, as horse IDs. The
// generator gives these IDs to the stallions that head the sample's most
// widespread male lines, so the colouring shows on modern pedigrees.
inline constexpr int kFounderIds[20] = {2087, 312, 1396, 66,   97,  800, 1271, 1062, 542, 12,
                                        1663, 686, 1108, 30, 4, 310, 99,  101,  871, 600};

// The same options always give the same population.
Population GeneratePopulation(const SampleOptions& options);

}  // namespace sample_data
