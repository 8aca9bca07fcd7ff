#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/dib.h"
#include "platform/program_folder_files.h"
#include "platform/paradox_table.h"
#include "platform/small_file_system_test_support.h"
#include "platform/text.h"
#include "tools/make_pictures/wait_animation.h"
#include "sample/data/sample_marks.h"
#include "sample/data/sample_tables.h"

namespace sample_data {
namespace {

namespace fs = std::filesystem;
using platform::paradox::Table;
using platform::paradox::Value;

constexpr std::uint64_t kSeed = 5;

class SampleFolder : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(testing::TempDir()) / ("sample_folder_" + std::to_string(getpid()));
    fs::remove_all(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  static const Population& Sample() {
    static const Population population = GeneratePopulation({.horses = 4000, .seed = kSeed});
    return population;
  }

  fs::path folder_;
};

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// What a row says in a column, read the way the table hands it back.
std::string Expected(const Value& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  return "";
}

TEST_F(SampleFolder, TablesReadBackWithTheirColumnsAndRows) {
  WriteSampleFolder(folder_, Sample(), kSeed);

  const TableContent expected[] = {ParentTable(Sample()), DataTable(Sample(), kSeed), NewDataTable(Sample(), kSeed),
                                   {"PAR2.db", ParentFields(), 1, {}}, {"QPDATA2.db", DataFields(), 1, {}}};
  for (const TableContent& content : expected) {
    const auto table = Table::Open(folder_, content.fileName);
    ASSERT_EQ(table->Fields().size(), content.fields.size()) << content.fileName;
    for (std::size_t f = 0; f < content.fields.size(); ++f) {
      EXPECT_EQ(table->Fields()[f].name, content.fields[f].name);
      EXPECT_EQ(table->Fields()[f].type, content.fields[f].type);
      EXPECT_EQ(table->Fields()[f].size, content.fields[f].size);
    }
    ASSERT_EQ(table->RowCount(), content.rows.size()) << content.fileName;
    // Every row, in key order, field by field; numbers as doubles.
    for (std::size_t r = 0; r < content.rows.size(); ++r) {
      const platform::paradox::Row row = table->RowAt(r);
      for (std::size_t f = 0; f < content.fields.size(); ++f) {
        const Value& value = content.rows[r][f];
        if (const auto* number = std::get_if<double>(&value)) {
          ASSERT_EQ(row.Number(static_cast<int>(f)), *number);
        } else {
          ASSERT_EQ(row.Text(static_cast<int>(f)), Expected(value))
              << content.fileName << " row " << r << " " << content.fields[f].name;
        }
      }
    }
  }

  // Found by key like the program finds horses.
  const auto parents = Table::Open(folder_, "PAR.db");
  for (int founderId : {4, 2087}) {
    const auto row = parents->Find(platform::IdText(founderId));
    ASSERT_TRUE(row.has_value()) << founderId;
  }
  EXPECT_EQ(FileText(folder_ / "SD_Data.csv"), ChefDeRaceCsv(Sample()));
}

TEST_F(SampleFolder, WritingAgainReplacesTheFolderWholeAndLeavesNothingAside) {
  WriteSampleFolder(folder_, Sample(), kSeed);
  const Population other = GeneratePopulation({.horses = 5000, .seed = kSeed + 1});
  WriteSampleFolder(folder_, other, kSeed + 1);
  EXPECT_EQ(Table::Open(folder_, "PAR.db")->RowCount(), 5000u);
  EXPECT_EQ(FileText(folder_ / "SD_Data.csv"), ChefDeRaceCsv(other));
  for (const auto& entry : fs::directory_iterator(folder_)) {
    const std::string name = entry.path().filename().string();
    const std::string extension = platform::FoldCase(entry.path().extension().string());
    EXPECT_TRUE(extension == ".DB" || extension == ".PX" || extension == ".MB" || name == "SD_Data.csv" ||
                name == "Mark")
        << name;
  }
  for (const auto& entry : fs::directory_iterator(folder_ / "Mark")) {
    EXPECT_EQ(entry.path().extension(), ".bmp") << entry.path();
  }
}

// Every mark reads back as the 16 × 16 black-on-white picture it was drawn
// as, whatever depth it was written in, and no two marks look alike.
TEST_F(SampleFolder, TheMarkFolderHoldsDistinctBlackAndWhiteMarks) {
  WriteSampleFolder(folder_, Sample(), kSeed);
  std::vector<std::pair<fs::path, platform::Bitmap>> expected;
  const std::vector<int> stallions = MarkedStallions(Sample());
  ASSERT_EQ(stallions.size(), static_cast<std::size_t>(kSampleOwnMarks));
  for (std::size_t i = 0; i < stallions.size(); ++i) {
    expected.emplace_back(folder_ / "Mark" / (platform::IdText(stallions[i]) + ".bmp"),
                          OwnMarkPicture(static_cast<int>(i)));
  }
  char name[32];
  for (int number = 1; number <= kSampleGenericMarks; ++number) {
    std::snprintf(name, sizeof name, "Temp%04d.bmp", number);
    expected.emplace_back(folder_ / "Mark" / name, GenericMarkPicture(number));
  }
  expected.emplace_back(folder_ / "Mark" / "sedaizur.bmp", GapMarkPicture());
  std::set<std::vector<platform::Colour>> looks;
  for (const auto& [path, picture] : expected) {
    const auto read = platform::LoadBmp(path);
    ASSERT_TRUE(read.has_value()) << path;
    EXPECT_EQ(read->Width(), kMarkSide);
    EXPECT_EQ(read->Height(), kMarkSide);
    EXPECT_EQ(read->Pixels(), picture.Pixels()) << path;
    for (platform::Colour colour : read->Pixels()) {
      EXPECT_TRUE(colour == platform::kBlack || colour == platform::kWhite) << path;
    }
    EXPECT_TRUE(looks.insert(read->Pixels()).second) << path << " looks like another mark";
  }
}

// The most prolific stallions get the own marks, most foals first.
TEST_F(SampleFolder, OwnMarksGoToTheStallionsWithTheMostFoals) {
  const std::vector<int> ids = MarkedStallions(Sample());
  std::map<int, const Horse*> byId;
  for (const Horse& horse : Sample().horses) byId[horse.id] = &horse;
  int fewest = std::numeric_limits<int>::max();
  for (int id : ids) {
    ASSERT_TRUE(byId[id]->stallion);
    EXPECT_LE(byId[id]->foals, fewest);
    fewest = byId[id]->foals;
  }
  for (const Horse& horse : Sample().horses) {
    if (horse.stallion && std::find(ids.begin(), ids.end(), horse.id) == ids.end()) {
      EXPECT_LE(horse.foals, fewest) << horse.id;
    }
  }
}

TEST_F(SampleFolder, OutputThatIsAFileIsAnError) {
  std::ofstream(folder_) << "not a folder";
  EXPECT_ANY_THROW(WriteSampleFolder(folder_, Sample(), kSeed));
  EXPECT_EQ(FileText(folder_), "not a folder");
}

// The command, run with only the environment given (and with a few horses,
// to be quick); its exit code.
int RunCommand(const std::string& environment, const std::string& arguments) {
  const fs::path command = fs::read_symlink("/proc/self/exe").parent_path() / "marebook-sample-data";
  const std::string line = "env -i " + environment + " " + command.string() + " --horses 4000 " + arguments +
                           " >/dev/null 2>&1";
  const int status = std::system(line.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The command lays the whole program folder, the wait window's animation
// included, into a new folder or one that holds only files of other kinds,
// whose own animation it leaves alone.
TEST_F(SampleFolder, TheCommandLaysTheWholeFolderAndLeavesTheFoldersOwnAnimation) {
  fs::create_directories(folder_);
  std::ofstream(folder_ / "wait.avi") << "the user's own";
  ASSERT_EQ(RunCommand("", "--folder " + folder_.string()), 0);
  EXPECT_TRUE(fs::exists(folder_ / "PAR.db"));
  EXPECT_TRUE(fs::exists(folder_ / "Rule.kb"));
  EXPECT_EQ(fs::file_size(folder_ / "EVAL_DATA.dat"), 0u);
  EXPECT_EQ(FileText(folder_ / "wait.avi"), "the user's own");
  fs::remove(folder_ / "wait.avi");
  fs::remove_all(folder_ / "Mark");
  for (const char* table : {"PAR.db", "QPDATA.db", "NewData.db", "PAR2.db", "QPDATA2.db"}) fs::remove(folder_ / table);
  ASSERT_EQ(RunCommand("", "--folder=" + folder_.string()), 3) << "the rules and the list are still there";
  EXPECT_FALSE(fs::exists(folder_ / "PAR.db"));
}

// A folder that holds any of what a sample would write, in any letter
// case, is left exactly as it is.
TEST_F(SampleFolder, TheCommandNeverWritesOverAFolderOfTheUsers) {
  for (const char* own : {"PAR2.db", "par.DB", "rule.kb", "sd_data.csv", "MARK"}) {
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    std::ofstream(folder_ / own) << "the user's own";
    EXPECT_EQ(RunCommand("", "--folder " + folder_.string()), 3) << own;
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1) << own;
    EXPECT_EQ(FileText(folder_ / own), "the user's own") << own;
  }
}

// Without --folder the sample goes where Marebook looks with no option;
// with no such place, nowhere.
TEST_F(SampleFolder, TheCommandsDefaultFolderIsTheOneTheProgramTakes) {
  const std::string root = folder_.string();
  struct Case {
    std::string environment;
    fs::path laid;  // empty: nothing laid, the command line is wrong
  };
  const Case cases[] = {
      {"HOME=" + root + "/home", folder_ / "home/.local/share/marebook"},
      {"HOME=" + root + "/home XDG_DATA_HOME=" + root + "/data", folder_ / "data/marebook"},
      {"HOME=" + root + "/home XDG_DATA_HOME=relative", folder_ / "home/.local/share/marebook"},
      {"HOME=" + root + "/home MAREBOOK_FOLDER=" + root + "/named", folder_ / "named"},
      {"", ""},
  };
  for (const Case& c : cases) {
    fs::remove_all(folder_);
    EXPECT_EQ(RunCommand(c.environment, ""), c.laid.empty() ? 2 : 0) << c.environment;
    if (!c.laid.empty()) {
      EXPECT_TRUE(fs::exists(c.laid / "PAR.db")) << c.environment;
    }
  }
  EXPECT_EQ(RunCommand("", "--folder"), 2);
}

// A number of horses the sample cannot have is a wrong command line, like
// one that is no number, and lays nothing.
TEST_F(SampleFolder, TheCommandRefusesANumberOfHorsesOutOfRange) {
  for (const char* horses : {"0", "3999", "2000", "800001", "abc", "4000x"}) {
    EXPECT_EQ(RunCommand("", "--folder " + folder_.string() + " --horses " + horses), 2) << horses;
    EXPECT_FALSE(fs::exists(folder_)) << horses;
  }
  EXPECT_EQ(RunCommand("", "--folder " + folder_.string() + " --horses 4000"), 0);
}

// Each file of a folder, and each folder in it, by its path inside; those
// named in skip left out.
std::map<std::string, std::string> TreeOf(const fs::path& folder, const std::set<std::string>& skip = {}) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().lexically_relative(folder).string();
    if (skip.count(name) != 0) continue;
    tree[name] = entry.is_directory() ? "a folder" : FileText(entry.path());
  }
  return tree;
}

// What the command lays into a new folder with --horses 4000.
const std::map<std::string, std::string>& WholeLay() {
  static const std::map<std::string, std::string> tree = [] {
    const fs::path folder = fs::path(testing::TempDir()) / ("sample_whole_" + std::to_string(getpid()));
    fs::remove_all(folder);
    EXPECT_EQ(RunCommand("", "--folder " + folder.string()), 0);
    auto laid = TreeOf(folder);
    fs::remove_all(folder);
    return laid;
  }();
  return tree;
}

// The names in folder of the side folders of lays.
std::vector<std::string> SideFolders(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".marebook-la") != std::string::npos) names.push_back(name);
  }
  return names;
}

