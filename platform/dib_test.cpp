#include "platform/dib.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <initializer_list>
#include <tuple>

#include "sample/data/sample_marks.h"

namespace platform {
namespace {

std::string U32(std::uint32_t value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
          static_cast<char>((value >> 16) & 0xFF), static_cast<char>(value >> 24)};
}
std::string U16(std::uint16_t value) { return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)}; }

// A BMP file laid out by hand: file header, info header, colour table
// (BGR0 quads), pixel data.
std::string HandBmp(std::int32_t width, std::int32_t height, int bits, std::uint32_t compression,
                    const std::string& table, const std::string& pixels, std::uint32_t coloursUsed = 0) {
  const auto offset = static_cast<std::uint32_t>(14 + 40 + table.size());
  return "BM" + U32(offset + static_cast<std::uint32_t>(pixels.size())) + U32(0) + U32(offset) + U32(40) +
         U32(static_cast<std::uint32_t>(width)) + U32(static_cast<std::uint32_t>(height)) + U16(1) +
         U16(static_cast<std::uint16_t>(bits)) + U32(compression) + U32(static_cast<std::uint32_t>(pixels.size())) +
         U32(0) + U32(0) + U32(coloursUsed) + U32(0) + table + pixels;
}

std::string Quad(Colour colour) {
  return {static_cast<char>(BlueOf(colour)), static_cast<char>(GreenOf(colour)), static_cast<char>(RedOf(colour)),
          '\0'};
}

constexpr Colour kRed = 0x0000FF;
constexpr Colour kGreen = 0x00FF00;
constexpr Colour kBlue = 0xFF0000;

// A picture of width × height whose pixels take `colours` different
// values, so a depth's whole palette is used.
Bitmap Pattern(int width, int height, int colours) {
  Bitmap picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int k = (x * 7 + y * 3) % colours;
      picture.SetPixel(x, y, MakeColour(k * 37 % 256, k * 91 % 256, k * 13 % 256));
    }
  }
  return picture;
}

// Every depth a mark may come in, bottom-up and top-down, at widths whose
// rows need padding, reads back pixel for pixel.
TEST(Dib, EveryDepthReadsBackPixelForPixel) {
  struct Case {
    int bits;
    int colours;
  };
  for (const Case c : {Case{1, 2}, Case{4, 16}, Case{8, 256}, Case{24, 1000}}) {
    for (const int width : {1, 3, 16, 17}) {
      for (const bool topDown : {false, true}) {
        const Bitmap picture = Pattern(width, 5, c.colours);
        const auto read = DecodeBmp(sample_data::BmpBytes(picture, c.bits, topDown));
        ASSERT_TRUE(read.has_value()) << c.bits << " bits, width " << width;
        EXPECT_EQ(read->Width(), width);
        EXPECT_EQ(read->Height(), 5);
        EXPECT_EQ(read->Pixels(), picture.Pixels()) << c.bits << " bits, width " << width << " top-down " << topDown;
      }
    }
  }
}

// Written by hand, so the bit order and row order are not only the
// writer's: the most significant bit is the leftmost pixel, the bottom row
// comes first, and the palette index (not the bit's value) picks black.
TEST(Dib, OneBitPixelsAreLeftmostInTheHighBitAndRowsStartAtTheBottom) {
  const std::string table = Quad(kWhite) + Quad(kBlack);  // index 1 is black
  // Bottom row: black, white, black. Top row: white, white, black.
  const std::string pixels = std::string("\xA0\0\0\0", 4) + std::string("\x20\0\0\0", 4);
  const auto read = DecodeBmp(HandBmp(3, 2, 1, 0, table, pixels));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->Pixel(0, 1), kBlack);
  EXPECT_EQ(read->Pixel(1, 1), kWhite);
  EXPECT_EQ(read->Pixel(2, 1), kBlack);
  EXPECT_EQ(read->Pixel(0, 0), kWhite);
  EXPECT_EQ(read->Pixel(2, 0), kBlack);
}

TEST(Dib, FourBitPixelsTakeTheHighNibbleFirst) {
  const std::string table = Quad(kRed) + Quad(kGreen) + Quad(kBlue);
  const auto read = DecodeBmp(HandBmp(3, 1, 4, 0, table, std::string("\x01\x20\0\0", 4), 3));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->Pixel(0, 0), kRed);
  EXPECT_EQ(read->Pixel(1, 0), kGreen);
  EXPECT_EQ(read->Pixel(2, 0), kBlue);
}

