// Test stand-ins for what the evaluation driver and its files reach: a small
// horse table, a rule set whose result is a function of the horse, a
// notifier that records, outputs that fail after a number of bytes, and a
// throw-away program folder.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/eval_driver.h"
#include "platform/text.h"

namespace engine::testing {

// A folder of its own for each test, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "marebook-eval-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string RecordBytes(const EvalDataRecord& record) {
  auto bytes = record.Encode();
  return std::string(bytes.data(), bytes.size());
}

// The record the fake rules give horse id.
inline EvalDataRecord FakeResultRecord(int id) {
  EvalDataRecord record;
  record.HorseId = id;
  record.Grade = static_cast<std::uint8_t>(1 + id % 7);
  for (std::size_t i = 0; i < record.Marks.size(); ++i) record.Marks[i] = static_cast<std::uint8_t>((id + i) % 6);
  record.LeadingId = id % 1000 + 1;
  return record;
}

// A horse table: shipped and user IDs, each named "Horse<id>".
class FakeHorses : public EvalHorses {
 public:
  std::vector<int> shipped;
  std::vector<int> user;
  int builtLast = 0;
  std::vector<int> builds;

  std::vector<int> AllIds(bool userHorses) const override { return userHorses ? user : shipped; }
  std::string NameById(int id) const override { return Known(id) ? "Horse" + std::to_string(id) : ""; }
  std::string NameByIdText(std::string_view idText) const override {
    return NameById(platform::ParseIntOr(idText, 0));
  }
  int PedigreeHorse() const override { return builtLast; }
  void BuildPedigree(int id) override {
    builtLast = id;
    builds.push_back(id);
  }
  int beeps = 0;
  std::thread::id beepedOn;  // the thread the last beeps were sounded on
  void Beep(int times) override {
    beeps += times;
    if (times > 0) beepedOn = std::this_thread::get_id();
  }
  std::atomic<bool> damaged = false;  // a worker may find a table damaged
  bool TablesDamaged() const override { return damaged; }

 private:
  bool Known(int id) const {
    for (int known : shipped) if (known == id) return true;
    for (int known : user) if (known == id) return true;
    return id > 0 && id <= 1000;  // leading-influence horses
  }
};

// Rules read from a "Rule.kb" whose text says how they fare: "good", or
// "broken" (a compile error); a missing file cannot be read. A run gives
// FakeResultRecord of the horse, unless results names another answer.
//
// The driver's own runs are counted in runs and ranFor; a rebuild's workers
// count theirs in workerRuns and workerRanFor (in the order they ran), may
// run on several threads at once, and read results, beepsFor and failFor
// only, which a test sets before the rebuild.
class FakeRules : public EvalRules {
 public:
  int loads = 0;
  int runs = 0;
  std::vector<int> ranFor;
  std::vector<int> pedigreeAtRun;  // what the database had built then
  const FakeHorses* horses = nullptr;
  std::map<int, ResultSlots> results;
  std::function<void(int)> duringRun;  // called inside each run, a worker's too
  std::map<int, int> beepsFor;         // warning beeps of a horse's pedigree
  int failFor = 0;                     // a worker throws for this horse
  int workersMade = 0;

  std::size_t WorkerRuns() const {
    std::lock_guard lock(workerMutex_);
    return workerRanFor_.size();
  }
  std::vector<int> WorkerRanFor() const {
    std::lock_guard lock(workerMutex_);
    return workerRanFor_;
  }

  Load LoadFile(const std::filesystem::path& ruleFile) override {
    ++loads;
    if (!std::filesystem::exists(ruleFile)) return Load::ReadFailed;
    std::string text = ReadBytes(ruleFile);
    if (text == "good") {
      ready_ = true;
      return Load::Ready;
    }
    // A tree that did not compile stays loaded, as the engine keeps it; the
    // driver must drop it and never run it. Anything else is no rule tree,
    // which cannot be initialised either.
    ready_ = text == "broken";
    return Load::CompileFailed;
  }
  bool Ready() const override { return ready_; }
  void Release() override { ready_ = false; }
  void Run(int horseId, std::string_view idText, std::string_view, ResultSlots& result) override {
    ++runs;
    ranFor.push_back(horseId);
    EXPECT_EQ(idText, platform::IdText(horseId));
    if (horses) pedigreeAtRun.push_back(horses->PedigreeHorse());
    Answer(horseId, result);
  }

  std::unique_ptr<EvalWorker> MakeWorker() override {
    if (!ready_) return nullptr;
    ++workersMade;
    return std::make_unique<Worker>(*this);
  }

 private:
  class Worker : public EvalWorker {
   public:
    explicit Worker(FakeRules& rules) : rules_(rules) {}
    int Run(int horseId, ResultSlots& result) override {
      {
        std::lock_guard lock(rules_.workerMutex_);
        rules_.workerRanFor_.push_back(horseId);
      }
      if (horseId == rules_.failFor) throw std::runtime_error("worker failed");
      rules_.Answer(horseId, result);
      auto beeps = rules_.beepsFor.find(horseId);
      return beeps == rules_.beepsFor.end() ? 0 : beeps->second;
    }

   private:
    FakeRules& rules_;
  };

  void Answer(int horseId, ResultSlots& result) const {
    if (duringRun) duringRun(horseId);
    auto given = results.find(horseId);
    if (given != results.end()) {
      result = given->second;
      return;
    }
    EvalDataRecord record = FakeResultRecord(horseId);
    result[GradeSlot] = std::to_string(record.Grade);
    for (std::size_t i = 0; i < MarkSlots.size(); ++i) result[MarkSlots[i]] = std::to_string(record.Marks[i]);
    result[LeadingHorseSlot] = platform::IdText(record.LeadingId);
  }

  bool ready_ = false;
  mutable std::mutex workerMutex_;
  std::vector<int> workerRanFor_;
};

class RecordingNotifier : public EvalNotifier {
 public:
  std::vector<std::string> shown;
  std::function<void()> whileShown;  // a nested event loop's work
  void ShowMessage(const std::string& text) override {
    shown.push_back(text);
    if (whileShown) whileShown();
  }
};

// An output that passes its first limit bytes to a real aside file and
// then fails, as a full disk would.
class FailingOutput : public EvalDataOutput {
 public:
  FailingOutput(std::unique_ptr<EvalDataOutput> inner, std::size_t limit) : inner_(std::move(inner)), left_(limit) {}
  bool Write(std::string_view bytes) override {
    if (bytes.size() > left_) {
      inner_->Write(bytes.substr(0, left_));
      left_ = 0;
      full_ = true;
      return false;
    }
    left_ -= bytes.size();
    return inner_->Write(bytes);
  }
  bool Sync() override { return inner_->Sync(); }
  bool Commit() override { return inner_->Commit(); }
  std::optional<platform::ChangedFile> Stage() override { return inner_->Stage(); }
  bool Land() override { return inner_->Land(); }
  void Leave() override { inner_->Leave(); }
  // What a full disk says.
  int Error() const override { return full_ ? ENOSPC : inner_->Error(); }

 private:
  std::unique_ptr<EvalDataOutput> inner_;
  std::size_t left_;
  bool full_ = false;
};

inline EvalDataOutputFactory FailAfter(std::size_t limit) {
  return [limit](const std::filesystem::path& target) -> std::unique_ptr<EvalDataOutput> {
    auto inner = OpenAside(target);
    if (!inner) return nullptr;
    return std::make_unique<FailingOutput>(std::move(inner), limit);
  };
}

}  // namespace engine::testing
