// page_render's arguments and its three outputs.
#include "tools/page_render/render.h"

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <cctype>

#include "database/db_form.h"
#include "platform/gui/app_settings.h"
#include "platform/gui/atomic_file.h"
#include "platform/gui/message_box.h"
#include "platform/gui/print_dialog.h"
#include "platform/gui/printer.h"
#include "platform/gui/raster_canvas.h"
#include "platform/message_text.h"
#include "platform/system_reason.h"
#include "platform/text.h"
#include "tools/page_render/page_kinds.h"
#include "views/print/print_preview_model.h"

namespace page_render {
namespace {

// A page of a developer's asking, not a poster.
constexpr int kLargestSide = 20000;

// Lowercases byte by byte, going through unsigned char so that bytes above 127 are valid arguments
// to std::tolower. The callers compare extensions with it, so ".PNG" and ".png" count the same.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Reads comma-separated IDs onto the end of ids and fails on the first item that is not a positive
// number. For "12,34", it reads "12" from 0 to 2, then "34" from 3 to the end, and stops when
// start reaches 6. Items already read stay in ids when a later one fails. Duplicates are kept.
bool ParseIds(const std::string& text, std::vector<int>& ids) {
  std::size_t start = 0;
  // The test is <= rather than < so that the item after the last comma is still parsed. A trailing
  // comma therefore yields an empty item, which is parsed like any other item.
  while (start <= text.size()) {
    // When no comma is left, find returns npos, and clamping it to the size makes the last item
    // run to the end of the text.
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const int id = platform::ParseIntOr(std::string_view(text).substr(start, comma - start), -1);
    if (id <= 0) return false;
    ids.push_back(id);
    start = comma + 1;
  }
  return true;
}

// The database form's and the printout's messages, on the error stream.
class StreamMessages final : public database::DbNotifier, public platform::gui::MessageBackend {
 public:
  // Registers itself as the process's message backend until destroyed, so it must outlive every
  // printout that may show a message. Copying is deleted so that no second object can clear the
  // registration.
  explicit StreamMessages(std::ostream& out) : out_(out) { platform::gui::SetMessageBackend(this); }
  ~StreamMessages() override { platform::gui::SetMessageBackend(nullptr); }
  StreamMessages(const StreamMessages&) = delete;
  StreamMessages& operator=(const StreamMessages&) = delete;

  void ShowMessage(const std::string& text) override { Write(text); }
  // Answers Ok to every request, so a print that nobody watches goes on, but the text is still
  // written and counted by Shown().
  platform::gui::MessageAnswer Show(QWidget*, const platform::gui::MessageRequest& request) override {
    Write(request.text);
    return platform::gui::MessageAnswer::Ok;
  }
  // True after any message at all, from the database or from the printout. RenderPrint takes that
  // as failure.
  bool Shown() const { return shown_; }

