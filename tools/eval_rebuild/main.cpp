// eval_rebuild FOLDER [--workers N]
//
// Rebuilds the stored evaluations of a program folder without a window:
// "EVAL_DATA.dat" from every horse of "PAR.db", then "EVAL_DATA2.dat" from
// every horse of "PAR2.db", with the folder's "Rule.kb", exactly as the
// program's rebuild writes them. Prints for each file the horses written,
// the time taken and the workers used:
//
//   EVAL_DATA.dat: 300000 horses in 24.8 s (82.7 us a horse), 8 workers
//
// or that the file was left as it was (rules that cannot be used, damaged
// tables, a file that cannot be written):
//
//   EVAL_DATA.dat: not written
//
// The two files are one run, as at the program's start: "EVAL_DATA.dat"
// takes its place only with "EVAL_DATA2.dat" (a run killed while they go in
// leaves, from the folder's next opening on, both old or both new), and
// damaged tables met in either rebuild leave both as they were.
//
// N defaults to what the program uses (MAREBOOK_REBUILD_WORKERS, else the
// processor cores). Messages the program would show in a box go to
// standard error; any of them makes the exit status 1.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "database/db_form.h"
#include "engine/eval_driver_backend.h"
#include "platform/file_size_limit.h"
#include "platform/message_text.h"
#include "platform/standard_output.h"
#include "platform/text.h"

namespace {

constexpr const char* kUsage = "usage: eval_rebuild FOLDER [--workers N]\n";

class Messages : public database::DbNotifier, public engine::EvalNotifier {
 public:
  void ShowMessage(const std::string& text) override {
    std::cerr << "eval_rebuild: " << platform::MessageToUtf8(text) << '\n';
    failed = true;
  }
  std::atomic<bool> failed = false;  // a rebuild's worker may report damage
};

class Counter : public engine::RebuildObserver {
 public:
  explicit Counter(Messages& messages) : messages_(messages) {}
  void Progress(int done, int, std::int64_t) override { horses = done + 1; }
  void Notify(const std::string& text) override { messages_.ShowMessage(text); }
  int horses = 0;

 private:
  Messages& messages_;
};

}  // namespace

int main(int argc, char** argv) {
  platform::LetWritesPastTheFileSizeLimitFail();
  std::string folder;
  int workers = engine::DefaultRebuildWorkers();
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--workers" && i + 1 < argc) {
      workers = platform::ParseIntOr(argv[++i], 0);
      if (workers < 1 || workers > engine::MostRebuildWorkers) {
        std::cerr << "eval_rebuild: --workers takes 1 to " << engine::MostRebuildWorkers << '\n' << kUsage;
        return 2;
      }
    } else if (folder.empty() && !argument.starts_with("--")) {
      folder = argument;
    } else {
      std::cerr << kUsage;
      return 2;
    }
  }
  if (folder.empty()) {
    std::cerr << kUsage;
    return 2;
  }

  Messages messages;
  platform::StandardOutput out;
  try {
    database::TDbF db(folder, messages);
    engine::Evaluation evaluation(db, folder, messages);
    engine::TEvalF& driver = evaluation.Driver();
    driver.SetRebuildWorkers(workers);
    struct Rebuilt {
      int horses = 0;
      double seconds = 0;
      int workers = 0;
    };
    Rebuilt rebuilt[2];
    for (bool userHorses : {false, true}) {
      Counter counter(messages);
      const auto start = std::chrono::steady_clock::now();
      driver.Rebuild(userHorses, counter, userHorses ? engine::RebuildCommit::Alone : engine::RebuildCommit::WithNext);
      rebuilt[userHorses] = {counter.horses,
                             std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                             driver.RebuildWorkersUsed()};
    }
    // Said once both have ended: only then is the first file in place.
    for (bool userHorses : {false, true}) {
      const char* name = userHorses ? "EVAL_DATA2.dat" : "EVAL_DATA.dat";
      const Rebuilt& done = rebuilt[userHorses];
      if (!driver.RebuildWritten(userHorses)) {
        out.Stream() << name << ": not written\n";
        continue;
      }
      char line[200];
      std::snprintf(line, sizeof line, "%s: %d horses in %.1f s", name, done.horses, done.seconds);
      out.Stream() << line;
      if (done.horses > 0) {
        std::snprintf(line, sizeof line, " (%.1f us a horse)", done.seconds * 1e6 / done.horses);
        out.Stream() << line;
      }
      out.Stream() << ", " << done.workers << (done.workers == 1 ? " worker\n" : " workers\n");
    }
  } catch (const std::exception& error) {
    std::cerr << "eval_rebuild: " << error.what() << '\n';
    return 1;
  }
  const bool said = out.Finish("eval_rebuild");
  return messages.failed || !said ? 1 : 0;
}
