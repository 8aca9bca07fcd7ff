// The updater's message texts, exactly as its users have always seen them.
#include "updater/messages.h"

namespace updater {
namespace {

// Pairs a message number with its printf-style text. The numbers have gaps, so a message is found
// by its id, not by its position in the table.
struct Message {
  int id;
  const char* text;
};

// The placeholders in each text (%s, or 0x%08X for attributes) must match the arguments its caller
// formats with.
constexpr Message kMessages[] = {
    {1, "ファイルが見つかりません。\n\nファイル:：\"%s\""},
    {2, "設定ファイルのフォーマットが正しくありません。\n\nセクション：\"%s\"\nパラメータ：\"%s\""},
    {3, "メモリが不足しています。\n\nオブジェクト：\"%s\""},
    {4, "設定パラメータのアイテム数が正しくありません。\n\nセクション：\"%s\"\nパラメータ：\"%s\""},
    {6, "シンボルが正しくありません。\n\nシンボル：\"%s\""},
    {8, "ファイルのコピーに失敗しました。\n\n転送元：\"%s\"\n転送先：\"%s\""},
    {9, "アプリケーションの起動に失敗しました。\n\nファイル：\"%s\"\nパラメータ：\"%s\""},
    {10, "ファイルの削除に失敗しました。\n\nファイル：\"%s\""},
    {12, "ファイル属性の変更に失敗しました。\n\nファイル：\"%s\"\n属性：0x%08X"},
    {13, "ディレクトリの作成に失敗しました。\n\nディレクトリ：\"%s\""},
};

}  // namespace

// Scans the ten entries in order and returns the text of the one whose id matches. An id with no
// entry, such as 5, gets an empty string rather than null.
const char* MessageText(int id) {
  for (const Message& message : kMessages) {
    if (message.id == id) return message.text;
  }
  return "";
}

}  // namespace updater
