// Test fixtures: a temporary program folder holding the five horse tables,
// written with the table layer from a few lines describing a pedigree.
//
//   "100: 10 11"    horse 100, sire 10, dam 11 (0 or 999999 for unknown)
//   "10: 1 2"       ...
//
// Every ID named on a line gets a "PAR.db" row (IDs of 900000 and up a
// "PAR2.db" row) named "H<id>", unless it is only a parent written as 0 or
// 999999. Horses can also be added with every column given, and data rows
// with the columns a test needs. Write() creates the tables; the folder is
// removed with the fixture.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/paradox_table.h"

namespace database::testing {

struct FixtureHorse {
  int id = 0;
  std::string name;  // UTF-8; "H<id>" when empty
  std::string seinen = "2000";
  std::string sex = "牡";  // UTF-8
  std::string sire;        // parent fields as stored text
  std::string dam;
};

class FixtureFolder {
 public:
  FixtureFolder();
  ~FixtureFolder();
  FixtureFolder(const FixtureFolder&) = delete;
  FixtureFolder& operator=(const FixtureFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

  // Lines "id: sire dam"; blank lines and lines starting with '#' are skipped.
  void AddPedigree(std::string_view lines);
  void AddHorse(const FixtureHorse& horse);
  // A data row of "QPDATA.db" (or "QPDATA2.db" for IDs of 900000 and up):
  // column name -> UTF-8 text; the ID column is filled in.
  void AddData(int id, const std::map<std::string, std::string>& columns);
  // A "NewData.db" row; "生年" is a number column.
  void AddNewData(int id, const std::map<std::string, std::string>& texts, double birthYear);

  // Creates the five tables in the folder (empty ones where nothing was added).
  void Write() const;

  static std::vector<platform::paradox::Field> ParentFields();
  static std::vector<platform::paradox::Field> DataFields();
  static std::vector<platform::paradox::Field> NewDataFields();

 private:
  std::filesystem::path path_;
  std::map<int, FixtureHorse> horses_;
  std::map<int, std::map<std::string, std::string>> data_;
  std::map<int, std::pair<std::map<std::string, std::string>, double>> newData_;
};

}  // namespace database::testing

#include "database/db_form.h"

namespace database::testing {

// Keeps the messages the form shows.
class RecordingNotifier : public DbNotifier {
 public:
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void ShowError(const std::string& text) override {
    messages.push_back(text);
    errors.push_back(text);
  }
  void Beep() override { ++beeps; }
  std::vector<std::string> messages;  // CP932, every one
  std::vector<std::string> errors;    // those shown as errors
  int beeps = 0;
};

}  // namespace database::testing

namespace database::testing {

// A random inbred stud book as fixture lines "id: sire dam": a small pool
// of founders and a few popular stallions, so pedigrees repeat ancestors at
// every depth, with full siblings and some unknown (999999) parents. The
// same seed gives the same lines. IDs run from 1 to horses.
std::string RandomStudBook(int horses, unsigned seed);

}  // namespace database::testing
