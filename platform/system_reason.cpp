// The reasons of failed system calls, in CP932; see system_reason.h.
#include "platform/system_reason.h"

#include <langinfo.h>
#include <locale.h>
#include <string.h>

#include <cerrno>
#include <filesystem>
#include <new>
#include <system_error>

#include "platform/message_text.h"
#include "platform/paradox_table.h"
#include "platform/text.h"

namespace platform {
namespace {

// The program's own words for the causes a user can do something about.
const char* OwnReason(int error) {
  switch (error) {
    case EACCES:
    case EPERM: return "アクセスする権限がありません。";
    case EROFS: return "読み取り専用のファイルシステムです。";
    case ENOSPC: return "ディスクの空き容量が足りません。";
    case EDQUOT: return "ディスクの使用量の制限（クォータ）を超えています。";
    case ENOENT: return "ファイルまたはフォルダがありません。";
    case EIO: return "入出力エラーが起きました。";
    case EEXIST: return "同じ名前のファイルがすでにあります。";
    case EMFILE:
    case ENFILE: return "開いているファイルが多すぎます。";
    case EISDIR: return "同じ名前のフォルダがあります。";
    case ENOTDIR: return "パスの途中にフォルダでないものがあります。";
    case ENAMETOOLONG: return "ファイル名が長すぎます。";
    case ELOOP: return "シンボリックリンクが循環しています。";
    case EFBIG: return "ファイルが大きすぎます。";
    // Another program is changing the folder's tables at this moment.
    case EBUSY: return "ほかのプログラムが使用中です。しばらくしてからやり直してください。";
    // What the program says of a pipe, a socket or a device chosen as a
    // file, and what a file system says of a name it cannot hold.
    case EINVAL: return "通常のファイルではないか、ファイルに使えない名前です。";
    default: return nullptr;
  }
}

// strerror_r in its GNU form, which may return a static text instead of
// filling the buffer.
std::string ErrorText(int error) {
  char buffer[256] = {};
  return ::strerror_r(error, buffer, sizeof buffer);
}

bool IsSystemCategory(const std::error_category& category) {
  return category == std::generic_category() || category == std::system_category();
}

}  // namespace

std::string SystemReason(int error) {
  if (const char* own = OwnReason(error)) return Sjis(own);
  return LocaleTextToCp932(ErrorText(error));
}

std::string FileFailureMessage(std::string_view firstLine, const std::filesystem::path& file, int error) {
  return std::string(firstLine) + "\r" + PathInText(file) + "\r" + SystemReason(error);
}

std::string LocaleTextToCp932(std::string_view text) { return SystemTextToCp932(text, ::nl_langinfo(CODESET)); }

std::string SystemTextToCp932(std::string_view text, const char* encoding) {
  TextDecoder decoder(encoding);
  if (decoder.Usable()) return Utf8ToCp932(decoder(text));
  std::string ascii(text);
  for (char& c : ascii) {
    if (static_cast<unsigned char>(c) >= 0x80) c = '?';
  }
  return ascii;
}

std::string SystemReasonInEnglish(int error) {
  // strerror_l in the C locale never translates, whatever the process's
  // locale says.
  const locale_t english = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  if (english == static_cast<locale_t>(nullptr)) return "error " + std::to_string(error);
  std::string text = ::strerror_l(error, english);
  ::freelocale(english);
  return text;
}

std::string ExceptionReason(const std::exception& error) {
  if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
    if (!IsSystemCategory(system->code().category())) return LocaleTextToCp932(system->what());
    std::string reason = SystemReason(system->code().value());
    // A file operation names its file first.
    const auto* file = dynamic_cast<const std::filesystem::filesystem_error*>(&error);
    if (file != nullptr && !file->path1().empty()) reason = PathInText(file->path1()) + "\r" + reason;
    return reason;
  }
  if (const auto* table = dynamic_cast<const paradox::TableError*>(&error)) {
    return PathInText(table->File()) + "\r" + TableErrorReason(*table);
  }
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return Sjis("メモリが足りません。");
  return error.what();
}

std::string TableErrorReason(paradox::TableErrorKind kind) {
  using paradox::TableErrorKind;
  switch (kind) {
    case TableErrorKind::Missing: return Sjis("ファイルがありません。");
    case TableErrorKind::NoAccess: return Sjis("ファイルを読む権限がありません。");
    case TableErrorKind::Unreadable: return Sjis("ファイルを読み込めませんでした。");
    case TableErrorKind::Unsupported: return Sjis("対応していない形式のファイルです。");
    case TableErrorKind::Encrypted: return Sjis("パスワードで保護されたテーブルは読み込めません。");
    case TableErrorKind::WriteFailed: return Sjis("ファイルに書き込めませんでした。");
    case TableErrorKind::Damaged: break;
  }
  return Sjis("ファイルが壊れています。");
}

std::string TableErrorReason(const paradox::TableError& error) {
  // A missing or forbidden table is said by its kind, which names the
  // file's role; a read or a write that the system refused, by the
  // system's reason.
  const bool bySystem = error.SystemError() != 0 && (error.Kind() == paradox::TableErrorKind::Unreadable ||
                                                      error.Kind() == paradox::TableErrorKind::WriteFailed);
  return bySystem ? SystemReason(error.SystemError()) : TableErrorReason(error.Kind());
}

}  // namespace platform
