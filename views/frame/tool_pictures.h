// The pictures of the display windows' tool buttons, drawn at start: a
// printer, a page under a magnifier, a page of mark-up, a list of ticked
// options and an open door.
#pragma once

#include <QIcon>

namespace views {

enum class FrameTool { Print, Preview, Html, Option, Close };

QIcon FrameToolIcon(FrameTool tool);

}  // namespace views
