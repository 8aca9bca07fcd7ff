// The program's pictures: the two splash pictures, the four sheet pictures
// with their band of tabs, and the tool-bar buttons. They are PNG files in
// app/resources (drawn by tools/make_pictures) carried inside the program.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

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

inline constexpr int kSplashWidth = 402;
inline constexpr int kSplashHeight = 275;
inline constexpr int kSheetWidth = 700;
inline constexpr int kSheetHeight = 480;

enum class ToolIcon { Open, Option, Update, Book, Dosage, SireLine, Quit };
inline constexpr int kToolIconCount = 7;

// The program's icon comes in these sizes (pixels square), and as a
// scalable picture for the desktop's icon theme.
inline constexpr int kProgramIconSizes[] = {16, 32, 48, 64, 128, 256};

// File names of the pictures.
inline QString SplashPictureName(int index) { return QStringLiteral("splash%1.png").arg(index + 1); }
inline QString SheetPictureName(int sheet) { return QStringLiteral("sheet%1.png").arg(sheet + 1); }
inline QString ToolIconName(ToolIcon icon) { return QStringLiteral("tool%1.png").arg(static_cast<int>(icon) + 1); }
inline QString ProgramIconName(int size) { return QStringLiteral("icon%1.png").arg(size); }
inline QString ScalableProgramIconName() { return QStringLiteral("icon.svg"); }

QPixmap SplashPicture(int index);  // index 0 or 1
QPixmap SheetPicture(int sheet);   // the band drawn with `sheet` in front
QIcon ToolButtonIcon(ToolIcon icon);
// The window icon: "marebook" from the desktop's icon theme when the
// program is installed, else the copy carried inside the program.
QIcon ProgramIcon();

}  // namespace app
