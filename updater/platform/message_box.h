// Message boxes: the updater's only way of talking to its user.
//
// Styles and answers keep the numbers the scripts and messages were written
// for: 0x10 error (OK), 0x40 information (OK), 0x24 question (Yes/No),
// 0x134 warning (Yes/No, No the default); answers 1 OK, 2 Cancel, 6 Yes,
// 7 No, 0 when no box could be shown.
//
// Which box shows: scripted answers when the platform settings give them
// (tests and unattended runs, with a log of every box); a window when a
// display can be reached; the terminal when standard input is one; otherwise
// the text goes to standard error and every question gets the careful
// answer, No.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace updater::platform {

inline constexpr int kAnswerNone = 0;
inline constexpr int kAnswerOk = 1;
inline constexpr int kAnswerCancel = 2;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;

inline constexpr unsigned kStyleError = 0x10;
inline constexpr unsigned kStyleInformation = 0x40;
inline constexpr unsigned kStyleWarning = 0x134;
inline constexpr unsigned kStyleQuestion = 0x24;

class MessageBox {
 public:
  virtual ~MessageBox() = default;
  virtual int Show(const std::string& caption, const std::string& text, unsigned style) = 0;
};

bool IsYesNo(unsigned style);
// The answer an unattended box gives: OK, or No to a question.
int CarefulAnswer(unsigned style);
// Control bytes other than LF and TAB as visible escapes (\xNN).
std::string EscapeControlBytes(const std::string& text);

// Answers taken in order from a comma-separated list (ok, cancel, yes, no);
// when the list runs out, the careful answer. Each box is appended to the
// log as one line: style, caption and text with \, LF and TAB escaped.
class ScriptedMessageBox : public MessageBox {
 public:
  ScriptedMessageBox(const std::string& answers, std::string logPath);
  int Show(const std::string& caption, const std::string& text, unsigned style) override;

 private:
  std::vector<int> answers_;
  std::size_t next_ = 0;
  std::string logPath_;
};

// One log line as ScriptedMessageBox writes it.
std::string MessageLogLine(const std::string& caption, const std::string& text, unsigned style);

class TerminalMessageBox : public MessageBox {
 public:
  TerminalMessageBox(std::FILE* in, std::FILE* out) : in_(in), out_(out) {}
  int Show(const std::string& caption, const std::string& text, unsigned style) override;

 private:
  std::FILE* in_;
  std::FILE* out_;
};

class HeadlessMessageBox : public MessageBox {
 public:
  explicit HeadlessMessageBox(std::FILE* out) : out_(out) {}
  int Show(const std::string& caption, const std::string& text, unsigned style) override;

 private:
  std::FILE* out_;
};

// The most of a text a window box lays out: the toolkit's layout of a text
// takes time and memory many times its length, so a script's text of
// megabytes would hold the desktop for minutes and take a gigabyte. Far
// above any real message.
inline constexpr std::size_t kMaxWindowTextBytes = std::size_t{1} << 20;

// The text as a window box shows it: whole within the bound; past it, cut
// before the first character that would pass the bound, followed by a line
// "…" telling that the rest is left out.
std::string WindowBoxText(const std::string& text);

// A window; the toolkit starts with the object (made when the first box
// is to be shown, right after the display answered) and ends with it. The
// object must therefore die before static destruction: the toolkit's own
// statics are gone by then, and its end would crash.
std::unique_ptr<MessageBox> MakeWindowMessageBox();

// The box the updater uses this run, chosen as described above.
std::unique_ptr<MessageBox> ChooseMessageBox();

}  // namespace updater::platform
