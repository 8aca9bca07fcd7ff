// eval_dump FOLDER [ID ...]
//
// Runs the rules of a program folder's "Rule.kb" directly over horses of
// its tables (every horse of "PAR.db" and "PAR2.db" when no ID is named):
// builds each pedigree, analyses its crosses and evaluates it, with no
// cache and no stored evaluation, and prints one JSON line per horse:
//
//   {"id": 123, "slots": ["3", "1", "000045", ...], "errors": [...]}
//
// "slots" are the 30 result texts in UTF-8, slot 2 as the six-digit ID the
// engine leaves there; "errors" are the result log's error lines. A rule
// file that cannot be read prints its reason and exits with 1; compile
// errors are printed on every line with empty slots.
#include <iostream>
#include <string>
#include <vector>

#include "database/cross_table.h"
#include "database/db_form.h"
#include "engine/db_horse_data.h"
#include "engine/result_log.h"
#include "engine/rule_engine.h"
#include "platform/text.h"

namespace {

class StderrNotifier : public database::DbNotifier {
 public:
  void ShowMessage(const std::string& text) override { std::cerr << platform::Cp932ToUtf8(text) << '\n'; }
};

std::string JsonText(const std::string& utf8) {
  std::string out = "\"";
  for (unsigned char c : utf8) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string JsonList(const std::vector<std::string>& cp932) {
  std::string out = "[";
  for (std::size_t i = 0; i < cp932.size(); ++i) {
    if (i > 0) out += ", ";
    out += JsonText(platform::Cp932ToUtf8(cp932[i]));
  }
  return out + "]";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: eval_dump FOLDER [ID ...]\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::vector<int> ids;
  for (int i = 2; i < argc; ++i) {
    const int id = platform::ParseIntOr(argv[i], -1);
    if (id < 0) {
      std::cerr << "eval_dump: not a horse ID: " << argv[i] << '\n';
      return 2;
    }
    ids.push_back(id);
  }
  StderrNotifier notifier;
  try {
    database::TDbF db(folder, notifier);
    engine::DbHorseData data(db);
    engine::RuleEngine rules(data);
    const auto status = rules.LoadFile(folder / "Rule.kb");
    if (status == engine::RuleEngine::Status::CannotOpen || status == engine::RuleEngine::Status::BadFile) {
      std::cerr << "eval_dump: " << (folder / "Rule.kb").string()
                << (status == engine::RuleEngine::Status::CannotOpen ? ": cannot be opened\n" : ": not a rule file\n");
      return 1;
    }
    const std::vector<std::string> compileErrors = rules.Log().ErrorLines();
    if (ids.empty()) {
      db.GetAllIds(ids, false);
      db.GetAllIds(ids, true);
    }
    for (int id : ids) {
      const std::string idText = platform::IdText(id);
      db.BuildPedigree(id);
      const database::TCrossTbl tbl(db, idText);
      engine::ResultSlots slots;
      rules.Evaluate(tbl, idText, db.GetNameById(id), slots);
      const std::vector<std::string> errors = rules.Ready() ? rules.Log().ErrorLines() : compileErrors;
      std::cout << "{\"id\": " << id << ", \"slots\": " << JsonList({slots.begin(), slots.end()})
                << ", \"errors\": " << JsonList(errors) << "}\n";
    }
  } catch (const std::exception& error) {
    std::cerr << "eval_dump: " << error.what() << '\n';
    return 1;
  }
  return std::cout.good() ? 0 : 1;
}
