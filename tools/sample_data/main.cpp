// marebook-sample-data: lays a sample program folder (the five tables, the
// chef-de-race list, the sample rule file, the marks, empty stored-evaluation
// files and the wait window's animation) for a first try of the program, and
// for development, tests and benchmarks. It goes into the folder Marebook
// works in unless told another, and never into one that holds tables, rules,
// a chef-de-race list or marks already. The folder gets the whole sample or
// nothing of it (see folder_lay.h), so a lay that failed or was killed is
// made by running the command again.
#include <stdlib.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/file_size_limit.h"
#include "platform/program_folder_files.h"
#include "platform/program_folder_rule.h"
#include "platform/whole_file.h"
#include "sample/data/sample_population.h"
#include "sample/data/sample_tables.h"
#include "sample/rules/sample_rules.h"
#include "tools/make_pictures/wait_animation.h"
#include "tools/sample_data/folder_lay.h"

namespace {

constexpr int kExitLaid = 0;
constexpr int kExitCannotWrite = 1;
constexpr int kExitWrongCommandLine = 2;
constexpr int kExitFolderHoldsFiles = 3;

const char* const kName = "marebook-sample-data";

std::string Usage() {
  return "Usage: marebook-sample-data [--folder DIR] [--horses N] [--seed S]\n"
         "  or:  marebook-sample-data --help\n"
         "\n"
         "Lays a sample database for Marebook into its program folder: made-up\n"
         "horses in the five tables, the rules of the logic evaluation, a\n"
         "chef-de-race list and mark bitmaps, to try the program with before\n"
         "one's own tables are at hand.\n"
         "\n"
         "A folder that holds tables, rules, a chef-de-race list or marks already\n"
         "(\"PAR.db\", \"QPDATA.db\", \"NewData.db\", \"PAR2.db\", \"QPDATA2.db\",\n"
         "\"Rule.kb\", \"SD_Data.csv\", \"Mark\", in any letter case) is never written\n"
         "over: the command names what it found there and writes nothing.\n"
         "\n"
         "The sample is written into a hidden folder beside DIR (inside it when DIR\n"
         "exists) and moved in only when whole, so a lay that failed or was\n"
         "killed leaves DIR as it was, and running the command again makes it.\n"
         "\n"
         "  --folder DIR   lay the sample into DIR, made when missing\n"
         "  --horses N     the number of horses, from 4000 to 800000; 30000 unless\n"
         "                 given\n"
         "  --seed S       another set of made-up horses; the same seed and number\n"
         "                 give the same sample\n"
         "  --help, -h     print this help and end\n"
         "\n"
         "Without --folder the sample goes where Marebook looks for its folder:\n"
         "  1.  the folder named by the environment variable MAREBOOK_FOLDER;\n"
         "  2.  $XDG_DATA_HOME/marebook, by default ~/.local/share/marebook.\n"
         "Marebook then starts on it with no option.\n"
         "\n"
         "Exit codes:\n"
         "  0  the sample was laid\n"
         "  1  it could not be written; the same command lays it once the cause is\n"
         "     mended\n"
         "  2  the command line is wrong (a number of horses out of range too), or\n"
         "     no folder is named and there is none by default (no\n"
         "     MAREBOOK_FOLDER, XDG_DATA_HOME or HOME)\n"
         "  3  the folder holds tables or other files of its own: nothing was\n"
         "     written\n";
}

int Wrong(const std::string& line) {
  std::fprintf(stderr, "%s: %s\n%s", kName, line.c_str(), Usage().c_str());
  return kExitWrongCommandLine;
}

template <typename Number>
bool ParseNumber(std::string_view text, Number& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// The folder Marebook takes when started with no option, as far as it is not
// the program's own: the sample maker's folder is no program folder.
std::filesystem::path DefaultFolder() {
  platform::ProgramFolderSources sources = platform::ProgramFolderSourcesOfThisProcess("");
  sources.executableFolder.clear();
  const bool absoluteDataHome = !sources.dataHome.empty() && sources.dataHome.front() == '/';
  const bool absoluteHome = !sources.home.empty() && sources.home.front() == '/';
  if (sources.variable.empty() && !absoluteDataHome && !absoluteHome) return {};
  return platform::ChooseProgramFolder(sources);
}

}  // namespace

int main(int argc, char** argv) {
  platform::LetWritesPastTheFileSizeLimitFail();
  sample_data::SampleOptions options;
  std::string folderOption;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      std::fputs(Usage().c_str(), stdout);
      return kExitLaid;
    }
    std::string_view flag = argument;
    std::string_view value;
    if (const std::size_t equals = argument.find('='); argument.substr(0, 2) == "--" && equals != std::string_view::npos) {
      flag = argument.substr(0, equals);
      value = argument.substr(equals + 1);
    } else if (argument == "--folder" || argument == "--horses" || argument == "--seed") {
      if (i + 1 >= argc) return Wrong(std::string(argument) + " needs a value");
      value = argv[++i];
    } else {
      return Wrong((argument.substr(0, 1) == "-" ? "unknown option " : "unexpected argument ") + std::string(argument));
    }
    bool valid = !value.empty();
    if (flag == "--folder") {
      folderOption = value;
    } else if (flag == "--horses") {
      valid = valid && ParseNumber(value, options.horses);
      if (valid && (options.horses < sample_data::kMinimumHorses || options.horses > sample_data::kMaximumHorses)) {
        return Wrong("the number of horses must lie between " + std::to_string(sample_data::kMinimumHorses) +
                     " and " + std::to_string(sample_data::kMaximumHorses) + ": \"" + std::string(value) + "\"");
      }
    } else if (flag == "--seed") {
      valid = valid && ParseNumber(value, options.seed);
    } else {
      return Wrong("unknown option " + std::string(flag));
    }
    if (!valid) return Wrong("bad value for " + std::string(flag) + ": \"" + std::string(value) + "\"");
  }
  const std::filesystem::path folder =
      folderOption.empty() ? DefaultFolder() : std::filesystem::absolute(folderOption).lexically_normal();
  if (folder.empty()) return Wrong("no folder: name one with --folder DIR");

  try {
    const auto start = std::chrono::steady_clock::now();
    std::optional<sample_data::Population> population;
    const sample_data::FolderLayResult result = sample_data::LayFolder(folder, [&](const std::filesystem::path& side) {
      population = sample_data::GeneratePopulation(options);
      sample_data::WriteSampleFolder(side, *population, options.seed);
      sample_rules::WriteSampleRules(side);
      // No evaluation is stored yet: the program evaluates by the rules and
      // keeps the user's horses' results here. The animation is the
      // project's own; a folder's own files are left as they are when the
      // lay moves in.
      const std::pair<const char*, std::string> laidOnce[] = {
          {"EVAL_DATA.dat", ""}, {"EVAL_DATA2.dat", ""}, {"wait.avi", WaitAnimationBytes()}};
      for (const auto& [name, bytes] : laidOnce) platform::WriteWholeFile(side / name, bytes);
    });
    if (result.finishedEarlierLay) {
      std::printf("%s: the sample an earlier run was moving into %s when it ended is laid there now\n", kName,
                  folder.c_str());
      return kExitLaid;
    }
    if (!result.present.empty()) {
      std::string names;
      for (const std::string& name : result.present) names += (names.empty() ? "\"" : ", \"") + name + "\"";
      std::fprintf(stderr,
                   "%s: %s already holds %s: nothing was written.\n"
                   "%s: the sample goes only into a folder without them; name a new one with --folder DIR,\n"
                   "%s: and start Marebook with --folder DIR too.\n",
                   kName, folder.c_str(), names.c_str(), kName, kName);
      return kExitFolderHoldsFiles;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%s: %zu horses laid in %s in %.1f s\n", kName, population->horses.size(), folder.c_str(),
                took.count());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n%s: the sample was not laid in %s; run the command again once that is mended.\n",
                 kName, error.what(), kName, folder.c_str());
    return kExitCannotWrite;
  }
  return kExitLaid;
}
