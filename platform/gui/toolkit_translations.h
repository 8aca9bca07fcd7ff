// The toolkit's own dialogs (the print dialog, the file dialogs, the
// buttons of its standard boxes) in Japanese, like the rest of the program.
#pragma once

namespace platform::gui {

// Loads the toolkit's Japanese translations into the running application
// for the rest of the run; false when they are not installed, and the
// dialogs stay in English.
bool InstallToolkitTranslations();

}  // namespace platform::gui
