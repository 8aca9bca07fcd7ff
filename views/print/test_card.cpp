// The test card's drawing.
#include "views/print/test_card.h"

namespace views {
namespace {

constexpr platform::Colour kRed = 0x0000FF;
constexpr platform::Colour kSireLineBlue = 0xFFCCCC;
constexpr platform::Colour kPaleYellow = 0xCCFFFF;
constexpr platform::Colour kGrey = 0xD1D1D1;
constexpr int kTextSize = 24;  // logical units

}  // namespace

// Every position passes through page.X and page.Y, and every size through page.Size, so the card
// tests that mapping. With width 1000 the grid lies at 100, 200 and so on up to 900, using integer
// division.
void DrawTestCard(platform::Canvas& canvas, const platform::PageTransform& page, const std::vector<std::string>& lines) {
  const int width = page.logicalWidth;
  const int height = page.logicalHeight;
  canvas.pen = {kGrey, 1, platform::PenStyle::Dot};
  for (int tenth = 1; tenth < 10; ++tenth) {
    canvas.MoveTo(page.X(width * tenth / 10), page.Y(0));
    canvas.LineTo(page.X(width * tenth / 10), page.Y(height));
    canvas.MoveTo(page.X(0), page.Y(height * tenth / 10));
    canvas.LineTo(page.X(width), page.Y(height * tenth / 10));
  }

  canvas.pen = {platform::kBlack, 1, platform::PenStyle::Solid};
  // The clear brush outlines the frame without covering the grid.
  canvas.brush = {platform::kWhite, platform::BrushStyle::Clear};
  canvas.Rectangle(page.X(0), page.Y(0), page.X(width), page.Y(height));

  // The box is a tenth of the width and is also used as a vertical offset, so the corner boxes are
  // square in logical units. For example, width 1000 gives 100.
  const int box = width / 10;
  const platform::Colour corners[4] = {kRed, kSireLineBlue, kPaleYellow, kGrey};
  const int lefts[4] = {0, width - box, 0, width - box};
  const int tops[4] = {0, 0, height - box, height - box};
  for (int corner = 0; corner < 4; ++corner) {
    canvas.brush = {corners[corner], platform::BrushStyle::Solid};
    canvas.FillRect({page.X(lefts[corner]), page.Y(tops[corner]), page.X(lefts[corner] + box),
                     page.Y(tops[corner] + box)});
  }

  canvas.brush = {platform::kWhite, platform::BrushStyle::Solid};
  // The diameter is a fifth of the logical width, mapped as a size. The bounding box is built
  // around the mapped centre.
  const int diameter = page.Size(width / 5);
  const int centreX = page.X(width / 2);
  const int centreY = page.Y(height / 2);
  canvas.Ellipse(centreX - diameter / 2, centreY - diameter / 2, centreX - diameter / 2 + diameter,
                 centreY - diameter / 2 + diameter);

  canvas.brush.style = platform::BrushStyle::Clear;
  canvas.font = {platform::FontFace::Gothic, page.Size(kTextSize), false, platform::kBlack};
  int v = box + kTextSize / 2;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    canvas.font.face = i % 2 == 0 ? platform::FontFace::Gothic : platform::FontFace::Mincho;
    canvas.font.bold = i == 0;
    canvas.TextOut(page.X(box / 2), page.Y(v), lines[i]);
    v += kTextSize * 3 / 2;
  }
}

}  // namespace views
