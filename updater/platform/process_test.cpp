// Starting programs: how parameters become arguments, and what refuses to start.
#include "updater/platform/process.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "updater/scratch_folder.h"

namespace updater::platform {
namespace {

// A backslash is kept as an ordinary byte, while the quote after it toggles quoting and is
// dropped, so x\"y becomes x\y. A pair of quotes alone still yields an empty argument, because a
// quote marks an argument as started.
TEST(LaunchArguments, QuoteAwareSplit) {
  EXPECT_EQ(SplitArguments("first \"second arg\" a"), (std::vector<std::string>{"first", "second arg", "a"}));
  EXPECT_EQ(SplitArguments("  a   b "), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(SplitArguments("a \"\" b"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(SplitArguments("x\\\"y"), (std::vector<std::string>{"x\\y"}));
  EXPECT_TRUE(SplitArguments("").empty());
}

// The script records its working folder and each argument in brackets. a;b and $(echo x) arriving
// unchanged shows no shell read them, and the pwd line shows the folder change took place.
TEST(StartProgram, RunsInItsFolderWithoutAShell) {
  testing::ScratchFolder scratch;
  const std::string tool = scratch / "tool.sh";
  testing::WriteWholeFile(tool, "#!/bin/sh\n{ pwd; for a; do echo \"[$a]\"; done; } > out.txt\n");
  chmod(tool.c_str(), 0755);
  ASSERT_TRUE(StartProgram(tool, {"a;b", "$(echo x)"}, scratch.path().string(), true));
  EXPECT_EQ(testing::ReadWholeFile(scratch / "out.txt"), scratch.path().string() + "\n[a;b]\n[$(echo x)]\n");
  EXPECT_FALSE(StartProgram(scratch / "none", {}, scratch.path().string(), true));
  EXPECT_FALSE(StartProgram(tool, {}, scratch / "no-folder", true));
}

}  // namespace
}  // namespace updater::platform
