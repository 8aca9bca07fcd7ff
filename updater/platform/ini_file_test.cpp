// The INI reader's rules and the decoding of script bytes.
#include "updater/platform/ini_file.h"

#include <gtest/gtest.h>

#include "updater/platform/script_text.h"

namespace updater::platform {
namespace {

TEST(IniParse, SectionsKeysAndQuotes) {
  auto sections = ParseIni(
      "stray=1\n  [ One ] trailing\n key = v  \r\nQ='a' 'b'\nQ2=\"a\" \"b\"\nnoequals\n\n[Two]\n@=raw  \r\n", false);
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(sections[0].name, "One");
  const IniSection* one = FindSection(sections, " one ");
  ASSERT_NE(one, nullptr);
  ASSERT_EQ(one->lines.size(), 4u);
  EXPECT_EQ(one->lines[0].name, "key");
  EXPECT_EQ(one->lines[0].value, "v");
  EXPECT_FALSE(one->lines[3].hasValue);
  auto raw = ParseIni("[Two]\n@= raw  \r\n", true);
  EXPECT_EQ(raw[0].lines[0].value, " raw  ");
}

TEST(ScriptBytes, Utf8StaysAndShiftJisIsConverted) {
  EXPECT_EQ(DecodeScriptBytes("\xEF\xBB\xBF[A]"), "[A]");
  EXPECT_EQ(DecodeScriptBytes("表示"), "表示");
  // "表示" in Shift-JIS: its first character's second byte is '\'.
  EXPECT_EQ(DecodeScriptBytes("\x95\x5C\x8E\xA6"), "表示");
  EXPECT_FALSE(IsValidUtf8("\xC0\x80"));  // over-long
  EXPECT_FALSE(IsValidUtf8("\xE3\x81"));  // cut short
  EXPECT_TRUE(IsValidUtf8("ascii"));
}

}  // namespace
}  // namespace updater::platform
