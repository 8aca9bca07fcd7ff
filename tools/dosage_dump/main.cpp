// dosage_dump FOLDER [ID ...]
//
// Opens the horse tables and "SD_Data.csv" of a program folder, builds the
// pedigree of each horse named (every horse of "PAR.db" and "PAR2.db" when
// none is) and prints one JSON line per horse with its Dosage as the
// evaluation sheet computes and shows it:
//
//   {"id": 123, "Sp": 72, "Ml": 16, "Md": 40, "Cl": 16, "Lo": 8,
//    "DosageTotal": 152, "CD": 0.8421052631578947, "DI": 2.4545454545454546,
//    "DistMin": 1200, "DistMax": 1600,
//    "texts": {"Sp": " 72", ..., "Total": "152", "percent": ["47%", ...],
//              "CD": "+0.84", "DI": "  2.45", "distance": "1200m ～ 1600m"}}
//
// Numbers are the shortest text that reads back as the same double. Texts
// are UTF-8. A chef-de-race list that cannot be read is reported once on
// standard error, and every horse then has the empty profile.
#include <charconv>
#include <memory>
#include <string>

#include "database/cross_table.h"
#include "database/db_form.h"
#include "platform/file_size_limit.h"
#include "platform/text.h"
#include "tools/horse_dump/horse_dump.h"
#include "views/colours/chef_de_race_list.h"
#include "views/dosage/dosage.h"
#include "views/dosage/dosage_texts.h"

namespace {

class StderrListNotifier : public views::ChefDeRaceNotifier {
 public:
  void ShowMessage(const std::string& text) override { tools::PrintMessage(text); }
};

constexpr const char* kCategoryNames[views::kDosageCategoryCount] = {"Sp", "Ml", "Md", "Cl", "Lo"};

std::string Number(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// The texts hold digits, blanks, signs, "%", "m" and "～" only: nothing a
// JSON string would need escaped.
std::string Quoted(const std::string& cp932) { return '"' + platform::Cp932ToUtf8(cp932) + '"'; }

std::string DumpLine(database::TDbF& db, const views::ChefDeRaceList& list, int id) {
  db.BuildPedigree(id);
  const database::TCrossTbl table(db, platform::IdText(id));
  const views::DosageResult dosage = views::ComputeDosage(table, list);
  std::string out = "{\"id\": " + std::to_string(id);
  for (int i = 0; i < views::kDosageCategoryCount; ++i) {
    out += std::string(", \"") + kCategoryNames[i] + "\": " + std::to_string(dosage.DosagePoints[i]);
  }
  out += ", \"DosageTotal\": " + std::to_string(dosage.DosageTotal) + ", \"CD\": " + Number(dosage.CD) +
         ", \"DI\": " + Number(dosage.DI) + ", \"DistMin\": " + std::to_string(dosage.DistMin) +
         ", \"DistMax\": " + std::to_string(dosage.DistMax) + ", \"texts\": {";
  for (int i = 0; i < views::kDosageCategoryCount; ++i) {
    out += std::string("\"") + kCategoryNames[i] + "\": " + Quoted(views::DosageCountText(dosage.DosagePoints[i])) +
           ", ";
  }
  out += "\"Total\": " + Quoted(views::DosageCountText(dosage.DosageTotal)) + ", \"percent\": [";
  for (int i = 0; i < views::kDosageCategoryCount; ++i) {
    if (i > 0) out += ", ";
    out += Quoted(views::DosagePercentText(dosage.DosagePoints[i], dosage.DosageTotal));
  }
  out += "], \"CD\": " + Quoted(views::CdText(dosage.CD)) + ", \"DI\": " + Quoted(views::DiText(dosage.DI)) +
         ", \"distance\": " + Quoted(views::DistanceText(dosage.DistMin, dosage.DistMax)) + "}}";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  platform::LetWritesPastTheFileSizeLimitFail();
  StderrListNotifier notifier;
  return tools::RunHorseDump("dosage_dump", argc, argv, [&notifier](const std::filesystem::path& folder,
                                                                    database::TDbF& db) {
    auto list = std::make_shared<views::ChefDeRaceList>(folder / views::kChefDeRaceFileName, notifier);
    return [&db, list](int id) { return DumpLine(db, *list, id); };
  });
}
