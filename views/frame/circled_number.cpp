// The circled number's sizes per window and its drawing.
#include "views/frame/circled_number.h"

#include <string>

namespace views {

CircleSizes CircleSizesOf(CircleOwner owner) {
  // Only the pick-up list has the smaller circle; every other owner gets the 20/16/13 sizes.
  if (owner == CircleOwner::PickUp) return {16, 12, 10};
  return {20, 16, 13};
}

void DrawCircledNumber(platform::Canvas& canvas, CircleOwner owner, double scale, int x, int y, int n,
                       std::int32_t showInfluence) {
  const bool gated = owner == CircleOwner::Pedigree || owner == CircleOwner::EvalSheet;
  // Only the pedigree table and the evaluation sheet are gated by showInfluence; the others draw
  // whatever its value.
  if (gated && showInfluence == 0) return;
  const CircleSizes sizes = CircleSizesOf(owner);
  canvas.pen.colour = platform::kBlack;
  // At scale 0.75 the diameter 20 becomes 15 and the radius 7, so the ellipse spans x−7 to x+8,
  // fifteen pixels with an exclusive right edge.
  const int diameter = static_cast<int>(sizes.diameter * scale);
  const int radius = diameter / 2;
  canvas.Ellipse(x - radius, y - radius, x + radius + 1, y + radius + 1);
  const std::string text = std::to_string(n);
  // Numbers from 10 up take the smaller font; the height is left set on the canvas afterwards.
  canvas.font.height = static_cast<int>((n < 10 ? sizes.font : sizes.smallFont) * scale);
  const int width = canvas.TextWidth(text);
  const int height = canvas.TextHeight(text);
  canvas.TextOut(x - width / 2 + 1, y - height / 2, text);
}

}  // namespace views
