// Script key reads, the symbol table and the three expansions, in process.
#include "updater/symbols.h"

#include <cstdlib>
#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "updater/platform/message_box.h"
#include "updater/platform/system_info.h"
#include "updater/scratch_folder.h"
#include "updater/script.h"

namespace updater {
namespace {

namespace fs = std::filesystem;

class RecordingBoxes : public platform::MessageBox {
 public:
  explicit RecordingBoxes(std::vector<std::string>* shown) : shown_(shown) {}
  int Show(const std::string& caption, const std::string& text, unsigned style) override {
    char styleText[16];
    std::snprintf(styleText, sizeof styleText, "0x%X", style);
    shown_->push_back(caption + "|" + styleText + "|" + text);
    return platform::kAnswerOk;
  }

 private:
  std::vector<std::string>* shown_;
};

class ScriptSymbols : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "pkg");
    Write(root_ / "registry.ini",
          "[Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\tool]\n@=/opt/t/tool\nPATH=/opt/t/;\n"
          "[Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\empty]\n@=\nPATH=;\n");
    Write(root_ / "platform.ini", "[System]\nRegistry=" + (root_ / "registry.ini").string() +
                                      "\nDesktop=/d/desk\nPrograms=/d/progs\nWindows=/d/win\nSystem=/d/sys\n");
    setenv("MAREBOOK_UPDATER_CONFIG", (root_ / "platform.ini").c_str(), 1);
    platform::ReloadSettings();
    gAppContext.programPath = (root_ / "pkg/updater").string();
    gAppContext.scriptPath = (root_ / "pkg/updater.ini").string();
    gAppContext.caption = "cap";
    SetMessageBoxes(std::make_unique<RecordingBoxes>(&shown_));
  }
  void TearDown() override {
    unsetenv("MAREBOOK_UPDATER_CONFIG");
    platform::ReloadSettings();
    SetMessageBoxes(nullptr);
    gSymbolTable.entries.clear();
  }
  static void Write(const fs::path& path, const std::string& text) { testing::WriteWholeFile(path, text); }
  void Script(const std::string& text) {
    Write(gAppContext.scriptPath.Str(), text);
    InitSymbols();
  }
  std::string Symbol(const char* name) {
    TextString value;
    return LookupSymbol(name, value) ? value.Str() : "(unset)";
  }
  std::string Expanded(const char* text) {
    TextString value(text);
    ExpandAngleSymbols(value);
    ExpandAppPathRefs(value);
    CollapseDotDot(value);
    return value.Str();
  }

  testing::ScratchFolder scratch_;
  const fs::path& root_ = scratch_.path();
  std::vector<std::string> shown_;
};

TEST_F(ScriptSymbols, DefineLinesAndBuiltIns) {
  Script("[DEFINE]\n; a comment\n<A>=<B>/x\n<B>=<Src>/y\n<X>=a=b\n<Src>=/elsewhere\n<Quoted>=\"q\"\n<Bare>\n");
  const std::string src = (root_ / "pkg").string();
  EXPECT_EQ(Symbol("<A>"), "<Src>/y/x");  // the later symbol was not yet expanded
  EXPECT_EQ(Symbol("<B>"), src + "/y");
  EXPECT_EQ(Symbol("<x>"), "a");
  EXPECT_EQ(Symbol("<Src>"), src);  // the updater's own folder wins
  EXPECT_EQ(Symbol("<Quoted>"), "\"q\"");
  EXPECT_EQ(Symbol("<Bare>"), "");
  EXPECT_EQ(Symbol("<Desktop>"), "/d/desk");
  EXPECT_EQ(Symbol("<Programs>"), "/d/progs");
  EXPECT_EQ(Symbol("<Win>"), "/d/win");
  EXPECT_EQ(Symbol("<Sys>"), "/d/sys");
  EXPECT_EQ(Symbol("<;>"), "(unset)");
  // <Src> keeps the place its DEFINE line gave it, ahead of the other built-ins.
  ASSERT_GE(gSymbolTable.entries.size(), 9u);
  EXPECT_EQ(gSymbolTable.entries[3].first.Str(), "<Src>");
}

TEST_F(ScriptSymbols, WithoutDefineEveryBuiltInIsKnown) {
  Script("[UPDATER]\nNAME=\nPROC=x\n");
  EXPECT_EQ(gSymbolTable.entries.size(), 5u);
  EXPECT_EQ(Expanded("<Src>/../Data"), root_.string() + "/Data");
}

TEST_F(ScriptSymbols, AnUnknownSpecialFolderLeavesItsSymbolUnset) {
  Write(root_ / "platform.ini", "[System]\nWindows=/d/win\nSystem=/d/sys\n");
  platform::ReloadSettings();
  const char* home = std::getenv("HOME");
  std::string savedHome = home ? home : "";
  unsetenv("HOME");
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_DESKTOP_DIR");
  unsetenv("XDG_CONFIG_HOME");
  Script("[DEFINE]\n<Desktop>=/kept\n");
  if (!savedHome.empty()) setenv("HOME", savedHome.c_str(), 1);
  EXPECT_EQ(Symbol("<Desktop>"), "/kept");
  EXPECT_EQ(Symbol("<Programs>"), "(unset)");
  EXPECT_EQ(Expanded("<Programs>/App"), "<Programs>/App");
}

