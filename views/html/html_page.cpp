// The exported pages' line builder, escaping, frame and writing.
#include "views/html/html_page.h"

#include "platform/gui/atomic_file.h"
#include "platform/system_reason.h"
#include "platform/text.h"

namespace views {
namespace {

// The opening of the header, body and footer tables. The page has always
// come out with width="100%" in all three: written as text, its percent
// sign needs no doubling.
constexpr std::string_view kTableOpening = "<table border=\"1\" width=\"100%\" height=\"20\">";

// The labels of the header and footer cells.
constexpr const char* kNameLabel = "馬名";
constexpr const char* kTrainerLabel = "厩舎";
constexpr const char* kBirthYearLabel = "生年";
constexpr const char* kSexLabel = "性別";
constexpr const char* kOwnerLabel = "馬主";
constexpr const char* kBreederLabel = "生産者";
constexpr const char* kFirstWinDateLabel = "勝ち上がり日";
constexpr const char* kCrossKindsLabel = "クロス馬種類";

// `<td width="W%" >LABEL TEXT</td>`: the blank before ">" and the one
// between label and text are part of the page's form.
void Cell(HtmlPage& page, std::string_view width, const char* labelUtf8, std::string_view text) {
  page.Line({"<td width=\"", width, "%\" >", platform::Sjis(labelUtf8), " ", EscapeHtml(text), "</td>"});
}

}  // namespace

void HtmlPage::Line(std::string_view line) {
  bytes_.reserve(bytes_.size() + line.size() + 2);
  // Shift-JIS trail bytes are never 0x0A, so every LF byte is a line feed.
  for (char c : line) {
    if (c == '\n') bytes_ += '\r';
    bytes_ += c;
  }
  bytes_ += "\r\n";
}

void HtmlPage::Line(std::initializer_list<std::string_view> parts) {
  std::string line;
  for (std::string_view part : parts) line += part;
  Line(line);
}

std::string EscapeHtml(std::string_view cp932) {
  // Byte by byte is safe: Shift-JIS trail bytes are 0x40 and up, so none of
  // the four characters below can be the second half of a double-byte one.
  std::string escaped;
  escaped.reserve(cp932.size());
  for (char c : cp932) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

std::string BgColorAttribute(platform::Colour colour) {
  if (colour == platform::kWhite) return {};
  return "bgcolor=\"#" + platform::RgbHex(colour) + "\"";
}

void WriteHtmlPageHead(HtmlPage& page, std::string_view caption, const database::HorseRecord& record) {
  page.Line("<html>");
  page.Line("<head>");
  page.Line("<meta http-equiv=\"Content-Language\" content=\"ja\">");
  page.Line("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=shift_jis\">");
  page.Line("<meta name=\"GENERATOR\" content=\"Sorrelbrooke\">");
  page.Line({"<title>", caption, " - ", EscapeHtml(record[0]), "</title>"});
  page.Line("</head>");
  page.Line("<body>");
  page.Line(kTableOpening);
  page.Line("<tr>");
  Cell(page, "40", kNameLabel, record[0]);
  Cell(page, "30", kTrainerLabel, record[7]);
  Cell(page, "15", kBirthYearLabel, record[2]);
  Cell(page, "15", kSexLabel, record[3]);
  page.Line("</tr>");
  page.Line("</table>");
  page.Line("<div align=\"left\">");
  page.Line(kTableOpening);
}

void WriteHtmlPageFoot(HtmlPage& page, const database::HorseRecord& record, int mainCrossKinds) {
  page.Line(kTableOpening);
  page.Line("<tr>");
  Cell(page, "30", kOwnerLabel, record[9]);
  Cell(page, "30", kBreederLabel, record[10]);
  Cell(page, "20", kFirstWinDateLabel, record[11]);
  Cell(page, "20", kCrossKindsLabel, std::to_string(mainCrossKinds));
  page.Line("</tr>");
  page.Line("</table>");
  page.Line("</div>");
  page.Line("</body>");
}

std::string SaveHtmlPage(const std::filesystem::path& file, std::string_view bytes, std::size_t writeLimit) {
  int error = 0;
  switch (platform::gui::SaveChosenFile(file, bytes, error, writeLimit)) {
    case platform::gui::SaveOutcome::Saved: return {};
    case platform::gui::SaveOutcome::CannotOpen:
      return platform::FileFailureMessage(platform::Sjis(kCannotOpenHtmlFile), file, error);
    case platform::gui::SaveOutcome::CannotWrite: break;
  }
  return platform::FileFailureMessage(platform::Sjis(kCannotWriteHtmlFile), file, error);
}

}  // namespace views
