// The evaluation driver: the logic evaluation of a horse as 30 result
// texts, from a cache of the last 101 horses asked for, else from the
// stored evaluations ("EVAL_DATA.dat", "EVAL_DATA2.dat"), else by running
// the rules over the horse's cross analysis; and the rebuild of both files
// from the rules (rebuild.h, rebuild.cpp).
//
// The driver reaches the horse database and the rule engine through two
// small interfaces (EvalHorses, EvalRules), which eval_driver_backend.h
// implements over the database form and the rule engine, and shows its
// messages through EvalNotifier. No window here: the program's progress
// window sits on top of Rebuild's observer.
//
// One user-interface thread calls the driver. A message box opened by an
// evaluation runs a nested event loop, and a repaint inside it may ask for
// another evaluation; such a nested call, and any call during a rebuild,
// gets 30 empty texts and is not cached. Only the rebuild uses more
// threads: its workers (EvalWorker, rebuild_pool.h) evaluate horses side by
// side, while the calling thread writes their results in order and is the
// only one that talks to the observer.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/eval_data.h"
#include "engine/rebuild.h"
#include "engine/rule_engine.h"

namespace engine {

// What the driver needs of the horse database.
class EvalHorses {
 public:
  virtual ~EvalHorses() = default;
  // Every horse ID of the user's table (userHorses) or of the shipped one,
  // ascending.
  virtual std::vector<int> AllIds(bool userHorses) const = 0;
  virtual std::string NameById(int id) const = 0;
  // "" when no horse has the ID; the text may lack its leading zeros.
  virtual std::string NameByIdText(std::string_view idText) const = 0;
  // The horse whose pedigree the database built last; 0 before any build.
  virtual int PedigreeHorse() const = 0;
  virtual void BuildPedigree(int id) = 0;
  // The database's warning beep, times over: the pedigree builds of a
  // rebuild's workers ask for theirs through the driver, which sounds them
  // on its own thread. Silent unless overridden.
  virtual void Beep(int times) { (void)times; }
  // Whether a table has turned out damaged since the database opened, its
  // rows read as missing from then on: results worked out now are not
  // what the tables hold. Any thread.
  virtual bool TablesDamaged() const { return false; }
};

// One evaluator of a rebuild. It owns everything the evaluation of a horse
// changes (a pedigree builder and its cache, the cross analysis, a rule
// tree and an engine state) and only reads what it shares with the others
// (the tables), so each may run on a thread of its own.
class EvalWorker {
 public:
  virtual ~EvalWorker() = default;
  // Builds the pedigree of horseId and runs the rules over it as the
  // rebuild does (the log's horse line without a name), filling slots;
  // slot 2 holds the leading-influence horse as a six-digit ID. Returns how
  // many warning beeps the pedigree build asked for.
  virtual int Run(int horseId, ResultSlots& slots) = 0;
};

// What the driver needs of the rules.
class EvalRules {
 public:
  enum class Load { Ready, ReadFailed, CompileFailed };
  virtual ~EvalRules() = default;
  // Reads and compiles the rule file.
  virtual Load LoadFile(const std::filesystem::path& ruleFile) = 0;
  virtual bool Ready() const = 0;
  // Drops the tree.
  virtual void Release() = 0;
  // Runs the rules over the horse whose pedigree was built last (the
  // driver has made sure it is this one) and fills slots; slot 2 holds the
  // leading-influence horse as a six-digit ID.
  virtual void Run(int horseId, std::string_view idText, std::string_view name, ResultSlots& slots) = 0;
  // A worker for a rebuild, with the rules loaded last and state of its
  // own; it gives the same results as Run. Never null while Ready().
  virtual std::unique_ptr<EvalWorker> MakeWorker() = 0;
};

class EvalNotifier {
 public:
  virtual ~EvalNotifier() = default;
  // A message box with an OK button (CP932).
  virtual void ShowMessage(const std::string& text) = 0;
};

// When a rebuilt file takes its place.
enum class RebuildCommit {
  // As its rebuild ends.
  Alone,
  // Once the next rebuild has ended: the two files are one run, so tables
  // found damaged in either keep both as they were. The file waits synced,
  // without a name where the file system allows it; it goes without
  // replacing anything when that rebuild meets damage, or when no rebuild
  // follows before the driver goes. When the next file is written too, both
  // go in as one change (CommitTogether), so a kill leaves both old or both
  // new.
  WithNext,
};

class TEvalF {
 public:
  static constexpr std::size_t CacheCapacity = 101;
  static constexpr std::string_view RuleFileName = "Rule.kb";

  // folder is the program's folder, which holds the rule file and both data
  // files. The data files are opened by the first evaluation or clear.
  TEvalF(std::filesystem::path folder, EvalHorses& horses, EvalRules& rules, EvalNotifier& notifier,
         EvalDataOutputFactory openOutput = OpenAside);
  TEvalF(const TEvalF&) = delete;
  TEvalF& operator=(const TEvalF&) = delete;

  // The logic evaluation of horseId: slot 2 holds the leading-influence
  // horse's name; 30 empty texts when it cannot run. Builds the horse's
  // pedigree itself unless the database built it last.
  void Evaluate(int horseId, ResultSlots& out);