TEST_F(ScriptSymbols, RoundsAreCountedAtTheStart) {
  Script("[DEFINE]\n<A>=<B>\n<B>=v\n<C>=c\n");
  // <A> became "v" when the table was expanded, so look at the rule on a
  // fresh table: A holds the text <B>.
  gSymbolTable.entries = {{"<A>", "<B>"}, {"<B>", "v"}, {"<C>", "c"}};
  EXPECT_EQ(Expanded("<A><C>"), "v<C>");
  EXPECT_EQ(Expanded("<unknown>/x"), "<unknown>/x");
  EXPECT_EQ(Expanded("x > y <C>"), "x > y <C>");  // a stray '>' stops every later symbol
  gSymbolTable.entries = {{"<A>", "<A>"}};
  EXPECT_EQ(Expanded("<A>"), "<A>");  // a value naming itself does not loop
}

// Symbols that each double the one before, and forty more that each take
// the largest of them: values grow to the bound on one expansion and stay as
// written past it, and the table as a whole keeps to its own bound.
TEST_F(ScriptSymbols, ExpansionsKeepToTheirBounds) {
  std::string define = "[DEFINE]\n<S0>=xxxxxxxx\n";
  for (int i = 1; i <= 40; ++i) {
    define += "<S" + std::to_string(i) + ">=<S" + std::to_string(i - 1) + "><S" + std::to_string(i - 1) + ">\n";
  }
  for (int i = 0; i < 40; ++i) define += "<T" + std::to_string(i) + ">=<S20>\n";
  Script(define);
  std::size_t table = 0;
  for (const auto& [name, value] : gSymbolTable.entries) {
    EXPECT_LE(value.Str().size(), kMaxExpandedLength) << name.Str();
    table += name.Str().size() + value.Str().size();
  }
  EXPECT_LE(table, kMaxSymbolTableBytes);
  // Eight megabytes are expanded; twice that, with what the expansion holds
  // aside while it works, is not.
  EXPECT_TRUE(Symbol("<S20>") == std::string(std::size_t{8} << 20, 'x'));
  EXPECT_EQ(Symbol("<S21>"), "<S20><S20>");
  EXPECT_EQ(Symbol("<T39>"), "<S20>");

  TextString twice("<S20><S20>");
  EXPECT_FALSE(ExpandAngleSymbols(twice));
  EXPECT_EQ(twice.Str(), "<S20><S20>");
  TextString once("(<S20>)");
  EXPECT_TRUE(ExpandAngleSymbols(once));
  EXPECT_EQ(once.Str().size(), (std::size_t{8} << 20) + 2);
}

TEST_F(ScriptSymbols, AppPathLookups) {
  Script("");
  EXPECT_EQ(Expanded("{?App\\tool}"), "/opt/t/tool");
  EXPECT_EQ(Expanded("{?AppPath\\tool}"), "/opt/t/");  // separators go first, then ';'
  EXPECT_EQ(Expanded("{?app\\TOOL} and {?App\\none} {?Other\\tool}"), "/opt/t/tool and {?App\\none} {?Other\\tool}");
  EXPECT_EQ(Expanded("{?App\\empty}/x"), "{?App\\empty}/x");     // never an empty path
  EXPECT_EQ(Expanded("{?AppPath\\empty}/x"), "{?AppPath\\empty}/x");
}

// Without a registry entry, Marebook's folder is the one Marebook chooses:
// MAREBOOK_FOLDER, else the XDG data folder (no tables lie beside the
// updater here). An entry in the registry file still wins.
TEST_F(ScriptSymbols, MarebooksFolderAgreesWithTheProgramsOwnChoice) {
  Script("");
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  const std::string savedDataHome = dataHome ? dataHome : "";
  setenv("XDG_DATA_HOME", "/xdg/data", 1);
  setenv("MAREBOOK_FOLDER", "/srv/horses", 1);
  EXPECT_EQ(Expanded("{?AppPath\\Marebook.exe}/PAR.db"), "/srv/horses/PAR.db");
  EXPECT_EQ(Expanded("{?AppPath\\marebook}/PAR.db"), "/srv/horses/PAR.db");
  EXPECT_EQ(Expanded("{?App\\Marebook.exe}"), "{?App\\Marebook.exe}");  // the program file is not guessed
  unsetenv("MAREBOOK_FOLDER");
  EXPECT_EQ(Expanded("{?AppPath\\Marebook.exe}/PAR.db"), "/xdg/data/marebook/PAR.db");
  Write(root_ / "registry.ini", "[Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Marebook.exe]\nPATH=/opt/mb\n");
  EXPECT_EQ(Expanded("{?AppPath\\Marebook.exe}/PAR.db"), "/opt/mb/PAR.db");
  if (savedDataHome.empty()) {
    unsetenv("XDG_DATA_HOME");
  } else {
    setenv("XDG_DATA_HOME", savedDataHome.c_str(), 1);
  }
}

