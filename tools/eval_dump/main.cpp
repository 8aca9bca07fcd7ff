// eval_dump FOLDER [--rules FILE] [--log] [ID ...]
//
// Runs the rules of a program folder's "Rule.kb" (or of FILE) directly over
// horses of its tables (every horse of "PAR.db" and "PAR2.db" when no ID
// is named): builds each pedigree, analyses its crosses and evaluates it,
// with no cache and no stored evaluation, and prints one JSON line per
// horse:
//
//   {"id": 123, "slots": ["3", "1", "000045", ...], "errors": [...]}
//
// "slots" are the 30 result texts in UTF-8, slot 2 as the six-digit ID the
// engine leaves there; "errors" are the result log's error lines. With
// --log the line also holds "log", the horse's whole result log with every
// variable the rules show, so that two builds of the engine can be
// compared on any rule file. A rule file that cannot be read prints its
// reason and exits with 1; compile errors are printed on every line with
// empty slots.
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "database/cross_table.h"
#include "database/db_form.h"
#include "engine/db_horse_data.h"
#include "engine/result_log.h"
#include "engine/rule_engine.h"
#include "platform/file_size_limit.h"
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
  platform::LetWritesPastTheFileSizeLimitFail();
  // Its own options come out before the common command line is read.
  std::filesystem::path ruleFile;
  bool withLog = false;
  std::vector<char*> common;
  for (int i = 0; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (i > 0 && argument == "--log") {
      withLog = true;
    } else if (i > 0 && argument == "--rules" && i + 1 < argc) {
      ruleFile = argv[++i];
    } else {
      common.push_back(argv[i]);
    }
  }
  return tools::RunHorseDump("eval_dump", static_cast<int>(common.size()), common.data(),
                             [&](const std::filesystem::path& folder, database::TDbF& db) {
    const std::filesystem::path rulePath = ruleFile.empty() ? folder / "Rule.kb" : ruleFile;
    auto data = std::make_shared<engine::DbHorseData>(db);
    auto rules = std::make_shared<engine::RuleEngine>(*data);
    const auto status = rules->LoadFile(rulePath);
    if (status == engine::RuleEngine::Status::CannotOpen || status == engine::RuleEngine::Status::BadFile) {
      throw std::runtime_error(rulePath.string() + (status == engine::RuleEngine::Status::CannotOpen
                                                        ? ": cannot be opened"
                                                        : ": not a rule file"));
    }
    rules->Log().Visible = withLog;
    return [&db, data, rules, withLog, compileErrors = rules->Log().ErrorLines()](int id) {
      const std::string idText = platform::IdText(id);
      db.BuildPedigree(id);
      const database::TCrossTbl tbl(db, idText);
      engine::ResultSlots slots;
      rules->Evaluate(tbl, idText, db.GetNameById(id), slots);
      const std::vector<std::string> errors = rules->Ready() ? rules->Log().ErrorLines() : compileErrors;
      std::string line = "{\"id\": " + std::to_string(id) + ", \"slots\": " +
                         JsonList({slots.begin(), slots.end()}) + ", \"errors\": " + JsonList(errors);
      if (withLog) {
        std::vector<std::string> log;
        for (const auto& logLine : rules->Log().Lines) log.push_back(logLine.Text);
        line += ", \"log\": " + JsonList(log);
      }
      return line + "}";
    };
  });
}
