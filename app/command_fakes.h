// Test doubles of the commands' and dialogs' interfaces: a database of a
// few named horses, the evaluation results, the windows, the host and the
// dialogs. Every call that matters is appended to one shared log, so a
// test can check the order across all of them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/main_commands.h"
#include "platform/gui/key_state.h"

namespace app::testing {

using CallLog = std::vector<std::string>;

// Joins the IDs with commas and no trailing separator, so {900100, 900101} logs as "900100,900101"
// and an empty list as an empty string.
inline std::string IdsText(const std::vector<int>& ids) {
  std::string text;
  for (int id : ids) text += (text.empty() ? "" : ",") + std::to_string(id);
  return text;
}

// Horse records by ID; a missing ID gets an empty record.
class FakeDatabase : public CommandDatabase {
 public:
  // Holds only a reference to the log, so the log must outlive the fake.
  explicit FakeDatabase(CallLog& log) : log_(log) {}

  // A lookup only, and not logged: the stored record is copied out, or a default record when the
  // ID has no entry.
  void GetHorseRecord(int id, database::HorseRecord& rec) override {
    const auto found = records.find(id);
    rec = found == records.end() ? database::HorseRecord{} : found->second;
  }
  // std::stoi throws std::invalid_argument on text without leading digits and std::out_of_range
  // when the number does not fit an int; text such as "12ab" reads as 12.
  std::string GetNameByIdString(const std::string& idText) override { return GetNameById(std::stoi(idText)); }
  // Every addition returns the same ID, 900100, however many horses are added, so two additions in
  // one test share that ID.
  int AddUserHorse(int sire, int dam, const UserHorseRow& row) override {
    log_.push_back("AddUserHorse " + std::to_string(sire) + " " + std::to_string(dam));
    added.push_back(row);
    return 900100;
  }
  // Always reports 0, after logging the ID and keeping the row.
  int UpdateUserHorse(int id, const UserHorseRow& row) override {
    log_.push_back("UpdateUserHorse " + std::to_string(id));
    updated.push_back(row);
    return 0;
  }
  // A column not in widths gets width 0.
  std::size_t ColumnWidth(std::string_view column) override {
    const auto found = widths.find(std::string(column));
    return found == widths.end() ? 0 : found->second;
  }
  void BuildPedigree(int id) override { log_.push_back("BuildPedigree " + std::to_string(id)); }
  // Every pair gets 1000000, so two different pairs cannot be told apart by their ID.
  int VirtualIdForPair(int sire, int dam) override {
    log_.push_back("VirtualIdForPair " + std::to_string(sire) + " " + std::to_string(dam));
    return 1000000;
  }
  // The name is the record's first field; an unknown ID gives an empty string.
  std::string GetNameById(int id) override {
    const auto found = records.find(id);
    return found == records.end() ? std::string() : found->second[0];
  }
  // Appends to out and never clears it; an ID without offspring leaves out as it was.
  void CollectOffspring(int id, std::vector<int>& out) override {
    const auto found = offspring.find(id);
    if (found != offspring.end()) out.insert(out.end(), found->second.begin(), found->second.end());
  }
  // Only logs: records and offspring still hold the horse afterwards.
  void DeleteUserHorse(int id) override { log_.push_back("DeleteUserHorse " + std::to_string(id)); }

  // Filled by the test itself; nothing here writes to them.
  std::map<int, database::HorseRecord> records;
  std::map<int, std::vector<int>> offspring;
  // The user tables' widths: "NAME" 40, "SEINEN" 4, ... as the program's tables.
  std::map<std::string, std::size_t> widths = {{"NAME", 40},          {"NAME_SPECIAL", 40}, {"SEINEN", 4},
                                               {"CYOUKYOUSHI_1", 32}, {"BANUSHI_1", 40},    {"SEISANNSYA_1", 40}};
  // The rows passed to AddUserHorse and UpdateUserHorse, in call order.
  std::vector<UserHorseRow> added;
  std::vector<UserHorseRow> updated;

 private:
  CallLog& log_;
};

// Both calls only log, one entry each.
class FakeResults : public EvaluationResults {
 public:
  explicit FakeResults(CallLog& log) : log_(log) {}
  void ClearUserResult(int id) override { log_.push_back("ClearUserResult " + std::to_string(id)); }
  void ForgetCachedResults(const std::vector<int>& ids) override {
    log_.push_back("ForgetCachedResults " + IdsText(ids));
  }

