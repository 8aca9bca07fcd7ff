// Starting other programs: the document viewers beside the program and the
// user's default program for a page or an address.
//
// Programs are started with an argument list, never through a shell, so a
// folder name holding shell characters cannot change what runs. A viewer
// stays the program's own child, in a session of its own, until it ends:
// while it is an unreaped child its process ID cannot pass to another
// program, so the end of the run asks exactly the viewers that still run,
// and no other program, to close. A viewer that ends is reaped as soon as
// the event loop hears of it (or at the next start or close), so none is
// left as a zombie.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;

namespace platform::gui {

class ProgramLauncher {
 public:
  ProgramLauncher();
  ~ProgramLauncher();
  ProgramLauncher(const ProgramLauncher&) = delete;
  ProgramLauncher& operator=(const ProgramLauncher&) = delete;

  // Starts program with no arguments in the folder cwd; false when it could
  // not be started (missing, not executable).
  bool Start(const std::filesystem::path& program, const std::filesystem::path& cwd);

  // Asks every started program that still runs to end (SIGTERM), in the
  // order started, and waits at most timeout for each; true when all ended.
  // A program that has ended is only reaped, never signalled.
  bool CloseStarted(std::chrono::milliseconds timeout);

  // The process IDs of the started programs that still run.
  std::vector<long long> RunningIds();

 private:
  struct Child;
  void ReapEnded();

  std::vector<std::unique_ptr<Child>> children_;
};

// Opens a file or an address with the user's default program: opener
// (normally "xdg-open") is run with target as its only argument. False when
// the opener could not be started.
bool OpenWithDefaultProgram(const std::string& target, const std::string& opener = "xdg-open");

}  // namespace platform::gui
