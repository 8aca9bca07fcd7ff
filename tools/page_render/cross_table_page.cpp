// The cross-horse table for page_render: the horse's cross analysis, its
// record, mark list and the chef-de-race list, held as the window holds
// them, drawn through the window's page and exported through its web page.
#include <memory>

#include "database/db_form.h"
#include "platform/gui/app_settings.h"
#include "platform/text.h"
#include "tools/page_render/page_kinds.h"
#include "tools/page_render/page_notices.h"
#include "views/colours/chef_de_race_list.h"
#include "views/cross_table/cross_table_html.h"
#include "views/cross_table/cross_table_page.h"
#include "views/frame/mark_list.h"

namespace page_render {
namespace {

// Serves as both the rendered page and its own page source, so Source returns the object itself;
// what the window would hold lives in its members for the page's life.
class CrossTablePage final : public RenderedPage, public views::PageSource {
 public:
  // Members are built in declaration order, so messages_ exists before marks_ and sdList_ take it;
  // the body then builds the pedigree, makes the cross table, reads the record and loads the marks
  // against that table.
  explicit CrossTablePage(PageContext& context)
      : context_(context),
        marks_(context.folder / views::kMarkFolderName, messages_),
        sdList_(context.folder / views::kChefDeRaceFileName, messages_),
        lookups_(context.db) {
    context.db.BuildPedigree(context.id);
    crossTbl_ = std::make_unique<database::TCrossTbl>(context.db, platform::IdText(context.id));
    context.db.GetHorseRecord(context.id, record_);
    marks_.Load(*crossTbl_);
  }

  views::PageSource& Source() override { return *this; }

  void RenderPage(platform::Canvas& canvas, int width, int height, int x0, int y0) override {
    views::DrawCrossTable(canvas, views::CrossTableTransform(width, height, x0, y0), Data(), marks_, sdList_);
    // Marks that could not be read are reported after the drawing, through messages_ to standard
    // error.
    marks_.ReportUnreadable();
  }

  std::optional<std::string> Html() override { return views::CrossTableHtml(Data()); }

 private:
  // A fresh view on each call, shared by the drawing and the HTML export, with the settings'
  // working cross-table options.
  views::CrossTableData Data() {
    return {*crossTbl_, record_, context_.settings.CrossTblOptions.Working, lookups_};
  }

  PageContext& context_;
  PageNotices messages_;
  views::MarkList marks_;
  views::ChefDeRaceList sdList_;
  views::DbCrossHorseLookups lookups_;
  std::unique_ptr<database::TCrossTbl> crossTbl_;
  database::HorseRecord record_;
};

}  // namespace

std::unique_ptr<RenderedPage> MakeCrossTablePage(PageContext& context, const PageKind&) {
  return std::make_unique<CrossTablePage>(context);
}

}  // namespace page_render
