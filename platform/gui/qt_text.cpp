// CP932 <-> QString through the CP932 helpers of platform/text.h.
#include "platform/gui/qt_text.h"

#include <QFile>
#include <algorithm>

#include "platform/message_text.h"
#include "platform/text.h"

namespace platform::gui {

QString ToQString(std::string_view cp932) {
  const std::string utf8 = Cp932ToUtf8(cp932);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string FromQString(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return Utf8ToCp932(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

bool FitsCp932(const QString& text) {
  // '?' is never the second byte of a double-byte character, so every '?'
  // the conversion gives beyond those typed stands for a lost character.
  const std::string converted = FromQString(text);
  const auto typed = text.count(QLatin1Char('?'));
  const auto kept = std::count(converted.begin(), converted.end(), '?');
  return static_cast<qsizetype>(kept) == typed;
}

std::filesystem::path FilePath(const QString& name) { return QFile::encodeName(name).toStdString(); }

QString FileName(const std::filesystem::path& path) { return QFile::decodeName(path.c_str()); }

QString MessageText(std::string_view cp932) {
  QString text;
  ForEachMessagePart(
      cp932,
      [&](std::string_view part) {
        QString converted = ToQString(part);
        converted.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        converted.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        text += converted;
      },
      [&](std::string_view path) {
        // A file name as the toolkit decodes every file name.
        text += QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
      });
  return text;
}

}  // namespace platform::gui
