// The pictures of the display windows' and the pick-up list's tool
// buttons, drawn at start: a printer, a page under a magnifier, a page of
// mark-up, a list of ticked options, an open door, an open folder and a
// disk.
#pragma once

#include <QIcon>

namespace views {

enum class FrameTool { Print, Preview, Html, Option, Close, Open, Save };

QIcon FrameToolIcon(FrameTool tool);

}  // namespace views