TEST(Dib, ThirtyTwoBitPixelsAreBlueGreenRedAndAPad) {
  const std::string pixels = std::string("\x01\x02\x03\xFF", 4) + std::string("\x00\x00\x00\x00", 4);
  const auto read = DecodeBmp(HandBmp(2, 1, 32, 0, "", pixels));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->Pixel(0, 0), MakeColour(3, 2, 1));
  EXPECT_EQ(read->Pixel(1, 0), kBlack);
}

// Paint programs save 32-bit pictures with bit fields: the standard masks
// (after a 40-byte header, or inside a later header with an alpha mask
// too) say blue, green, red as an uncompressed picture does. Other masks
// are not read.
TEST(Dib, ThirtyTwoBitPixelsWithTheStandardBitFieldsAreRead) {
  const std::string masks = U32(0x00FF0000) + U32(0x0000FF00) + U32(0x000000FF);
  const std::string pixels = std::string("\x01\x02\x03\xFF", 4) + std::string("\xFF\xFF\xFF\x00", 4);
  const auto read = DecodeBmp(HandBmp(2, 1, 32, 3, masks, pixels));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->Pixel(0, 0), MakeColour(3, 2, 1));
  EXPECT_EQ(read->Pixel(1, 0), kWhite);

  // A BITMAPV4HEADER (108 bytes) holds the masks and an alpha mask itself.
  std::string v4 = HandBmp(2, 1, 32, 3, masks + U32(0xFF000000) + std::string(108 - 56, '\0'), pixels);
  v4.replace(14, 4, U32(108));
  const auto readV4 = DecodeBmp(v4);
  ASSERT_TRUE(readV4.has_value());
  EXPECT_EQ(readV4->Pixel(0, 0), MakeColour(3, 2, 1));

  const std::string swapped = U32(0x000000FF) + U32(0x0000FF00) + U32(0x00FF0000);
  const std::string rgb565 = U32(0xF800) + U32(0x07E0) + U32(0x001F);
  EXPECT_FALSE(DecodeBmp(HandBmp(2, 1, 32, 3, swapped, pixels)).has_value());
  EXPECT_FALSE(DecodeBmp(HandBmp(2, 1, 16, 3, rgb565, std::string(4, '\0'))).has_value());
  EXPECT_FALSE(DecodeBmp(HandBmp(2, 1, 24, 3, masks, std::string(8, '\0'))).has_value());
  // Masks cut off by the end of the file.
  EXPECT_FALSE(DecodeBmp(HandBmp(2, 1, 32, 3, masks, "").substr(0, 14 + 40 + 8)).has_value());
}

// A colour table shorter than the depth (fewer colours used, or cut off by
// the pixel data) leaves the missing entries black.
TEST(Dib, IndexesPastTheColourTableAreBlack) {
  const std::string table = Quad(kWhite) + Quad(kRed);
  const auto read = DecodeBmp(HandBmp(4, 1, 8, 0, table, std::string("\x00\x01\x02\xFF", 4), 2));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->Pixel(0, 0), kWhite);
  EXPECT_EQ(read->Pixel(1, 0), kRed);
  EXPECT_EQ(read->Pixel(2, 0), kBlack);
  EXPECT_EQ(read->Pixel(3, 0), kBlack);
}

std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int value : values) bytes += static_cast<char>(value);
  return bytes;
}

// Literal runs (padded to 16 bits), runs, a line end, a delta and the end
// of picture, in both run-length forms; what no code names stays index 0.
TEST(Dib, RunLengthPicturesDecodeRunsLiteralsDeltasAndLineEnds) {
  const std::string table = Quad(kWhite) + Quad(kRed) + Quad(kGreen) + Quad(kBlue);
  // From the bottom row: a literal of three reds and a run of one green;
  // a line end; blue, green, blue; a delta one row up; one blue.
  const std::string rle8 = Bytes({0, 3, 1, 1, 1, 0, 1, 2, 0, 0, 1, 3, 1, 2, 1, 3, 0, 2, 0, 1, 1, 3, 0, 1});
  // The same in nibbles: a run alternates the two nibbles of its byte.
  const std::string rle4 = Bytes({0, 3, 0x11, 0x10, 1, 0x20, 0, 0, 3, 0x32, 0, 2, 0, 1, 1, 0x30, 0, 1});
  const Colour expected[3][4] = {{kWhite, kWhite, kWhite, kBlue}, {kBlue, kGreen, kBlue, kWhite}, {kRed, kRed, kRed, kGreen}};
  for (const auto& [bits, compression, data] : {std::tuple{8, 1u, rle8}, std::tuple{4, 2u, rle4}}) {
    const auto read = DecodeBmp(HandBmp(4, 3, bits, compression, table, data));
    ASSERT_TRUE(read.has_value()) << bits;
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 4; ++x) EXPECT_EQ(read->Pixel(x, y), expected[y][x]) << bits << " bits at " << x << "," << y;
    }
  }
}

