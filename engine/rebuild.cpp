// The rebuild of the stored evaluations from the rules, its progress texts
// and its start-up marker; see rebuild.h and eval_driver.h.
#include "engine/rebuild.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "engine/eval_driver.h"
#include "engine/rebuild_pool.h"
#include "platform/message_text.h"
#include "platform/system_reason.h"
#include "platform/text.h"

namespace engine {
namespace {

constexpr std::string_view kMarkerName = "評価の再構築を実行";
constexpr std::string_view kQuestion = "評価の再構築を実行しますか？";
constexpr std::string_view kInterrupted = "中断しました。";
constexpr std::string_view kFilePrefix = "ﾌｧｲﾙ ";
constexpr std::string_view kCannotOpenSuffix = " が開けません。";
constexpr std::string_view kCannotWriteSuffix = " に書き込めません。";
constexpr std::string_view kCountLineStart = "評価中 (";
constexpr std::string_view kTablesDamaged =
    "データベースのテーブルが壊れているため、評価の再構築を中止しました。評価データファイルは元のままです。";

std::int64_t MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

std::string FileMessage(const std::filesystem::path& file, std::string_view suffix) {
  return platform::Sjis(kFilePrefix) + platform::PathInText(file) + platform::Sjis(suffix);
}

}  // namespace

RebuildProgressTexts MakeRebuildProgressTexts(int done, int total, std::int64_t elapsedMs) {
  RebuildProgressTexts texts;
  texts.CountLine = platform::Sjis(kCountLineStart) + std::to_string(done + 1) + "/" + std::to_string(total) + ")";
  texts.TimeLine = "Time=" + std::to_string(elapsedMs) + "ms AveTime = " + std::to_string(elapsedMs / (done + 1)) + "ms";
  texts.Bar = total > 0 ? static_cast<int>(static_cast<std::int64_t>(done) * 100 / total) : 0;
  return texts;
}

int DefaultRebuildWorkers() {
  if (const char* text = std::getenv(RebuildWorkersVariable)) {
    const int workers = platform::ParseIntOr(text, 0);
    if (workers >= 1) return std::min(workers, MostRebuildWorkers);
  }
  // The cores this process may use, which a container or a task set can
  // make fewer than the machine has.
  int cores = 0;
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) cores = CPU_COUNT(&allowed);
  if (cores <= 0) cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores, 1, MostRebuildWorkers);
}

std::string RebuildMarkerName() { return platform::Sjis(kMarkerName); }
std::string RebuildQuestion() { return platform::Sjis(kQuestion); }

bool RebuildMarkerPresent(const std::filesystem::path& folder) {
  // The name is kept as the program keeps every text; the file system
  // names files in UTF-8.
  std::error_code error;
  return std::filesystem::exists(folder / platform::Cp932ToUtf8(RebuildMarkerName()), error);
}

std::string TEvalF::InterruptedNotice() { return platform::Sjis(kInterrupted); }
std::string TEvalF::CannotOpenForWriting(const std::filesystem::path& file) {
  return FileMessage(file, kCannotOpenSuffix);
}
std::string TEvalF::CannotWrite(const std::filesystem::path& file, int error) {
  std::string message = FileMessage(file, kCannotWriteSuffix);
  if (error != 0) message += "\r" + platform::SystemReason(error);
  return message;
}
std::string TEvalF::TablesDamagedNotice() { return platform::Sjis(kTablesDamaged); }

void TEvalF::Rebuild(bool userHorses, RebuildObserver& observer, RebuildCommit commit) {
  // The window lets messages through after each horse; a second rebuild or
  // an evaluation asked for then must not touch the rules or the files.
  if (rebuilding_ || busy_) return;
  rebuildWritten_[userHorses ? 1 : 0] = false;
  {
    FlagGuard rebuilding(rebuilding_);
    std::vector<RebuiltFile> ready;
    if (waitingFile_) ready.push_back(std::move(*std::exchange(waitingFile_, std::nullopt)));
    std::optional<RebuiltFile> rebuilt;
    try {
      rebuilt = RebuildFile(userHorses, observer);
    } catch (...) {
      // A worker's failure ends this rebuild only: the file that waited for
      // it goes in as after any failure but damage.
      PlaceRebuiltFiles(std::move(ready), observer);
      throw;
    }
    if (rebuilt && commit == RebuildCommit::WithNext) {
      waitingFile_ = std::move(rebuilt);
    } else if (rebuilt) {
      ready.push_back(std::move(*rebuilt));
    }
    PlaceRebuiltFiles(std::move(ready), observer);
  }
  for (int horseId : std::exchange(clearsAfterRebuild_, {})) files_.Clear(horseId);
  if (std::exchange(releaseAfterRebuild_, false)) rules_.Release();
}

