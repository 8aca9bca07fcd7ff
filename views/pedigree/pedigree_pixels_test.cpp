// The pedigree pages as pixels, drawn at 1:1 on the raster canvas the
// window, the preview and the printer use: the grid where the eye finds
// it, and the cell colours of the three colouring bases at points clear of
// texts and marks.
#include <gtest/gtest.h>

#include "platform/gui/raster_canvas.h"
#include "platform/gui/test_application.h"
#include "views/pedigree/pedigree_page.h"
#include "views/pedigree/testdata/pedigree_fixture.h"

namespace views {
namespace {

using platform::Colour;
using platform::MakeColour;
using platform::gui::CrossOptionWord;
using testing::PedigreeFixture;

constexpr Colour kBlack = platform::kBlack;
constexpr Colour kWhite = platform::kWhite;

class PedigreePixels : public ::testing::Test {
 protected:
  void SetUp() override { platform::gui::TestApplication(); }

  // Draws the page of the fixture's Generations option at its logical size.
  void Draw() {
    const bool six = IsSixGenerations(fixture_.options);
    const int width = six ? kPedigree6Width : kPedigree9Width;
    const int height = six ? kPedigree6Height : kPedigree9Height;
    image_ = platform::gui::MakePageImage(width, height);
    platform::gui::RasterCanvas canvas(image_);
    DrawPedigree(canvas, PedigreeTransform(fixture_.options, width, height, 0, 0), fixture_.Data());
  }
  Colour At(int x, int y) const {
    const QRgb rgb = image_.pixel(x, y);
    return MakeColour(qRed(rgb), qGreen(rgb), qBlue(rgb));
  }
  void Colouring(int basis, int generations) {
    fixture_.options[CrossOptionWord::Generations] = generations;
    fixture_.options[CrossOptionWord::ColourCells] = 1;
    fixture_.options[CrossOptionWord::ColourBasis] = basis;
  }

