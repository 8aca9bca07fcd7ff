// The predicate vocabulary. See predicate_vocabulary.h.
#include "engine/predicate_vocabulary.h"

#include "engine/handlers.h"
#include "platform/text.h"

namespace engine {
namespace {

// One predicate as the table spells it: its number, category, applicability (the subject lists it
// is offered for, expanded by ListsOf), text, parameter kind and handler. The constructor turns
// each row into a TObjWord.
struct Row {
  int no;
  std::uint8_t category;
  std::uint8_t applicability;
  const char* text;  // UTF-8 here, CP932 in the vocabulary
  ParamKind kind;
  Handler run;
};

// In creation order; a predicate's place in each list follows it.
const Row kRows[] = {
    {1, 0, 6, "を全て表示", ParamKind(0), &ShowAll},
    {2, 1, 8, "に追加", ParamKind(0), &ListAdd},
    {3, 1, 8, "に<項目A>を追加", ParamKind(3), &ListAddRelated},
    {4, 1, 8, "に<一覧変数A, 馬IDA>を追加", ParamKind(5), &ListAddList},
    {5, 1, 8, "から削除", ParamKind(0), &ListRemove},
    {6, 1, 8, "から<項目A>を削除", ParamKind(3), &ListRemoveRelated},
    {7, 1, 8, "から<一覧変数A, 馬IDA>を削除", ParamKind(5), &ListRemoveList},
    {8, 1, 6, "を全てクリア", ParamKind(0), &ListClearAll},
    {9, 1, 8, "から各値の先頭以外を削除", ParamKind(0), &ListKeepFirstOfEachValue},
    {10, 2, 7, "に<数値A, 変数A>を設定", ParamKind(1), &SetNumber},
    {11, 2, 7, "に<項目A>を設定", ParamKind(2), &SetItem},
    {12, 2, 7, "に<一覧変数A>の個数を設定", ParamKind(5), &SetCount},
    {13, 2, 7, "に<一覧変数A>の合計を設定", ParamKind(5), &SetSum},
    {14, 2, 7, "に<一覧変数A>の平均を設定", ParamKind(5), &SetAverage},
    {15, 2, 7, "に<数値A, 変数A>を加算", ParamKind(1), &AddNumber},
    {16, 2, 7, "から<数値A, 変数A>を減算", ParamKind(1), &SubtractNumber},
    {17, 2, 7, "を<数値A, 変数A>倍", ParamKind(1), &MultiplyNumber},
    {18, 3, 8, "", ParamKind(0), &IfExists},
    {19, 3, 8, "以外", ParamKind(0), &IfNotExists},
    {20, 4, 8, "が<条件A>", ParamKind(4), &IfCondition},
    {21, 4, 8, "が<条件A>以外", ParamKind(4), &IfNotCondition},
    {22, 5, 7, "が<数値A, 変数A>", ParamKind(1), &IfEqual},
    {23, 5, 7, "が<数値A, 変数A>以外", ParamKind(1), &IfNotEqual},
    {24, 5, 7, "が<数値A, 変数A>以下", ParamKind(1), &IfAtMost},
    {25, 5, 7, "が<数値A, 変数A>以上", ParamKind(1), &IfAtLeast},
    {26, 5, 7, "が<数値A>番目に小さい値", ParamKind(1), &IfNthSmallest},
    {27, 5, 7, "が<数値A>番目に大きい値", ParamKind(1), &IfNthLargest},
    {28, 5, 7, "が最初の<数値A>番目に小さい値", ParamKind(1), &IfFirstNSmallest},
    {29, 5, 7, "が最初の<数値A>番目に大きい値", ParamKind(1), &IfFirstNLargest},
    {30, 2, 5, "同ﾚﾍﾞﾙのﾙｰﾙをｽｷｯﾌﾟ", ParamKind(0), &SkipSameLevel},
    {31, 2, 7, "に<数値A, 変数A>との差を設定", ParamKind(1), &SetDifference},
    {32, 1, 8, "を同血ごとに集計", ParamKind(1), &ListSumBySameBlood},
    {33, 1, 8, "を同血＋親直仔ごとに集計", ParamKind(1), &ListSumBySameBloodAndParent},
    {34, 2, 7, "に<一覧変数A>のブロック種類の数を設定", ParamKind(5), &SetBlockKinds},
    {35, 1, 8, "から<一覧変数A, 馬IDA>以外を削除", ParamKind(5), &ListKeepList},
    {36, 1, 7, "から偶数以外を削除", ParamKind(0), &ListRemoveOdd},
    {37, 3, 8, "が<一覧変数A, 馬IDA>", ParamKind(5), &IfInList},
    {38, 2, 7, "に<一覧変数A, 馬IDA>との結合世代を設定", ParamKind(5), &SetJoinedGeneration},
    {39, 1, 8, "から<一覧変数A,馬IDA>以外を祖先ごと削除", ParamKind(5), &ListKeepListWithAncestors},
    {40, 2, 7, "を小数点以下<数値A>桁で四捨五入", ParamKind(1), &RoundHalfUp},
    {41, 2, 7, "を小数点以下<数値A>桁で切り捨て", ParamKind(1), &RoundDown},
    {42, 2, 7, "を小数点以下<数値A>桁で切り上げ", ParamKind(1), &RoundUp},
};

// The lists that an applicability names: 6 the lists 0 to 4, 7 the
// number lists 0, 2 and 4, 8 the key lists 1 to 4, any other n list n.
std::vector<int> ListsOf(int applicability) {
  // Only 6, 7 and 8 name groups of lists. Any other value stands for that single list. For
  // example, row 30's applicability 5 yields {5}, which the constructor still bounds-checks, so
  // the word joins list 5 only if 5 is below ListCount - 1.
  switch (applicability) {
    case 6: return {0, 1, 2, 3, 4};
    case 7: return {0, 2, 4};
    case 8: return {1, 2, 3, 4};
    default: return {applicability};
  }
}

}  // namespace

// all_ is filled completely before any pointer into it is taken. So the pointers stored in lists_
// stay valid as long as all_ is not changed afterwards.
TObjectF::TObjectF() {
  all_.reserve(std::size(kRows));
  for (const Row& row : kRows) {
    // The text is converted from UTF-8 to CP932 once, here, so every later lookup reads the
    // converted string.
    all_.push_back({row.no, row.category, row.applicability, platform::Utf8ToCp932(row.text), row.kind, row.run});
  }
  for (const TObjWord& word : all_) {
    for (int list : ListsOf(word.Applicability)) {
      // Lists 0 to ListCount - 2 receive only the words their applicability names, and
      // out-of-range numbers are skipped. The last slot, filled on the next line, collects every
      // word whatever its applicability.
      if (list >= 0 && list < ListCount - 1) lists_[list].push_back(&word);
    }
    lists_[ListCount - 1].push_back(&word);
  }
}

// The function-local static is built on the first call only, and the language guarantees a single
// initialization even if callers arrive concurrently.
const TObjectF& TObjectF::Instance() {
  static const TObjectF vocabulary;
  return vocabulary;
}

// Any type outside 0 to ListCount - 2 gets the shared empty list, including the index of the
// all-words slot. That slot is therefore never returned by this method.
const std::vector<const TObjWord*>& TObjectF::List(int valType) const {
  static const std::vector<const TObjWord*> none;
  return valType >= 0 && valType < ListCount - 1 ? lists_[valType] : none;
}

}  // namespace engine
