// The updater: runs the script beside it and reports through message boxes.
// Its first argument, if any, is the caption of those boxes.
#include <csignal>
#include <string>

#include "updater/proc_list.h"

int main(int argc, char** argv) {
  // Under a file-size limit a write past it would end the process at once,
  // with no message and the run's remaining steps lost; ignored, the write
  // fails instead and the copy reports it, the old file kept.
  std::signal(SIGXFSZ, SIG_IGN);
  // The arguments again as one command line; an argument with blanks is
  // quoted so that it stays one word.
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument.find(' ') != std::string::npos) argument = "\"" + argument + "\"";
    if (!commandLine.empty()) commandLine += ' ';
    commandLine += argument;
  }
  return updater::RunUpdater(commandLine);
}
