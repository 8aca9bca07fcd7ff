// The table of page kinds, and the test card that stands in for a page not
// yet plugged in.
#include "tools/page_render/page_kinds.h"

#include <algorithm>

#include "database/db_form.h"
#include "platform/text.h"
#include "views/print/test_card.h"

namespace page_render {
namespace {

class TestCardPage final : public RenderedPage, public views::PageSource {
 public:
  TestCardPage(PageContext& context, const PageKind& kind) : context_(context), kind_(kind) {}

  views::PageSource& Source() override { return *this; }

  void RenderPage(platform::Canvas& canvas, int width, int height, int x0, int y0) override {
    const platform::PageTransform page{kind_.logicalWidth, kind_.logicalHeight, width, height, x0, y0};
    std::vector<std::string> lines = {kind_.name};
    if (kind_.kind == views::kPrintPickUp) {
      lines.push_back(platform::Sjis("ページ ") + std::to_string(page_ + 1));
      const std::size_t first = static_cast<std::size_t>(page_) * views::kPickUpEntriesPerPage;
      for (std::size_t i = first; i < context_.ids.size() && i < first + views::kPickUpEntriesPerPage; ++i)
        lines.push_back(HorseLine(context_.ids[i]));
    } else {
      lines.push_back(HorseLine(context_.id));
      database::HorseRecord record;
      context_.db.GetHorseRecord(context_.id, record);
      lines.push_back(platform::Sjis("父 ") + record[4]);
      lines.push_back(platform::Sjis("母 ") + record[5]);
    }
    views::DrawTestCard(canvas, page, lines);
  }
  int EntryCount() const override { return static_cast<int>(context_.ids.size()); }
  int CurrentPage() const override { return page_; }
  void SetCurrentPage(int page) override { page_ = page; }

 private:
  std::string HorseLine(int id) const { return platform::IdText(id) + " " + context_.db.GetNameById(id); }

  PageContext& context_;
  const PageKind& kind_;
  int page_ = 0;
};

}  // namespace

const std::vector<PageKind>& PageKinds() {
  static const std::vector<PageKind> kinds = {
      {"pedigree6", views::kPrintPedigree, 690, 468, &MakePedigreePage},
      {"pedigree9", views::kPrintPedigree, 1180, 1790, &MakePedigreePage},
      {"cross-table", views::kPrintCrossTable, 670, 1764, &MakeCrossTablePage},
      {"eval-sheet", views::kPrintEvalSheet, 670, 964, &MakeEvalSheetPage},
      {"pick-up", views::kPrintPickUp, 742, 1050, &MakePickUpPage},
  };
  return kinds;
}

const PageKind* FindPageKind(std::string_view name) {
  const auto& kinds = PageKinds();
  const auto found = std::find_if(kinds.begin(), kinds.end(), [name](const PageKind& kind) { return kind.name == name; });
  return found == kinds.end() ? nullptr : &*found;
}

std::unique_ptr<RenderedPage> MakeTestCardPage(PageContext& context, const PageKind& kind) {
  return std::make_unique<TestCardPage>(context, kind);
}

}  // namespace page_render
