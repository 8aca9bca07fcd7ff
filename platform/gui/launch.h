// Starting other programs: the document viewers beside the program and the
// user's default program for a page or an address.
//
// Programs are started with an argument list, never through a shell, so a
// folder name holding shell characters cannot change what runs. Started
// programs are detached (no zombies are left), and the launcher remembers
// their process IDs so that the program can ask exactly those programs, and
// no other, to close when it ends.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace platform::gui {

class ProgramLauncher {
 public:
  ProgramLauncher() = default;
  ProgramLauncher(const ProgramLauncher&) = delete;
  ProgramLauncher& operator=(const ProgramLauncher&) = delete;

  // Starts program with no arguments in the folder cwd; false when it could
  // not be started (missing, not executable).
  bool Start(const std::filesystem::path& program, const std::filesystem::path& cwd);

  // Asks every started program that still runs to end (SIGTERM), in the
  // order started, and waits at most timeout for each; true when all ended.
  bool CloseStarted(std::chrono::milliseconds timeout);

  const std::vector<long long>& StartedIds() const { return started_; }

 private:
  std::vector<long long> started_;
};

// Opens a file or an address with the user's default program: opener
// (normally "xdg-open") is run with target as its only argument. False when
// the opener could not be started.
bool OpenWithDefaultProgram(const std::string& target, const std::string& opener = "xdg-open");

}  // namespace platform::gui
