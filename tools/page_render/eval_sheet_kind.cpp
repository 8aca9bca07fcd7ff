// The evaluation sheet for page_render: the horse's pedigree built, its
// record and cross analysis held and its sheet gathered as the window
// gathers it (the birth-year gate by the folder's settings, the stored or
// rule-made logic evaluation, the Dosage from the folder's chef-de-race
// list), then drawn with the options the folder's settings file saved.
#include <memory>

#include "database/cross_table.h"
#include "database/db_form.h"
#include "engine/eval_driver_backend.h"
#include "platform/gui/app_settings.h"
#include "platform/text.h"
#include "tools/page_render/page_kinds.h"
#include "tools/page_render/page_notices.h"
#include "views/colours/chef_de_race_list.h"
#include "views/eval_sheet/eval_sheet_gather.h"
#include "views/eval_sheet/eval_sheet_page.h"

namespace page_render {
namespace {

class EvalSheetPage final : public RenderedPage, public views::PageSource {
 public:
  explicit EvalSheetPage(PageContext& context)
      : context_(context),
        sdList_(context.folder / views::kChefDeRaceFileName, notices_),
        evaluation_(context.db, context.folder, notices_) {
    context.db.BuildPedigree(context.id);
    table_ = std::make_unique<database::TCrossTbl>(context.db, platform::IdText(context.id));
    context.db.GetHorseRecord(context.id, record_);
    views::LateDisplaySource source;
    source.Attach(&context.db);
    views::LateEvalSources sources(source, sdList_);
    sources.AttachDriver(&evaluation_.Driver());
    const auto& words = context.settings.EvalDispOptions.Working;
    data_ = views::GatherEvalSheet(context.id, record_, table_.get(), context.settings.BirthYearRestriction,
                                   words[platform::gui::EvalDispOptionWord::SkipBirthYearWarning] != 0, sources,
                                   [this](const std::string& message) { notices_.ShowMessage(message); });
  }

  views::PageSource& Source() override { return *this; }

  void RenderPage(platform::Canvas& canvas, int width, int height, int x0, int y0) override {
    const platform::PageTransform page{views::kEvalSheetWidth, views::kEvalSheetHeight, width, height, x0, y0};
    views::DrawEvalSheet(canvas, page, views::EvalSheetPageOf(record_, table_.get(), data_, context_.settings,
                                                              [this](int id) { return context_.db.GetNameById(id); }));
  }

 private:
  PageContext& context_;
  PageNotices notices_;
  views::ChefDeRaceList sdList_;
  engine::Evaluation evaluation_;
  std::unique_ptr<database::TCrossTbl> table_;
  database::HorseRecord record_;
  views::EvalSheetData data_;
};

}  // namespace

std::unique_ptr<RenderedPage> MakeEvalSheetPage(PageContext& context, const PageKind&) {
  return std::make_unique<EvalSheetPage>(context);
}

}  // namespace page_render
