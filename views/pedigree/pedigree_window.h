// The pedigree window's own pages and web page, plugged into the frame
// window `TCrossDispF`: its six- and nine-generation renderers, which draw
// the window's page bitmap, the preview and the printout, and its
// `SaveHtmlBtnClick`. The pages colour by the run's chef-de-race list.
#pragma once

#include "platform/gui/app_settings.h"
#include "views/colours/chef_de_race_list.h"
#include "views/frame/display_source.h"
#include "views/frame/display_window.h"
#include "views/pedigree/pedigree_page.h"

namespace views {

class PedigreeWindowPages {
 public:
  // window, settings, source and sdList outlive this object, which sets
  // the window's pages and its HTML hook.
  PedigreeWindowPages(TCrossDispF& window, platform::gui::AppSettings& settings, DisplaySource& source,
                      const ChefDeRaceList& sdList);
  PedigreeWindowPages(const PedigreeWindowPages&) = delete;
  PedigreeWindowPages& operator=(const PedigreeWindowPages&) = delete;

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
  const ChefDeRaceList& sdList_;
};

}  // namespace views
