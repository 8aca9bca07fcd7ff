// The kinds of page page_render draws, by name, and how each is made for a
// horse of an opened program folder.
//
// Plugging a page in is one entry of the table in page_kinds.cpp: its name,
// print kind and logical size, and a factory that gets the folder's
// database form, its saved settings and the horse IDs and returns the
// page (with its HTML export when the kind has one).
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "views/print/page_source.h"

namespace database {
class TDbF;
}
namespace platform::gui {
struct AppSettings;
}

namespace page_render {

// What a page may use to draw a horse.
struct PageContext {
  database::TDbF& db;
  platform::gui::AppSettings& settings;  // the folder's saved settings, as the program starts with them
  std::filesystem::path folder;          // the program folder (marks, chef-de-race list)
  int id = 0;                            // --id
  std::vector<int> ids;                  // --ids: the pick-up list's horses
};

// A page made for a horse; it owns whatever its window would hold.
class RenderedPage {
 public:
  virtual ~RenderedPage() = default;
  virtual views::PageSource& Source() = 0;
  // The page as its HTML export writes it (CP932 bytes); none for a kind
  // without an export.
  virtual std::optional<std::string> Html() { return std::nullopt; }
};

struct PageKind;
using PageFactory = std::unique_ptr<RenderedPage> (*)(PageContext& context, const PageKind& kind);

struct PageKind {
  const char* name;  // as --kind names it
  views::PrintKind kind;
  int logicalWidth;  // the page's logical size: a PNG's size unless asked
  int logicalHeight;
  PageFactory make;
};

const std::vector<PageKind>& PageKinds();
// nullptr when name is no kind.
const PageKind* FindPageKind(std::string_view name);

// The pedigree table, six or nine generations by the kind's logical size,
// with its HTML export.
std::unique_ptr<RenderedPage> MakePedigreePage(PageContext& context, const PageKind& kind);

// The cross-horse table of context's horse, with its web page.
std::unique_ptr<RenderedPage> MakeCrossTablePage(PageContext& context, const PageKind& kind);

// The pages plugged in, each in its own file.
std::unique_ptr<RenderedPage> MakeEvalSheetPage(PageContext& context, const PageKind& kind);

// The pages plugged in, each in its own file.
std::unique_ptr<RenderedPage> MakePickUpPage(PageContext& context, const PageKind& kind);

}  // namespace page_render
