// The status letter in its circle or box, and the name after it.
#include "views/frame/status_mark.h"

#include "platform/text.h"

namespace views {
namespace {

const std::string kOverseas = platform::Sjis("外");
const std::string kLocal = platform::Sjis("地");

void Write(platform::Canvas& canvas, const platform::Rect* clip, int x, int y, const std::string& text) {
  if (clip != nullptr) {
    canvas.TextRect(*clip, x, y, text);
  } else {
    canvas.TextOut(x, y, text);
  }
}

}  // namespace

int StatusOf(std::string_view classCode) { return platform::ParseIntOr(classCode, 0); }

void DrawNameWithStatusMark(platform::Canvas& canvas, const platform::Rect* clip, int x, int y,
                            const std::string& name, int status) {
  // The height set for the cell, not one measured from a text.
  const int height = canvas.font.height;
  canvas.brush.style = platform::BrushStyle::Clear;
  if (status >= 2) {
    const std::string& letter = status % 2 == 0 ? kOverseas : kLocal;
    canvas.font.height = static_cast<int>(0.75 * height);
    const int letterWidth = canvas.TextWidth(letter);
    if (status <= 3) {
      canvas.Ellipse(x - 1, y - 1, x + height + 1, y + height + 1);
    } else {
      canvas.Rectangle(x - 1, y - 1, x + height, y + height);
    }
    Write(canvas, clip, static_cast<int>(x + 0.125 * height), static_cast<int>(y + 0.125 * height), letter);
    x = static_cast<int>(x + 1.75 * letterWidth);
    canvas.font.height = height;
  }
  Write(canvas, clip, x, y, name);
  canvas.brush.style = platform::BrushStyle::Solid;
}

}  // namespace views
