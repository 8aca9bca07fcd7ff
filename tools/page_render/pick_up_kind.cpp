// The pick-up list for page_render: the horses of --ids listed under their
// names, in the order given, and drawn page by page as the window draws
// them, with the folder's saved options and the birth-year restriction
// set, the folder's stored or rule-made evaluations and its chef-de-race
// list.
#include <memory>

#include "database/db_form.h"
#include "engine/eval_driver_backend.h"
#include "platform/gui/app_settings.h"
#include "platform/text.h"
#include "tools/page_render/page_kinds.h"
#include "tools/page_render/page_notices.h"
#include "views/colours/chef_de_race_list.h"
#include "views/pickup/pick_up_page.h"
#include "views/pickup/pick_up_sources.h"

namespace page_render {
namespace {

class PickUpListPage final : public RenderedPage, public views::PageSource {
 public:
  explicit PickUpListPage(PageContext& context)
      : context_(context),
        sdList_(context.folder / views::kChefDeRaceFileName, notices_),
        evaluation_(context.db, context.folder, notices_),
        sources_(context.db, evaluation_.Driver(), sdList_),
        page_(sources_) {
    for (int id : context.ids) entries_.push_back({context.db.GetNameById(id), id});
  }

  views::PageSource& Source() override { return *this; }

  void RenderPage(platform::Canvas& canvas, int width, int height, int x0, int y0) override {
    const views::PickUpPageState state{entries_, title_, currentPage_, context_.settings.PickUpOptions.Working,
                                       context_.settings.BirthYearRestriction};
    page_.RenderPickUpPage(canvas, state, width, height, x0, y0);
  }
  int EntryCount() const override { return static_cast<int>(entries_.size()); }
  int CurrentPage() const override { return currentPage_; }
  void SetCurrentPage(int page) override { currentPage_ = page; }

 private:
  PageContext& context_;
  PageNotices notices_;
  views::ChefDeRaceList sdList_;
  engine::Evaluation evaluation_;
  views::DbPickUpSources sources_;
  views::PickUpPage page_;
  platform::StringList entries_;
  std::string title_;
  int currentPage_ = 0;
};

}  // namespace

std::unique_ptr<RenderedPage> MakePickUpPage(PageContext& context, const PageKind&) {
  return std::make_unique<PickUpListPage>(context);
}

}  // namespace page_render
