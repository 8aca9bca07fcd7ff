// The scripted, terminal and unattended message boxes, and the choice among them.
#include "updater/platform/message_box.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/gui/display_probe.h"
#include "updater/platform/ini_file.h"
#include "updater/platform/system_info.h"

namespace updater::platform {
namespace {

// Any other word gives kAnswerNone, 0, which the scripted box then returns as that box's answer.
int ParseAnswer(std::string_view word) {
  word = TrimWhite(word);
  if (EqualsIgnoringAsciiCase(word, "ok")) return kAnswerOk;
  if (EqualsIgnoringAsciiCase(word, "cancel")) return kAnswerCancel;
  if (EqualsIgnoringAsciiCase(word, "yes")) return kAnswerYes;
  if (EqualsIgnoringAsciiCase(word, "no")) return kAnswerNo;
  return kAnswerNone;
}

// The backslash is doubled and LF, TAB and CR are escaped, so every box stays one log line whose
// TAB-separated fields can be told apart.
std::string EscapeForLog(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

void PrintBox(std::FILE* out, const std::string& caption, const std::string& text) {
  // Both strings pass through EscapeControlBytes, so a script text cannot send terminal sequences:
  // ESC [2J is printed as \x1B[2J.
  std::fprintf(out, "[%s]\n%s\n", EscapeControlBytes(caption).c_str(), EscapeControlBytes(text).c_str());
}

}  // namespace

// Only the low four bits count. Question 0x24 and warning 0x134 both end in 4, while error 0x10
// and information 0x40 end in 0.
bool IsYesNo(unsigned style) { return (style & 0xF) == 4; }

int CarefulAnswer(unsigned style) { return IsYesNo(style) ? kAnswerNo : kAnswerOk; }

std::string EscapeControlBytes(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    // CR is escaped too, being below 0x20, while LF and TAB pass so the text keeps its layout. For
    // example, 0x1B gives \x1B and 0x7F gives \x7F.
    if ((byte < 0x20 && c != '\n' && c != '\t') || byte == 0x7F) {
      out += "\\x";
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0xF]);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string MessageLogLine(const std::string& caption, const std::string& text, unsigned style) {
  char styleText[16];
  std::snprintf(styleText, sizeof styleText, "0x%X", style);
  return std::string(styleText) + "\t" + EscapeForLog(caption) + "\t" + EscapeForLog(text) + "\n";
}

ScriptedMessageBox::ScriptedMessageBox(const std::string& answers, std::string logPath)
    : logPath_(std::move(logPath)) {
  std::size_t start = 0;
  // Empty words between commas are skipped, so "yes,,no" gives two answers. An empty list gives
  // none, and then every box gets the careful answer.
  while (start < answers.size()) {
    std::size_t comma = answers.find(',', start);
    if (comma == std::string::npos) comma = answers.size();
    std::string_view word = TrimWhite(std::string_view(answers).substr(start, comma - start));
    if (!word.empty()) answers_.push_back(ParseAnswer(word));
    start = comma + 1;
  }
}

int ScriptedMessageBox::Show(const std::string& caption, const std::string& text, unsigned style) {
  if (!logPath_.empty()) {
    // The log is opened in append mode for each box and closed again, with "e" for close-on-exec.
    // When it cannot be opened, the box is still answered but goes unlogged.
    if (std::FILE* log = std::fopen(logPath_.c_str(), "ae")) {
      std::string line = MessageLogLine(caption, text, style);
      std::fwrite(line.data(), 1, line.size(), log);
      std::fclose(log);
    }
  }
  if (next_ < answers_.size()) return answers_[next_++];
  return CarefulAnswer(style);
}

int TerminalMessageBox::Show(const std::string& caption, const std::string& text, unsigned style) {
  PrintBox(out_, caption, text);
  const bool yesNo = IsYesNo(style);
  // The warning box has No as its default button, the question box Yes.
  const bool noIsDefault = (style & 0x100) != 0;
  // The prompt repeats until a recognised answer is typed. End of input gives the careful answer,
  // and a box without Yes/No takes any line as OK.
  for (;;) {
    std::fputs(yesNo ? (noIsDefault ? "[y/N] " : "[Y/n] ") : "[Enter] ", out_);
    std::fflush(out_);
    char line[256];
    if (std::fgets(line, sizeof line, in_) == nullptr) return CarefulAnswer(style);
    if (!yesNo) return kAnswerOk;
    std::string_view answer = line;
    while (!answer.empty() && answer.back() == '\n') answer.remove_suffix(1);
    answer = TrimWhite(answer);
    if (answer.empty()) return noIsDefault ? kAnswerNo : kAnswerYes;
    if (EqualsIgnoringAsciiCase(answer, "y") || EqualsIgnoringAsciiCase(answer, "yes")) return kAnswerYes;
    if (EqualsIgnoringAsciiCase(answer, "n") || EqualsIgnoringAsciiCase(answer, "no")) return kAnswerNo;
  }
}

int HeadlessMessageBox::Show(const std::string& caption, const std::string& text, unsigned style) {
  PrintBox(out_, caption, text);
  int answer = CarefulAnswer(style);
  // Only a question's answer is printed, so standard error records that No was chosen without a
  // user.
  if (IsYesNo(style)) std::fputs("-> No\n", out_);
  std::fflush(out_);
  return answer;
}

std::unique_ptr<MessageBox> ChooseMessageBox() {
  if (auto scripted = ScriptedMessageBoxes()) {
    return std::make_unique<ScriptedMessageBox>(scripted->answers, scripted->logPath);
  }
  const char* display = secure_getenv("DISPLAY");
  const char* wayland = secure_getenv("WAYLAND_DISPLAY");
  // The toolkit starts while the probe still holds the display.
  ::platform::gui::DisplayHold hold;
  // Through the short-circuit, the display is probed only when DISPLAY or WAYLAND_DISPLAY is set
  // and non-empty. secure_getenv yields null in a privileged process, which then falls through to
  // the terminal or headless box.
  if (((display != nullptr && *display != '\0') || (wayland != nullptr && *wayland != '\0')) &&
      ::platform::gui::WindowSystemReachable(&hold)) {
    return MakeWindowMessageBox();
  }
  // Only standard input is tested: the terminal box reads stdin but writes to stderr.
  if (::isatty(STDIN_FILENO) != 0) return std::make_unique<TerminalMessageBox>(stdin, stderr);
  return std::make_unique<HeadlessMessageBox>(stderr);
}

std::string WindowBoxText(const std::string& text) {
  // For example, a text of three-byte characters past the bound of 1048576 bytes has a
  // continuation byte at index 1048576. The cut therefore steps back to 1048575, keeping 349525
  // whole characters before the four bytes of "\n…".
  if (text.size() <= kMaxWindowTextBytes) return text;
  // Back to the first byte of a UTF-8 character, so none is cut in two.
  std::size_t cut = kMaxWindowTextBytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut) + "\n…";
}

}  // namespace updater::platform
