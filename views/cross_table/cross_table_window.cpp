// Plugging the cross-horse table's page and web page into its window.
#include "views/cross_table/cross_table_window.h"

#include "platform/gui/message_box.h"
#include "views/cross_table/cross_table_html.h"
#include "views/cross_table/cross_table_page.h"
#include "views/frame/display_window.h"
#include "views/frame/html_save_dialog.h"
#include "views/html/html_page.h"

namespace views {
namespace {

// The table's look-ups through the window's way to the database.
class SourceLookups final : public CrossHorseLookups {
 public:
  // Only a reference to the source is held. Both uses build a SourceLookups on the stack for one
  // draw or one save.
  explicit SourceLookups(DisplaySource& source) : source_(source) {}
  void GetHorseRecord(int id, database::HorseRecord& rec) override { source_.GetHorseRecord(id, rec); }
  std::string GetNameById(int id) override { return source_.GetNameById(id); }

 private:
  DisplaySource& source_;
};

// model.CrossTbl is dereferenced here, so every caller checks it against null first. The data
// refers to the working options in place.
CrossTableData DataOf(const CrossFrameModel& model, const platform::gui::AppSettings& settings,
                      CrossHorseLookups& lookups) {
  return {*model.CrossTbl, model.HorseRec, settings.CrossTblOptions.Working, lookups};
}

}  // namespace

void ConnectCrossTable(TCrossTblDispF& window, const platform::gui::AppSettings& settings, DisplaySource& source,
                       const ChefDeRaceList& sdList, HtmlSaveDialog& saveDialog) {
  CrossFrameModel& model = window.Model();
  // The drawer captures everything by reference, so the model, settings, source and list must
  // outlive the window. While no cross table is loaded, nothing is drawn.
  model.SetPages([&model, &settings, &source, &sdList](platform::Canvas& canvas, const platform::PageTransform& page) {
    if (model.CrossTbl == nullptr) return;
    SourceLookups lookups(source);
    DrawCrossTable(canvas, page, DataOf(model, settings, lookups), model.Marks, sdList);
  });
  window.SaveHtml = [&window, &settings, &source, &saveDialog] {
    SaveCrossTableHtml(window, settings, source, saveDialog);
  };
}

void SaveCrossTableHtml(TCrossTblDispF& window, const platform::gui::AppSettings& settings, DisplaySource& source,
                        HtmlSaveDialog& saveDialog) {
  CrossFrameModel& model = window.Model();
  // With no horse shown, the dialog is not even opened.
  if (model.CrossTbl == nullptr) return;
  const std::optional<std::filesystem::path> file = saveDialog.Execute(&window);
  if (!file) return;
  SourceLookups lookups(source);
  // An empty result means the page was written. Any other text is shown as a plain message.
  const std::string message = SaveHtmlPage(*file, CrossTableHtml(DataOf(model, settings, lookups)));
  if (!message.empty()) platform::gui::ShowMessage(&window, platform::gui::MessageKind::Plain, message);
}

}  // namespace views
