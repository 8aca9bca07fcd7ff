// The cross-horse table window's own page and web page, plugged into the
// display frame: the window draws its page from the horse it shows, and
// its HTML button writes the web page to the file the pedigree window's
// save dialog (which both exports share) asks for.
#pragma once

#include "platform/gui/app_settings.h"

namespace views {

class ChefDeRaceList;
class DisplaySource;
class HtmlSaveDialog;
class TCrossTblDispF;

// settings: the working CrossTblOptions the table is drawn with; sdList:
// the run's chef-de-race list; saveDialog: the pedigree window's
// `SaveDialog1`. All of them outlive the window's use of them.
void ConnectCrossTable(TCrossTblDispF& window, const platform::gui::AppSettings& settings, DisplaySource& source,
                       const ChefDeRaceList& sdList, HtmlSaveDialog& saveDialog);

// `SaveHtmlBtnClick`: asks for a file and writes the table shown there,
// replacing a file of that name without asking. Nothing happens when the
// dialog is cancelled or no horse is shown; a file that cannot be written
// is reported in a plain message box and left as it was.
void SaveCrossTableHtml(TCrossTblDispF& window, const platform::gui::AppSettings& settings, DisplaySource& source,
                        HtmlSaveDialog& saveDialog);

}  // namespace views
