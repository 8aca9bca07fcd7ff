// page_render's work: its command line, and one page drawn into a PNG
// (the raster canvas), a PDF (the print path, margins and all) or the
// page's HTML export, chosen by the output file's extension.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace page_render {

inline constexpr const char* kUsage =
    "usage: page_render FOLDER --kind KIND --id N --out FILE [--width W --height H]\n"
    "       page_render FOLDER --kind pick-up --ids N,N,... --out FILE [--page P] [--width W --height H]\n"
    "       page_render FOLDER --kind KIND (--id N | --ids N,N,...) --printer QUEUE\n"
    "KIND: pedigree6, pedigree9, cross-table, eval-sheet, pick-up; FILE ends in .png, .pdf or .html\n"
    "--page P draws page P of the pick-up list into a PNG; a PDF or a queue gets every page.\n"
    "--printer prints on a CUPS queue, as the print button does.\n"
    "The options and margins the folder's VXDB.dat saved apply, as when the program starts there.\n"
    "Exit codes: 0 drawn, 1 not drawn (the reason on standard error), 2 a wrong command line.\n";

struct RenderRequest {
  std::filesystem::path folder;
  std::string kind;
  int id = 0;
  std::vector<int> ids;
  std::filesystem::path out;
  int width = 0;   // 0: the page's logical size
  int height = 0;
  int page = 1;    // the pick-up list's page in a PNG
  std::string printer;  // a CUPS queue to print on, in place of a file
  bool help = false;    // --help: the usage, nothing drawn
};

// The request of a command line; none, with a reason, when it is not one.
// --help anywhere asks for the usage alone.
std::optional<RenderRequest> ParseArguments(const std::vector<std::string>& arguments, std::string& error);

// Draws the page; 0 when the file was written, 1 with a reason on errors
// (an ID that names no horse, a page past the list's last among them).
// Needs the application object.
int Render(const RenderRequest& request, std::ostream& errors);

}  // namespace page_render
