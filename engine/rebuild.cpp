// The rebuild of the stored evaluations from the rules, its progress texts
// and its start-up marker; see rebuild.h and eval_driver.h.
#include "engine/rebuild.h"

#include <chrono>
#include <system_error>

#include "engine/eval_driver.h"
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

std::int64_t MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

std::string FileMessage(const std::filesystem::path& file, std::string_view suffix) {
  return platform::Sjis(kFilePrefix) + platform::Utf8ToCp932(file.string()) + platform::Sjis(suffix);
}

}  // namespace

RebuildProgressTexts MakeRebuildProgressTexts(int done, int total, std::int64_t elapsedMs) {
  RebuildProgressTexts texts;
  texts.CountLine = platform::Sjis(kCountLineStart) + std::to_string(done + 1) + "/" + std::to_string(total) + ")";
  texts.TimeLine = "Time=" + std::to_string(elapsedMs) + "ms AveTime = " + std::to_string(elapsedMs / (done + 1)) + "ms";
  texts.Bar = total > 0 ? static_cast<int>(static_cast<std::int64_t>(done) * 100 / total) : 0;
  return texts;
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
std::string TEvalF::CannotWrite(const std::filesystem::path& file) { return FileMessage(file, kCannotWriteSuffix); }

void TEvalF::Rebuild(bool userHorses, RebuildObserver& observer) {
  // The window lets messages through after each horse; a second rebuild or
  // an evaluation asked for then must not touch the rules or the files.
  if (rebuilding_ || busy_) return;
  {
    FlagGuard rebuilding(rebuilding_);
    RebuildFile(userHorses, observer);
  }
  for (int horseId : std::exchange(clearsAfterRebuild_, {})) files_.Clear(horseId);
  if (std::exchange(releaseAfterRebuild_, false)) rules_.Release();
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

void TEvalF::RebuildFile(bool userHorses, RebuildObserver& observer) {
  const std::filesystem::path file = userHorses ? files_.UserPath() : files_.MainPath();
  // The rules come first, so a rule file that cannot be used leaves the
  // data file as it was.
  std::string failure;
  if (!RulesReady(failure)) {
    if (!failure.empty()) observer.Notify(failure);
    return;
  }
  // The file is replaced under the driver's open copy; it is read again
  // on the next use.
  files_.Close();
  auto output = openOutput_(file);
  if (!output) {
    observer.Notify(CannotOpenForWriting(file));
    return;
  }
  std::vector<int> ids = horses_.AllIds(userHorses);
  const int total = static_cast<int>(ids.size());
  Interrupted = false;
  const auto start = std::chrono::steady_clock::now();
  std::size_t written = 0;  // records in the file so far
  ResultSlots slots;
  for (int i = 0; i < total; ++i) {
    if (Interrupted) {
      observer.Notify(InterruptedNotice());
      break;
    }
    const int horseId = ids[static_cast<std::size_t>(i)];
    horses_.BuildPedigree(horseId);
    RunRules(horseId, "", slots);
    if (!AppendRecord(*output, userHorses, EvalDataRecord::FromSlots(horseId, slots), written)) {
      observer.Notify(CannotWrite(file));
      Interrupted = false;
      return;
    }
    observer.Progress(i, total, MillisecondsSince(start));
  }
  Interrupted = false;
  if (!output->Commit()) observer.Notify(CannotWrite(file));
}

}  // namespace engine
