// End-to-end runs of the built updater: a copy of the program in a
// temporary folder with its script, files with set dates, a registry file
// and scripted message-box answers whose log shows every box.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/gui/private_display_test_support.h"
#include "updater/platform/script_text.h"
#include "updater/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

struct Box {
  std::string style;
  std::string caption;
  std::string text;
};

std::string Unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      char next = text[++i];
      out.push_back(next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next);
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::string ReadFile(const fs::path& path) { return updater::testing::ReadWholeFile(path); }
void WriteFile(const fs::path& path, const std::string& text) { updater::testing::WriteWholeFile(path, text); }

// Sets a file's last-write time to a local date and time (TZ is fixed).
void SetLocalTime(const fs::path& path, int year, int month, int day, int hour, int minute) {
  setenv("TZ", "Asia/Tokyo", 1);
  tzset();
  struct tm local {};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_isdst = -1;
  const time_t when = mktime(&local);
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

time_t LastWrite(const fs::path& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mtime;
}

mode_t Mode(const fs::path& path) {
  struct stat info {};
  lstat(path.c_str(), &info);
  return info.st_mode & 07777;
}

class UpdaterRun : public ::testing::Test {
 protected:
  void SetUp() override {
    pkg_ = root_ / "pkg";
    fs::create_directories(pkg_);
    fs::create_directories(root_ / "home/Desktop");
    InstallAs("updater");
    WriteFile(root_ / "registry.ini",
              "[Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\fixture-tool]\n"
              "@=/opt/fixture/bin/fixture-tool\n"
              "Path=/opt/fixture/bin/;\n");
    SetAnswers("");
  }

  void InstallAs(const std::string& name) {
    program_ = pkg_ / name;
    fs::copy_file(UPDATER_BINARY, program_, fs::copy_options::overwrite_existing);
  }

  void SetAnswers(const std::string& answers, const std::string& extraSystemLines = "") {
    WriteFile(root_ / "platform.ini", "[System]\nRegistry=" + (root_ / "registry.ini").string() + "\n" +
                                          extraSystemLines + "[MessageBox]\nAnswers=" + answers +
                                          "\nLog=" + (root_ / "boxes.log").string() + "\n");
  }

  void WriteScript(const std::string& text) { WriteFile(ScriptPath(), text); }
  fs::path ScriptPath() const { return fs::path(program_).replace_extension(".ini"); }

  // Runs the copied program without a display or standard input; returns
  // its exit code.
  int Run(const std::vector<std::string>& arguments = {}) { return Finish(Start(arguments)); }

  // Runs it as Run does, under the given soft limit; peakKilobytes gets the
  // program's own largest resident size.
  int RunLimited(int resource, rlim_t limit, long& peakKilobytes) {
    struct rlimit old {};
    getrlimit(resource, &old);
    struct rlimit lowered = old;
    lowered.rlim_cur = limit;
    // The child takes the limit with it; this process writes nothing until
    // it has its own back.
    setrlimit(resource, &lowered);
    const pid_t child = Start();
    setrlimit(resource, &old);
    if (child < 0) return -1;
    int status = 0;
    struct rusage usage {};
    wait4(child, &status, 0, &usage);
    peakKilobytes = usage.ru_maxrss;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Starts the copied program (its standard error caught in stderr.txt);
  // -1 when it could not be started.
  pid_t Start(const std::vector<std::string>& arguments = {}) {
    std::error_code ignored;
    fs::remove(root_ / "boxes.log", ignored);
    std::vector<std::string> environment = {
        "HOME=" + (root_ / "home").string(),
        "XDG_DESKTOP_DIR=" + (root_ / "home/Desktop").string(),
        "XDG_DATA_HOME=" + (root_ / "home/.local/share").string(),
        "XDG_CONFIG_HOME=" + (root_ / "home/.config").string(),
        "MAREBOOK_UPDATER_CONFIG=" + (root_ / "platform.ini").string(),
        "TZ=Asia/Tokyo",
        "PATH=/usr/bin:/bin",
    };
    environment.insert(environment.end(), extraEnvironment_.begin(), extraEnvironment_.end());
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string programText = program_.string();
    std::vector<std::string> argumentCopies = arguments;
    std::vector<char*> argv = {programText.data()};
    for (auto& argument : argumentCopies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    const std::string errors = (root_ / "stderr.txt").string();
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, root_.c_str());
    pid_t child = -1;
    int started = posix_spawn(&child, programText.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return started == 0 ? child : -1;
  }

  // Waits for a started program's end: its exit code, or -1 when it could
  // not be started or ended by a signal.
  static int Finish(pid_t child) {
    if (child < 0) return -1;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::vector<Box> Boxes() const {
    std::vector<Box> boxes;
    std::istringstream log(ReadFile(root_ / "boxes.log"));
    std::string line;
    while (std::getline(log, line)) {
      std::size_t tab1 = line.find('\t');
      std::size_t tab2 = line.find('\t', tab1 + 1);
      boxes.push_back({line.substr(0, tab1), Unescape(line.substr(tab1 + 1, tab2 - tab1 - 1)),
                       Unescape(line.substr(tab2 + 1))});
    }
    return boxes;
  }

  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const Box& box : Boxes()) texts.push_back(box.text);
    return texts;
  }

  updater::testing::ScratchFolder scratch_;
  const fs::path& root_ = scratch_.path();
  fs::path pkg_;
  fs::path program_;
  std::vector<std::string> extraEnvironment_;
};

// ---- The fixture script that uses every procedure kind -------------------

constexpr char kEveryKindScript[] = R"(; Fixture: every procedure kind at least once.
[UPDATER]
NAME=テスト用アップデータ
PROC=IsNT, Old, HaveNew, Ask, Work, Bye

[DEFINE]
; comment lines in DEFINE are skipped
<Data>=<Src>/data
<Dst>=<Src>/../installed
<Late>=<Data2>/x
<Data2>=<Src>/y
<Eq>=a=b
<ToolDir>={?AppPath\fixture-tool}
<Tool>={?App\fixture-tool}

[IsNT]
MODE=OSVER

[Old]
MODE=DATE
FILE=<Dst>/app.dat
DATE=2001/4/1

[HaveNew]
MODE=EXIST
FILE=<Data>/app.dat, <Data>/*.kb

[Ask]
MODE=MSGBOX
FLAG=HaveNew,1
TYPE=question
TEXT=更新しますか？%n%t先：<Dst>%n%t道具：<ToolDir>%n%t遅延：<Late>
ISABORT=0,1

[Work]
MODE=SWITCH
PROC= Old
0=UpToDate
1=Dirs, Files, Protect, Run, Short, Clean

[UpToDate]
MODE=MSGBOX
FLAG=
TYPE=INFORMATION
TEXT=最新の状態です。
ISABORT=0

[Dirs]
MODE=MAKEDIR
DIR=<Dst>, <Dst>/sub

[Files]
MODE=COPY
FROM=<Data>/app.dat, <Data>/rule.kb, <Data>/tool.sh, <Data>/tmp.txt
TO=<Dst>/app.dat, <Dst>/rule.kb, <Dst>/sub/tool.sh, <Dst>/sub/tmp.txt

[Protect]
MODE=ATTR
FILE=<Dst>/*.*, <Dst>/sub/tmp.txt
ARG=0x1, 0x20

[Run]
MODE=LAUNCH
FILE=<Dst>/sub/tool.sh
PARAM=first "second arg" <Eq>
ISWAIT=1

[Short]
MODE=LINK
SRC=<Dst>/sub/tool.sh
PARAM=--from-link
SHOWCMD=1
DST=<Desktop>/Fixture Tool

[Clean]
MODE=DELETE
FILE=<Dst>/sub/tmp.txt

[Bye]
MODE=MSGBOX
FLAG=IsNT,1
TYPE=warning
TEXT=完了しました。%n終了しますか？
ISABORT=1,0
)";

class EveryKind : public UpdaterRun {
 protected:
  void SetUp() override {
    UpdaterRun::SetUp();
    installed_ = root_ / "installed";
    WriteScript(kEveryKindScript);
    WriteFile(pkg_ / "data/app.dat", "new data");
    SetLocalTime(pkg_ / "data/app.dat", 2001, 5, 1, 10, 0);
    WriteFile(pkg_ / "data/rule.kb", "rules");
    WriteFile(pkg_ / "data/tool.sh",
              "#!/bin/sh\n{ pwd; for a; do echo \"[$a]\"; done; } > launched.txt\n");
    fs::permissions(pkg_ / "data/tool.sh", static_cast<fs::perms>(0755));
    WriteFile(pkg_ / "data/tmp.txt", "temporary");
    WriteFile(installed_ / "app.dat", "old data");
    SetLocalTime(installed_ / "app.dat", 2001, 3, 31, 23, 59);
  }

  fs::path installed_;
};

TEST_F(EveryKind, FirstRunInstallsEverythingAndAsksTwice) {
  SetAnswers("yes,no");
  EXPECT_EQ(Run(), 0);

  std::vector<Box> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "テスト用アップデータ");
  EXPECT_EQ(boxes[0].style, "0x24");
  // Three rounds for three pairs: the <Src> that <Late> brings in stays.
  EXPECT_EQ(boxes[0].text, "更新しますか？\n\t先：" + installed_.string() +
                               "\n\t道具：/opt/fixture/bin/\n\t遅延：<Src>/y/x");
  EXPECT_EQ(boxes[1].style, "0x134");
  EXPECT_EQ(boxes[1].text, "完了しました。\n終了しますか？");

  EXPECT_TRUE(fs::is_directory(installed_ / "sub"));
  EXPECT_EQ(ReadFile(installed_ / "app.dat"), "new data");
  EXPECT_EQ(LastWrite(installed_ / "app.dat"), LastWrite(pkg_ / "data/app.dat"));
  EXPECT_EQ(Mode(installed_ / "app.dat") & 0222, 0u) << "marked read-only";
  EXPECT_EQ(Mode(installed_ / "rule.kb") & 0222, 0u);
  EXPECT_NE(Mode(installed_ / "sub") & 0200, 0u) << "the sub-folder is left alone";
  EXPECT_NE(Mode(installed_ / "sub/tool.sh") & 0100, 0u);

  const std::string subFolder = fs::canonical(installed_ / "sub").string();
  EXPECT_EQ(ReadFile(installed_ / "sub/launched.txt"), subFolder + "\n[first]\n[second arg]\n[a]\n");

  const std::string shortcut = ReadFile(root_ / "home/Desktop/Fixture Tool.desktop");
  EXPECT_THAT(shortcut, HasSubstr("Type=Application\n"));
  EXPECT_THAT(shortcut, HasSubstr("Name=Fixture Tool\n"));
  EXPECT_THAT(shortcut, HasSubstr("Exec=\"" + (installed_ / "sub/tool.sh").string() + "\" --from-link\n"));
  EXPECT_THAT(shortcut, HasSubstr("Path=" + (installed_ / "sub").string() + "\n"));

  EXPECT_FALSE(fs::exists(installed_ / "sub/tmp.txt"));
}

TEST_F(EveryKind, SecondRunFindsItUpToDate) {
  SetAnswers("yes,no");
  ASSERT_EQ(Run(), 0);
  SetAnswers("yes,ok,no");
  EXPECT_EQ(Run(), 0);

  std::vector<Box> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[1].style, "0x40");
  EXPECT_EQ(boxes[1].text, "最新の状態です。");
  EXPECT_EQ(ReadFile(installed_ / "app.dat"), "new data");
  EXPECT_EQ(Mode(installed_ / "app.dat") & 0222, 0u);
}

TEST_F(EveryKind, ReadOnlyDestinationStopsTheCopyAndEverythingAfter) {
  SetAnswers("yes,no");
  ASSERT_EQ(Run(), 0);
  fs::remove(root_ / "home/Desktop/Fixture Tool.desktop");
  fs::remove(installed_ / "sub/launched.txt");
  SetLocalTime(installed_ / "app.dat", 2001, 3, 31, 23, 59);  // still read-only

  SetAnswers("yes,no");
  EXPECT_EQ(Run(), 0);
  std::vector<Box> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u) << "Bye does not run";
  EXPECT_EQ(boxes[1].style, "0x10");
  EXPECT_EQ(boxes[1].caption, "テスト用アップデータ");
  EXPECT_EQ(boxes[1].text, "ファイルのコピーに失敗しました。\n\n転送元：\"" + (pkg_ / "data/app.dat").string() +
                               "\"\n転送先：\"" + (installed_ / "app.dat").string() + "\"");
  EXPECT_EQ(ReadFile(installed_ / "app.dat"), "new data");
  EXPECT_FALSE(fs::exists(installed_ / "sub/launched.txt"));
  EXPECT_FALSE(fs::exists(root_ / "home/Desktop/Fixture Tool.desktop"));
}

TEST_F(EveryKind, AScriptInShiftJisRunsTheSame) {
  std::string text = kEveryKindScript;
  // Shift-JIS bytes of the script through iconv, the way older scripts were saved.
  FILE* pipe = popen(("iconv -f UTF-8 -t CP932 > '" + ScriptPath().string() + "'").c_str(), "w");
  ASSERT_NE(pipe, nullptr);
  fwrite(text.data(), 1, text.size(), pipe);
  ASSERT_EQ(pclose(pipe), 0);
  ASSERT_FALSE(updater::platform::IsValidUtf8(ReadFile(ScriptPath())));

  SetAnswers("yes,no");
  EXPECT_EQ(Run(), 0);
  std::vector<Box> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "テスト用アップデータ");
  EXPECT_EQ(boxes[1].text, "完了しました。\n終了しますか？");
}

TEST_F(EveryKind, WithoutAUserTheQuestionIsAnsweredNo) {
  SetAnswers("");  // every box gets the careful answer
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Boxes().size(), 1u) << "No to the first question stops the run";
  EXPECT_FALSE(fs::exists(installed_ / "sub"));
}

TEST_F(EveryKind, WithNoAnswersConfiguredBoxesGoToStandardErrorAndQuestionsGetNo) {
  WriteFile(root_ / "platform.ini", "[System]\nRegistry=" + (root_ / "registry.ini").string() + "\n");
  EXPECT_EQ(Run(), 0);
  const std::string printed = ReadFile(root_ / "stderr.txt");
  EXPECT_THAT(printed, HasSubstr("[テスト用アップデータ]\n更新しますか？"));
  EXPECT_FALSE(fs::exists(installed_ / "sub"));
}

TEST_F(UpdaterRun, ADisplayThatCannotBeReachedFallsBackToStandardError) {
  // A desktop variable left behind in a shell with no display behind it.
  ASSERT_FALSE(fs::exists("/tmp/.X11-unix/X4711"));
  extraEnvironment_ = {"DISPLAY=:4711"};
  WriteFile(root_ / "platform.ini", "[System]\nRegistry=" + (root_ / "registry.ini").string() + "\n");
  WriteScript("[UPDATER]\nNAME=\nPROC=Ask, Make\n"
              "[Ask]\nMODE=MSGBOX\nFLAG=\nTYPE=question\nTEXT=proceed?\nISABORT=0,0\n"
              "[Make]\nMODE=MAKEDIR\nDIR=<Src>/made\n");
  EXPECT_EQ(Run(), 0);
  EXPECT_THAT(ReadFile(root_ / "stderr.txt"), HasSubstr("proceed?"));
  EXPECT_TRUE(fs::is_directory(pkg_ / "made")) << "the run went on after the box";
}

// ---- Start-up: script path, caption --------------------------------------

TEST_F(UpdaterRun, AMissingScriptIsReportedWithItsFullPath) {
  InstallAs("setup.exe");
  EXPECT_EQ(Run(), 0);
  EXPECT_THAT(BoxTexts(), ElementsAre("ファイルが見つかりません。\n\nファイル:：\"" + (pkg_ / "setup.ini").string() + "\""));
  EXPECT_EQ(Boxes()[0].caption, "Quillan アップデータ");
}

TEST_F(UpdaterRun, TheScriptIsNamedAfterTheProgram) {
  for (const char* name : {"setup.exe", "updater", "app.v2.bin"}) {
    SCOPED_TRACE(name);
    InstallAs(name);
    WriteScript("[UPDATER]\nNAME=\nPROC=Hello\n[Hello]\nMODE=MSGBOX\nFLAG=\nTYPE=error\nTEXT=hello\nISABORT=0\n");
    EXPECT_EQ(Run(), 0);
    EXPECT_THAT(BoxTexts(), ElementsAre("hello"));
  }
}

TEST_F(UpdaterRun, CaptionComesFromNameThenTheFirstArgumentThenTheDefault) {
  struct Case {
    std::vector<std::string> arguments;
    std::string name;
    std::string caption;
  } cases[] = {
      {{"two words"}, "", "two words"},
      {{"two words"}, "X", "X"},
      {{}, "X", "X"},
      {{}, "", "Quillan アップデータ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    WriteScript("[UPDATER]\nNAME=" + c.name + "\nPROC=Hello\n[Hello]\nMODE=MSGBOX\nFLAG=\nTYPE=error\nTEXT=hi\nISABORT=0\n");
    Run(c.arguments);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, c.caption);
  }
}

TEST_F(UpdaterRun, ProceduresRunInListOrder) {
  WriteScript(
      "[UPDATER]\nNAME=\nPROC= A, B ,C\n"
      "[A]\nMODE=MSGBOX\nFLAG=\nTYPE=information\nTEXT=a\nISABORT=0\n"
      "[B]\nMODE=MSGBOX\nFLAG=\nTYPE=information\nTEXT=b\nISABORT=0\n"
      "[C]\nMODE=MSGBOX\nFLAG=\nTYPE=information\nTEXT=c\nISABORT=0\n");
  EXPECT_EQ(Run(), 0);
  EXPECT_THAT(BoxTexts(), ElementsAre("a", "b", "c"));
}

// A symbol ending in "/" and a ".." after it: the file deleted is the one
// the path names, the parent's, and the one below is kept.
TEST_F(UpdaterRun, DeletingThroughAParentStepRemovesTheFileThePathNames) {
  WriteFile(pkg_ / "old.dat", "named");
  WriteFile(pkg_ / "data/old.dat", "not named");
  WriteScript("[UPDATER]\nNAME=\nPROC=Del\n[DEFINE]\n<Data>=<Src>/data/\n"
              "[Del]\nMODE=DELETE\nFILE=<Data>/../old.dat\n");
  EXPECT_EQ(Run(), 0);
  EXPECT_THAT(Boxes(), ::testing::IsEmpty());
  EXPECT_FALSE(fs::exists(pkg_ / "old.dat"));
  EXPECT_EQ(ReadFile(pkg_ / "data/old.dat"), "not named");
}

// Values of hundreds of kilobytes: a box text of 100,000 references that
// name nothing, shown as written, and a list of 20,000 files checked one by
// one. The run just has to end with them (their cost is a benchmark's).
TEST_F(UpdaterRun, HugeValuesAreReadAndShown) {
  std::string text, list;
  for (int i = 0; i < 50000; ++i) text += "<x>{a}";
  for (int i = 0; i < 20000; ++i) list += "<Src>/f.dat, ";
  WriteFile(pkg_ / "f.dat", "x");
  WriteScript("[UPDATER]\nNAME=\nPROC=Have, Say\n[Have]\nMODE=EXIST\nFILE=" + list +
              "<Src>/f.dat\n[Say]\nMODE=MSGBOX\nFLAG=Have,1\nTYPE=information\nTEXT=" + text +
              "\nISABORT=0\n");
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, text);
}

// A copy of a large sparse file killed part-way, as a user stopping the
// program would, then a run that copies into the same folder: the old file
// was never touched, and nothing of the killed copy is left after it.
TEST_F(UpdaterRun, AKilledCopyLeavesNothingPastTheNextRun) {
  const fs::path out = pkg_ / "out";
  WriteFile(out / "dst.dat", "old contents");
  // The user's own files, in names the clean-up of killed copies must not take.
  WriteFile(out / ".updater-backup", "backup");
  WriteFile(out / ".updater-config", "config");
  WriteFile(pkg_ / "big.dat", "");
  fs::resize_file(pkg_ / "big.dat", std::uintmax_t{1} << 36);  // 64 GB, with no block of its own
  WriteScript("[UPDATER]\nNAME=\nPROC=Copy\n[Copy]\nMODE=COPY\nFROM=<Src>/big.dat\nTO=<Src>/out/dst.dat\n");
  const pid_t child = Start();
  ASSERT_GT(child, 0);
  // However late the kill comes, the copy writes no more than this.
  const struct rlimit most = {std::uintmax_t{1} << 30, std::uintmax_t{1} << 30};
  const struct rlimit noCore = {0, 0};
  prlimit(child, RLIMIT_FSIZE, &most, nullptr);
  prlimit(child, RLIMIT_CORE, &noCore, nullptr);
  // Under way once a file it holds open in the folder has a few megabytes.
  const fs::path descriptors = "/proc/" + std::to_string(child) + "/fd";
  bool underWay = false;
  for (int attempt = 0; attempt < 20000 && !underWay; ++attempt) {
    std::error_code error;
    for (fs::directory_iterator it(descriptors, error), end; !error && it != end; it.increment(error)) {
      const std::string target = fs::read_symlink(it->path(), error).string();
      struct stat info {};
      if (!error && target.rfind(out.string() + "/", 0) == 0 && stat(it->path().c_str(), &info) == 0 &&
          info.st_size >= (4 << 20)) {
        underWay = true;
        break;
      }
    }
    if (!underWay) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  kill(child, SIGKILL);
  EXPECT_EQ(Finish(child), -1);
  EXPECT_TRUE(underWay) << "the copy was not seen under way";
  EXPECT_EQ(ReadFile(out / "dst.dat"), "old contents");

  WriteFile(pkg_ / "small.dat", "new contents");
  WriteScript("[UPDATER]\nNAME=\nPROC=Copy\n[Copy]\nMODE=COPY\nFROM=<Src>/small.dat\nTO=<Src>/out/dst.dat\n");
  EXPECT_EQ(Run(), 0);
  EXPECT_THAT(Boxes(), ::testing::IsEmpty());
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(out)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_THAT(names, ElementsAre(".updater-backup", ".updater-config", "dst.dat"));
  EXPECT_EQ(ReadFile(out / "dst.dat"), "new contents");

  // A shortcut written onto the desktop leaves a protected file there alone.
  const fs::path desktop = root_ / "home/Desktop";
  WriteFile(desktop / ".updater-status", "status");
  chmod((desktop / ".updater-status").c_str(), 0444);
  WriteScript("[UPDATER]\nNAME=\nPROC=Link\n[Link]\nMODE=LINK\nSRC=<Src>/small.dat\nPARAM=\nSHOWCMD=1\nDST=" +
              desktop.string() + "/Small\n");
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(fs::exists(desktop / "Small.desktop"));
  EXPECT_EQ(ReadFile(desktop / ".updater-status"), "status");
}

// A destination name of 255 bytes, the longest a folder entry can have.
TEST_F(UpdaterRun, CopiesToANameOfTheLongestLength) {
  const std::string longest(255, 'n');
  WriteFile(pkg_ / "src.dat", "data");
  WriteScript("[UPDATER]\nNAME=\nPROC=Copy\n[Copy]\nMODE=COPY\nFROM=<Src>/src.dat\nTO=<Src>/" + longest + "\n");
  EXPECT_EQ(Run(), 0);
  EXPECT_THAT(Boxes(), ::testing::IsEmpty());
  EXPECT_EQ(ReadFile(pkg_ / longest), "data");
}

// A copy under a file-size limit (as "ulimit -f" sets one) fails like any
// other, says that the file is too large, and keeps the old file whole: the
// limit's signal does not end the updater part-way.
TEST_F(UpdaterRun, ACopyPastTheFileSizeLimitSaysSoAndKeepsTheOldFile) {
  const fs::path out = pkg_ / "out";
  WriteFile(out / "dst.dat", "old contents");
  WriteFile(pkg_ / "big.dat", std::string(200000, 'b'));
  WriteScript("[UPDATER]\nNAME=\nPROC=Copy, Hello\n[Copy]\nMODE=COPY\nFROM=<Src>/big.dat\nTO=<Src>/out/dst.dat\n"
              "[Hello]\nMODE=MSGBOX\nFLAG=\nTYPE=information\nTEXT=hello\nISABORT=0\n");
  long peak = 0;
  EXPECT_EQ(RunLimited(RLIMIT_FSIZE, 50 * 1024, peak), 0);
  EXPECT_THAT(BoxTexts(), ElementsAre("ファイルのコピーに失敗しました。\n\n転送元：\"" + (pkg_ / "big.dat").string() +
                                      "\"\n転送先：\"" + (out / "dst.dat").string() + "\"\n\nファイルが大きすぎます。"));
  EXPECT_EQ(ReadFile(out / "dst.dat"), "old contents");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(out)) names.push_back(entry.path().filename().string());
  EXPECT_THAT(names, ElementsAre("dst.dat"));
}

// ---- Scripts that ask for more than any machine holds ---------------------

// Lines "<Name1>=<Name0>joint<Name0>" up to last, each value twice the one
// before.
std::string DoublingLines(const std::string& name, int last, const std::string& joint = "") {
  std::string lines;
  for (int i = 1; i <= last; ++i) {
    const std::string before = "<" + name + std::to_string(i - 1) + ">";
    lines += "<" + name + std::to_string(i) + ">=" + before + joint + before + "\n";
  }
  return lines;
}

// Each run holds to the bounds on expansions, on the symbol table and on
// the procedure lists: under a 2 GB address-space limit it ends normally,
// with a small fraction of that in use, whatever the script asks for.
TEST_F(UpdaterRun, ScriptsThatMultiplyThemselvesStayWithinMemory) {
  const std::string done = "[Done]\nMODE=MSGBOX\nFLAG=\nTYPE=information\nTEXT=done\nISABORT=0\n";
  struct Case {
    const char* name;
    std::string script;
    std::vector<std::string> boxes;
  } cases[] = {
      // 8 bytes doubled forty times: eight terabytes, never used.
      {"forty doublings", "[UPDATER]\nNAME=\nPROC=Done\n[DEFINE]\n<S0>=xxxxxxxx\n" + DoublingLines("S", 40) + done,
       {"done"}},
      // Eighty symbols of eight megabytes each.
      {"many symbols just under the bound",
       "[UPDATER]\nNAME=\nPROC=Done\n[DEFINE]\n<S0>=xxxxxxxx\n" + DoublingLines("S", 20) +
           [] {
             std::string lines;
             for (int i = 0; i < 80; ++i) lines += "<T" + std::to_string(i) + ">=<S20>\n";
             return lines;
           }() +
           done,
       {"done"}},
      // A list naming, 1024 times, a section whose value is half a megabyte.
      {"a list that repeats a huge section",
       "[UPDATER]\nNAME=\nPROC=<L10>\n[DEFINE]\n<S0>=xxxxxxxx\n" + DoublingLines("S", 16) + "<L0>=Big\n" +
           DoublingLines("L", 10, ",") + "[Big]\nMODE=EXIST\nFILE=<S16>\n",
       {"メモリが不足しています。\n\nオブジェクト：\"EXIST_INFO\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteScript(c.script);
    long peakKilobytes = 0;
    EXPECT_EQ(RunLimited(RLIMIT_AS, rlim_t{2} << 30, peakKilobytes), 0);
    EXPECT_EQ(BoxTexts(), c.boxes);
    EXPECT_LT(peakKilobytes, 512 * 1024) << "kilobytes at the peak";
  }
}

// ---- One error per script: its exact message and what ran before it ------

struct OneError {
  const char* name;
  std::string script;
  std::vector<std::string> boxes;    // every box text, in order
  std::vector<std::string> present = {};  // paths below the test folder the run left
  std::vector<std::string> absent = {};   // and those it did not make or removed
};

class OneErrorScripts : public UpdaterRun {
 protected:
  // Runs each script on the same files and compares every box, with <PKG>
  // standing for the updater's folder, and what the run left.
  template <std::size_t N>
  void RunEach(const OneError (&cases)[N]) {
    for (const OneError& c : cases) {
      SCOPED_TRACE(c.name);
      std::error_code ignored;
      fs::remove_all(root_ / "work", ignored);
      WriteFile(pkg_ / "a.txt", "a");
      WriteFile(pkg_ / "b.txt", "b");
      fs::create_directories(pkg_ / "data");
      WriteScript(c.script);
      EXPECT_EQ(Run(), 0);
      std::vector<std::string> expected;
      for (std::string text : c.boxes) {
        for (std::size_t at; (at = text.find("<PKG>")) != std::string::npos;) text.replace(at, 5, pkg_.string());
        expected.push_back(text);
      }
      EXPECT_EQ(BoxTexts(), expected);
      for (const std::string& path : c.present) EXPECT_TRUE(fs::exists(root_ / path)) << path;
      for (const std::string& path : c.absent) EXPECT_FALSE(fs::exists(root_ / path)) << path;
    }
  }
};

TEST_F(OneErrorScripts, EachStopsWithItsMessage) {
  const std::string d = "<Src>/../work";
  const std::string hello = "[Hello]\nMODE=MSGBOX\nFLAG=\nTYPE=information\nTEXT=hello\nISABORT=0\n";
  const OneError cases[] = {
      {"empty PROC", "[UPDATER]\nNAME=\nPROC=\n",
       {"設定パラメータのアイテム数が正しくありません。\n\nセクション：\"UPDATER\"\nパラメータ：\"PROC\""}},
      {"NAME missing", "[UPDATER]\nPROC=Hello\n" + hello,
       {"設定ファイルのフォーマットが正しくありません。\n\nセクション：\"UPDATER\"\nパラメータ：\"NAME\""}},
      {"MODE no_data", "[UPDATER]\nNAME=\nPROC=A\n[A]\nMODE=no_data\n",
       {"設定ファイルのフォーマットが正しくありません。\n\nセクション：\"A\"\nパラメータ：\"MODE\""}},
      {"empty section name", "[UPDATER]\nNAME=\nPROC=Hello,,Hello\n" + hello,
       {"設定ファイルのフォーマットが正しくありません。\n\nセクション：\"\"\nパラメータ：\"MODE\""}},
      {"unknown mode after MAKEDIR",
       "[UPDATER]\nNAME=\nPROC=Make, Hello, Bad\n[Make]\nMODE=MAKEDIR\nDIR=" + d + "\n" + hello +
           "[Bad]\nMODE=FOO\n",
       {"シンボルが正しくありません。\n\nシンボル：\"FOO\""},
       {},
       {"work"}},
      {"missing key of a kind", "[UPDATER]\nNAME=\nPROC=Copy\n[Copy]\nMODE=COPY\nFROM=x\n",
       {"設定ファイルのフォーマットが正しくありません。\n\nセクション：\"Copy\"\nパラメータ：\"TO\""}},
      {"COPY with too few TO items",
       "[UPDATER]\nNAME=\nPROC=Make, Copy\n[Make]\nMODE=MAKEDIR\nDIR=" + d + "\n[Copy]\nMODE=COPY\nFROM=<Src>/a.txt, <Src>/b.txt\nTO=" + d + "/a.txt\n",
       {"ファイルのコピーに失敗しました。\n\n転送元：\"<PKG>/b.txt\"\n転送先：\"\""},
       {"work/a.txt", "pkg/b.txt"}},
      {"DELETE of a missing file",
       "[UPDATER]\nNAME=\nPROC=Del, Hello\n[Del]\nMODE=DELETE\nFILE=<Src>/none.txt\n" + hello,
       {"ファイルの削除に失敗しました。\n\nファイル：\"<PKG>/none.txt\""}},
      {"DELETE of a folder", "[UPDATER]\nNAME=\nPROC=Del\n[Del]\nMODE=DELETE\nFILE=<Src>/data\n",
       {"ファイルの削除に失敗しました。\n\nファイル：\"<PKG>/data\""}},
      {"DELETE through an unknown symbol", "[UPDATER]\nNAME=\nPROC=Del\n[Del]\nMODE=DELETE\nFILE=<Nowhere>/a.txt\n",
       {"ファイルの削除に失敗しました。\n\nファイル：\"<Nowhere>/a.txt\""}},
      {"MAKEDIR without its parent", "[UPDATER]\nNAME=\nPROC=Make\n[Make]\nMODE=MAKEDIR\nDIR=<Src>/x/y/z\n",
       {"ディレクトリの作成に失敗しました。\n\nディレクトリ：\"<PKG>/x/y/z\""}},
      {"LAUNCH without a folder", "[UPDATER]\nNAME=\nPROC=Run\n[Run]\nMODE=LAUNCH\nFILE=tool.sh\nPARAM=-x\nISWAIT=1\n",
       {"アプリケーションの起動に失敗しました。\n\nファイル：\"tool.sh\"\nパラメータ：\"-x\""}},
      {"LAUNCH of a missing program", "[UPDATER]\nNAME=\nPROC=Run\n[Run]\nMODE=LAUNCH\nFILE=<Src>/none\nPARAM=\nISWAIT=x\n",
       {"アプリケーションの起動に失敗しました。\n\nファイル：\"<PKG>/none\"\nパラメータ：\"\""}},
      {"LINK into a missing folder goes on",
       "[UPDATER]\nNAME=\nPROC=Link, Hello\n[Link]\nMODE=LINK\nSRC=<Src>/a.txt\nPARAM=\nSHOWCMD=1\nDST=<Src>/none/x\n" + hello,
       {"hello"},
       {},
       {"pkg/none"}},
      {"LINK with too few DST items",
       "[UPDATER]\nNAME=\nPROC=Link, Hello\n[Link]\nMODE=LINK\nSRC=<Src>/a.txt, <Src>/b.txt\nPARAM=\nSHOWCMD=1\nDST=<Src>/first\n" + hello,
       {"hello"},
       {"pkg/first.desktop"},
       {"pkg/.desktop", ".desktop"}},
      {"SWITCH naming an outer section",
       "[UPDATER]\nNAME=\nPROC=Os, Sw\n[Os]\nMODE=OSVER\n[Sw]\nMODE=SWITCH\nPROC=Os\n0=\n1=Inner\n"
       "[Inner]\nMODE=SWITCH\nPROC=Os\n0=\n1=\n",
       {"シンボルが正しくありません。\n\nシンボル：\"Os\""}},
      {"MSGBOX condition on an outer section",
       "[UPDATER]\nNAME=\nPROC=Os, Sw\n[Os]\nMODE=OSVER\n[Sw]\nMODE=SWITCH\nPROC=Os\n0=\n1=Ask\n"
       "[Ask]\nMODE=MSGBOX\nFLAG=Os, 1\nTYPE=question\nTEXT=?\nISABORT=0\n",
       {"シンボルが正しくありません。\n\nシンボル：\"Os, 1\""}},
      {"SWITCH that lists itself",
       "[UPDATER]\nNAME=\nPROC=Os, Sw\n[Os]\nMODE=OSVER\n[Sw]\nMODE=SWITCH\nPROC=Os\n0=\n1=Os, Sw\n",
       {"メモリが不足しています。\n\nオブジェクト：\"ProcListArray\""}},
      {"skipped box never checks its TYPE",
       "[UPDATER]\nNAME=\nPROC=Ex, Bad, Hello\n[Ex]\nMODE=EXIST\nFILE=<Src>/none\n"
       "[Bad]\nMODE=MSGBOX\nFLAG=Ex,1\nTYPE=bogus\nTEXT=x\nISABORT=0\n" + hello,
       {"hello"}},
      {"bad TYPE", "[UPDATER]\nNAME=\nPROC=Bad\n[Bad]\nMODE=MSGBOX\nFLAG=\nTYPE=bogus\nTEXT=x\nISABORT=0\n",
       {"シンボルが正しくありません。\n\nシンボル：\"bogus\""}},
      {"ATTR with a pattern other than *.*",
       "[UPDATER]\nNAME=\nPROC=At\n[At]\nMODE=ATTR\nFILE=<Src>/data/*.txt\nARG=0x1\n",
       {"ファイル属性の変更に失敗しました。\n\nファイル：\"<PKG>/data/*.txt\"\n属性：0x00000001"}},
      {"empty list key", "[UPDATER]\nNAME=\nPROC=Ex\n[Ex]\nMODE=EXIST\nFILE=\n",
       {"設定パラメータのアイテム数が正しくありません。\n\nセクション：\"Ex\"\nパラメータ：\"FILE\""}},
      {"DATE of a missing file sets its flag",
       "[UPDATER]\nNAME=\nPROC=Dt, Ask\n[Dt]\nMODE=DATE\nFILE=<Src>/none\nDATE=2001/4/1\n"
       "[Ask]\nMODE=MSGBOX\nFLAG=Dt,1\nTYPE=information\nTEXT=old\nISABORT=0\n",
       {"old"}},
      {"MSGBOX ISABORT 1 stops after OK",
       "[UPDATER]\nNAME=\nPROC=Stop, Hello\n[Stop]\nMODE=MSGBOX\nFLAG=\nTYPE=information\nTEXT=stop\nISABORT=1\n" + hello,
       {"stop"}},
  };
  RunEach(cases);
}

// A NUL byte in a script's path would end the path for the system: every
// kind refuses such a path as it refuses one it cannot find, and never acts
// on the text before the NUL (a.txt and tool.sh exist; the tool, if run,
// leaves "ran" beside it). Messages show the NUL as "\0".
TEST_F(OneErrorScripts, APathHoldingANulNamesNoFile) {
  WriteFile(pkg_ / "tool.sh", "#!/bin/sh\ntouch ran\n");
  fs::permissions(pkg_ / "tool.sh", static_cast<fs::perms>(0755));
  const std::string nul(1, '\0');
  const std::string said = "[Said]\nMODE=MSGBOX\nFLAG=Test,1\nTYPE=information\nTEXT=flag set\nISABORT=0\n";
  const std::string hello = "[Hello]\nMODE=MSGBOX\nFLAG=\nTYPE=information\nTEXT=hello\nISABORT=0\n";
  const OneError cases[] = {
      {"EXIST", "[UPDATER]\nNAME=\nPROC=Test, Said\n[Test]\nMODE=EXIST\nFILE=<Src>/a.txt" + nul + "x\n" + said, {}},
      {"DATE of a new file", "[UPDATER]\nNAME=\nPROC=Test, Said\n[Test]\nMODE=DATE\nFILE=<Src>/a.txt" + nul +
           "x\nDATE=2001/4/1\n" + said,
       {"flag set"}},
      {"LAUNCH", "[UPDATER]\nNAME=\nPROC=Test\n[Test]\nMODE=LAUNCH\nFILE=<Src>/tool.sh" + nul + "-other\nPARAM=\nISWAIT=1\n",
       {"アプリケーションの起動に失敗しました。\n\nファイル：\"<PKG>/tool.sh\\0-other\"\nパラメータ：\"\""},
       {},
       {"pkg/ran"}},
      {"LAUNCH with a NUL in its parameters",
       "[UPDATER]\nNAME=\nPROC=Test\n[Test]\nMODE=LAUNCH\nFILE=<Src>/tool.sh\nPARAM=a" + nul + "b\nISWAIT=1\n",
       {"アプリケーションの起動に失敗しました。\n\nファイル：\"<PKG>/tool.sh\"\nパラメータ：\"a\\0b\""},
       {},
       {"pkg/ran"}},
      {"COPY", "[UPDATER]\nNAME=\nPROC=Test\n[Test]\nMODE=COPY\nFROM=<Src>/a.txt" + nul + "x\nTO=<Src>/c.txt\n",
       {"ファイルのコピーに失敗しました。\n\n転送元：\"<PKG>/a.txt\\0x\"\n転送先：\"<PKG>/c.txt\""},
       {},
       {"pkg/c.txt"}},
      {"DELETE", "[UPDATER]\nNAME=\nPROC=Test\n[Test]\nMODE=DELETE\nFILE=<Src>/a.txt" + nul + "x\n",
       {"ファイルの削除に失敗しました。\n\nファイル：\"<PKG>/a.txt\\0x\""},
       {"pkg/a.txt"}},
      {"ATTR", "[UPDATER]\nNAME=\nPROC=Test\n[Test]\nMODE=ATTR\nFILE=<Src>/a.txt" + nul + "x\nARG=0x1\n",
       {"ファイル属性の変更に失敗しました。\n\nファイル：\"<PKG>/a.txt\\0x\"\n属性：0x00000001"}},
      {"ATTR of a folder's files", "[UPDATER]\nNAME=\nPROC=Test, Hello\n[Test]\nMODE=ATTR\nFILE=<Src>/data" + nul +
           "/*.*\nARG=0x1\n" + hello,
       {"hello"}},
      {"MAKEDIR", "[UPDATER]\nNAME=\nPROC=Test\n[Test]\nMODE=MAKEDIR\nDIR=<Src>/made" + nul + "x\n",
       {"ディレクトリの作成に失敗しました。\n\nディレクトリ：\"<PKG>/made\\0x\""},
       {},
       {"pkg/made"}},
      {"LINK to a NUL path", "[UPDATER]\nNAME=\nPROC=Test, Said\n[Test]\nMODE=LINK\nSRC=<Src>/tool.sh" + nul +
           "x\nPARAM=\nSHOWCMD=1\nDST=<Src>/lnk\n" + said,
       {},
       {},
       {"pkg/lnk.desktop"}},
      {"LINK named by a NUL path", "[UPDATER]\nNAME=\nPROC=Test, Said\n[Test]\nMODE=LINK\nSRC=<Src>/tool.sh\nPARAM=\nSHOWCMD=1\nDST=<Src>/lnk" +
           nul + "x\n" + said,
       {},
       {},
       {"pkg/lnk.desktop"}},
  };
  RunEach(cases);
  // ATTR left a.txt and the data folder's files writable.
  EXPECT_NE(Mode(pkg_ / "a.txt") & 0200, 0u);
}

TEST_F(OneErrorScripts, WhatRanBeforeTheErrorStays) {
  // A list is read whole before it runs: the MAKEDIR before an unknown mode
  // never runs.
  WriteScript("[UPDATER]\nNAME=\nPROC=Make, Hello, Bad\n[Make]\nMODE=MAKEDIR\nDIR=<Src>/made\n"
              "[Hello]\nMODE=MSGBOX\nFLAG=\nTYPE=information\nTEXT=hello\nISABORT=0\n[Bad]\nMODE=FOO\n");
  Run();
  EXPECT_FALSE(fs::exists(pkg_ / "made"));

  // A COPY that fails on its second item keeps the first, with its date.
  WriteFile(pkg_ / "a.txt", "a");
  SetLocalTime(pkg_ / "a.txt", 2001, 5, 1, 10, 0);
  WriteScript("[UPDATER]\nNAME=\nPROC=Copy\n[Copy]\nMODE=COPY\nFROM=<Src>/a.txt, <Src>/b.txt\nTO=<Src>/out.txt\n");
  Run();
  EXPECT_EQ(ReadFile(pkg_ / "out.txt"), "a");
  EXPECT_EQ(LastWrite(pkg_ / "out.txt"), LastWrite(pkg_ / "a.txt"));

  // Protecting a folder's files makes a later DELETE fail; ARG=1 (not hex)
  // gives write permission back.
  WriteFile(pkg_ / "prot/one.txt", "1");
  fs::create_directories(pkg_ / "prot/inner");
  WriteScript("[UPDATER]\nNAME=\nPROC=At, Del\n[At]\nMODE=ATTR\nFILE=<Src>/prot/*.*\nARG=0x1\n"
              "[Del]\nMODE=DELETE\nFILE=<Src>/prot/one.txt\n");
  Run();
  EXPECT_THAT(BoxTexts(), ElementsAre("ファイルの削除に失敗しました。\n\nファイル：\"" + (pkg_ / "prot/one.txt").string() + "\""));
  EXPECT_NE(Mode(pkg_ / "prot/inner") & 0200, 0u);
  WriteScript("[UPDATER]\nNAME=\nPROC=At, Del\n[At]\nMODE=ATTR\nFILE=<Src>/prot/one.txt\nARG=1\n"
              "[Del]\nMODE=DELETE\nFILE=<Src>/prot/one.txt\n");
  Run();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_FALSE(fs::exists(pkg_ / "prot/one.txt"));

  // No junk shortcut when DST has fewer items than SRC.
  WriteScript("[UPDATER]\nNAME=\nPROC=Link\n[Link]\nMODE=LINK\nSRC=<Src>/a.txt, <Src>/b.txt\nPARAM=\nSHOWCMD=1\nDST=<Src>/first\n");
  Run();
  EXPECT_TRUE(fs::exists(pkg_ / "first.desktop"));
  EXPECT_FALSE(fs::exists(pkg_ / ".desktop"));
  EXPECT_FALSE(fs::exists(root_ / ".desktop"));
}

TEST_F(UpdaterRun, KeysAreReadFromTheScriptAsItIsNow) {
  // The first list copies a new script over the running one; the sub-list
  // that SWITCH reads afterwards comes from the new text.
  const std::string head = "[UPDATER]\nNAME=\nPROC=Swap, Os, Sw\n[Swap]\nMODE=COPY\nFROM=<Src>/next.ini\nTO=<Src>/updater.ini\n"
                           "[Os]\nMODE=OSVER\n[Sw]\nMODE=SWITCH\nPROC=Os\n0=\n1=Say\n";
  WriteScript(head + "[Say]\nMODE=MSGBOX\nFLAG=\nTYPE=information\nTEXT=old\nISABORT=0\n");
  WriteFile(pkg_ / "next.ini", head + "[Say]\nMODE=MSGBOX\nFLAG=\nTYPE=information\nTEXT=new\nISABORT=0\n");
  Run();
  EXPECT_THAT(BoxTexts(), ElementsAre("new"));
}

TEST_F(UpdaterRun, DatesCompareByLocalCalendarDay) {
  struct Case {
    int month, day, hour, minute;
    const char* date;
    const char* list;
  } cases[] = {
      {3, 31, 23, 59, "2001/4/1", "older"},
      {4, 1, 0, 1, "2001/4/1", "current"},
      {4, 1, 0, 1, "2001-04-01", "current"},  // only the year is read
      {4, 1, 0, 1, "-1/1/1", "older"},         // 65535 as an unsigned year
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    WriteFile(pkg_ / "dated.dat", "x");
    SetLocalTime(pkg_ / "dated.dat", 2001, c.month, c.day, c.hour, c.minute);
    WriteScript(std::string("[UPDATER]\nNAME=\nPROC=Dt, Sw\n[Dt]\nMODE=DATE\nFILE=<Src>/dated.dat\nDATE=") + c.date +
                "\n[Sw]\nMODE=SWITCH\nPROC=Dt\n0=Current\n1=Older\n"
                "[Current]\nMODE=MSGBOX\nFLAG=\nTYPE=information\nTEXT=current\nISABORT=0\n"
                "[Older]\nMODE=MSGBOX\nFLAG=\nTYPE=information\nTEXT=older\nISABORT=0\n");
    Run();
    EXPECT_THAT(BoxTexts(), ElementsAre(c.list));
  }
}

TEST_F(UpdaterRun, MessageBoxAnswersAndAbortFlags) {
  struct Case {
    const char* type;
    const char* answer;
    const char* isAbort;
    bool goesOn;
    const char* style;
  } cases[] = {
      {"question", "yes", "0,1", true, "0x24"},
      {"warning", "no", "0,1", false, "0x134"},
      {"Information", "ok", "1", false, "0x40"},
      {"ERROR", "ok", "0", true, "0x10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    SetAnswers(c.answer);
    WriteScript(std::string("[UPDATER]\nNAME=\nPROC=Ask, After\n[Ask]\nMODE=MSGBOX\nFLAG=\nTYPE=") + c.type +
                "\nTEXT=line1%nline2%tend\nISABORT=" + c.isAbort +
                "\n[After]\nMODE=MSGBOX\nFLAG=Ask,1\nTYPE=information\nTEXT=after\nISABORT=0\n");
    Run();
    std::vector<Box> boxes = Boxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].style, c.style);
    EXPECT_EQ(boxes[0].text, "line1\nline2\tend");
    EXPECT_EQ(boxes.size(), c.goesOn ? 2u : 1u);
  }
}

TEST_F(UpdaterRun, OsverFollowsThePlatformSetting) {
  WriteScript("[UPDATER]\nNAME=\nPROC=Os, Sw\n[Os]\nMODE=OSVER\n[Sw]\nMODE=SWITCH\nPROC=Os\n0=Other\n1=Nt\n"
              "[Other]\nMODE=MSGBOX\nFLAG=\nTYPE=information\nTEXT=other\nISABORT=0\n"
              "[Nt]\nMODE=MSGBOX\nFLAG=\nTYPE=information\nTEXT=nt\nISABORT=0\n");
  Run();
  EXPECT_THAT(BoxTexts(), ElementsAre("nt"));
  SetAnswers("", "NT=0\n");
  Run();
  EXPECT_THAT(BoxTexts(), ElementsAre("other"));
}

TEST_F(UpdaterRun, FolderSymbolsComeFromTheDesktopPlaces) {
  WriteScript("[UPDATER]\nNAME=\nPROC=Show\n[Show]\nMODE=MSGBOX\nFLAG=\nTYPE=information\n"
              "TEXT=<Desktop>|<Programs>|<Win>|<Sys>|<Src>\nISABORT=0\n");
  Run();
  const fs::path data = root_ / "home/.local/share";
  EXPECT_THAT(BoxTexts(), ElementsAre((root_ / "home/Desktop").string() + "|" + (data / "applications").string() + "|" +
                                      (data / "marebook/windows").string() + "|" +
                                      (data / "marebook/windows/system").string() + "|" + pkg_.string()));
  EXPECT_TRUE(fs::is_directory(data / "marebook/windows/system"));
}

// ---- On a desktop: window boxes answered as a user would ------------------

// The program on a private X server: its boxes are windows, answered with
// the keyboard. However many boxes it showed and whatever the answers, it
// ends by itself with exit code 0, not by a signal.
class OnADesktop : public UpdaterRun {
 protected:
  void SetUp() override {
    UpdaterRun::SetUp();
    if (display_.Name().empty()) GTEST_SKIP() << "Xvfb and xdotool are needed to answer the updater's windows";
    // No scripted answers: the boxes are windows.
    WriteFile(root_ / "platform.ini", "[System]\nRegistry=" + (root_ / "registry.ini").string() + "\n");
    extraEnvironment_ = {"DISPLAY=" + display_.Name()};
  }

  struct Ended {
    int code = -1;    // the exit code; -1 after a signal, -2 when it did not end
    int signal = 0;   // the signal that ended it
    int answered = 0; // the boxes answered
  };

  // Runs the program and answers each box it shows, in turn, with the next
  // of keys (xdotool key names). A box counts as answered once it has gone
  // after its key; one still there a second later gets the key again (the
  // window system may not have let it take the first).
  Ended RunAnswering(const std::vector<std::string>& keys) {
    using Clock = std::chrono::steady_clock;
    Ended ended;
    const pid_t child = Start();
    if (child < 0) return ended;
    std::map<std::string, Clock::time_point> pressed;  // boxes given their key, and when
    int status = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (::waitpid(child, &status, WNOHANG) == 0) {
      if (Clock::now() > deadline) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        ended.code = -2;
        return ended;
      }
      std::set<std::string> shown;
      std::istringstream windows(display_.XdotoolOutput("search --onlyvisible --class '^updater$'"));
      for (std::string window; std::getline(windows, window);) {
        if (!window.empty()) shown.insert(window);
      }
      for (auto it = pressed.begin(); it != pressed.end();) {
        if (shown.count(it->first) == 0) {
          ++ended.answered;
          it = pressed.erase(it);
        } else {
          ++it;
        }
      }
      for (const std::string& window : shown) {
        const auto last = pressed.find(window);
        if (last != pressed.end() && Clock::now() - last->second < std::chrono::seconds(1)) continue;
        if (ended.answered >= static_cast<int>(keys.size())) continue;
        // The key's release may meet the box already gone, which xdotool
        // counts as its failure: whether it took shows in the next round.
        display_.Xdotool("windowfocus --sync " + window + " key " + keys[static_cast<std::size_t>(ended.answered)]);
        pressed[window] = Clock::now();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ended.answered += static_cast<int>(pressed.size());  // gone with the program
    if (WIFEXITED(status)) ended.code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) ended.signal = WTERMSIG(status);
    return ended;
  }

  platform::gui::testing::PrivateDisplay display_;
};

// A question of 360 KB, as a user would meet it: its box lies within the
// screen (1024 x 768) and a click on a button, in view at the box's
// bottom right, answers it; the script then takes the road of the answer.
TEST_F(OnADesktop, AHugeQuestionFitsTheScreenAndItsButtonsTakeAClick) {
  std::string text;
  for (int line = 0; text.size() < 360000; ++line) text += "ファイル " + std::to_string(line) + " を更新します%n";
  WriteScript("[UPDATER]\nNAME=Test update\nPROC=Ask, Sw\n"
              "[Ask]\nMODE=MSGBOX\nFLAG=\nTYPE=QUESTION\nTEXT=" + text + "\nISABORT=0,0\n"
              "[Sw]\nMODE=SWITCH\nPROC=Ask\n0=No\n1=Yes\n"
              "[No]\nMODE=MAKEDIR\nDIR=<Src>/no\n[Yes]\nMODE=MAKEDIR\nDIR=<Src>/yes\n");
  const pid_t child = Start();
  ASSERT_GT(child, 0);
  std::string window;
  for (int attempt = 0; attempt < 3 && window.empty(); ++attempt) {
    std::istringstream found(display_.XdotoolOutput("search --sync --onlyvisible --class '^updater$'"));
    std::getline(found, window);
  }
  std::map<std::string, int> geometry;
  std::istringstream shell(display_.XdotoolOutput("getwindowgeometry --shell " + window));
  for (std::string line; std::getline(shell, line);) {
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos) geometry[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
  }
  const int x = geometry["X"], y = geometry["Y"], width = geometry["WIDTH"], height = geometry["HEIGHT"];
  EXPECT_FALSE(window.empty()) << "no box was shown";
  EXPECT_GE(x, 0);
  EXPECT_GE(y, 0);
  EXPECT_LE(x + width, 1024) << width << " x " << height;
  EXPECT_LE(y + height, 768) << width << " x " << height;

  // The rightmost button's place, whatever the style's exact sizes.
  int status = 0;
  bool ended = false;
  for (int down : {22, 18, 26, 14, 30}) {
    for (int left : {45, 35, 55, 25}) {
      if (ended || window.empty()) break;
      display_.Xdotool("mousemove " + std::to_string(x + width - left) + " " + std::to_string(y + height - down) +
                       " click 1");
      for (int wait = 0; wait < 10 && !ended; ++wait) {
        ended = waitpid(child, &status, WNOHANG) == child;
        if (!ended && display_.XdotoolOutput("search --onlyvisible --class '^updater$'").empty()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      if (!ended && display_.XdotoolOutput("search --onlyvisible --class '^updater$'").empty()) {
        // Answered: the program ends after the rest of its script.
        for (int wait = 0; wait < 600 && !ended; ++wait) {
          ended = waitpid(child, &status, WNOHANG) == child;
          if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
      }
    }
  }
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  EXPECT_TRUE(ended) << "no click answered the box";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(fs::is_directory(pkg_ / "yes"), fs::is_directory(pkg_ / "no")) << "one road, the answer's, was taken";
}

TEST_F(OnADesktop, TheProgramEndsWellAfterItsBoxesWhateverTheAnswers) {
  struct Case {
    const char* name;
    std::string script;  // empty: no script beside the program
    std::vector<std::string> keys;
    const char* laid;    // a folder the answers make the script lay, or null
  };
  const Case cases[] = {
      {"two notices", "[UPDATER]\r\nNAME=Test update\r\nPROC=One, Two\r\n"
                      "[One]\r\nMODE=MSGBOX\r\nFLAG=\r\nTYPE=INFORMATION\r\nTEXT=Copying.\r\nISABORT=0,0\r\n"
                      "[Two]\r\nMODE=MSGBOX\r\nFLAG=\r\nTYPE=INFORMATION\r\nTEXT=Update finished.\r\nISABORT=0,0\r\n",
       {"Return", "Return"}, nullptr},
      {"an error", "[UPDATER]\nNAME=Test update\nPROC=Gone\n[Gone]\nMODE=DELETE\nFILE=<Src>/missing.dat\n",
       {"Return"}, nullptr},
      {"no script", "", {"Return"}, nullptr},
      // No, with Yes the default button: the script goes on down its No road.
      {"a question answered No",
       "[UPDATER]\nNAME=Test update\nPROC=Ask, Sw\n"
       "[Ask]\nMODE=MSGBOX\nFLAG=\nTYPE=QUESTION\nTEXT=Install?\nISABORT=0,0\n"
       "[Sw]\nMODE=SWITCH\nPROC=Ask\n0=No\n1=Yes\n"
       "[No]\nMODE=MAKEDIR\nDIR=<Src>/no\n[Yes]\nMODE=MAKEDIR\nDIR=<Src>/yes\n",
       {"n"}, "no"},
  };
  for (const Case& c : cases) {
    std::error_code ignored;
    fs::remove(ScriptPath(), ignored);
    if (!c.script.empty()) WriteScript(c.script);
    const Ended ended = RunAnswering(c.keys);
    EXPECT_EQ(ended.code, 0) << c.name;
    EXPECT_EQ(ended.signal, 0) << c.name << ": " << strsignal(ended.signal) << "\n"
                               << ReadFile(root_ / "stderr.txt");
    EXPECT_EQ(ended.answered, static_cast<int>(c.keys.size())) << c.name;
    if (c.laid != nullptr) {
      EXPECT_TRUE(fs::is_directory(pkg_ / c.laid)) << c.name;
      EXPECT_FALSE(fs::exists(pkg_ / "yes")) << c.name;
    }
  }
}

}  // namespace