 private:
  void Write(const std::string& text) {
    out_ << "page_render: " << platform::MessageToUtf8(text) << '\n';
    shown_ = true;
  }
  std::ostream& out_;
  bool shown_ = false;
};

// The print dialog of a print nobody watches: one collated copy of all pages.
class AcceptingPrintDialog final : public platform::gui::PrintDialog {
 public:
  // Returns true without changing anything, so the print keeps the dialog state it was given.
  bool Execute() override { return true; }
};

// Saved as the windows save a file the user chose, so a file the windows
// would refuse (a read-only one, a pipe) is refused here too.
bool WriteFile(const std::filesystem::path& file, std::string_view bytes, std::ostream& errors) {
  int error = 0;
  // SaveChosenFile fills error with the system's reason on any outcome but Saved, and that reason
  // is reported here.
  if (platform::gui::SaveChosenFile(file, bytes, error) == platform::gui::SaveOutcome::Saved) return true;
  errors << "page_render: cannot write " << file.string() << ": "
         << platform::Cp932ToUtf8(platform::SystemReason(error)) << '\n';
  return false;
}

int RenderPng(const RenderRequest& request, const PageKind& kind, views::PageSource& source, std::ostream& errors) {
  // A width or height of zero means the option was not given. ParseArguments lets through both
  // sizes or neither, so the kind's logical size is used as a pair.
  const int width = request.width > 0 ? request.width : kind.logicalWidth;
  const int height = request.height > 0 ? request.height : kind.logicalHeight;
  QImage image = platform::gui::MakePageImage(width, height);
  {
    // The canvas lives in this block so that it is destroyed before the image is saved.
    platform::gui::RasterCanvas canvas(image);
    // --page counts from 1 and SetCurrentPage counts from 0, so --page 3 draws page index 2. Only
    // the pick-up list has pages to choose from.
    if (kind.kind == views::kPrintPickUp) source.SetCurrentPage(request.page - 1);
    source.RenderPage(canvas, width, height, 0, 0);
  }
  // The PNG is encoded in memory first, so the file goes through the same save as the one the
  // windows use.
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) {
    errors << "page_render: the page could not be encoded\n";
    return 1;
  }
  return WriteFile(request.out, std::string_view(png.constData(), static_cast<std::size_t>(png.size())), errors) ? 0
                                                                                                                : 1;
}

// Prints the page as the print button does: into a PDF file on A4, or on
// a CUPS queue on its own paper.
int RenderPrint(const RenderRequest& request, const PageKind& kind, views::PageSource& source,
                platform::gui::AppSettings& settings, const StreamMessages& messages) {
  platform::gui::QtPrinter printer;
  if (request.printer.empty()) {
    // With no queue, the output goes to a PDF file at the absolute form of --out, on A4.
    printer.Device().setOutputFileName(QString::fromStdString(std::filesystem::absolute(request.out).string()));
    printer.Choose({QString(), QPageSize::A4, false});
  } else {
    const QString queue = QString::fromStdString(request.printer);
    printer.Choose({queue, platform::gui::QueuePapers(queue).Keep(QPageSize::A4), false});
  }
  AcceptingPrintDialog dialog;
  views::PrintPreviewModel model(settings, printer, dialog);
  model.SetPageSource(kind.kind, &source);
  model.Kind = kind.kind;
  model.PrintBtnClick();
  // Any message shown during the print makes it fail, even when a file was written.
  if (messages.Shown()) return 1;
  // For a PDF, a file that never appeared is also a failure. For a queue, a quiet print counts as
  // success.
  return request.printer.empty() && !std::filesystem::exists(request.out) ? 1 : 0;
}

}  // namespace

// Walks the arguments in order. The single argument not starting with "--" is the program folder.
// Every option takes the next argument as its value, even one that starts with "--". A repeated
// option overwrites the earlier value, except --ids, which appends. --help returns a request with
// only help set, provided nothing before it failed.
std::optional<RenderRequest> ParseArguments(const std::vector<std::string>& arguments, std::string& error) {
  RenderRequest request;
  bool sized = false;
  bool paged = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--help") {
      RenderRequest help;
      help.help = true;
      return help;
    }
    if (argument.rfind("--", 0) != 0) {
      if (!request.folder.empty()) {
        error = "one program folder only: " + argument;
        return std::nullopt;
      }
      request.folder = argument;
      continue;
    }
    if (i + 1 >= arguments.size()) {
      error = argument + " needs a value";
      return std::nullopt;
    }
    const std::string& value = arguments[++i];
    // The fallback is least - 1, so an unreadable value always fails the check. For example, "--id
    // abc" parses as 0, which is less than 1.
    auto number = [&value](int& target, int least) {
      target = platform::ParseIntOr(value, least - 1);
      return target >= least;
    };
    bool valid = true;
    if (argument == "--kind") {
      request.kind = value;
      valid = FindPageKind(value) != nullptr;
    } else if (argument == "--id") {
      valid = number(request.id, 1);
    } else if (argument == "--ids") {
      valid = ParseIds(value, request.ids);
    } else if (argument == "--out") {
      request.out = value;
    } else if (argument == "--width") {
      valid = number(request.width, 1) && request.width <= kLargestSide;
      sized = true;
    } else if (argument == "--height") {
      valid = number(request.height, 1) && request.height <= kLargestSide;
      sized = true;
    } else if (argument == "--page") {
      valid = number(request.page, 1);
      paged = true;
    } else if (argument == "--printer") {
      request.printer = value;
      valid = !value.empty();
    } else {
      error = "unknown option " + argument;
      return std::nullopt;
    }
    if (!valid) {
      error = "bad value for " + argument + ": " + value;
      return std::nullopt;
    }
  }
  // The checks below report only the first rule broken, in this order.
  const std::string extension = Lower(request.out.extension().string());
  const bool printing = !request.printer.empty();
  if (request.folder.empty() || request.kind.empty() || (request.out.empty() && !printing)) {
    error = "a program folder, --kind and --out (or --printer) are needed";
  } else if (printing && !request.out.empty()) {
    error = "--out and --printer do not go together";
  } else if (!printing && extension != ".png" && extension != ".pdf" && extension != ".html") {
    error = "--out must end in .png, .pdf or .html";
  } else if (sized && (request.width == 0 || request.height == 0)) {
    error = "--width and --height go together";
  } else if (sized && extension != ".png") {
    error = "--width and --height size a PNG only; a printed page is the printer's";
  } else if (paged && (request.kind != "pick-up" || extension != ".png")) {
    error = "--page picks a page of the pick-up list for a PNG; a PDF or a queue gets every page";
  } else if (request.kind == "pick-up" ? request.id != 0 : (request.id == 0 || !request.ids.empty())) {
    error = request.kind == "pick-up" ? "the pick-up list takes --ids" : "--id names the horse";
  } else {
    return request;
  }
  return std::nullopt;
}

