// The pedigree window's pages and web page.
#include "views/pedigree/pedigree_window.h"

#include <utility>

#include "platform/gui/message_box.h"
#include "views/pedigree/pedigree_html.h"

namespace views {

// The page callbacks and the HTML hook capture `this`, so the window can reach this object only
// while it lives; copying is deleted so that no second object holds the same hooks.
PedigreeWindowPages::PedigreeWindowPages(TCrossDispF& window, platform::gui::AppSettings& settings,
                                         DisplaySource& source, const ChefDeRaceList& sdList)
    : window_(window), settings_(settings), source_(source), sdList_(sdList) {
  // The first callback passes six as true and the second as false, so one Draw serves both the
  // six- and the nine-generation page.
  window_.Model().SetPages(
      [this](platform::Canvas& canvas, const platform::PageTransform& page) { Draw(canvas, page, true); },
      [this](platform::Canvas& canvas, const platform::PageTransform& page) { Draw(canvas, page, false); });
  window_.SaveHtml = [this] { SaveHtml(); };
}

// The cross table is dereferenced here, so each caller first returns when `CrossTbl` is null.
PedigreePageData PedigreeWindowPages::Data(CrossFrameModel& model) {
  return {*model.CrossTbl, model.HorseRec, settings_.CrossOptions.Working, model.Marks, sdList_, source_};
}

void PedigreeWindowPages::Draw(platform::Canvas& canvas, const platform::PageTransform& page, bool six) {
  CrossFrameModel& model = window_.Model();
  // A null table means no horse is shown yet, and returning here keeps Data from dereferencing it.
  if (!model.CrossTbl) return;
  if (six) {
    DrawPedigree6(canvas, page, Data(model));
  } else {
    DrawPedigree9(canvas, page, Data(model));
  }
}

void PedigreeWindowPages::SaveHtml() {
  CrossFrameModel& model = window_.Model();
  if (!model.CrossTbl) return;
  // An empty optional means the dialog gave no file, so nothing is written.
  const std::optional<std::filesystem::path> file = window_.SaveDialog1().Execute(&window_);
  if (!file) return;
  // An empty message means the page was written; any other text is shown in a plain box.
  const std::string message = SavePedigreeHtml(*file, Data(model));
  if (!message.empty()) platform::gui::ShowMessage(&window_, platform::gui::MessageKind::Plain, message);
}

}  // namespace views