 private:
  CallLog& log_;
};

// Each entry is prefixed with the window's name, as "CrossDispF.SetHorse 101", so windows sharing
// one log stay apart.
class FakeDisplayWindow : public DisplayWindow {
 public:
  FakeDisplayWindow(CallLog& log, std::string name) : log_(log), name_(std::move(name)) {}
  void SetHorse(int id) override { log_.push_back(name_ + ".SetHorse " + std::to_string(id)); }
  void ShowAgain() override { log_.push_back(name_ + ".ShowAgain"); }
  void ForgetHorses(const std::vector<int>& ids) override { log_.push_back(name_ + ".ForgetHorses " + IdsText(ids)); }
  void StoredHorsesChanged() override { log_.push_back(name_ + ".StoredHorsesChanged"); }

 private:
  CallLog& log_;
  std::string name_;
};

class FakePickUpWindow : public PickUpWindow {
 public:
  explicit FakePickUpWindow(CallLog& log) : log_(log) {}
  void AddPickUpEntry(const std::string& name, int id) override {
    log_.push_back("PickUpF.AddPickUpEntry " + name + " " + std::to_string(id));
  }
  void Show() override { log_.push_back("PickUpF.Show"); }
  void ForgetHorses(const std::vector<int>& ids) override { log_.push_back("PickUpF.ForgetHorses " + IdsText(ids)); }
  void OpenBtnClick() override { log_.push_back("PickUpF.OpenBtnClick"); }
  void StoredHorsesChanged() override { log_.push_back("PickUpF.StoredHorsesChanged"); }

 private:
  CallLog& log_;
};

// Only logs: ProcessPendingEvents runs no events, and begin and end calls are not checked for
// pairing.
class FakeHost : public CommandHost {
 public:
  explicit FakeHost(CallLog& log) : log_(log) {}
  void BeginBusy() override { log_.push_back("BeginBusy"); }
  void EndBusy() override { log_.push_back("EndBusy"); }
  void BeginWait(const std::string& caption, const std::string& line) override {
    log_.push_back("BeginWait " + caption + " " + line);
  }
  void EndWait() override { log_.push_back("EndWait"); }
  void ProcessPendingEvents() override { log_.push_back("ProcessPendingEvents"); }

 private:
  CallLog& log_;
};

// Answers each dialog from its queue (kAffirmative when empty).
class FakeDialogs : public UserHorseDialogs {
 public:
  explicit FakeDialogs(CallLog& log) : log_(log) {}
  // Keeps a copy of each request and, when it carries a record, a copy of that record; the answer
  // is newDataWrites, false unless the test sets it.
  bool RunNewData(const NewDataRequest& request) override {
    log_.push_back("RunNewData " + std::to_string(request.EditId));
    requests.push_back(request);
    if (request.Record != nullptr) records.push_back(*request.Record);
    return newDataWrites;
  }
  // Logs the record's first field, the name.
  int RunDelDataAsk(const database::HorseRecord& rec) override {
    log_.push_back("RunDelDataAsk " + rec[0]);
    return Next(delDataAnswers);
  }
  int RunDelAskKasou(int horseId, const std::vector<int>& childIds) override {
    log_.push_back("RunDelAskKasou " + std::to_string(horseId) + " " + IdsText(childIds));
    return Next(kasouAnswers);
  }

  std::vector<NewDataRequest> requests;
  std::vector<database::HorseRecord> records;
  bool newDataWrites = false;  // whether the form's OK wrote
  std::vector<int> delDataAnswers;
  std::vector<int> kasouAnswers;

 private:
  // Pops answers from the front: with {2} queued, the first call gets 2 and each later call gets
  // kAffirmative.
  static int Next(std::vector<int>& answers) {
    if (answers.empty()) return kAffirmative;
    const int answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }
  CallLog& log_;
};

// One of each fake above around one log, with the windows as the commands
// take them (the printer setup only logs).
struct CommandFakes {
  // The log is declared first so that it is constructed before every fake that binds a reference
  // to it.
  CallLog log;
  FakeDatabase db{log};
  FakeResults results{log};
  FakeHost host{log};
  FakeDialogs dialogs{log};
  // The letter key is not tied to the log; a test sets whether it is held.
  platform::gui::FakeLetterKey key;
  FakeDisplayWindow cross{log, "CrossDispF"};
  FakeDisplayWindow crossTable{log, "CrossTblDispF"};
  FakeDisplayWindow evaluation{log, "EvalDispF"};
  FakePickUpWindow pickUp{log};

  // The pointers and the captured this refer to this object, so it must outlive the returned
  // windows; the printer setup only appends "PrinterSetup".
  CommandWindows Windows() {
    return {&cross, &crossTable, &evaluation, &pickUp, [this] { log.push_back("PrinterSetup"); }};
  }
};

}  // namespace app::testing
