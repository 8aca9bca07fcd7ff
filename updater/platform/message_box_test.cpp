// Message boxes without a user: scripted answers and their log, the
// terminal's prompts, and the careful answer when nobody can reply.
#include "updater/platform/message_box.h"

#include <cstdio>

#include <gtest/gtest.h>

#include "updater/scratch_folder.h"

namespace updater::platform {
namespace {

TEST(ScriptedBoxes, AnswersInOrderThenTheCarefulOne) {
  testing::ScratchFolder scratch;
  const std::string log = scratch / "boxes.log";
  ScriptedMessageBox boxes(" yes, No ,ok,cancel ", log);
  EXPECT_EQ(boxes.Show("c", "q", kStyleQuestion), kAnswerYes);
  EXPECT_EQ(boxes.Show("c", "line\n\tx\\y", kStyleWarning), kAnswerNo);
  EXPECT_EQ(boxes.Show("c", "i", kStyleInformation), kAnswerOk);
  EXPECT_EQ(boxes.Show("c", "e", kStyleError), kAnswerCancel);
  EXPECT_EQ(boxes.Show("c", "q", kStyleWarning), kAnswerNo);  // the list ran out
  EXPECT_EQ(boxes.Show("c", "e", kStyleError), kAnswerOk);
  EXPECT_EQ(testing::ReadWholeFile(log),
            "0x24\tc\tq\n0x134\tc\tline\\n\\tx\\\\y\n0x40\tc\ti\n0x10\tc\te\n0x134\tc\tq\n0x10\tc\te\n");
}

// A window lays out at most its bound of a text: a longer one is cut before
// the character that would pass it (never inside one), and a line of its
// own says that the rest is left out.
TEST(WindowBoxText, AHugeTextIsCutAtItsBound) {
  const std::string fits(kMaxWindowTextBytes, 'x');
  EXPECT_TRUE(WindowBoxText(fits) == fits);
  // "あ" takes three bytes, so one of them straddles the bound.
  std::string japanese;
  while (japanese.size() < kMaxWindowTextBytes + 10) japanese += "あ";
  const std::string shown = WindowBoxText(japanese);
  ASSERT_GE(shown.size(), 4u);
  EXPECT_EQ(shown.substr(shown.size() - 4), "\n…");
  const std::string kept = shown.substr(0, shown.size() - 4);
  EXPECT_LE(kept.size(), kMaxWindowTextBytes);
  EXPECT_EQ(kept.size() % 3, 0u);
  EXPECT_GT(kept.size(), kMaxWindowTextBytes - 3);
  EXPECT_TRUE(japanese.compare(0, kept.size(), kept) == 0);
}

int TerminalAnswer(const char* typed, unsigned style, std::string* shown = nullptr) {
  std::FILE* in = std::tmpfile();
  std::FILE* out = std::tmpfile();
  std::fputs(typed, in);
  std::rewind(in);
  int answer = TerminalMessageBox(in, out).Show("cap", "text\x1b[2J", style);
  if (shown != nullptr) {
    std::rewind(out);
    char buffer[512] = {};
    std::size_t got = std::fread(buffer, 1, sizeof buffer - 1, out);
    *shown = std::string(buffer, got);
  }
  std::fclose(in);
  std::fclose(out);
  return answer;
}

TEST(TerminalBoxes, DefaultsAndEscapes) {
  EXPECT_EQ(TerminalAnswer("\n", kStyleQuestion), kAnswerYes);
  EXPECT_EQ(TerminalAnswer("\n", kStyleWarning), kAnswerNo);
  EXPECT_EQ(TerminalAnswer("maybe\ny\n", kStyleWarning), kAnswerYes);
  EXPECT_EQ(TerminalAnswer("", kStyleQuestion), kAnswerNo);  // end of input: the careful answer
  EXPECT_EQ(TerminalAnswer("\n", kStyleError), kAnswerOk);
  std::string shown;
  TerminalAnswer("\n", kStyleError, &shown);
  EXPECT_EQ(shown.find('\x1b'), std::string::npos);
  EXPECT_NE(shown.find("text\\x1B[2J"), std::string::npos);
}

TEST(HeadlessBoxes, QuestionsGetNo) {
  std::FILE* out = std::tmpfile();
  HeadlessMessageBox boxes(out);
  EXPECT_EQ(boxes.Show("c", "t", kStyleQuestion), kAnswerNo);
  EXPECT_EQ(boxes.Show("c", "t", kStyleWarning), kAnswerNo);
  EXPECT_EQ(boxes.Show("c", "t", kStyleInformation), kAnswerOk);
  std::fclose(out);
}

}  // namespace
}  // namespace updater::platform