// A lay on a full disk fails and leaves the disk as it was, whether the
// folder is new or exists (here: the disk itself, holding the user's
// settings); once there is room the same command lays the whole sample.
TEST_F(SampleFolder, ALayThatFailedOnAFullDiskIsMadeByRunningTheCommandAgain) {
  ASSERT_FALSE(WholeLay().empty());
  for (const bool folderExists : {false, true}) {
    SCOPED_TRACE(folderExists ? "the folder exists" : "a new folder");
    platform::testing::SmallFileSystem disk(12 * 1024 * 1024);
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    const fs::path folder = folderExists ? disk.Path() : disk.Path() / "marebook";
    std::ofstream(disk.Path() / "VXDB.dat") << "the user's settings";
    disk.FillLeaving(1024 * 1024);
    const auto before = TreeOf(disk.Path());

    EXPECT_EQ(RunCommand("", "--folder " + folder.string()), 1);
    EXPECT_EQ(TreeOf(disk.Path()), before) << "nothing left, nothing changed";

    fs::remove(disk.Path() / platform::testing::SmallFileSystem::kFillerName);
    ASSERT_EQ(RunCommand("", "--folder " + folder.string()), 0);
    EXPECT_EQ(TreeOf(folder, {"VXDB.dat"}), WholeLay());
    EXPECT_EQ(FileText(disk.Path() / "VXDB.dat"), "the user's settings");
    EXPECT_TRUE(SideFolders(disk.Path()).empty());
    EXPECT_TRUE(SideFolders(folder).empty());
  }
}