// Checks the kind, opens the database, and checks each ID before drawing anything. It then makes
// the page once and hands it to the printer, PNG or HTML output. It returns 0 on success and 1 on
// any failure, with the reason written on errors.
int Render(const RenderRequest& request, std::ostream& errors) {
  const PageKind* kind = FindPageKind(request.kind);
  if (kind == nullptr) {
    errors << "page_render: no such kind " << request.kind << '\n';
    return 1;
  }
  StreamMessages messages(errors);
  std::unique_ptr<database::TDbF> db;
  try {
    db = std::make_unique<database::TDbF>(request.folder, messages);
  } catch (const std::exception&) {
    // The database form has already written which table failed.
    return 1;  // the form has said which table failed
  }
  const bool list = kind->kind == views::kPrintPickUp;
  // For the list, every ID of --ids is checked. For other kinds, only --id is checked.
  for (int id : list ? request.ids : std::vector<int>{request.id}) {
    if (!db->IsKnownId(id)) {
      errors << "page_render: no horse has the ID " << id << '\n';
      return 1;
    }
  }
  const std::string extension = Lower(request.out.extension().string());
  // For example, for a list PNG with --page beyond the count, the message reads "the list has 2
  // pages, not 5". The singular is used when there is one page.
  const int pages = views::PickUpPageCount(static_cast<int>(request.ids.size()));
  if (list && extension == ".png" && request.page > pages) {
    errors << "page_render: the list has " << pages << (pages == 1 ? " page" : " pages") << ", not " << request.page
           << '\n';
    return 1;
  }
  // The folder's saved settings, read as the program reads them at start:
  // the saved copies become the working copies.
  platform::gui::AppSettings settings;
  settings.SetStartupValues();
  // A settings file that cannot be read whole only warns. The values that could not be read keep
  // their start-up values.
  if (!platform::gui::ReadSettingsFile(settings, request.folder))
    errors << "page_render: " << platform::gui::kSettingsFileName
           << " could not be read whole; what could not be read keeps its start-up value\n";
  PageContext context{*db, settings, request.folder, request.id, request.ids};
  try {
    const std::unique_ptr<RenderedPage> page = kind->make(context, *kind);
    int status = 0;
    // A queue or a .pdf output goes through the print path. Otherwise ParseArguments has left .png
    // or .html, and HTML depends on the kind offering an export.
    if (!request.printer.empty() || extension == ".pdf") {
      status = RenderPrint(request, *kind, page->Source(), settings, messages);
    } else if (extension == ".png") {
      status = RenderPng(request, *kind, page->Source(), errors);
    } else if (const std::optional<std::string> html = page->Html()) {
      status = WriteFile(request.out, *html, errors) ? 0 : 1;
    } else {
      errors << "page_render: " << kind->name << " has no HTML export\n";
      return 1;
    }
    // A damaged table was said on the error stream; the page lacks its rows.
    return db->LateDamageFound() ? 1 : status;
  } catch (const std::exception& error) {
    // Exceptions from making or drawing the page become one line and status 1.
    errors << "page_render: " << platform::MessageToUtf8(error.what()) << '\n';
    return 1;
  }
}

}  // namespace page_render
