// The program folder's notices at the first showing; see folder_notices.h.
#include "app/folder_notices.h"

#include "platform/gui/folders.h"
#include "platform/message_text.h"
#include "platform/text.h"

namespace app {
namespace {

constexpr const char* kSettingsReset =
    "設定ファイル「VXDB.dat」を正しく読み込めなかったため、読み込めなかった設定を初期状態に戻しました。";
constexpr const char* kSettingsKeptAside = "元のファイルは「VXDB.dat.bad」として残してあります。";
constexpr const char* kFolderNotWritable =
    "プログラムのフォルダに書き込めません。設定と登録した馬は保存できません。";

}  // namespace

// A damaged load gives one notice, gaining the kept-aside line only when a file was kept; an
// unwritable folder adds a second ending with its path. Lines join with "\r". With neither, the
// vector is empty.
std::vector<std::string> FolderNotices(const platform::gui::SettingsLoad& load, const std::filesystem::path& folder) {
  std::vector<std::string> notices;
  if (load.damaged) {
    std::string text = platform::Sjis(kSettingsReset);
    if (!load.keptAside.empty()) text += "\r" + platform::Sjis(kSettingsKeptAside);
    notices.push_back(text);
  }
  if (!platform::gui::FolderIsWritable(folder)) {
    notices.push_back(platform::Sjis(kFolderNotWritable) + "\r" + platform::PathInText(folder));
  }
  return notices;
}

}  // namespace app