// The command laying into folder, started in the background.
pid_t StartCommand(const fs::path& folder) {
  const fs::path command = fs::read_symlink("/proc/self/exe").parent_path() / "marebook-sample-data";
  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execl(command.c_str(), command.c_str(), "--horses", "4000", "--folder", folder.c_str(), nullptr);
    ::_exit(127);
  }
  return child;
}

// Whether a side folder in parent holds a table yet.
bool LayUnderWay(const fs::path& parent) {
  std::error_code error;
  for (fs::directory_iterator it(parent, error), end; !error && it != end; it.increment(error)) {
    if (it->path().filename().string().find(".marebook-lay-") != std::string::npos &&
        fs::exists(it->path() / "PAR.db", error)) {
      return true;
    }
  }
  return false;
}

// A lay killed while it writes leaves the folder as it was, besides a
// hidden side folder, and the same command then lays the whole sample.
TEST_F(SampleFolder, ALayKilledPartWayIsMadeByRunningTheCommandAgain) {
  ASSERT_FALSE(WholeLay().empty());
  for (const bool folderExists : {false, true}) {
    SCOPED_TRACE(folderExists ? "the folder exists" : "a new folder");
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    const fs::path folder = folder_ / "marebook";
    if (folderExists) fs::create_directories(folder);
    const fs::path sideParent = folderExists ? folder : folder_;
    // The kill must fall while the lay writes; a lay that ends first (on a
    // machine too busy to look in time) is tried again.
    bool killed = false;
    for (int attempt = 0; attempt < 5 && !killed; ++attempt) {
      const pid_t child = StartCommand(folder);
      int status = 0;
      while (::waitpid(child, &status, WNOHANG) == 0) {
        if (LayUnderWay(sideParent)) {
          ::kill(child, SIGKILL);
          ::waitpid(child, &status, 0);
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      killed = WIFSIGNALED(status);
      if (!killed) {
        fs::remove_all(folder);
        if (folderExists) fs::create_directories(folder);
      }
    }
    ASSERT_TRUE(killed) << "every lay ended before it could be killed";
    ASSERT_EQ(SideFolders(sideParent).size(), 1u);
    EXPECT_EQ(fs::exists(folder), folderExists);
    EXPECT_TRUE(platform::ProgramFolderFilesPresent(folder).empty());

    ASSERT_EQ(RunCommand("", "--folder " + folder.string()), 0);
    EXPECT_EQ(TreeOf(folder), WholeLay());
    EXPECT_TRUE(SideFolders(folder_).empty());
    EXPECT_TRUE(SideFolders(folder).empty());
    // A new folder gets the permissions of one made by hand, not a side
    // folder's private ones.
    const fs::path byHand = folder_ / "by-hand";
    fs::create_directory(byHand);
    EXPECT_EQ(fs::status(folder).permissions(), fs::status(byHand).permissions());
  }
}

// A lay killed while it moved in is finished by the next run, which keeps
// the folder's own files and lays nothing of its own.
TEST_F(SampleFolder, ALayKilledWhileMovingInIsFinishedByTheNextRun) {
  const fs::path whole = folder_ / "whole";
  const fs::path folder = folder_ / "marebook";
  ASSERT_EQ(RunCommand("", "--folder " + whole.string()), 0);
  fs::create_directories(folder);
  std::ofstream(folder / "wait.avi") << "the user's own";
  const fs::path laid = folder / ".marebook-laid-k1LLed";
  fs::rename(whole, laid);
  for (const char* movedAlready : {"PAR.db", "PAR.PX", "Mark", "QPDATA.db"}) fs::rename(laid / movedAlready, folder / movedAlready);

  EXPECT_EQ(RunCommand("", "--folder " + folder.string()), 0);
  auto expected = WholeLay();
  expected["wait.avi"] = "the user's own";
  EXPECT_EQ(TreeOf(folder), expected);
  EXPECT_TRUE(SideFolders(folder).empty());
}

// Side folders no lay holds are removed; one a running lay holds, and
// names of other patterns, stay.
TEST_F(SampleFolder, TheCommandRemovesOnlyTheSideFoldersNoLayHolds) {
  const fs::path folder = folder_ / "marebook";
  const fs::path stale = folder_ / ".marebook.marebook-lay-St4le1";
  const fs::path held = folder_ / ".marebook.marebook-lay-He1d22";
  const fs::path otherFolders = folder_ / ".other.marebook-lay-Xy12ab";
  const fs::path notALay = folder_ / ".marebook.marebook-lay-toolong";
  for (const fs::path& side : {stale, held, otherFolders, notALay}) {
    fs::create_directories(side);
    std::ofstream(side / "PAR.db") << "part of a lay";
  }
  const int holding = ::open(held.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(holding, 0);
  ASSERT_EQ(::flock(holding, LOCK_EX | LOCK_NB), 0);

  EXPECT_EQ(RunCommand("", "--folder " + folder.string()), 0);
  ::close(holding);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_EQ(FileText(held / "PAR.db"), "part of a lay");
  EXPECT_TRUE(fs::exists(otherFolders));
  EXPECT_TRUE(fs::exists(notALay));
}

}  // namespace
}  // namespace sample_data
