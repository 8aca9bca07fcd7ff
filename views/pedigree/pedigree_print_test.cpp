// The nine-generation pedigree table on paper: printed through the
// preview's print button to a PDF at 300 dpi and rasterised at that
// resolution, its grid, dotted lines, cell colours, the two-colour split
// and the marks lie on the pixels the raster canvas gives them (within a
// pixel where the rasteriser rounds), and its names can be searched.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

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

}  // namespace
}  // namespace views
