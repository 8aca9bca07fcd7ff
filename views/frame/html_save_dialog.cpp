// The HTML exports' save dialog over Qt's file dialog.
#include "views/frame/html_save_dialog.h"

#include <QFile>
#include <QFileDialog>

#include "platform/gui/folders.h"

namespace views {
namespace {

const QString kCaption = QStringLiteral("名前を付けて保存");
const QString kFilter = QStringLiteral("Web ﾍﾟｰｼﾞ (*.html)");

QString AskWithFileDialog(QWidget* parent, const QString& start) {
  return QFileDialog::getSaveFileName(parent, kCaption, start, kFilter, nullptr, QFileDialog::DontConfirmOverwrite);
}

}  // namespace

std::filesystem::path WithHtmlExtension(const std::filesystem::path& typed) {
  if (typed.has_extension() || typed.filename().empty()) return typed;
  std::filesystem::path named = typed;
  named += ".html";
  return named;
}

std::optional<std::filesystem::path> HtmlSaveDialog::Execute(QWidget* parent) {
  const std::filesystem::path start = fileName_.empty() ? platform::gui::DocumentsFolder() : fileName_;
  const QString typed = (Ask ? Ask : AskWithFileDialog)(parent, QFile::decodeName(start.c_str()));
  if (typed.isEmpty()) return std::nullopt;
  fileName_ = WithHtmlExtension(std::filesystem::path(QFile::encodeName(typed).toStdString()));
  return fileName_;
}

}  // namespace views