  // The stored result of horseId, slot 2 as a name; false when none.
  bool LookupResult(int horseId, ResultSlots& out);
  // Stores the computed result of a user horse (slot 2 still the six-digit
  // ID); nothing for other IDs.
  void StoreUserResult(int horseId, const ResultSlots& slots);
  // Forgets a deleted user horse's result, stored and cached: its ID will
  // be handed out again. Waits until a running rebuild has ended.
  void ClearUserResult(int horseId);
  // Drops these horses' cached results, so their next evaluation reads the
  // stored file or runs the rules again: the offspring of a deleted horse,
  // whose pedigrees have changed.
  void ForgetCachedResults(const std::vector<int>& horseIds);

  // Rewrites "EVAL_DATA2.dat" (userHorses) or "EVAL_DATA.dat" from the
  // rules for every horse of the user's or the shipped table, evaluating
  // on RebuildWorkers() workers and writing in the horses' order, so the
  // file is the same for any number of workers. An interrupted rebuild
  // keeps the records written so far: the horses the progress counted. A
  // rebuild that finds the tables damaged, before or while it runs, stops
  // and leaves the file as it was (TablesDamagedNotice, once a run), and so
  // does the file an earlier rebuild left waiting for this one. The window
  // and the command rebuild both files as one run: "EVAL_DATA.dat" with
  // RebuildCommit::WithNext, then "EVAL_DATA2.dat".
  void Rebuild(bool userHorses, RebuildObserver& observer, RebuildCommit commit = RebuildCommit::Alone);
  // Whether the last rebuild of the user's file (userHorses) or of the
  // shipped one replaced it; a file that waited for the next rebuild, once
  // that one has put it in place.
  bool RebuildWritten(bool userHorses) const { return rebuildWritten_[userHorses ? 1 : 0]; }
  // Asks the running rebuild to stop after the horse it is writing; its
  // workers finish the horse each is on and are gone when Rebuild returns.
  void RequestInterrupt() { Interrupted = true; }
  bool IsRebuilding() const { return rebuilding_; }

  // How many workers a rebuild uses: DefaultRebuildWorkers() unless set;
  // held within 1 to MostRebuildWorkers. With one, the rebuild runs on the
  // calling thread alone.
  void SetRebuildWorkers(int workers);
  int RebuildWorkers() const { return rebuildWorkers_; }
  // The threads the last rebuild evaluated on (no more than its horses);
  // 0 when it ended before evaluating.
  int RebuildWorkersUsed() const { return rebuildWorkersUsed_; }

  // Drops the rule tree (the main window does at close); while a rebuild
  // runs, the tree goes when it ends.
  void ReleaseRules();

  // For tests and the benchmark: how often the rules ran.
  std::int64_t RuleRuns() const { return ruleRuns_; }

  // Rebuild messages (CP932).
  static std::string InterruptedNotice();            // "中断しました。"
  static std::string CannotOpenForWriting(const std::filesystem::path& file);
  // The file, and the reason of error below it when one is known (not 0).
  static std::string CannotWrite(const std::filesystem::path& file, int error);
  static std::string TablesDamagedNotice();

 private:
  // Sets a flag for as long as it lives, so every way out clears it again.
  class FlagGuard {
   public:
    explicit FlagGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagGuard() { flag_ = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

   private:
    bool& flag_;
  };

  bool OpenFiles();
  bool RulesReady(std::string& failure);
  static std::string RulesCannotCompile();  // "ルールの初期化に失敗しました。"
  // A rebuilt file, synced, that has not taken its place yet.
  struct RebuiltFile {
    bool UserHorses = false;
    std::unique_ptr<EvalDataOutput> Output;
  };
  // The rebuilt file; none when the rebuild wrote nothing (the reason
  // shown already).
  std::optional<RebuiltFile> RebuildFile(bool userHorses, RebuildObserver& observer);
  // Puts the files in place in their order, unless the tables were found
  // damaged: then they go, replacing nothing.
  void PlaceRebuiltFiles(std::vector<RebuiltFile> files, RebuildObserver& observer);
  // Whether the tables have turned out damaged; the first time, the
  // observer is told.
  bool DamageMet(RebuildObserver& observer);
  static bool AppendRecord(EvalDataOutput& output, bool userHorses, const EvalDataRecord& record,
                           std::size_t& written);
  void RunRules(int horseId, std::string_view name, ResultSlots& out);
  void RememberResult(int horseId, const ResultSlots& out);
  void ForgetCached(int horseId);

  std::filesystem::path folder_;
  EvalHorses& horses_;
  EvalRules& rules_;
  EvalNotifier& notifier_;
  EvalDataOutputFactory openOutput_;
  EvalDataFiles files_;

  bool Interrupted = false;
  // Oldest first; at most CacheCapacity horses.
  std::deque<std::pair<int, ResultSlots>> cache_;
  std::string CurrentId;

  bool busy_ = false;        // an evaluation is computing
  bool rebuilding_ = false;  // a rebuild runs
  // A failure is shown once; later calls stay silent.
  bool mainFileFailShown_ = false;
  bool userFileFailShown_ = false;
  bool rulesFailed_ = false;
  bool damageShown_ = false;
  std::array<bool, 2> rebuildWritten_{};  // the shipped file, the user's
  std::optional<RebuiltFile> waitingFile_;  // for the next rebuild to place
  bool releaseAfterRebuild_ = false;
  std::vector<int> clearsAfterRebuild_;
  int rebuildWorkers_ = DefaultRebuildWorkers();
  int rebuildWorkersUsed_ = 0;
  std::int64_t ruleRuns_ = 0;
};

}  // namespace engine
