// The program's pictures: the two splash pictures, the four sheet pictures
// with their band of tabs, and the tool-bar buttons. Drawn once at start
// from shapes and text, so they stay sharp and need no picture files.
#pragma once

#include <QPixmap>
#include <QIcon>

namespace app {

// The sheets' tab band: presses at y 16 to 50 and x 10 to 685 select a
// sheet by x (179, 346 and 515 start the second, third and fourth tab).
inline constexpr int kTabTop = 16;
inline constexpr int kTabBottom = 50;
inline constexpr int kTabLeft = 10;
inline constexpr int kTabRight = 685;
inline constexpr int kTabStarts[4] = {kTabLeft, 179, 346, 515};

// Sheet 0 to 3 selected by a press at (x, y) on a sheet picture; -1 none.
int SheetAt(int x, int y);

QPixmap SplashPicture(int index, QSize size);  // index 0 or 1
QPixmap SheetPicture(int sheet, QSize size);   // the band drawn with `sheet` in front
enum class ToolIcon { Open, Option, Update, Book, Dosage, SireLine, Quit };
QIcon ToolButtonIcon(ToolIcon icon);

}  // namespace app
