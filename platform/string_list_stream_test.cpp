/*
 * Checks the stored string-list form byte for byte. Expected bytes are built by hand with
 * Int32Bytes, lists are written through Written and read back through ReadFrom. ReadFrom starts
 * from a non-empty list, so every read also proves that the reader clears it. The cases are an
 * empty list, the exact layout, lengths out of range, a negative count, a stream cut at every byte
 * and texts too long to store.
 */
#include "platform/string_list_stream.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/text.h"

namespace platform {
namespace {

// Low byte first, as the stored form lays out an int32; -1 gives four 0xFF bytes.
std::string Int32Bytes(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  return {static_cast<char>(bits & 0xFF), static_cast<char>((bits >> 8) & 0xFF),
          static_cast<char>((bits >> 16) & 0xFF), static_cast<char>((bits >> 24) & 0xFF)};
}

std::string Written(const StringList& list) {
  std::ostringstream out;
  WriteStringList(list, out);
  EXPECT_TRUE(out.good());
  return out.str();
}

StringList ReadFrom(const std::string& bytes) {
  std::istringstream in(bytes);
  StringList list{{"left over", 7}};  // the reader must clear what was there
  ReadStringList(list, in);
  return list;
}

TEST(StringListStream, EmptyListIsFourZeroBytes) {
  EXPECT_EQ(Written({}), std::string(4, '\0'));
  EXPECT_TRUE(ReadFrom(std::string(4, '\0')).empty());
}

TEST(StringListStream, ItemsRoundTripWithExactLayout) {
  const StringList list{{Sjis("ルーラー"), 123456}, {"", 0}, {"Deep Impact", -1}, {Sjis("セ　ン"), 900100}};
  const std::string bytes = Written(list);
  const std::string expected = Int32Bytes(4) +                                  //
                               Int32Bytes(8) + Sjis("ルーラー") + Int32Bytes(123456) +  //
                               Int32Bytes(0) + Int32Bytes(0) +                    // empty text: no text bytes
                               Int32Bytes(11) + "Deep Impact" + Int32Bytes(-1) +  //
                               Int32Bytes(6) + Sjis("セ　ン") + Int32Bytes(900100);
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(ReadFrom(bytes), list);
}

TEST(StringListStream, LengthOutsideRangeEndsTheListRightAfterIt) {
  struct Case {
    std::int32_t secondLength;
    std::size_t itemsRead;
  };
  // 5000 and 4096 are above the 4095 limit and -1 is below zero, so each ends the list after the
  // first item. 4095 is the largest accepted length, so all three items read.
  const Case cases[] = {{5000, 1}, {4096, 1}, {-1, 1}, {4095, 2}};
  for (const Case& c : cases) {
    // A negative length gets no text bytes, so only the length field itself differs between cases.
    const std::string second(c.secondLength > 0 ? static_cast<std::size_t>(c.secondLength) : 0, 'x');
    const std::string bytes = Int32Bytes(3) + Int32Bytes(1) + "a" + Int32Bytes(10) +  //
                              Int32Bytes(c.secondLength) + second + Int32Bytes(20) +   //
                              Int32Bytes(1) + "c" + Int32Bytes(30);
    std::istringstream in(bytes);
    StringList list;
    EXPECT_EQ(ReadStringList(list, in), c.itemsRead == 2) << "whole only when every item was read";
    if (c.itemsRead == 1) {
      ASSERT_EQ(list.size(), 1u) << c.secondLength;
      EXPECT_EQ(list[0], (StringListItem{"a", 10}));
      // The count is 4 bytes, the first item is 4 + 1 + 4 = 9 bytes, and the bad length is 4 more,
      // so the reader stops at offset 17.
      EXPECT_EQ(in.tellg(), std::streampos(4 + 9 + 4)) << "stops just after the bad length";
    } else {
      ASSERT_EQ(list.size(), 3u);
      EXPECT_EQ(list[1].text.size(), 4095u);
    }
  }
}

TEST(StringListStream, NegativeCountReadsNothingAndIsDamage) {
  EXPECT_TRUE(ReadFrom(Int32Bytes(-2) + Int32Bytes(1) + "a" + Int32Bytes(0)).empty());
  std::istringstream in(Int32Bytes(-2));
  StringList list;
  EXPECT_FALSE(ReadStringList(list, in));
}

TEST(StringListStream, StreamCutAnywhereKeepsTheWholeItemsBeforeTheCut) {
  const StringList list{{Sjis("馬名"), 1}, {"xyz", 2}};
  const std::string bytes = Written(list);
  // The first item ends at byte 16: the count (4), a length (4), "馬名" as 4 CP932 bytes and its
  // object (4). Any cut before 16 keeps nothing.
  const std::size_t firstEnds = 4 + 4 + 4 + 4;
  for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
    std::istringstream in(bytes.substr(0, cut));
    StringList whole;
    // False for every cut short of the full size, including cut 0, where not even the count can be
    // read.
    EXPECT_EQ(ReadStringList(whole, in), cut == bytes.size()) << "cut at " << cut;
    if (cut == bytes.size()) continue;
    const StringList read = ReadFrom(bytes.substr(0, cut));
    EXPECT_EQ(read.size(), cut >= firstEnds ? 1u : 0u) << "cut at " << cut;
    if (!read.empty()) {
      EXPECT_EQ(read[0], list[0]);
    }
  }
}

TEST(StringListStream, OverlongTextIsCutOnACharacterBoundarySoTheListReadsBackWhole) {
  std::string runes;
  // Each "ル" is 2 bytes in CP932, so 4096 bytes is one byte over the limit.
  for (int i = 0; i < 2048; ++i) runes += Sjis("ル");  // 4096 bytes
  const StringList list{{runes, 1}, {"A" + runes, 2}, {"after", 3}};
  const StringList read = ReadFrom(Written(list));
  ASSERT_EQ(read.size(), 3u);
  // A 4095-byte cut would split the last "ル", so the first text keeps 4094 bytes. After the
  // leading "A", 1 + 4094 = 4095 fits exactly.
  EXPECT_EQ(read[0].text, runes.substr(0, 4094));      // a whole "ル" less, not half of one
  EXPECT_EQ(read[1].text, "A" + runes.substr(0, 4094));  // 4095 bytes
  EXPECT_EQ(read[2], list[2]);
}

}  // namespace
}  // namespace platform
