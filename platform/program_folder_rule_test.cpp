// The rule that chooses the program's folder, case by case.
#include "platform/program_folder_rule.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

namespace platform {
namespace {

// Each test gets a fresh temporary root holding "bin", an empty folder, and "installed", which
// holds a PAR.db marker, so the check for tables beside the program finds a real file in one and
// not in the other; the destructor removes the whole tree.
class ProgramFolderRule : public ::testing::Test {
 protected:
  ProgramFolderRule() {
    char pattern[] = "/tmp/marebook-folder-rule-XXXXXX";
    root = ::mkdtemp(pattern);
    std::filesystem::create_directories(root / "bin");
    std::filesystem::create_directories(root / "installed");
    std::ofstream(root / "installed" / "PAR.db") << "tables";
  }
  ~ProgramFolderRule() override { std::filesystem::remove_all(root); }
  std::filesystem::path root;
};

// Each case fixes every source, so the case shows which one wins; later sources are given values
// to prove they are passed over.
TEST_F(ProgramFolderRule, OptionThenVariableThenTablesBesideTheProgramThenTheDataFolder) {
  struct Case {
    const char* what;
    std::string option, variable;
    std::filesystem::path executable;
    std::string dataHome, home;
    std::filesystem::path expected;
  };
  const std::filesystem::path bin = root / "bin";
  const std::filesystem::path installed = root / "installed";
  const Case cases[] = {
      {"option first", "/data/a", "/data/b", installed, "/xdg", "/home/u", "/data/a"},
      {"relative option", "tables/../x", "", bin, "", "/home/u", "/work/here/x"},
      {"variable second", "", "/data/b", installed, "/xdg", "/home/u", "/data/b"},
      {"relative variable", "", "b", bin, "", "", "/work/here/b"},
      {"tables beside the program", "", "", installed, "/xdg", "/home/u", installed},
      {"no tables beside it: XDG data", "", "", bin, "/xdg", "/home/u", "/xdg/marebook"},
      {"relative XDG_DATA_HOME is ignored", "", "", bin, "xdg", "/home/u", "/home/u/.local/share/marebook"},
      {"default data folder", "", "", bin, "", "/home/u", "/home/u/.local/share/marebook"},
      {"no home at all", "", "", bin, "", "", bin},
  };
  for (const Case& c : cases) {
    ProgramFolderSources sources;
    sources.option = c.option;
    sources.variable = c.variable;
    sources.executableFolder = c.executable;
    sources.dataHome = c.dataHome;
    sources.home = c.home;
    // Relative names resolve under this folder and are normalised, e.g. "tables/../x" becomes
    // /work/here/tables/../x and then /work/here/x.
    sources.currentFolder = "/work/here";
    // The case's label is printed on failure so a broken case can be told apart from the others in
    // the table.
    EXPECT_EQ(ChooseProgramFolder(sources), c.expected) << c.what;
  }
}

// Reads the real environment, executable link and current folder rather than filled-in sources;
// platform_tests is expected to be the running binary's name.
TEST_F(ProgramFolderRule, ThisProcessReadsItsEnvironmentAndItsOwnFolder) {
  ::setenv("MAREBOOK_FOLDER", "/from/variable", 1);
  ::setenv("XDG_DATA_HOME", "/from/xdg", 1);
  const ProgramFolderSources sources = ProgramFolderSourcesOfThisProcess("/from/option");
  EXPECT_EQ(sources.option, "/from/option");
  EXPECT_EQ(sources.variable, "/from/variable");
  EXPECT_EQ(sources.dataHome, "/from/xdg");
  EXPECT_EQ(sources.currentFolder, std::filesystem::current_path());
  EXPECT_TRUE(std::filesystem::exists(sources.executableFolder / "platform_tests"));
  ::unsetenv("MAREBOOK_FOLDER");
  // With MAREBOOK_FOLDER unset and no option, the rule falls through to the absolute
  // XDG_DATA_HOME; the expected /from/xdg/marebook holds only while no PAR.db sits beside the test
  // binary.
  EXPECT_EQ(ChooseProgramFolder(ProgramFolderSourcesOfThisProcess("")), "/from/xdg/marebook");
  ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace platform