// Rows of a damaged table read as missing: evaluations worked out over them
// would replace sound ones with wrong ones, so a rebuild that meets damage,
// in its own horses or in those of the rebuild whose file waits for it,
// writes nothing.
bool TEvalF::DamageMet(RebuildObserver& observer) {
  if (!horses_.TablesDamaged()) return false;
  if (!std::exchange(damageShown_, true)) observer.Notify(TablesDamagedNotice());
  return true;
}

void TEvalF::PlaceRebuiltFiles(std::vector<RebuiltFile> files, RebuildObserver& observer) {
  // Dropped, each output takes its side file with it.
  if (files.empty() || DamageMet(observer)) return;
  // The files are replaced under the driver's open copies; they are read
  // again on the next use.
  files_.Close();
  // Two files go in as one change: a kill leaves both old or both new.
  std::vector<EvalDataOutput*> outputs;
  for (RebuiltFile& rebuilt : files) outputs.push_back(rebuilt.Output.get());
  const bool written = CommitTogether(files_.MainPath().parent_path(), outputs);
  for (RebuiltFile& rebuilt : files) {
    if (written) {
      rebuildWritten_[rebuilt.UserHorses ? 1 : 0] = true;
    } else {
      observer.Notify(
          CannotWrite(rebuilt.UserHorses ? files_.UserPath() : files_.MainPath(), rebuilt.Output->Error()));
    }
  }
}

// "EVAL_DATA.dat" takes the records one after the other; the user file
// keeps each horse at its index, zero records between, and has no place for
// an ID outside the user range.
bool TEvalF::AppendRecord(EvalDataOutput& output, bool userHorses, const EvalDataRecord& record,
                          std::size_t& written) {
  std::string bytes;
  if (userHorses) {
    if (!IsUserHorseId(record.HorseId)) return true;
    std::size_t index = static_cast<std::size_t>(record.HorseId - UserHorseIdFirst);
    if (index < written) return true;
    bytes.assign((index - written) * EvalRecordSize, '\0');
    written = index;
  }
  auto encoded = record.Encode();
  bytes.append(encoded.data(), encoded.size());
  ++written;
  return output.Write(bytes);
}

void TEvalF::SetRebuildWorkers(int workers) { rebuildWorkers_ = std::clamp(workers, 1, MostRebuildWorkers); }

std::optional<TEvalF::RebuiltFile> TEvalF::RebuildFile(bool userHorses, RebuildObserver& observer) {
  const std::filesystem::path file = userHorses ? files_.UserPath() : files_.MainPath();
  rebuildWorkersUsed_ = 0;
  // The rules come first, so a rule file that cannot be used leaves the
  // data file as it was.
  std::string failure;
  if (!RulesReady(failure)) {
    if (!failure.empty()) observer.Notify(failure);
    return std::nullopt;
  }
  std::vector<int> ids = horses_.AllIds(userHorses);
  if (DamageMet(observer)) return std::nullopt;
  const int total = static_cast<int>(ids.size());
  const auto start = std::chrono::steady_clock::now();
  // Each worker compiles the rules again, into a tree of its own.
  std::vector<std::unique_ptr<EvalWorker>> workers;
  const int wanted = std::clamp(total, 1, rebuildWorkers_);
  while (static_cast<int>(workers.size()) < wanted) {
    auto worker = rules_.MakeWorker();
    if (!worker) break;
    workers.push_back(std::move(worker));
  }
  if (workers.empty()) {
    observer.Notify(RulesCannotCompile());
    return std::nullopt;
  }
  // The driver's copies of the old files go; the files are read again on
  // the next use.
  files_.Close();
  auto output = openOutput_(file);
  if (!output) {
    observer.Notify(CannotOpenForWriting(file));
    return std::nullopt;
  }
  Interrupted = false;
  RebuildPool pool(std::move(workers), std::move(ids));
  rebuildWorkersUsed_ = static_cast<int>(pool.ThreadsUsed());
  std::size_t written = 0;  // records in the file so far
  for (int i = 0; i < total; ++i) {
    // The workers are stopped before any message box, so none runs on
    // while it is open.
    if (Interrupted) {
      pool.Stop();
      observer.Notify(InterruptedNotice());
      break;
    }
    const RebuildPool::Result result = pool.Next();
    ++ruleRuns_;
    horses_.Beep(result.Beeps);
    if (DamageMet(observer)) {
      pool.Stop();
      Interrupted = false;
      return std::nullopt;  // the output goes without replacing the file
    }
    if (!AppendRecord(*output, userHorses, result.Record, written)) {
      pool.Stop();
      observer.Notify(CannotWrite(file, output->Error()));
      Interrupted = false;
      return std::nullopt;
    }
    observer.Progress(i, total, MillisecondsSince(start));
  }
  pool.Stop();
  Interrupted = false;
  if (DamageMet(observer)) return std::nullopt;
  // On the disk now, so that putting it in place, perhaps beside the file
  // that waited for it, is only a rename.
  if (!output->Sync()) {
    observer.Notify(CannotWrite(file, output->Error()));
    return std::nullopt;
  }
  return RebuiltFile{userHorses, std::move(output)};
}

}  // namespace engine
