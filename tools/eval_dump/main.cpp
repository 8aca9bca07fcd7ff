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
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "database/cross_table.h"
#include "database/db_form.h"
#include "engine/db_horse_data.h"
#include "engine/result_log.h"
#include "engine/rule_engine.h"
#include "platform/text.h"
#include "tools/horse_dump/horse_dump.h"

namespace {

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
  return tools::RunHorseDump("eval_dump", argc, argv, [](const std::filesystem::path& folder, database::TDbF& db) {
    auto data = std::make_shared<engine::DbHorseData>(db);
    auto rules = std::make_shared<engine::RuleEngine>(*data);
    const auto status = rules->LoadFile(folder / "Rule.kb");
    if (status == engine::RuleEngine::Status::CannotOpen || status == engine::RuleEngine::Status::BadFile) {
      throw std::runtime_error((folder / "Rule.kb").string() +
                               (status == engine::RuleEngine::Status::CannotOpen ? ": cannot be opened"
                                                                                 : ": not a rule file"));
    }
    return [&db, data, rules, compileErrors = rules->Log().ErrorLines()](int id) {
      const std::string idText = platform::IdText(id);
      db.BuildPedigree(id);
      const database::TCrossTbl tbl(db, idText);
      engine::ResultSlots slots;
      rules->Evaluate(tbl, idText, db.GetNameById(id), slots);
      const std::vector<std::string> errors = rules->Ready() ? rules->Log().ErrorLines() : compileErrors;
      return "{\"id\": " + std::to_string(id) + ", \"slots\": " + JsonList({slots.begin(), slots.end()}) +
             ", \"errors\": " + JsonList(errors) + "}";
    };
  });
}
