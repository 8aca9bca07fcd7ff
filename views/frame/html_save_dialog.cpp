// The HTML exports' save dialog over Qt's file dialog.
#include "views/frame/html_save_dialog.h"

#include <QDir>
#include <QFileDialog>

#include "platform/gui/folders.h"
#include "platform/gui/qt_text.h"

namespace views {
namespace {

const QString kCaption = QStringLiteral("名前を付けて保存");
const QString kFilter = QStringLiteral("Web ﾍﾟｰｼﾞ (*.html)");

QString AskWithFileDialog(QWidget* parent, const QString& start) {
  // DontConfirmOverwrite makes choosing an existing file replace it without asking, and the
  // nullptr means the chosen filter is not reported back.
  return QFileDialog::getSaveFileName(parent, kCaption, start, kFilter, nullptr, QFileDialog::DontConfirmOverwrite);
}

}  // namespace

std::filesystem::path WithHtmlExtension(const std::filesystem::path& typed) {
  // Any extension is kept as typed ("table.htm" stays), and a path whose file name is empty, such
  // as one ending in a separator, is returned unchanged instead of becoming ".html".
  if (typed.has_extension() || typed.filename().empty()) return typed;
  std::filesystem::path named = typed;
  named += ".html";
  return named;
}

std::filesystem::path HtmlDialogStart(const std::filesystem::path& lastFile, const std::filesystem::path& documents,
                                      const std::filesystem::path& home) {
  if (!lastFile.empty()) return lastFile;
  std::error_code error;
  // The error_code overload keeps a folder that cannot be checked from throwing; it falls through
  // to home.
  if (!documents.empty() && std::filesystem::is_directory(documents, error)) return documents;
  return home;
}

std::optional<std::filesystem::path> HtmlSaveDialog::Execute(QWidget* parent) {
  const std::filesystem::path start =
      HtmlDialogStart(fileName_, platform::gui::DocumentsFolder(), platform::gui::FilePath(QDir::homePath()));
  const QString typed = (Ask ? Ask : AskWithFileDialog)(parent, platform::gui::FileName(start));
  if (typed.isEmpty()) return std::nullopt;
  // Only a non-empty answer replaces fileName_, so a cancel leaves the next dialog starting where
  // the last chosen file was.
  fileName_ = WithHtmlExtension(platform::gui::FilePath(typed));
  return fileName_;
}

}  // namespace views