// Literals, runs and deltas that reach past the picture are cut at its
// edges, and the decoder stops once it has left the picture.
TEST(Dib, RunLengthDataPastThePictureIsIgnored) {
  const std::string table = Quad(kWhite) + Quad(kRed) + Quad(kGreen);
  std::string data = Bytes({0, 5, 2, 2, 2, 2, 2, 0, 0, 0});  // five greens on a row of two
  data += Bytes({255, 1, 0, 2, 255, 255});                   // 255 reds, then far away
  for (int i = 0; i < 1000; ++i) data += Bytes({255, 2, 0, 2, 255, 255});
  const auto read = DecodeBmp(HandBmp(2, 2, 8, 1, table, data));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->Pixel(0, 1), kGreen);
  EXPECT_EQ(read->Pixel(1, 1), kGreen);
  EXPECT_EQ(read->Pixel(0, 0), kRed);
  EXPECT_EQ(read->Pixel(1, 0), kRed);
}

TEST(Dib, DamagedOrForeignFilesAreRefused) {
  const std::string good = sample_data::BmpBytes(Pattern(5, 4, 2), 1);
  ASSERT_TRUE(DecodeBmp(good).has_value());
  // Cut anywhere: a header or a row goes missing.
  for (std::size_t cut = 0; cut < good.size(); ++cut) {
    EXPECT_FALSE(DecodeBmp(good.substr(0, cut)).has_value()) << cut;
  }
  auto patched = [&](std::size_t at, const std::string& bytes) {
    std::string file = good;
    file.replace(at, bytes.size(), bytes);
    return file;
  };
  const struct {
    const char* what;
    std::string file;
  } cases[] = {
      {"not BM", patched(0, "BX")},
      {"pixels before the header", patched(10, U32(20))},
      {"pixels past the end", patched(10, U32(100000))},
      {"small header", patched(14, U32(12))},
      {"header past the end", patched(14, U32(1000))},
      {"no width", patched(18, U32(0))},
      {"negative width", patched(18, U32(0xFFFFFFFF))},
      {"too wide", patched(18, U32(kMaxDibSide + 1))},
      {"no height", patched(22, U32(0))},
      {"most negative height", patched(22, U32(0x80000000u))},
      {"too tall", patched(22, U32(kMaxDibSide + 1))},
      {"16 bits", patched(28, U16(16))},
      {"0 bits", patched(28, U16(0))},
      {"bit fields at 1 bit", patched(30, U32(3))},
      {"JPEG inside", patched(30, U32(4))},
      {"RLE8 at 1 bit", patched(30, U32(1))},
      {"text", "hello, world, this is not a picture at all............"},
  };
  for (const auto& c : cases) EXPECT_FALSE(DecodeBmp(c.file).has_value()) << c.what;
}

class DibFiles : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::path(testing::TempDir()) / ("dib_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

TEST_F(DibFiles, OnlyReadablePlainFilesLoad) {
  const Bitmap picture = Pattern(16, 16, 2);
  std::ofstream(folder_ / "mark.bmp", std::ios::binary) << sample_data::BmpBytes(picture, 1);
  const auto read = LoadBmp(folder_ / "mark.bmp");
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->Pixels(), picture.Pixels());

  EXPECT_FALSE(LoadBmp(folder_ / "missing.bmp").has_value());
  std::filesystem::create_directories(folder_ / "folder.bmp");
  EXPECT_FALSE(LoadBmp(folder_ / "folder.bmp").has_value());
  // A pipe under a mark's name is refused, not waited on.
  ASSERT_EQ(::mkfifo((folder_ / "pipe.bmp").c_str(), 0600), 0);
  EXPECT_FALSE(LoadBmp(folder_ / "pipe.bmp").has_value());
}

}  // namespace
}  // namespace platform
