// The dump's number form is Python's repr (the expected files of the table
// tests are written in it), texts are quoted with inner quotes doubled and
// blanks are NA; day numbers and dates convert both ways.
#include "platform/paradox_dump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

#include "platform/paradox_codec.h"
#include "platform/paradox_test_support.h"
#include "platform/text.h"

namespace platform::paradox {
namespace {

TEST(ParadoxDump, NumbersAsPythonPrintsThem) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0.0"},       {-0.0, "-0.0"},          {1.0, "1.0"},          {-200.0, "-200.0"},
      {200.36, "200.36"}, {19.68503937007874, "19.68503937007874"},    {0.1, "0.1"},
      {0.0001, "0.0001"}, {0.00001, "1e-05"},      {1.5e-7, "1.5e-07"},   {1e15, "1000000000000000.0"},
      {1e16, "1e+16"},    {1.2345e20, "1.2345e+20"}, {123456789.125, "123456789.125"},
      {1.7976931348623157e308, "1.7976931348623157e+308"}, {5e-324, "5e-324"},
      {std::numeric_limits<double>::infinity(), "inf"},
  };
  for (const auto& c : cases) EXPECT_EQ(PythonRepr(c.value), c.text) << c.text;
}

TEST(ParadoxDump, QuotesBlanksAndJapaneseText) {
  testing::ScratchFolder folder;
  Table::Create(folder.Path(), "T.db",
                {{"ID", FieldType::Alpha, 6}, {Sjis("馬名"), FieldType::Alpha, 40}, {"N", FieldType::Number, 8}}, 1,
                {{"000001", Sjis("ルーラー \"R\""), -1.5}, {"000002", Value{}, Value{}}});
  EXPECT_EQ(DumpCsv(*Table::Open(folder.Path(), "T.db")),
            "\"ID\",\"馬名\",\"N\"\n\"000001\",\"ルーラー \"\"R\"\"\",\"-1.5\"\n\"000002\",NA,NA\n");
}

TEST(ParadoxCodec, DayNumbersAndDates) {
  const struct {
    std::int64_t day;
    const char* date;
  } cases[] = {{1, "0001-01-01"}, {719163, "1970-01-01"}, {736695, "2018-01-01"}, {730179, "2000-02-29"},
               {730180, "2000-03-01"}, {693596, "1900-01-01"}, {3652059, "9999-12-31"}};
  for (const auto& c : cases) {
    EXPECT_EQ(codec::FormatDate(c.day), c.date);
    EXPECT_EQ(codec::ParseDate(c.date), c.day) << c.date;
  }
  for (const char* bad : {"2018-02-30", "1900-02-29", "2018-1-01", "2018-13-01", "0000-01-01", "2018/01/01", ""}) {
    EXPECT_FALSE(codec::ParseDate(bad).has_value()) << bad;
  }
}

TEST(ParadoxCodec, NumbersKeepTheirValueAndSortAsBytes) {
  const double values[] = {-1e300, -200.0, -1.0, -1e-300, 0.0, 1e-300, 1.0, 1.387, 200.0, 1e300};
  unsigned char previous[8] = {};
  for (std::size_t i = 0; i < std::size(values); ++i) {
    unsigned char bytes[8];
    codec::EncodeDouble(values[i], bytes);
    EXPECT_EQ(codec::DecodeDouble(bytes), values[i]);
    if (i > 0) {
      EXPECT_LT(std::memcmp(previous, bytes, 8), 0) << values[i];
    }
    std::memcpy(previous, bytes, 8);
  }
  unsigned char bytes[4];
  codec::EncodeInt(-40, bytes, 2);
  EXPECT_EQ(bytes[0], 0x7F);
  EXPECT_EQ(bytes[1], 0xD8);
  EXPECT_EQ(codec::DecodeInt(bytes, 2), -40);
}

}  // namespace
}  // namespace platform::paradox
