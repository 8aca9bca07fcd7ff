// Desktop entries for shortcuts: quoting that keeps every argument one
// argument, and no way to slip in another key.
#include "updater/platform/shortcut.h"

#include <sys/stat.h>

#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "updater/scratch_folder.h"

namespace updater::platform {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

TEST(ShortcutQuoting, ExecArguments) {
  struct Case {
    const char* argument;
    const char* quoted;
  } cases[] = {
      {"plain", "plain"},
      {"two words", "\"two words\""},
      {"$(rm -rf ~)", "\"\\$(rm -rf ~)\""},
      {"a\"b", "\"a\\\"b\""},
      {"`x`", "\"\\`x\\`\""},
      {"back\\slash", "\"back\\\\slash\""},
      {"100%", "100%%"},
      {"%f", "%%f"},
      {"", "\"\""},
      {"a;b", "\"a;b\""},
  };
  for (const auto& c : cases) EXPECT_EQ(QuoteExecArgument(c.argument), c.quoted) << c.argument;
}

// The tool's name holds a blank, so its Exec entry must be quoted; root_ refers to scratch_'s path
// and relies on being declared after scratch_.
class Shortcuts : public ::testing::Test {
 protected:
  void SetUp() override {
    tool_ = (root_ / "my tool.sh").string();
    testing::WriteWholeFile(tool_, "#!/bin/sh\n");
    chmod(tool_.c_str(), 0755);
  }
  testing::ScratchFolder scratch_;
  const fs::path& root_ = scratch_.path();
  std::string tool_;
};

TEST_F(Shortcuts, ProgramEntry) {
  std::string text;
  // The parameters split into --x, a b and $HOME; a b is quoted for its blank, and $HOME is quoted
  // for its $, which gains a backslash.
  ASSERT_TRUE(DesktopEntryText(tool_, root_.string(), "--x \"a b\" $HOME", "Tool", text));
  EXPECT_THAT(text, HasSubstr("Type=Application\n"));
  // Quoted, with the backslash of an escape doubled for the string value.
  EXPECT_THAT(text, HasSubstr("Exec=\"" + tool_ + "\" --x \"a b\" \"\\\\$HOME\"\n"));
  EXPECT_THAT(text, HasSubstr("Path=" + root_.string() + "\n"));
  EXPECT_THAT(text, HasSubstr("Terminal=false\n"));

  // With empty arguments and a path ending in Tool, the entry is named Tool and written to
  // Tool.desktop.
  ASSERT_TRUE(WriteShortcut(tool_, root_.string(), "", (root_ / "Tool").string()));
  struct stat info {};
  ASSERT_EQ(stat((root_ / "Tool.desktop").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0755u);
}

// The file is not executable, so it becomes a Link entry whose URL encodes the blank as %20.
TEST_F(Shortcuts, DocumentEntryOpensByUrl) {
  const std::string document = (root_ / "read me.txt").string();
  testing::WriteWholeFile(document, "text");
  std::string text;
  ASSERT_TRUE(DesktopEntryText(document, root_.string(), "", "Doc", text));
  EXPECT_THAT(text, HasSubstr("Type=Link\n"));
  EXPECT_THAT(text, HasSubstr("URL=file://" + root_.string() + "/read%20me.txt\n"));
}

// A line break, an empty name, a missing parent folder and an empty path are each refused; the
// empty path must leave no bare .desktop file behind.
TEST_F(Shortcuts, Refusals) {
  std::string text;
  EXPECT_FALSE(DesktopEntryText(tool_, root_.string(), "a\nExec=evil", "Tool", text));
  EXPECT_FALSE(DesktopEntryText(tool_, root_.string(), "a\rb", "Tool", text));
  EXPECT_FALSE(DesktopEntryText(tool_, root_.string(), "", "", text));
  EXPECT_FALSE(WriteShortcut(tool_, root_.string(), "", (root_ / "missing/Tool").string()));
  EXPECT_FALSE(WriteShortcut(tool_, root_.string(), "", ""));
  EXPECT_FALSE(fs::exists(".desktop"));
}

}  // namespace
}  // namespace updater::platform
