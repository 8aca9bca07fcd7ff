// page_render FOLDER --kind KIND --id N (--out FILE [--width W --height H] | --printer QUEUE)
//
// Draws one page of a program folder's horse without a window, through the
// same renderer the windows use: a PNG from the raster canvas, a PDF from
// the print path (A4, the margins of the folder's settings), the page's HTML
// export, or the printed page on a CUPS queue. The folder's saved settings
// apply as at the program's start.
// The pick-up list takes --ids N,N,... and, for a PNG, --page P.
#include <QApplication>
#include <iostream>
#include <string>
#include <vector>

#include "platform/file_size_limit.h"
#include "platform/gui/fonts.h"
#include "tools/page_render/render.h"

int main(int argc, char** argv) {
  platform::LetWritesPastTheFileSizeLimitFail();
  std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string error;
  const auto request = page_render::ParseArguments(arguments, error);
  if (!request) {
    std::cerr << "page_render: " << error << '\n' << page_render::kUsage;
    return 2;
  }
  if (request->help) {
    std::cout << page_render::kUsage;
    return 0;
  }
  // Headless unless told otherwise: the pages need fonts, not a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  platform::gui::InstallFontSubstitutes();
  return page_render::Render(*request, std::cerr);
}
