// The reasons of failed system calls as the user reads them: the common
// causes in the program's own Japanese whatever the locale, any other
// reason decoded from the locale's encoding, never taken as CP932.
#include "platform/system_reason.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/message_text.h"
#include "platform/paradox_table.h"
#include "platform/text.h"

namespace platform {
namespace {

// Sets the process's locale for one test and puts the old one back.
class ScopedLocale {
 public:
  explicit ScopedLocale(const char* name) : old_(::setlocale(LC_ALL, nullptr)) {
    usable_ = ::setlocale(LC_ALL, name) != nullptr;
  }
  ~ScopedLocale() { ::setlocale(LC_ALL, old_.c_str()); }
  bool Usable() const { return usable_; }

 private:
  std::string old_;
  bool usable_ = false;
};

TEST(SystemReason, TheCommonCausesHaveTheProgramsOwnTexts) {
  const struct {
    int error;
    const char* text;
  } cases[] = {
      {EACCES, "アクセスする権限がありません。"},
      {EPERM, "アクセスする権限がありません。"},
      {EROFS, "読み取り専用のファイルシステムです。"},
      {ENOSPC, "ディスクの空き容量が足りません。"},
      {EDQUOT, "ディスクの使用量の制限（クォータ）を超えています。"},
      {ENOENT, "ファイルまたはフォルダがありません。"},
      {EIO, "入出力エラーが起きました。"},
      {EEXIST, "同じ名前のファイルがすでにあります。"},
      {EMFILE, "開いているファイルが多すぎます。"},
      {ENFILE, "開いているファイルが多すぎます。"},
      {EISDIR, "同じ名前のフォルダがあります。"},
      {ENOTDIR, "パスの途中にフォルダでないものがあります。"},
      {ENAMETOOLONG, "ファイル名が長すぎます。"},
      {ELOOP, "シンボリックリンクが循環しています。"},
      {EFBIG, "ファイルが大きすぎます。"},
      {EBUSY, "ほかのプログラムが使用中です。しばらくしてからやり直してください。"},
      {EINVAL, "通常のファイルではないか、ファイルに使えない名前です。"},
  };
  // The same under every locale the machine has.
  for (const char* locale : {"C", "C.UTF-8", "ja_JP.UTF-8", "ja_JP.eucJP"}) {
    ScopedLocale scoped(locale);
    if (!scoped.Usable()) continue;
    for (const auto& c : cases) EXPECT_EQ(SystemReason(c.error), Sjis(c.text)) << locale << " " << c.error;
  }
}

TEST(SystemReason, OtherReasonsAreDecodedFromTheLocalesEncoding) {
  const std::string japanese = "別のデバイスへのリンクです";
  EXPECT_EQ(SystemTextToCp932(japanese, "UTF-8"), Sjis(japanese));
  // "許可" in EUC-JP: the same text, whatever the bytes were.
  EXPECT_EQ(SystemTextToCp932("\xB5\xF6\xB2\xC4", "EUC-JP"), Sjis("許可"));
  // An encoding nobody knows keeps what is surely ASCII.
  EXPECT_EQ(SystemTextToCp932("Is a directory \xE3\x81\x82", "NO-SUCH-ENCODING"), "Is a directory ???");
  {
    ScopedLocale scoped("C.UTF-8");
    ASSERT_TRUE(scoped.Usable());
    EXPECT_EQ(LocaleTextToCp932(japanese), Sjis(japanese));
    EXPECT_EQ(SystemReason(EXDEV), "Invalid cross-device link");
  }
  // Under a Japanese locale (where the machine has one) the system's own
  // words arrive as CP932, never as UTF-8 bytes read as CP932.
  ScopedLocale scoped("ja_JP.UTF-8");
  if (scoped.Usable()) {
    EXPECT_EQ(Cp932ToUtf8(SystemReason(EXDEV)), std::string(std::strerror(EXDEV)));
  }
}

TEST(SystemReason, EnglishForTheTerminalWhateverTheLocale) {
  ScopedLocale scoped("ja_JP.UTF-8");
  EXPECT_EQ(SystemReasonInEnglish(EACCES), "Permission denied");
  EXPECT_EQ(SystemReasonInEnglish(ENOSPC), "No space left on device");
}

TEST(SystemReason, AnExceptionIsToldByWhatItIs) {
  namespace fs = std::filesystem;
  EXPECT_EQ(ExceptionReason(fs::filesystem_error("copy", "/x", std::make_error_code(std::errc::permission_denied))),
            PathInText("/x") + "\r" + Sjis("アクセスする権限がありません。"));
  EXPECT_EQ(ExceptionReason(std::system_error(ENOSPC, std::system_category())), Sjis("ディスクの空き容量が足りません。"));
  EXPECT_EQ(ExceptionReason(std::bad_alloc()), Sjis("メモリが足りません。"));
  // The program's own exceptions speak CP932 already.
  EXPECT_EQ(ExceptionReason(std::runtime_error(Sjis("印刷できません。"))), Sjis("印刷できません。"));

  using paradox::TableError;
  using paradox::TableErrorKind;
  // A write the system refused: the file and the system's reason.
  EXPECT_EQ(ExceptionReason(TableError("/data/PAR2.db", "cannot write: No space left on device",
                                       TableErrorKind::WriteFailed, ENOSPC)),
            PathInText("/data/PAR2.db") + "\r" + Sjis("ディスクの空き容量が足りません。"));
  // A missing table by its kind; a damaged one without its English detail.
  EXPECT_EQ(TableErrorReason(TableError("PAR.db", "cannot open", TableErrorKind::Missing, ENOENT)),
            Sjis("ファイルがありません。"));
  EXPECT_EQ(TableErrorReason(TableError("PAR.db", "bad block 7")), Sjis("ファイルが壊れています。"));
  EXPECT_EQ(TableErrorReason(TableError("PAR.db", "cannot read", TableErrorKind::Unreadable, EIO)),
            Sjis("入出力エラーが起きました。"));
}

}  // namespace
}  // namespace platform
