// Program start and wait over posix_spawn.
#include "updater/platform/process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "updater/platform/files.h"

extern char** environ;

namespace updater::platform {

std::vector<std::string> SplitArguments(std::string_view parameters) {
  std::vector<std::string> arguments;
  std::string current;
  bool inArgument = false;
  bool quoted = false;
  for (char c : parameters) {
    if (c == '"') {
      quoted = !quoted;
      inArgument = true;
    } else if (c == ' ' && !quoted) {
      if (inArgument) arguments.push_back(current);
      current.clear();
      inArgument = false;
    } else {
      current.push_back(c);
      inArgument = true;
    }
  }
  if (inArgument) arguments.push_back(current);
  return arguments;
}

bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& folder, bool wait) {
  // A NUL byte would end the program's path or an argument early, so the
  // child would be given another program or other arguments.
  if (!IsWholePath(program) || (!folder.empty() && !IsWholePath(folder))) return false;
  for (const std::string& argument : arguments) {
    if (!argument.empty() && !IsWholePath(argument)) return false;
  }
  std::string path = program;
  // The child changes folder before it starts the program, so a relative
  // path has to be fixed against ours first.
  if (path.front() != '/') {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) == nullptr) return false;
    path = std::string(cwd) + "/" + path;
  }
  std::vector<char*> argv;
  argv.push_back(path.data());
  std::vector<std::string> copies = arguments;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  bool ok = folder.empty() || posix_spawn_file_actions_addchdir_np(&actions, folder.c_str()) == 0;
  pid_t child = -1;
  if (ok) ok = posix_spawn(&child, path.c_str(), &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (!ok) return false;
  if (!wait) return true;
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace updater::platform
