// Rows of the sample tables and the chef-de-race list (see the header).
#include "sample/data/sample_tables.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "platform/text.h"
#include "sample/data/sample_random.h"
#include "sample/data/sample_texts.h"

namespace sample_data {
namespace {

using platform::Sjis;
using platform::paradox::Field;
using platform::paradox::FieldType;
using platform::paradox::Value;

// DataFields appends these after its 13 fixed columns, in this order, so the k-th name sits at row
// index 13 + k. HYOUKA lands at 13 and the last name at 38, which leaves 39 and 48 for the two
// runs of distance aptitudes.
constexpr const char* kEvaluationColumns[] = {
    "HYOUKA",           "SYUDOU",           "SYUDOU_TANPYOU",    "ICHI",              "ICHI_TANPYOU",
    "KETUGOUDO",        "KETUGOUDO_TANPYOU", "JYAKUTEN",         "JYAKUTEN_TANPYOU",  "EIKYOUDO",
    "EIKYOUDO_BALANCE1", "EIKYOUDO_BALANCE2", "EIKYOUDO_BALANCE3", "EIKYOUDO_BALANCE4", "EIKYOUDO_TANPYOU",
    "SYURUI",           "SYURUI_CODE",      "SYURUI_TANPYOU",    "SHITSU",            "SHITSU_TANPYOU",
    "SPEED",            "SPEED_TANPYOU",    "NIHON",             "NIHON_TANPYOU",     "SEICYOU",
    "SEICYOU_TANPYOU",
};
// Nine distances, which FillAptitude indexes 0 to 8.
constexpr const char* kDistances[] = {"5F", "67F", "8F", "9F", "10F", "11F", "12F", "15F", "16F"};

// Positions of the evaluation within the data row, from `HYOUKA` at 13.
constexpr int kEvaluationFirst = 13;
// Evaluation slots holding the marks of items 1 to 10, each followed by its
// remark, except item 5 (balances between) and item 6 (kind code between).
constexpr int kMarkSlots[10] = {1, 3, 5, 7, 9, 15, 18, 20, 22, 24};
constexpr int kRemarkSlots[10] = {2, 4, 6, 8, 14, 17, 19, 21, 23, 25};
// 13 fixed columns, 26 evaluation columns and two runs of 9 aptitude columns give 13 + 26 + 18 =
// 57, the size of DataFields().
constexpr int kDataColumns = 57;

// Memo columns keep their first bytes in the record; the rest goes to the
// memo file.
constexpr int kShortCommentSize = 50;
constexpr int kDetailedCommentSize = 20;

// An empty string becomes a default-constructed Value, not a Value that holds empty text.
Value Text(std::string text) {
  if (text.empty()) return {};
  return Value(std::move(text));
}

std::string Number(int value) { return std::to_string(value); }

// Who trained, owned and bred the horses: pools shared by many horses, the
// first names of each pool busier than the last, as stables are.
struct People {
  struct Trainer {
    std::string name;
    std::string affiliation;  // "0" 関東, "1" 関西, "" none
  };
  std::vector<Trainer> trainers;
  std::vector<std::string> owners;
  std::vector<std::string> breeders;

  // Pool sizes grow with the population but have floors: 30000 horses give 200 trainers, 500
  // owners and 375 breeders, and 4000 give 26, 66 and 50. An affiliation draw of 0 to 8 gives "0",
  // 9 to 17 gives "1" and 18 or 19 gives none, so the shares are 45%, 45% and 10%.
  People(NameMaker& names, Random& random, std::size_t horses) {
    const std::size_t trainerCount = std::max<std::size_t>(20, horses / 150);
    for (std::size_t i = 0; i < trainerCount; ++i) {
      const std::uint32_t draw = random.Below(20);
      trainers.push_back({names.PersonName(random), draw < 9 ? "0" : draw < 18 ? "1" : ""});
    }
    for (std::size_t i = 0; i < std::max<std::size_t>(30, horses / 60); ++i) owners.push_back(names.OwnerName(random));
    for (std::size_t i = 0; i < std::max<std::size_t>(30, horses / 80); ++i) {
      breeders.push_back(names.BreederName(random));
    }
  }

