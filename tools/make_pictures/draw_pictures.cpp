// make_pictures FOLDER: draws the program's pictures (the two splash
// pictures, the four sheet pictures with their band of tabs, the seven
// tool-bar buttons and the program's icon in every size) into PNG files in
// FOLDER, and the icon once more as an SVG file. The program carries them
// as resources (app/resources); the install puts the icon into the
// desktop's icon theme.
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>
#include <cstdio>

#include "app/pictures.h"
#include "platform/file_size_limit.h"

namespace {

using app::kTabBottom;
using app::kTabLeft;
using app::kTabRight;
using app::kTabStarts;
using app::kTabTop;
using app::ToolIcon;

const QColor kDeepGreen(0x1F, 0x4D, 0x3A);
const QColor kSorrel(0xB5, 0x5A, 0x2A);
const QColor kCream(0xF7, 0xF1, 0xE3);
const QColor kBand(0xE4, 0xDC, 0xC8);

const QString kSheetTitles[4] = {QStringLiteral("馬名検索"), QStringLiteral("仮想配合"), QStringLiteral("新規登録"),
                                 QStringLiteral("登録馬")};

QFont Gothic(int pixels, bool bold = false) {
  QFont font(QStringLiteral("IPAPGothic"));
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

QFont Mincho(int pixels) {
  QFont font(QStringLiteral("IPAPMincho"));
  font.setPixelSize(pixels);
  return font;
}

// A running horse's head in profile, simple enough to read at any size; the
// eye is left out where it would be smaller than a pixel.
void DrawHorseHead(QPainter& p, QRectF box, QColor colour, QColor eye = kCream) {
  QPainterPath head;
  const auto at = [&](double x, double y) { return QPointF(box.left() + x * box.width(), box.top() + y * box.height()); };
  head.moveTo(at(0.55, 0.05));
  head.cubicTo(at(0.75, 0.10), at(0.95, 0.45), at(0.98, 0.70));
  head.cubicTo(at(1.00, 0.82), at(0.88, 0.90), at(0.78, 0.84));
  head.cubicTo(at(0.68, 0.78), at(0.60, 0.70), at(0.52, 0.66));
  head.cubicTo(at(0.45, 0.80), at(0.40, 0.92), at(0.38, 1.00));
  head.lineTo(at(0.05, 1.00));
  head.cubicTo(at(0.10, 0.70), at(0.20, 0.35), at(0.42, 0.15));
  head.lineTo(at(0.45, 0.00));
  head.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawPath(head);
  if (box.width() * 0.035 < 0.5) return;
  p.setBrush(eye);
  p.drawEllipse(at(0.66, 0.32), box.width() * 0.035, box.height() * 0.035);
}

QImage DrawSplash(int index, QSize size) {
  QImage pixmap(size, QImage::Format_RGB32);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, size.height());
  sky.setColorAt(0, index == 0 ? kDeepGreen : kSorrel);
  sky.setColorAt(1, index == 0 ? kDeepGreen.darker(160) : kSorrel.darker(170));
  p.fillRect(pixmap.rect(), sky);
  DrawHorseHead(p, QRectF(size.width() * 0.62, size.height() * 0.18, size.width() * 0.30, size.height() * 0.62),
                QColor(255, 255, 255, 60));
  p.setPen(kCream);
  p.setFont(Mincho(40));
  p.drawText(QRect(24, 60, size.width() - 48, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Sorrelbrooke"));
  p.setFont(Gothic(15));
  p.drawText(QRect(26, 120, size.width() - 48, 26), Qt::AlignLeft | Qt::AlignVCenter,
             index == 0 ? QStringLiteral("サラブレッド血統データベース") : QStringLiteral("血統表・クロス馬・評価"));
  p.setPen(QPen(kCream, 1));
  p.drawLine(26, 152, size.width() / 2, 152);
  p.setFont(Gothic(12));
  p.drawText(QRect(26, size.height() - 40, size.width() - 52, 20), Qt::AlignLeft | Qt::AlignVCenter,
             index == 0 ? QStringLiteral("Quillan") : QStringLiteral("起動しています..."));
  return pixmap;
}

QImage DrawSheet(int sheet, QSize size) {
  QImage pixmap(size, QImage::Format_RGB32);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(pixmap.rect(), kCream);
  const int bandTop = kTabTop;
  const int bandHeight = kTabBottom - kTabTop + 1;
  for (int tab = 0; tab < 4; ++tab) {
    const int left = kTabStarts[tab];
    const int right = tab < 3 ? kTabStarts[tab + 1] - 1 : kTabRight;
    const QRectF box(left + 1, bandTop + (tab == sheet ? 0 : 4), right - left - 2, bandHeight - (tab == sheet ? 0 : 4));
    QPainterPath shape;
    shape.addRoundedRect(box, 7, 7);
    p.setPen(QPen(kDeepGreen.darker(120), 1));
    p.setBrush(tab == sheet ? kDeepGreen : kBand);
    p.drawPath(shape);
    p.setPen(tab == sheet ? kCream : kDeepGreen);
    p.setFont(Gothic(15, tab == sheet));
    p.drawText(box, Qt::AlignCenter, kSheetTitles[tab]);
  }
  p.setPen(QPen(kDeepGreen, 3));
  p.drawLine(0, kTabBottom + 2, size.width(), kTabBottom + 2);
  return pixmap;
}

QImage DrawToolIcon(ToolIcon icon) {
  QImage pixmap(28, 28, QImage::Format_ARGB32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kDeepGreen, 2));
  p.setBrush(Qt::NoBrush);
  switch (icon) {
    case ToolIcon::Open:
      p.setBrush(QColor(0xE8, 0xC0, 0x6A));
      p.drawRect(3, 8, 22, 15);
      p.drawLine(3, 8, 10, 4);
      p.drawLine(10, 4, 14, 8);
      break;
    case ToolIcon::Option:
      for (int y : {7, 14, 21}) p.drawLine(4, y, 24, y);
      p.setBrush(kSorrel);
      p.drawEllipse(QPointF(10, 7), 3, 3);
      p.drawEllipse(QPointF(18, 14), 3, 3);
      p.drawEllipse(QPointF(8, 21), 3, 3);
      break;
    case ToolIcon::Update:
      p.drawArc(5, 5, 18, 18, 30 * 16, 270 * 16);
      p.setBrush(kDeepGreen);
      p.drawPolygon(QPolygonF({QPointF(20, 2), QPointF(25, 9), QPointF(17, 10)}));
      break;
    case ToolIcon::Book:
    case ToolIcon::Dosage:
      p.setBrush(icon == ToolIcon::Book ? kSorrel : QColor(0x4A, 0x7A, 0xB5));
      p.drawRect(6, 3, 17, 22);
      p.setPen(QPen(kCream, 2));
      p.drawLine(10, 9, 19, 9);
      p.drawLine(10, 14, 19, 14);
      break;
    case ToolIcon::SireLine:
      p.drawLine(14, 3, 14, 12);
      p.drawLine(6, 12, 22, 12);
      p.drawLine(6, 12, 6, 20);
      p.drawLine(22, 12, 22, 20);
      p.setBrush(kSorrel);
      for (QPointF point : {QPointF(14, 4), QPointF(6, 22), QPointF(22, 22)}) p.drawEllipse(point, 3, 3);
      break;
    case ToolIcon::Quit:
      p.drawRect(5, 4, 13, 20);
      p.setPen(QPen(kSorrel, 2));
      p.drawLine(12, 14, 25, 14);
      p.drawLine(21, 10, 25, 14);
      p.drawLine(21, 18, 25, 14);
      break;
  }
  return pixmap;
}

// The program's icon, `size` pixels square: the first splash picture's
// green as a rounded tile, its horse head in cream rising from the tile's
// foot and, where there is room, a pedigree's bracket in sorrel. Drawn at
// each size rather than scaled, so the small ones stay sharp.
void DrawProgramIcon(QPainter& p, double size) {
  p.setRenderHint(QPainter::Antialiasing);
  const double margin = size / 16;
  const QRectF tile(margin, margin, size - 2 * margin, size - 2 * margin);
  QPainterPath shape;
  shape.addRoundedRect(tile, size * 0.17, size * 0.17);
  QLinearGradient sky(0, tile.top(), 0, tile.bottom());
  sky.setColorAt(0, kDeepGreen.lighter(130));
  sky.setColorAt(1, kDeepGreen.darker(160));
  p.setPen(Qt::NoPen);
  p.fillPath(shape, sky);
  const auto at = [&](double x, double y) { return QPointF(tile.left() + x * tile.width(), tile.top() + y * tile.height()); };
  // The neck ends on the tile's straight foot, clear of its corners, so
  // the head needs no clipping (which the scalable picture could not keep).
  DrawHorseHead(p, QRectF(at(0.32, 0.10), at(0.94, 1.00)), kCream, kDeepGreen);
  if (size < 48) return;
  p.setPen(QPen(kSorrel, size / 24, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(QPolygonF({at(0.30, 0.22), at(0.19, 0.22), at(0.19, 0.62), at(0.30, 0.62)}));
  p.drawLine(at(0.07, 0.42), at(0.19, 0.42));
}

QImage DrawProgramIcon(int size) {
  QImage pixmap(size, size, QImage::Format_ARGB32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  DrawProgramIcon(p, size);
  return pixmap;
}

// The same icon as a scalable picture for the desktop's icon theme.
bool WriteScalableProgramIcon(const QString& path) {
  QSvgGenerator svg;
  svg.setFileName(path);
  svg.setSize(QSize(256, 256));
  svg.setViewBox(QRect(0, 0, 256, 256));
  svg.setTitle(QStringLiteral("Marebook"));
  svg.setDescription(QStringLiteral("The icon of Marebook, a pedigree database for Japanese thoroughbreds"));
  QPainter p;
  if (!p.begin(&svg)) return false;
  DrawProgramIcon(p, 256);
  return p.end();
}

}  // namespace

int main(int argc, char** argv) {
  platform::LetWritesPastTheFileSizeLimitFail();
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_pictures FOLDER\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  const QString folder = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
  bool written = true;
  const QSize splash(app::kSplashWidth, app::kSplashHeight);
  for (int index = 0; index < 2; ++index) {
    written &= DrawSplash(index, splash).save(folder + app::SplashPictureName(index));
  }
  const QSize sheet(app::kSheetWidth, app::kSheetHeight);
  for (int index = 0; index < 4; ++index) {
    written &= DrawSheet(index, sheet).save(folder + app::SheetPictureName(index));
  }
  for (int index = 0; index < app::kToolIconCount; ++index) {
    written &= DrawToolIcon(static_cast<ToolIcon>(index)).save(folder + app::ToolIconName(static_cast<ToolIcon>(index)));
  }
  for (int size : app::kProgramIconSizes) {
    written &= DrawProgramIcon(size).save(folder + app::ProgramIconName(size));
  }
  written &= WriteScalableProgramIcon(folder + app::ScalableProgramIconName());
  if (!written) {
    std::fprintf(stderr, "make_pictures: cannot write into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
