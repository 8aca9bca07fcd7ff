// A horse's name preceded by its status letter, as the pages write the
// names of the horse shown and of its relatives: status 2 and 3 draw "外"
// and "地" in a circle, 4 and up "外" (even) or "地" (odd) in a box, each
// at three quarters of the font height; below 2 the name stands alone.
#pragma once

#include <string>
#include <string_view>

#include "platform/canvas.h"

namespace views {

// The status of a horse: slot 14 of its HorseRecord (the class code) as a
// whole integer; 0 when that text is not a number.
int StatusOf(std::string_view classCode);

// DrawNameWithStatusMark: at pixel (x, y), with the canvas's font height
// as the letter's box; name is CP932. clip, when given, clips the letter
// and the name. The brush is clear while drawing and solid afterwards; the
// font height is left as it was.
void DrawNameWithStatusMark(platform::Canvas& canvas, const platform::Rect* clip, int x, int y,
                            const std::string& name, int status);

}  // namespace views
