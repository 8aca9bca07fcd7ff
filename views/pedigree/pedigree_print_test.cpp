// The nine-generation pedigree table on paper: printed through the
// preview's print button to a PDF at 300 dpi and rasterised at that
// resolution, its grid, dotted lines, cell colours, the two-colour split
// and the marks lie on the pixels the raster canvas gives them (within a
// pixel where the rasteriser rounds), and its names can be searched.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <tuple>

#include "platform/gui/test_application.h"
#include "platform/text.h"
#include "views/pedigree/pedigree_page.h"
#include "views/pedigree/testdata/pedigree_fixture.h"
#include "views/print/printed_page_test_support.h"

namespace views {
namespace {

namespace fs = std::filesystem;
using platform::gui::CrossOptionWord;

class PedigreePage final : public PageSource {
 public:
  explicit PedigreePage(testing::PedigreeFixture& fixture) : fixture_(fixture) {}
  void RenderPage(platform::Canvas& canvas, int width, int height, int x0, int y0) override {
    DrawPedigree(canvas, PedigreeTransform(fixture_.options, width, height, x0, y0), fixture_.Data());
  }

 private:
  testing::PedigreeFixture& fixture_;
};

TEST(PedigreePrint, ThePrintedNineGenerationTableLiesOnTheScreensPixels) {
  platform::gui::TestApplication();
  for (const char* tool : {"pdftoppm", "pdftotext"})
    ASSERT_FALSE(testing::PopplerTool(tool).isEmpty()) << tool << " (poppler-utils) is not installed";
  const fs::path folder = fs::temp_directory_path() / ("marebook-pedigree-print-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);

  testing::PedigreeFixture fixture;
  fixture.record[0] = platform::Sjis("テストホース");
  fixture.options[CrossOptionWord::Generations] = platform::gui::NineGenerations;
  fixture.options[CrossOptionWord::ColourCells] = 1;
  fixture.options[CrossOptionWord::ColourBasis] = platform::gui::ByChefDeRace;
  // One category fills a cell, two split it with a polygon.
  fixture.SetChefDeRace("102000,a,sp\r\n103001,b,ml cl\r\n105010,c,lo md\r\n");
  fixture.MarkFiles().WriteGeneric(3);
  fixture.MarkFiles().Write(kGapMarkFileName, sample_data::GapMarkPicture());
  fixture.SetCrosses(2, {{1, 4, 3}, {1, 6, 40}, {2, 5, 7}});
  fixture.Marks().Load(fixture.Table());
  PedigreePage page(fixture);

  const testing::PrintedPage printed =
      testing::PrintOnLetter(page, kPrintPedigree, folder / "pedigree.pdf", 300, {4, 4, 4, 4});
  ASSERT_TRUE(fs::exists(printed.pdf));

  const QString text = testing::RunPopplerTool("pdftotext", {testing::PathText(printed.pdf), QStringLiteral("-")});
  for (const std::string& name : {std::string("テストホース"), testing::PedigreeFixture::NameOf(1, 0),
                                 testing::PedigreeFixture::NameOf(1, 1), testing::PedigreeFixture::NameOf(9, 510)})
    EXPECT_TRUE(text.contains(QString::fromStdString(name))) << name;

  EXPECT_EQ(testing::CompareWithScreen(page, printed, 200000), "");
  fs::remove_all(folder);
}

// On paper the separator between the generation-8 sires and dams stays
// dotted: printed as the program prints a PDF (at the device's 1200 dpi),
// then seen at 300 and 600 dpi, it shows a gap of about three pixels of a
// 300-dpi page after each dot all down the bracket. Runs of three device
// pixels would read as a solid line at 300 dpi and as a faint one at 600.
TEST(PedigreePrint, TheDottedSeparatorStaysDottedOnPaperAtAnyResolution) {
  platform::gui::TestApplication();
  ASSERT_FALSE(testing::PopplerTool("pdftoppm").isEmpty()) << "pdftoppm (poppler-utils) is not installed";
  const fs::path folder = fs::temp_directory_path() / ("marebook-pedigree-dots-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  testing::PedigreeFixture fixture;
  fixture.options[CrossOptionWord::Generations] = platform::gui::NineGenerations;
  PedigreePage page(fixture);
  constexpr int kDeviceDotsPerInch = 1200;
  const testing::PrintedPage printed =
      testing::PrintOnLetter(page, kPrintPedigree, folder / "dots.pdf", kDeviceDotsPerInch, {4, 4, 4, 4});
  ASSERT_TRUE(fs::exists(printed.pdf));

  // The separator at u 870 and the bracket's rows, v 60 to 1728, in the
  // sheet's device pixels (the printable area starts 12 points in).
  const PrintTarget& target = printed.target;
  const int margin = kDeviceDotsPerInch / 6;
  const int lineX = 870 * target.width / 1180 + target.x0 + margin;
  const int top = 60 * target.height / 1790 + target.y0 + margin;
  const int bottom = 1728 * target.height / 1790 + target.y0 + margin;

  for (const int dotsPerInch : {300, 600}) {
    // A strip a few pixels either side of the line, the whole bracket long.
    const auto at = [&](int devicePixel) { return devicePixel * dotsPerInch / kDeviceDotsPerInch; };
    const int left = at(lineX) - 4;
    const int strip = 9;
    const int height = at(bottom) - at(top);
    const fs::path base = folder / ("dots-" + std::to_string(dotsPerInch));
    testing::RunPopplerTool("pdftoppm",
                            {QStringLiteral("-r"), QString::number(dotsPerInch), QStringLiteral("-aa"),
                             QStringLiteral("no"), QStringLiteral("-aaVector"), QStringLiteral("no"),
                             QStringLiteral("-x"), QString::number(left), QStringLiteral("-y"),
                             QString::number(at(top)), QStringLiteral("-W"), QString::number(strip),
                             QStringLiteral("-H"), QString::number(height), QStringLiteral("-gray"),
                             QStringLiteral("-png"), QStringLiteral("-singlefile"), testing::PathText(printed.pdf),
                             testing::PathText(base)});
    const QImage sheet(testing::PathText(base) + QStringLiteral(".png"));
    ASSERT_EQ(sheet.size(), QSize(strip, height)) << dotsPerInch << " dpi: the sheet could not be rasterised";
    const auto inked = [&](int x, int y) { return qGray(sheet.pixel(x, y)) < 128; };
    // The line is the column with the most ink.
    int column = 0;
    int mostInk = -1;
    for (int x = 0; x < strip; ++x) {
      int ink = 0;
      for (int y = 0; y < height; ++y) ink += inked(x, y);
      if (ink > mostInk) std::tie(mostInk, column) = std::tie(ink, x);
    }
    // Gaps along it as long as a dot of the screen's pen at this
    // resolution, give or take a pixel where the rasteriser rounds.
    const int run = platform::DotRunAt(dotsPerInch);
    int gaps = 0;
    int white = 0;
    for (int y = 0; y < height; ++y) {
      if (!inked(column, y)) {
        ++white;
        continue;
      }
      gaps += white >= run - 1 && white <= run + 1;
      white = 0;
    }
    // 1668 units of bracket hold some 3000 (300 dpi) dots and gaps; the
    // rows that cross the line take a few.
    const int expected = (at(bottom) - at(top)) / (2 * run);
    EXPECT_GT(gaps, expected * 3 / 4) << dotsPerInch << " dpi: " << gaps << " gaps of about " << run
                                      << " pixels along the line, " << mostInk << " of " << height << " inked";
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace views