TEST_F(ScriptSymbols, CollapseDotDot) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"/a/../b", "/b"},
      {"/a/b/../../c", "/c"},
      {"/a/../b/../c", "/b/../c"},  // the walk falls below part 2 after one removal
      {"a/../b", "a/../b"},
      {"/...", "/..."},
      {"C:/a/../b", "C:/b"},
      {"C:/a/b/../../c", "C:/c"},
      {"C:/a/../b/../c", "C:/b/../c"},
      // Empty and "." parts name no folder: they go before ".." is applied.
      {"/a//../b", "/b"},
      {"/a/./../b", "/b"},
      {"/a/b/./../c", "/a/c"},
      {"/a/b//./..//c", "/a/c"},
      {"a/./../b", "a/./../b"},  // nothing to remove: the text stays as written
      {"/a/./b", "/a/./b"},      // no ".." at all
      {"//a/../b", "//b"},       // a leading root stays as it is
      {"/a/b/../", "/a/"},       // so does a trailing separator
      {"/a/b/../.", "/a/."},
  };
  for (const auto& c : cases) {
    TextString text(c.text);
    CollapseDotDot(text);
    EXPECT_EQ(text.Str(), c.expected) << c.text;
  }
}

// Each path, symbols expanded, is opened by the system as it stands and
// after the collapse: both must reach the same file, the one expected.
TEST_F(ScriptSymbols, TheCollapsedPathIsTheFileTheSystemOpens) {
  const fs::path pkg = root_ / "pkg";
  Write(root_ / "x", "top");
  Write(pkg / "x", "pkg");
  Write(pkg / "sub/x", "sub");
  Write(pkg / "old.dat", "pkg old");
  Write(pkg / "data/old.dat", "data old");
  fs::create_directories(pkg / "sub/deeper");
  Script("[DEFINE]\n<Data>=<Src>/data/\n<Sub>=<Src>/sub/\n<Dot>=<Src>/sub/.\n");
  struct Case {
    const char* text;
    const char* expected;  // below the scratch folder
  } cases[] = {
      {"<Data>/../old.dat", "/pkg/old.dat"},  // a symbol ending in "/"
      {"<Data>../old.dat", "/pkg/old.dat"},
      {"<Src>//../x", "/x"},
      {"<Src>/./../x", "/x"},
      {"<Src>/sub/./../x", "/pkg/x"},
      {"<Sub>/../x", "/pkg/x"},
      {"<Dot>/../x", "/pkg/x"},
      {"<Src>/sub//deeper/../../x", "/pkg/x"},
      {"<Src>/sub/deeper/./.././../../x", "/x"},
      {"<Src>/sub/../sub/x", "/pkg/sub/x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TextString asWritten(c.text);
    ExpandAngleSymbols(asWritten);
    const std::string collapsed = Expanded(c.text);
    EXPECT_EQ(collapsed, root_.string() + c.expected);
    EXPECT_EQ(testing::ReadWholeFile(collapsed), testing::ReadWholeFile(root_.string() + c.expected));
    EXPECT_EQ(testing::ReadWholeFile(collapsed), testing::ReadWholeFile(asWritten.Str()));
  }
}

TEST_F(ScriptSymbols, KeyReadsAndTheMissingKeyMessage) {
  const std::string big(300, 'v');
  Script("[Sec]\nNODATA=no_data\nQuoted=\"quoted\"\nSpaced=  x  \nComment=a ; b\nDup=first\nDup=second\nBig=" + big +
         "\nBare\nWait=12x\nWaitWord=<W>\n[sec]\nOther=shadowed\n");
  struct Case {
    const char* key;
    const char* expected;  // nullptr: missing
  } cases[] = {
      {"NODATA", nullptr}, {"Quoted", "quoted"}, {"Spaced", "x"}, {"comment", "a ; b"},
      {"Dup", "first"},    {"Bare", nullptr},    {"Other", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    shown_.clear();
    TextString value;
    bool found = ReadScriptString("Sec", c.key, value);
    EXPECT_EQ(found, c.expected != nullptr);
    if (c.expected) {
      EXPECT_EQ(value.Str(), c.expected);
    } else {
      EXPECT_EQ(shown_, std::vector<std::string>{std::string("cap|0x10|設定ファイルのフォーマットが正しくありません。\n\nセクション：\"Sec\"\nパラメータ：\"") + c.key + "\""});
    }
  }
  TextString value;
  ASSERT_TRUE(ReadScriptString("SEC", "Big", value));
  EXPECT_EQ(value.Length(), 300);
  int number = 5;
  EXPECT_TRUE(ReadScriptInt("Sec", "Wait", number));
  EXPECT_EQ(number, 12);
  number = 5;
  EXPECT_TRUE(ReadScriptInt("Sec", "WaitWord", number));  // no digit: unchanged, no expansion
  EXPECT_EQ(number, 5);
}

}  // namespace
}  // namespace updater
