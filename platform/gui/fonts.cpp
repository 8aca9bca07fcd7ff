// Font substitutes for the two display faces.
#include "platform/gui/fonts.h"

#include <QStringList>

namespace platform::gui {
namespace {

// Full-width letters, as the stored texts write the face names; DisplayFaceName returns these and
// InstallFontSubstitutes maps them.
const QString kGothic = QStringLiteral("ＭＳ Ｐゴシック");
const QString kMincho = QStringLiteral("ＭＳ Ｐ明朝");

}  // namespace

QString DisplayFaceName(int fontOption) { return fontOption == 0 ? kGothic : kMincho; }

void InstallFontSubstitutes() {
  // Substitutes are tried in list order: IPAPGothic first, then IPAGothic when the first is not
  // installed.
  QFont::insertSubstitutions(kGothic, QStringList() << QStringLiteral("IPAPGothic") << QStringLiteral("IPAGothic"));
  QFont::insertSubstitutions(kMincho, QStringList() << QStringLiteral("IPAPMincho") << QStringLiteral("IPAMincho"));
}

QFont WindowFont(int pointSize) {
  // Names the IPA face itself, not a display face; the sans-serif hint guides the choice when it
  // is missing.
  QFont font(QStringLiteral("IPAPGothic"), pointSize);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

}  // namespace platform::gui