  template <typename T>
  static const T& Busy(Random& random, const std::vector<T>& pool) {
    const auto size = static_cast<std::uint32_t>(pool.size());
    // Draws a bound from 1 to size, then an index below that bound, so low indexes win more often.
    // With four names, index 0 comes out with probability (1 + 1/2 + 1/3 + 1/4) / 4, about 0.52,
    // and index 3 with 1/16.
    return pool[random.Below(random.Below(size) + 1)];
  }
};

// Decides whether a horse gets a QPDATA row. ParentTable uses the same test to fill CODE_DATA, so
// a parent row points at a data row exactly when one is written.
bool HasDataRow(const Horse& horse, bool listed) {
  return horse.year >= 1985 || listed || (horse.stallion && horse.foals >= 10 && horse.year >= 1900);
}

// Zeros and Blank hide the year in the table, while Horse::year still holds it.
std::string YearText(const Horse& horse) {
  switch (horse.yearForm) {
    case YearForm::Known: return Number(horse.year);
    case YearForm::Zeros: return "0000";
    case YearForm::Blank: return "";
  }
  return "";
}

std::string SexText(Sex sex) {
  static const std::string male = Sjis("牡");
  static const std::string female = Sjis("牝");
  static const std::string gelding = Sjis("セ");
  return sex == Sex::Male ? male : sex == Sex::Female ? female : gelding;
}

std::string ParentId(const Population& population, int parent) {
  return platform::IdText(parent == kUnknownParent ? kUnknownAncestorId : population.horses[parent].id);
}

const std::string& ParentName(const Population& population, int parent) {
  // A static empty string, so the unknown case can return a reference that outlives the call.
  static const std::string none;
  return parent == kUnknownParent ? none : population.horses[parent].name;
}

// Which horses the chef-de-race list names, by index.
std::vector<char> ListedHorses(const Population& population) {
  std::vector<char> listed(population.horses.size(), 0);
  // chef.horse is an index, and a horse listed more than once is simply marked again.
  for (const ChefDeRace& chef : population.chefDeRace) listed[chef.horse] = 1;
  return listed;
}

// Horses in key order: by ID, which is not birth order for the founders.
std::vector<int> KeyOrder(const Population& population) {
  std::vector<int> order(population.horses.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  // IDs are unique, so the comparison is strict and the order is fully fixed even though std::sort
  // is not stable. The random draws of the data builders follow this order.
  std::sort(order.begin(), order.end(),
            [&](int a, int b) { return population.horses[a].id < population.horses[b].id; });
  return order;
}

std::string FirstWinDate(Random& random, int year) {
  // The first win comes 2 to 4 years after birth and never after kLastYear; in the second year it
  // falls in months 6 to 12. A horse born in 2022 always lands in 2024, months 6 to 12. Days stop
  // at 28, so every date exists, and the eight digits fill KACHIAGARI.
  const int winYear = std::min(kLastYear, year + random.Between(2, 4));
  const int month = winYear == year + 2 ? random.Between(6, 12) : random.Between(1, 12);
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", winYear, month, random.Between(1, 28));
  return text;
}

std::string ClassCode(Random& random) {
  // 0 and 1 show no letter; 2 to 5 show 外 or 地 in a circle or a box.
  const std::uint32_t draw = random.Below(100);
  // Shares: 80% "0", 8% "1", 5% "2", 3% each for "3" and "4", and 1% "5".
  return draw < 80 ? "0" : draw < 88 ? "1" : draw < 93 ? "2" : draw < 96 ? "3" : draw < 99 ? "4" : "5";
}

// The official evaluation: a grade 1 (3A) to 7 (C), ten item marks 1 (◎)
// to 5 (×) that lean with the grade, block influence degrees and a kind code.
void FillEvaluation(Random& random, std::vector<Value>& row) {
  const std::uint32_t draw = random.Below(100);
  // Grades 1 to 7 come out with shares of 2, 5, 10, 18, 25, 22 and 18 per cent.
  const int grade = draw < 2 ? 1 : draw < 7 ? 2 : draw < 17 ? 3 : draw < 35 ? 4 : draw < 60 ? 5 : draw < 82 ? 6 : 7;
  auto slot = [&](int k) -> Value& { return row[kEvaluationFirst + k]; };
  slot(0) = Number(grade);
  for (int item = 0; item < 10; ++item) {
    // Integer division maps grades 1 to 7 onto centres 1, 1, 2, 3, 3, 4 and 5. The mark then moves
    // at most one step either way and is clamped, so a grade 1 horse only gets marks 1 or 2.
    const int centre = 1 + (grade - 1) * 4 / 6;
    const int mark = std::clamp(centre + random.Between(-1, 1), 1, 5);
    slot(kMarkSlots[item]) = Number(mark);
    slot(kRemarkSlots[item]) = ItemRemark(random, item, mark);
  }
  // Slots 10 to 13 are the four two-byte balance columns, so values 0 to 14 fit; slot 16 is the
  // three-byte kind code.
  for (int block = 0; block < 4; ++block) slot(10 + block) = Number(random.Between(0, 14));
  slot(16) = Number(random.Between(1, 12));
}

// Distance aptitudes: "4" (◎) at the best distance, "2" (○) next to it,
// "3" (□) at the ends of the range; nothing elsewhere.
void FillAptitude(Random& random, std::vector<Value>& row, int first) {
  // The sum lies in 0 to 8 and favours the middle distances. low and high reach at most two steps
  // out and stay inside 0 to 8.
  const int best = std::clamp(random.Between(0, 6) + random.Between(0, 2), 0, 8);
  const int low = std::max(0, best - random.Between(0, 2));
  const int high = std::min(8, best + random.Between(0, 2));
  for (int k = low; k <= high; ++k) {
    // With best 4, low 2 and high 5, index 2 gets "3", indexes 3 and 5 get "2" and index 4 gets
    // "4". A neighbour of best gets "2" even at the end of the range, and indexes outside the
    // range stay empty.
    row[first + k] = std::string(k == best ? "4" : (k == best - 1 || k == best + 1) ? "2" : "3");
  }
}

// Keeps texts within their column widths in bytes: 32 for trainers, 40 for owners and breeders.
std::string Cut(const std::string& text, std::size_t bytes) { return std::string(platform::CutToBytes(text, bytes)); }

}  // namespace

std::vector<Field> ParentFields() {
  // The column order matches the row that ParentTable builds.
  return {{"ID", FieldType::Alpha, 6},           {"NAME", FieldType::Alpha, 40},
          {"SEINEN", FieldType::Alpha, 4},       {"SEIBETSU", FieldType::Alpha, 2},
          {"CROSSMARK_FILE", FieldType::Alpha, 6}, {"CODE_DATA", FieldType::Alpha, 6},
          {"CODE_FATHER1", FieldType::Alpha, 6}, {"CODE_MOTHER1", FieldType::Alpha, 6}};
}

std::vector<Field> DataFields() {
  std::vector<Field> fields = {
      {"ID", FieldType::Alpha, 6},
      {"NAME_SPECIAL", FieldType::Alpha, 40},
      {"BUNNRUI", FieldType::Alpha, 1},
      {"KACHIAGARI", FieldType::Alpha, 8},
      {"SYOZOKU", FieldType::Alpha, 1},
      {"CYOUKYOUSHI_1", FieldType::Alpha, 32},
      {"CYOUKYOUSHI_2", FieldType::Alpha, 32},
      {"BANUSHI_1", FieldType::Alpha, 40},
      {"BANUSHI_2", FieldType::Alpha, 40},
      {"SEISANNSYA_1", FieldType::Alpha, 40},
      {"SEISANNSYA_2", FieldType::Alpha, 40},
      {"COMMENT_3GYOU", FieldType::Memo, kShortCommentSize},
      {"COMMENT_SYOUSAI", FieldType::Memo, kDetailedCommentSize},
  };
  for (std::string_view name : kEvaluationColumns) {
    // Remarks ending in _TANPYOU are 100 wide, the balances 2, SYURUI_CODE 3, and every other
    // evaluation column 1.
    int width = 1;
    if (name.ends_with("_TANPYOU")) width = 100;
    if (name.starts_with("EIKYOUDO_BALANCE")) width = 2;
    if (name == "SYURUI_CODE") width = 3;
    fields.push_back({std::string(name), FieldType::Alpha, width});
  }
  for (const char* surface : {"SHIBA_", "DIRT_"}) {
    for (const char* distance : kDistances) fields.push_back({std::string(surface) + distance, FieldType::Alpha, 1});
  }
  return fields;
}

std::vector<Field> NewDataFields() {
  return {{"QPID", FieldType::Alpha, 6},
          {Sjis("馬名"), FieldType::Alpha, 255},
          {Sjis("能力レベル"), FieldType::Alpha, 255},
          {Sjis("タイプ"), FieldType::Alpha, 255},
          {Sjis("生年"), FieldType::Number, 8}};
}

TableContent ParentTable(const Population& population) {
  TableContent table{"PAR.db", ParentFields(), 1, {}};
  const std::vector<char> listed = ListedHorses(population);
  table.rows.reserve(population.horses.size());
  for (int index : KeyOrder(population)) {
    const Horse& horse = population.horses[index];
    const std::string id = platform::IdText(horse.id);
    const bool marked = listed[index] != 0;
    // CROSSMARK_FILE carries the horse's own ID only for chef-de-race horses, and CODE_DATA only
    // when HasDataRow holds; otherwise both stay empty.
    table.rows.push_back({id, Text(horse.name), Text(YearText(horse)), SexText(horse.sex),
                          marked ? Text(id) : Value{}, HasDataRow(horse, marked) ? Text(id) : Value{},
                          ParentId(population, horse.sire), ParentId(population, horse.dam)});
  }
  return table;
}

TableContent DataTable(const Population& population, std::uint64_t seed) {
  TableContent table{"QPDATA.db", DataFields(), 1, {}};
  // The seed is mixed with a constant that differs from NewDataTable's, so the two streams differ.
  // The People pools are drawn first and then each row in key order, so changing any draw shifts
  // every later row.
  Random random(seed ^ 0x717064617461ull);
  NameMaker names;
  const People people(names, random, population.horses.size());
  const std::vector<char> listed = ListedHorses(population);
  for (int index : KeyOrder(population)) {
    const Horse& horse = population.horses[index];
    const bool notable = listed[index] != 0;
    if (!HasDataRow(horse, notable)) continue;
    std::vector<Value> row(kDataColumns);
    row[0] = platform::IdText(horse.id);
    row[1] = Text(horse.name);
    // Horses born 1975 to kLastYear - 2 get racing fields; the last two crops get none.
    const bool raced = horse.year >= 1975 && horse.year <= kLastYear - 2;
    if (raced) {
      const People::Trainer& trainer = People::Busy(random, people.trainers);
      row[2] = ClassCode(random);
      // A first win date appears for 90% of stallions and 40% of other raced horses.
      if (random.Chance(horse.stallion ? 0.9 : 0.4)) row[3] = FirstWinDate(random, horse.year);
      row[4] = Text(trainer.affiliation);
      row[5] = Cut(trainer.name, 32);
      if (random.Chance(0.05)) row[6] = Cut(People::Busy(random, people.trainers).name, 32);
      row[7] = Cut(People::Busy(random, people.owners), 40);
      if (random.Chance(0.03)) row[8] = Cut(People::Busy(random, people.owners), 40);
    }
    row[9] = Cut(People::Busy(random, people.breeders), 40);
    const std::string& sireName = ParentName(population, horse.sire);
    if (random.Chance(0.7)) row[11] = ShortComment(random, sireName);
    // Chef-de-race horses and stallions always get a detailed comment and an evaluation. Other
    // horses get them only by chance, and the evaluation only when born 1990 or later.
    if (notable || horse.stallion || random.Chance(0.2)) {
      row[12] = DetailedComment(random, horse.name, sireName, ParentName(population, horse.dam));
    }
    if (notable || horse.stallion || (horse.year >= 1990 && random.Chance(0.85))) FillEvaluation(random, row);
    if (raced || horse.stallion) {
      // 39 starts the SHIBA_ columns and 48 starts the DIRT_ columns.
      if (random.Chance(0.8)) FillAptitude(random, row, 39);
      if (random.Chance(0.5)) FillAptitude(random, row, 48);
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

TableContent NewDataTable(const Population& population, std::uint64_t seed) {
  TableContent table{"NewData.db", NewDataFields(), 1, {}};
  Random random(seed ^ 0x6E65776461ull);
  for (int index : KeyOrder(population)) {
    const Horse& horse = population.horses[index];
    // The year test short-circuits first, so only horses born 2005 or later use a draw for the 60%
    // chance.
    if (horse.year < 2005 || !random.Chance(0.6)) continue;
    // The level is a score; a few carry a decimal, which the data items
    // read as the leading number of the text.
    std::string level = Number(random.Between(40, 120));
    if (random.Chance(0.1)) level += ".5";
    // The birth year is passed as a double because its column is a Number field.
    table.rows.push_back({platform::IdText(horse.id), Text(horse.name), level, Number(random.Between(1, 6)),
                          static_cast<double>(horse.year)});
  }
  return table;
}

std::string ChefDeRaceCsv(const Population& population) {
  // Rows follow the order of population.chefDeRace, not key order, and names go in as CP932 bytes
  // without quoting.
  std::string csv = "ID,NAME,CATEGORY\r\n";
  for (const ChefDeRace& chef : population.chefDeRace) {
    const Horse& horse = population.horses[chef.horse];
    csv += std::to_string(horse.id) + "," + horse.name + "," + chef.category + "\r\n";
  }
  return csv;
}

}  // namespace sample_data