  PedigreeFixture fixture_;
  QImage image_;
};

TEST_F(PedigreePixels, SixGenerationGrid) {
  fixture_.options[CrossOptionWord::Generations] = platform::gui::SixGenerations;
  Draw();
  for (int y : {1, 100, 300, 466}) {
    EXPECT_EQ(At(0, y), kBlack) << y;
    EXPECT_EQ(At(689, y), kBlack) << y;
  }
  EXPECT_EQ(At(300, 0), kBlack);
  EXPECT_EQ(At(300, 467), kBlack);
  for (int x : {126, 252, 378, 482}) {
    for (int y = 26; y < 442; ++y) ASSERT_EQ(At(x, y), kBlack) << x << "," << y;
  }
  int gaps = 0;
  for (int y = 26; y < 442; ++y) gaps += At(586, y) == kWhite ? 1 : 0;
  EXPECT_GT(gaps, 100) << "the line between the generation-6 sire and dam is dotted";
  for (int y : {26, 234, 442}) {
    for (int x = 1; x < 689; ++x) ASSERT_EQ(At(x, y), kBlack) << x << "," << y;
  }
  // Between the parents of the sire: from the box's right edge on.
  for (int x = 122; x < 689; ++x) ASSERT_EQ(At(x, 130), kBlack) << x;
  EXPECT_EQ(At(5, 130), kWhite);
  EXPECT_EQ(At(60, 104), kBlack);
  EXPECT_EQ(At(60, 156), kBlack);
  EXPECT_EQ(At(122, 140), kBlack);
  EXPECT_EQ(At(60, 364), kBlack);
}

TEST_F(PedigreePixels, SixGenerationsColouredByTheChosenCross) {
  Colouring(platform::gui::ByChosenCross, platform::gui::SixGenerations);
  fixture_.SetCrosses(2, {{1, 3, 1}, {1, 5, 9}, {2, 4, 3}});
  Draw();
  EXPECT_EQ(At(200, 85), MakeColour(255, 204, 204));   // main cross (3, 1)
  EXPECT_EQ(At(470, 145), MakeColour(255, 204, 204));  // main cross (5, 9)
  EXPECT_EQ(At(370, 107), MakeColour(255, 244, 244));  // generation-gap cross (4, 3)
  EXPECT_EQ(At(200, 30), kWhite);                      // no cross

  fixture_.options[CrossOptionWord::ChosenMark] = 1;
  fixture_.options[CrossOptionWord::ColourScheme] = 1;
  Draw();
  EXPECT_EQ(At(200, 85), MakeColour(0xCE, 0xEC, 0xFF));
  EXPECT_EQ(At(370, 107), kWhite);
}

TEST_F(PedigreePixels, SixGenerationsColouredBySireLine) {
  Colouring(platform::gui::BySireLine, platform::gui::SixGenerations);
  fixture_.Table().Ancestors[3][0] = 1062;
  fixture_.Table().Ancestors[3][4] = 1062;
  Draw();
  EXPECT_EQ(At(200, 30), MakeColour(255, 204, 204));  // the founder
  EXPECT_EQ(At(5, 30), MakeColour(255, 204, 204));    // its son
  EXPECT_EQ(At(5, 110), MakeColour(255, 204, 204));   // and grandson, the sire
  EXPECT_EQ(At(5, 250), MakeColour(255, 204, 204));   // the dam's sire
  EXPECT_EQ(At(124, 320), MakeColour(255, 204, 204));
  EXPECT_EQ(At(5, 320), kWhite);  // the dam's box over him
  EXPECT_EQ(At(5, 400), kWhite);  // the dam's dam
}

TEST_F(PedigreePixels, SixGenerationsColouredByChefDeRace) {
  Colouring(platform::gui::ByChefDeRace, platform::gui::SixGenerations);
  fixture_.SetChefDeRace("102000,a,ml sp\r\n103000,b,sp ml md\r\n");
  Draw();
  EXPECT_EQ(At(3, 100), MakeColour(0xFF, 0xBD, 0xBD));   // Sp, left of the split
  EXPECT_EQ(At(120, 30), MakeColour(0xFF, 0xDA, 0xA1));  // Ml, right of it
  EXPECT_EQ(At(200, 30), kWhite);                        // three categories
}

TEST_F(PedigreePixels, NineGenerationFrameBandAndDamsHalf) {
  Colouring(platform::gui::ByChosenCross, platform::gui::NineGenerations);
  fixture_.SetCrosses(2, {{1, 7, 0}, {1, 7, 64}, {1, 4, 7}, {1, 4, 8}});
  Draw();
  for (int y : {60, 500, 1727}) {
    EXPECT_EQ(At(1170, y), kBlack) << y;
    EXPECT_EQ(At(514, y), kBlack) << y;
    EXPECT_EQ(At(517, y), kBlack) << y;
  }
  EXPECT_EQ(At(1171, 500), kWhite);
  EXPECT_EQ(At(515, 500), kWhite);
  for (int x : {11, 600, 1169}) {
    EXPECT_EQ(At(x, 1728), kBlack) << x;
    EXPECT_EQ(At(x, 892), kBlack) << x;
    EXPECT_EQ(At(x, 895), kBlack) << x;
  }
  EXPECT_EQ(At(600, 1729), kWhite);
  // The band stays white between cells coloured above and below it.
  EXPECT_EQ(At(370, 880), MakeColour(255, 204, 204));
  EXPECT_EQ(At(300, 893), kWhite);
  EXPECT_EQ(At(370, 894), kWhite);
  EXPECT_EQ(At(370, 900), MakeColour(255, 204, 204));
  // Generation 7, position 0 from v 60; position 64 from v 896.
  EXPECT_EQ(At(760, 61), MakeColour(255, 204, 204));
  EXPECT_EQ(At(760, 894), kWhite);
  EXPECT_EQ(At(760, 896), MakeColour(255, 204, 204));
  int gaps = 0;
  for (int y = 60; y < 1728; ++y) gaps += At(870, y) == kWhite ? 1 : 0;
  EXPECT_GT(gaps, 100) << "the line between the generation-8 sire and dam is dotted";
}

}  // namespace
}  // namespace views
