// The sheet hit test and the pictures from the program's resources.
#include "app/pictures.h"

// The pictures live in a static library, whose resource object the linker
// would drop unless something names it.
static void LoadPictureResources() { Q_INIT_RESOURCE(pictures); }

namespace app {
namespace {

QString Resource(const QString& name) {
  static const bool loaded = (LoadPictureResources(), true);
  (void)loaded;
  return QStringLiteral(":/pictures/") + name;
}

}  // namespace

int SheetAt(int x, int y) {
  if (y < kTabTop || y > kTabBottom || x < kTabLeft || x > kTabRight) return -1;
  for (int sheet = 3; sheet > 0; --sheet) {
    if (x >= kTabStarts[sheet]) return sheet;
  }
  return 0;
}

QPixmap SplashPicture(int index) { return QPixmap(Resource(SplashPictureName(index))); }
QPixmap SheetPicture(int sheet) { return QPixmap(Resource(SheetPictureName(sheet))); }
QIcon ToolButtonIcon(ToolIcon icon) { return QIcon(Resource(ToolIconName(icon))); }

QIcon ProgramIcon() {
  QIcon carried;
  for (int size : kProgramIconSizes) carried.addFile(Resource(ProgramIconName(size)), QSize(size, size));
  return QIcon::fromTheme(QStringLiteral("marebook"), carried);
}

}  // namespace app
