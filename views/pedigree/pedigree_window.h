// The pedigree window's own pages and web page, plugged into the frame
// window `TCrossDispF`: its six- and nine-generation renderers, which draw
// the window's page bitmap, the preview and the printout, and its
// `SaveHtmlBtnClick`. It also owns the chef-de-race list (`SdList`) that
// the pedigree window keeps for the whole run, read on the first look-up.
#pragma once

#include <filesystem>

#include "platform/gui/app_settings.h"
#include "views/colours/chef_de_race_list.h"
#include "views/frame/display_source.h"
#include "views/frame/display_window.h"
#include "views/pedigree/pedigree_page.h"

namespace views {

// The chef-de-race list's notice as a plain message box.
class ChefDeRaceMessageBox final : public ChefDeRaceNotifier {
 public:
  void ShowMessage(const std::string& text) override;
};

class PedigreeWindowPages {
 public:
  // window, settings, source and notifier outlive this object, which sets
  // the window's pages and its HTML hook. sdFile: the program folder's
  // "SD_Data.csv".
  PedigreeWindowPages(TCrossDispF& window, platform::gui::AppSettings& settings, DisplaySource& source,
                      std::filesystem::path sdFile, ChefDeRaceNotifier& notifier);
  PedigreeWindowPages(const PedigreeWindowPages&) = delete;
  PedigreeWindowPages& operator=(const PedigreeWindowPages&) = delete;

  // The chef-de-race list, for every window that colours or counts by it.
  const ChefDeRaceList& SdList() const { return sdList_; }

  // SaveHtmlBtnClick: asks for a file in SaveDialog1 and writes the page
  // of the horse shown there; a file that cannot be written is reported
  // in a message box and the old file stays as it was. Nothing happens
  // before the window shows a horse.
  void SaveHtml();

 private:
  // Draws with the window's horse; nothing before it shows one.
  void Draw(platform::Canvas& canvas, const platform::PageTransform& page, bool six);
  PedigreePageData Data(CrossFrameModel& model);

  TCrossDispF& window_;
  platform::gui::AppSettings& settings_;
  DisplaySource& source_;
  ChefDeRaceList sdList_;
};

}  // namespace views
