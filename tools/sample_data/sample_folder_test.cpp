#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/dib.h"
#include "platform/paradox_table.h"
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
  EXPECT_EQ(RunCommand("", "--horses 0"), 2);
  EXPECT_EQ(RunCommand("", "--folder"), 2);
}

}  // namespace
}  // namespace sample_data
