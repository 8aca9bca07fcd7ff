// `SaveDialog1` of the pedigree table window: the file name that both HTML
// exports (the pedigree table's and the cross-horse table's) write to.
//
// It opens in the user's documents folder (the home folder when there is
// none), then offers the last file chosen in either export; it lists "Web ﾍﾟｰｼﾞ (*.html)" files, does not
// ask before replacing a file, and adds ".html" to a name typed without an
// extension.
#pragma once

#include <QString>
#include <filesystem>
#include <functional>
#include <optional>

class QWidget;

namespace views {

// The name as typed, with ".html" added when it has no extension.
std::filesystem::path WithHtmlExtension(const std::filesystem::path& typed);

// Where the dialog starts: the last file chosen, else the documents
// folder, else (a system without one) the home folder. A start that does
// not exist would be offered as a file name, "Documents", in its parent.
std::filesystem::path HtmlDialogStart(const std::filesystem::path& lastFile, const std::filesystem::path& documents,
                                      const std::filesystem::path& home);

class HtmlSaveDialog {
 public:
  // The chosen file; nullopt when the dialog was cancelled.
  std::optional<std::filesystem::path> Execute(QWidget* parent);
  // The last file chosen; empty before the first.
  const std::filesystem::path& FileName() const { return fileName_; }

  // Runs the system's save dialog from start (a folder or the last file);
  // answers the path typed, or an empty text when cancelled. Tests replace
  // it.
  std::function<QString(QWidget* parent, const QString& start)> Ask;

 private:
  std::filesystem::path fileName_;
};

}  // namespace views
