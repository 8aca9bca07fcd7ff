// The dump's number form is Python's repr (the expected files of the table
// tests are written in it), texts are quoted with inner quotes doubled and
// blanks are NA, and so are damaged dates, times and timestamps; day
// numbers and dates convert both ways.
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

// Values no program writes (a damaged field) have no text: the reader gives
// "" and the dump NA, never a time like "-596:-31:-23.-647" or a date
// 292 million years before Christ, and every date it prints reads back.
TEST(ParadoxCodec, DamagedDatesTimesAndTimestampsHaveNoText) {
  constexpr std::int64_t kDay = codec::kMillisecondsPerDay;
  const struct {
    std::int64_t day;
    const char* date;
  } dates[] = {{0, ""}, {-365, ""}, {-1000000, ""}, {3652060, ""}, {1, "0001-01-01"}, {3652059, "9999-12-31"}};
  for (const auto& c : dates) {
    EXPECT_EQ(codec::FormatDate(c.day), c.date) << c.day;
    if (*c.date != '\0') {
      EXPECT_EQ(codec::ParseDate(codec::FormatDate(c.day)), c.day);
    }
  }
  const struct {
    std::int64_t milliseconds;
    const char* time;
  } times[] = {{0, "00:00:00.000"}, {kDay - 1, "23:59:59.999"}, {kDay, ""}, {-1, ""},
               {std::numeric_limits<std::int32_t>::min(), ""}};
  for (const auto& c : times) EXPECT_EQ(codec::FormatTimeOfDay(c.milliseconds), c.time) << c.milliseconds;
  const double day2018 = 736695.0 * kDay;
  const struct {
    double milliseconds;
    const char* timestamp;
  } timestamps[] = {{day2018 + 12 * 3600000.0 + 1.4, "2018-01-01 12:00:00.001"},
                    {1.0 * kDay, "0001-01-01 00:00:00.000"},
                    {3652060.0 * kDay - 0.4, "9999-12-31 23:59:59.999"},
                    {3652060.0 * kDay, ""},
                    {1e300, ""},
                    {-1e300, ""},
                    {-1.0, ""},
                    {std::nan(""), ""},
                    {std::numeric_limits<double>::infinity(), ""},
                    {-std::numeric_limits<double>::infinity(), ""}};
  for (const auto& c : timestamps) EXPECT_EQ(codec::FormatTimestamp(c.milliseconds), c.timestamp) << c.milliseconds;
}

// The same values as a table holds them: the fields a damaged table would
// carry, read through a row and dumped.
TEST(ParadoxDump, DamagedDateTimeAndTimestampFieldsDumpAsNA) {
  testing::ScratchFolder folder;
  constexpr double kNanMarker = 12345.5;
  Table::Create(folder.Path(), "T.db",
                {{"ID", FieldType::Alpha, 6},
                 {"TS", FieldType::Number, 8},
                 {"T", FieldType::Long, 4},
                 {"D", FieldType::Long, 4}},
                1,
                {{"000001", 1e300, -1.0, -365.0},
                 {"000002", kNanMarker, 86400000.0, 0.0},
                 {"000003", 736695.0 * 86400000 + 3600000, 3600000.0, 736695.0}});
  // Turn the number and long fields into a timestamp, a time and a date,
  // and the marker into a NaN, as a damaged file could hold them.
  std::string db = testing::ReadBytes(folder.Path() / "T.db");
  db[0x78 + 2] = static_cast<char>(FieldType::Timestamp);
  db[0x78 + 4] = static_cast<char>(FieldType::Time);
  db[0x78 + 6] = static_cast<char>(FieldType::Date);
  unsigned char marker[8], nan[8];
  codec::EncodeDouble(kNanMarker, marker);
  codec::EncodeDouble(std::nan(""), nan);
  const std::size_t at = db.find(std::string(reinterpret_cast<const char*>(marker), 8));
  ASSERT_NE(at, std::string::npos);
  db.replace(at, 8, reinterpret_cast<const char*>(nan), 8);
  testing::WriteBytes(folder.Path() / "T.db", db);

  const auto table = Table::Open(folder.Path(), "T.db");
  EXPECT_EQ(table->RowAt(0).Text(1), "");
  EXPECT_EQ(table->RowAt(0).Text(3), "");
  EXPECT_EQ(table->RowAt(2).Text(1), "2018-01-01 01:00:00.000");
  EXPECT_EQ(DumpCsv(*table),
            "\"ID\",\"TS\",\"T\",\"D\"\n"
            "\"000001\",NA,NA,NA\n"
            "\"000002\",NA,NA,NA\n"
            "\"000003\",\"2018-01-01 01:00:00.000\",\"01:00:00.000\",\"2018-01-01\"\n");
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
