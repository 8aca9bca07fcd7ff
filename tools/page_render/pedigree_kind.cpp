// The pedigree table's pages for page_render: the horse's cross analysis,
// record, marks and chef-de-race list, held as the pedigree window holds
// them, drawn six or nine generations deep as the kind says, and the
// page's HTML export.
#include <memory>

#include "database/cross_table.h"
#include "database/db_form.h"
#include "platform/gui/app_settings.h"
#include "platform/text.h"
#include "tools/page_render/page_kinds.h"
#include "tools/page_render/page_notices.h"
#include "views/colours/chef_de_race_list.h"
#include "views/frame/display_source.h"
#include "views/frame/mark_list.h"
#include "views/pedigree/pedigree_html.h"
#include "views/pedigree/pedigree_page.h"

namespace page_render {
namespace {

// Acts as both the rendered page and its own page source, so Source returns this object.
class PedigreePage final : public RenderedPage, public views::PageSource {
 public:
  PedigreePage(PageContext& context, const PageKind& kind)
      : options_(context.settings.CrossOptions.Working),
        marks_(context.folder / views::kMarkFolderName, notices_),
        sdList_(context.folder / views::kChefDeRaceFileName, notices_) {
    source_.Attach(&context.db);
    // Any logical width other than kPedigree6Width gets nine generations.
    options_[platform::gui::CrossOptionWord::Generations] =
        kind.logicalWidth == views::kPedigree6Width ? platform::gui::SixGenerations : platform::gui::NineGenerations;
    // The pedigree is built in the database before the cross table is made from it, and marks_
    // loads from that table, so these steps must keep this order.
    context.db.BuildPedigree(context.id);
    table_ = std::make_unique<database::TCrossTbl>(context.db, platform::IdText(context.id));
    context.db.GetHorseRecord(context.id, record_);
    marks_.Load(*table_);
  }

  views::PageSource& Source() override { return *this; }
  std::optional<std::string> Html() override { return views::PedigreeHtml(Data()); }

  void RenderPage(platform::Canvas& canvas, int width, int height, int x0, int y0) override {
    views::DrawPedigree(canvas, views::PedigreeTransform(options_, width, height, x0, y0), Data());
    marks_.ReportUnreadable();
  }

 private:
  // Assembled anew on each call; dereferencing table_ relies on the constructor having set it.
  views::PedigreePageData Data() { return {*table_, record_, options_, marks_, sdList_, source_}; }

  // Declared first so it is constructed before marks_ and sdList_, which receive it in the
  // initializer list, since members initialize in declaration order.
  PageNotices notices_;
  platform::gui::OptionWords options_;
  std::unique_ptr<database::TCrossTbl> table_;
  database::HorseRecord record_;
  views::MarkList marks_;
  views::ChefDeRaceList sdList_;
  views::LateDisplaySource source_;
};

}  // namespace

// The kind is passed on so the page can choose its generation depth from the kind's width.
std::unique_ptr<RenderedPage> MakePedigreePage(PageContext& context, const PageKind& kind) {
  return std::make_unique<PedigreePage>(context, kind);
}

}  // namespace page_render
