// The two display faces of the program's pages and windows.
//
// The pages name their faces as the stored texts do ("ＭＳ Ｐゴシック" and
// "ＭＳ Ｐ明朝"); on this system they are drawn with IPA P Gothic and IPA P
// Mincho, which InstallFontSubstitutes maps them to.
#pragma once

#include <QFont>
#include <QString>

namespace platform::gui {

// Font option words: 0 the Gothic face, any other value the Mincho face.
QString DisplayFaceName(int fontOption);

// Maps both display faces to the installed IPA faces; call once after the
// application object exists.
void InstallFontSubstitutes();

// The program's ordinary window font (the Gothic face) at pointSize.
QFont WindowFont(int pointSize = 9);

}  // namespace platform::gui
