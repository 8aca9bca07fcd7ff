#include "platform/message_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text.h"

namespace platform {
namespace {

// Characters CP932 lacks (🐎, 한글) or maps elsewhere (〜 U+301C, ¥).
const std::string kOddPath = "/tmp/ro-🐎한글-〜/x-〜¥.pdf";

TEST(MessageText, APathComesOutAsTheFileSystemHasItWhereCp932WouldChangeIt) {
  const std::string message = Sjis("ﾌｧｲﾙ ") + PathInText(kOddPath) + Sjis(" が開けません。\r表示");
  EXPECT_EQ(MessageToUtf8(message), "ﾌｧｲﾙ " + kOddPath + " が開けません。\n表示");
  // The round trip the path no longer takes names another file.
  EXPECT_NE(Cp932ToUtf8(Utf8ToCp932(kOddPath)), kOddPath);
}

TEST(MessageText, LineBreaksOfTheTextBecomeTheOneAskedForAndAPathKeepsItsOwn) {
  const std::string message = Sjis("一\r二\r\n三\n") + PathInText("/a\rb") + "\r" + PathInText("/c");
  EXPECT_EQ(MessageToUtf8(message, " "), "一 二 三 /a\rb /c");
  EXPECT_EQ(MessageToUtf8(message), "一\n二\n三\n/a\rb\n/c");
}

// Paths are any bytes but NUL: the marks' own bytes in a path (a name in a
// legacy encoding) come back unchanged, and the text around stays whole.
TEST(MessageText, EveryPathComesBackByteForByte) {
  const std::vector<std::string> paths = {
      "", "/plain", kOddPath, "/x\xFF\xFE\xFD" "y", "\xFD", "/\x95\x5C", "/a/\xFF",
  };
  for (const std::string& path : paths) {
    const std::string message = Sjis("前 ") + PathInText(path) + Sjis(" 後");
    std::vector<std::string> texts;
    std::vector<std::string> found;
    ForEachMessagePart(
        message, [&](std::string_view text) { texts.emplace_back(text); },
        [&](std::string_view bytes) { found.emplace_back(bytes); });
    EXPECT_EQ(found, std::vector<std::string>{path});
    EXPECT_EQ(texts, (std::vector<std::string>{Sjis("前 "), Sjis(" 後")}));
  }
}

TEST(MessageText, AMessageWithoutAPathIsConvertedAsBefore) {
  // "表" ends in the byte of '\\': the walk is by character.
  const std::string text = Sjis("表示できません。");
  EXPECT_EQ(MessageToUtf8(text), Cp932ToUtf8(text));
  EXPECT_EQ(MessageToUtf8(""), "");
}

}  // namespace
}  // namespace platform
