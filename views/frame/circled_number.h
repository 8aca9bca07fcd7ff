// The circled number of the pages: a figure (a block's influence degree
// and the like) centred in a circle, sized by the window's Scale.
//
// Each window has its own member with its own sizes and gate:
//   cross-horse table   diameter 20, font 16 (13 from 10 up), always
//   pedigree table      20, 16 / 13, while ShowInfluence of CrossOptions
//   evaluation sheet    20, 16 / 13, while ShowInfluence of CrossOptions
//                       (the pedigree table's option)
//   pick-up list        16, 12 / 10, always
#pragma once

#include <cstdint>

#include "platform/canvas.h"

namespace views {

enum class CircleOwner { CrossTable, Pedigree, EvalSheet, PickUp };

struct CircleSizes {
  int diameter = 20;
  int font = 16;       // a number below 10
  int smallFont = 13;  // 10 and up
};

CircleSizes CircleSizesOf(CircleOwner owner);

// The number n in decimal centred in a circle centred at pixel (x, y): pen
// black, circle of diameter trunc(D × scale) filled with the canvas's
// current brush, font height trunc(F × scale), text at (x − tw / 2 + 1,
// y − th / 2). The font height stays set. The pedigree table and the
// evaluation sheet draw nothing while showInfluence (the working
// CrossOptions word) is 0; the others ignore it.
void DrawCircledNumber(platform::Canvas& canvas, CircleOwner owner, double scale, int x, int y, int n,
                       std::int32_t showInfluence = 1);

}  // namespace views
