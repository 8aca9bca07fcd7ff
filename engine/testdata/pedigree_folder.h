// A throw-away program folder with the five horse tables, holding just
// the columns the database form needs to build pedigrees and name horses,
// for tests that run the rules over real cross analyses.
#pragma once

#include <unistd.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "database/cross_table.h"
#include "database/db_form.h"
#include "platform/paradox_table.h"
#include "platform/text.h"

namespace ruletest {

class PedigreeFolder : public database::DbNotifier {
 public:
  // (id, sire, dam); every horse is named "H<id>"; IDs from 900000 are
  // the user's horses. beforeOpening may change the folder's files before
  // the database form opens them (to damage one, say).
  explicit PedigreeFolder(const std::vector<std::array<int, 3>>& horses,
                          const std::function<void(const std::filesystem::path&)>& beforeOpening = {}) {
    std::string pattern = (std::filesystem::temp_directory_path() / "marebook-rules-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
    using platform::paradox::Field;
    using platform::paradox::FieldType;
    using platform::paradox::Table;
    using platform::paradox::Value;
    const std::vector<Field> parentFields = {{"ID", FieldType::Alpha, 6},
                                             {"NAME", FieldType::Alpha, 40},
                                             {"CODE_FATHER1", FieldType::Alpha, 6},
                                             {"CODE_MOTHER1", FieldType::Alpha, 6}};
    std::vector<std::vector<Value>> shipped, user;
    for (const auto& [id, sire, dam] : horses) {
      std::vector<Value> row = {platform::IdText(id), "H" + std::to_string(id), platform::IdText(sire),
                                platform::IdText(dam)};
      (id >= 900000 ? user : shipped).push_back(std::move(row));
    }
    Table::Create(path_, "PAR.db", parentFields, 1, shipped);
    Table::Create(path_, "PAR2.db", parentFields, 1, user);
    Table::Create(path_, "QPDATA.db", {{"ID", FieldType::Alpha, 6}, {"SPEED", FieldType::Alpha, 4}}, 1, Data(horses));
    Table::Create(path_, "QPDATA2.db", {{"ID", FieldType::Alpha, 6}, {"SPEED", FieldType::Alpha, 4}}, 1, {});
    Table::Create(path_, "NewData.db", {{"QPID", FieldType::Alpha, 6}}, 1, {});
    if (beforeOpening) beforeOpening(path_);
    db_ = std::make_unique<database::TDbF>(path_, *this);
  }
  ~PedigreeFolder() override {
    db_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  PedigreeFolder(const PedigreeFolder&) = delete;
  PedigreeFolder& operator=(const PedigreeFolder&) = delete;

  void ShowMessage(const std::string& text) override { messages.push_back(text); }

  database::TDbF& Db() { return *db_; }
  const std::filesystem::path& Folder() const { return path_; }
  // Builds the horse's pedigree and its cross analysis.
  std::unique_ptr<database::TCrossTbl> Build(int id) {
    db_->BuildPedigree(id);
    return std::make_unique<database::TCrossTbl>(*db_, platform::IdText(id));
  }

  std::vector<std::string> messages;

 private:
  // Data item "SPEED(DB0)": the horse's ID modulo 100.
  static std::vector<std::vector<platform::paradox::Value>> Data(const std::vector<std::array<int, 3>>& horses) {
    std::vector<std::vector<platform::paradox::Value>> rows;
    for (const auto& horse : horses) {
      if (horse[0] < 900000) rows.push_back({platform::IdText(horse[0]), std::to_string(horse[0] % 100)});
    }
    return rows;
  }

  std::filesystem::path path_;
  std::unique_ptr<database::TDbF> db_;
};

}  // namespace ruletest
