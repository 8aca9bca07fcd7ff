// The web pages the display windows export (the cross-horse table and the
// pedigree table): a page built in memory line by line, the frame both
// exports put around their tables, and the writing of the finished page.
//
// The pages are Shift-JIS (CP932) throughout and every line ends with
// CR LF, as the program has always written them; a page carries no BOM and
// ends with "</body>" (no closing html tag). Texts that come from the
// tables or from the user go through EscapeHtml, so a name holding "<" or
// "&" shows as written instead of breaking the page. Every line is written
// as literal text, never as a printf format, so a lone percent sign such
// as the one in width="100%" is written as it stands.
//
// A page is written aside and renamed over the old file once whole, so a
// failure on the way (a full disk) is reported and leaves the old file as
// it was; a link is written through, and a file the user may write in a
// folder they may not is written in place (platform::gui::SaveChosenFile).
#pragma once

#include <cstddef>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

#include "database/db_form.h"
#include "platform/canvas.h"

namespace views {

// A page as bytes, built one line at a time.
class HtmlPage {
 public:
  // Appends the line and its CR LF. A line feed inside the line becomes
  // CR LF too, as the exports' text-mode files always wrote it.
  void Line(std::string_view line);
  // The parts one after the other, as one line.
  void Line(std::initializer_list<std::string_view> parts);

  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// A CP932 text for the inside of an element or an attribute value: "&",
// "<", ">" and '"' become entities; everything else stays as it is.
std::string EscapeHtml(std::string_view cp932);

// The background attribute of a coloured cell, `bgcolor="#RRGGBB"`; empty
// for white, which means an uncoloured cell.
std::string BgColorAttribute(platform::Colour colour);

// The page up to its body table: the head with the title "<title>" + caption
// + " - " + the horse's name + "</title>", the header table of the horse
// shown (name, trainer, birth year, sex: HorseRecord slots 0, 7, 2, 3), and
// the opening line of the body table, whose rows the export writes next,
// ending with "</table>". caption is CP932 (e.g. "クロス馬集計表").
void WriteHtmlPageHead(HtmlPage& page, std::string_view caption, const database::HorseRecord& record);

// The page after its body table: the footer table (owner, breeder, first-win date: slots
// 9, 10, 11, and the number of main cross kinds in decimal) and the end of
// the page.
void WriteHtmlPageFoot(HtmlPage& page, const database::HorseRecord& record, int mainCrossKinds);

// The first lines of the messages of a failed export (UTF-8 here;
// SaveHtmlPage returns the messages as CP932, the file and the reason on
// the lines after). The file cannot be opened for writing:
inline constexpr const char* kCannotOpenHtmlFile = "ﾌｧｲﾙが開けません。";
// Writing the page failed on the way (a full disk, a file too large); the
// old file, if any, is left as it was:
inline constexpr const char* kCannotWriteHtmlFile = "ﾌｧｲﾙに書き込めません。";

// Writes bytes as file, replacing a file of that name without asking.
// Returns the message to show (CP932) when that failed, empty when the
// page was written: kCannotOpenHtmlFile for a file that exists but may not
// be written (read-only, a folder), a new name in a folder the user may
// not write and a folder that does not exist, kCannotWriteHtmlFile for any
// later failure, each followed by the file and the reason
// (platform::FileFailureMessage). writeLimit lets a test make the write
// fail after that many bytes.
std::string SaveHtmlPage(const std::filesystem::path& file, std::string_view bytes,
                         std::size_t writeLimit = std::numeric_limits<std::size_t>::max());

}  // namespace views
