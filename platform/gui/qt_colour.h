// The program's colour values (0x00BBGGRR, red in the low byte, as the
// settings, pages and grids keep them) as Qt colours.
#pragma once

#include <QColor>

#include "platform/canvas.h"

namespace platform::gui {

inline QColor ToQColor(Colour colour) { return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour)); }

}  // namespace platform::gui
