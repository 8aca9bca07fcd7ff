// The sample rule set. See sample_rules.h and README.md.
#include "sample/rules/sample_rules.h"

#include "engine/testdata/rule_writer.h"
#include "platform/whole_file.h"

namespace sample_rules {
namespace {

using ruletest::Rule;
using ruletest::RuleSpec;

// Value types and predicate numbers (creation order).
enum { Number = 0, Keys = 1, NumberPerKey = 2 };
enum {
  ShowAll = 1, ListAdd = 2, AddRelated = 3, AddList = 4, Remove = 5, RemoveRelated = 6, RemoveList = 7,
  ClearAll = 8, KeepFirstOfEachValue = 9, SetNumber = 10, SetItem = 11, SetCount = 12, SetSum = 13,
  SetAverage = 14, Add = 15, Subtract = 16, Multiply = 17, Exists = 18, NotExists = 19, IfCondition = 20,
  IfNotCondition = 21, IfEqual = 22, IfNotEqual = 23, IfAtMost = 24, IfAtLeast = 25, NthSmallest = 26,
  NthLargest = 27, FirstNSmallest = 28, FirstNLargest = 29, Skip = 30, SetDifference = 31,
  SumBySameBlood = 32, SumBySameBloodAndParent = 33, SetBlockKinds = 34, KeepList = 35, RemoveOdd = 36,
  IfInList = 37, SetJoinedGeneration = 38, KeepListWithAncestors = 39, RoundHalfUp = 40, RoundDown = 41,
  RoundUp = 42,
};

// A mark rule: children tried in order, the first that passes sets the
// mark and skips the rest; a rule after it shows the mark.
struct Branch {
  std::vector<ruletest::ClauseSpec> tests;
  const char* mark;
};

void AddMark(RuleSpec& root, const char* title, const char* var, const std::vector<Branch>& branches) {
  RuleSpec parent = Rule(title, var, Number);
  int n = 0;
  for (const Branch& branch : branches) {
    RuleSpec child = Rule(std::string(title) + "-" + std::to_string(++n));
    child.Clauses = branch.tests;
    child.Add(var, Number, SetNumber, branch.mark);
    if (&branch != &branches.back()) child.Add("", 5, Skip);
    parent.Child(std::move(child));
  }
  root.Child(std::move(parent));
  root.Child(Rule(std::string(title) + "表示").Add(var, Number, ShowAll));
}

ruletest::ClauseSpec Test(const char* subject, int valType, int no, const char* param = "") {
  return {subject, ruletest::PredicateIndex(no, valType), param, ""};
}

RuleSpec Rules() {
  RuleSpec root = ruletest::Root();
  root.ValType = Keys;

  // Facts about the horse's crosses.
  root.Child(Rule("クロス一覧", "クロス", Keys).Add("クロス", Keys, ListAdd));
  root.Child(Rule("世代表", "世代表", NumberPerKey)
                 .Add("世代表", NumberPerKey, ListAdd)
                 .Add("世代表", NumberPerKey, SetItem, "世代"));
  root.Child(Rule("主導勢力", "主導勢力馬（集計）", Keys)
                 .Add("世代表", NumberPerKey, FirstNSmallest, "1")
                 .Add("主導勢力馬（集計）", Keys, ListAdd)
                 .Add("主導勢力馬（集計）", Keys, ShowAll));
  root.Child(Rule("近いクロス", "近いクロス", Keys)
                 .Add("クロス", Keys, IfCondition, "5x5世代以下")
                 .Add("近いクロス", Keys, ListAdd));
  root.Child(Rule("遠いクロス", "遠いクロス", Keys).Add("近いクロス", Keys, NotExists).Add("遠いクロス", Keys, ListAdd));
  root.Child(Rule("クロス数", "クロス数", Number).Add("クロス数", Number, SetCount, "クロス"));
  root.Child(Rule("近親", "近親", Keys)
                 .Add("近親", Keys, ListAdd)
                 .Add("世代表", NumberPerKey, IfAtLeast, "5")
                 .Add("近親", Keys, Remove));
  root.Child(Rule("ブロック数", "ブロック数", Number).Add("ブロック数", Number, SetBlockKinds, "近親"));
  root.Child(Rule("最大影響", "最大影響", Number).Add("最大影響", Number, SetItem, "１番目に大きい影響度数"));
  root.Child(Rule("影響差", "影響差", Number)
                 .Add("影響差", Number, SetItem, "２番目に大きい影響度数")
                 .Add("影響差", Number, SetDifference, "最大影響"));
  root.Child(Rule("世代ズレ", "世代ズレ", Keys).Add("世代ズレ", Keys, AddRelated, "全ての世代ズレ"));
  root.Child(Rule("ズレ数", "ズレ数", Number).Add("ズレ数", Number, SetCount, "世代ズレ"));
  root.Child(Rule("同血数", "同血数", NumberPerKey)
                 .Add("同血数", NumberPerKey, ListAdd)
                 .Add("同血数", NumberPerKey, SetNumber, "1")
                 .Add("同血数", NumberPerKey, SumBySameBlood, "0"));
  root.Child(Rule("最多同血", "最多同血", Number)
                 .Add("同血数", NumberPerKey, NthLargest, "1")
                 .Add("最多同血", Number, SetNumber, "同血数"));
  root.Child(Rule("同血種類", "同血種類", Number).Add("同血種類", Number, SetCount, "同血数"));
  root.Child(Rule("形態", "形態", NumberPerKey)
                 .Add("形態", NumberPerKey, ListAdd)
                 .Add("形態", NumberPerKey, SetItem, "クロスの形態"));
  root.Child(Rule("父母クロス", "父母クロス", Keys)
                 .Add("父母クロス", Keys, AddRelated, "父クロス馬")
                 .Add("父母クロス", Keys, AddRelated, "母クロス馬"));
  root.Child(Rule("連続数", "連続数", Number).Add("連続数", Number, SetCount, "父母クロス"));
  root.Child(Rule("二ブロック", "二ブロック", Number).Add("二ブロック", Number, SetItem, "２ﾌﾞﾛｯｸ目の影響度数"));
  root.Child(Rule("四ブロック", "四ブロック", Number).Add("四ブロック", Number, SetItem, "４ﾌﾞﾛｯｸ目の影響度数"));
  root.Child(Rule("父側影響", "父側影響", Number)
                 .Add("父側影響", Number, SetItem, "１ﾌﾞﾛｯｸ目の影響度数")
                 .Add("父側影響", Number, Add, "二ブロック"));
  root.Child(Rule("母側影響", "母側影響", Number)
                 .Add("母側影響", Number, SetItem, "３ﾌﾞﾛｯｸ目の影響度数")
                 .Add("母側影響", Number, Add, "四ブロック"));
  root.Child(Rule("均衡", "均衡", Number)
                 .Add("均衡", Number, SetNumber, "父側影響")
                 .Add("均衡", Number, SetDifference, "母側影響")
                 .Add("均衡", Number, RoundUp, "0"));
  root.Child(Rule("最近世代", "最近世代", Number)
                 .Add("世代表", NumberPerKey, NthSmallest, "1")
                 .Add("最近世代", Number, SetNumber, "世代表"));
  root.Child(Rule("最遠世代", "最遠世代", Number)
                 .Add("世代表", NumberPerKey, FirstNLargest, "1")
                 .Add("最遠世代", Number, SetNumber, "世代表"));
  root.Child(Rule("平均世代", "平均世代", Number)
                 .Add("平均世代", Number, SetAverage, "世代表")
                 .Add("平均世代", Number, RoundHalfUp, "1"));
  root.Child(Rule("世代の種類", "世代の種類", NumberPerKey)
                 .Add("世代の種類", NumberPerKey, AddList, "世代表")
                 .Add("世代の種類", NumberPerKey, KeepFirstOfEachValue));
  root.Child(Rule("世代種類数", "世代種類数", Number).Add("世代種類数", Number, SetCount, "世代の種類"));

  // Closeness: each occurrence within five generations weighs 6 less its
  // generation (4 in the second, 1 in the fifth).
  root.Child(Rule("近親重み", "近親重み", NumberPerKey)
                 .Add("世代表", NumberPerKey, IfAtMost, "5")
                 .Add("近親重み", NumberPerKey, AddList, "世代表")
                 .Add("近親重み", NumberPerKey, Multiply, "-1")
                 .Add("近親重み", NumberPerKey, Add, "6"));
  root.Child(Rule("近親度", "近親度", Number).Add("近親度", Number, SetSum, "近親重み"));

  // The two sides: the dam's side is block 2 of the first generation.
  root.Child(Rule("側表", "側表", NumberPerKey)
                 .Add("側表", NumberPerKey, ListAdd)
                 .Add("側表", NumberPerKey, SetItem, "１代目のﾌﾞﾛｯｸ番号"));
  root.Child(Rule("母側クロス", "母側クロス", NumberPerKey)
                 .Add("母側クロス", NumberPerKey, AddList, "側表")
                 .Add("母側クロス", NumberPerKey, RemoveOdd));
  root.Child(Rule("父側クロス", "父側クロス", Keys)
                 .Add("父側クロス", Keys, ListAdd)
                 .Add("父側クロス", Keys, RemoveList, "母側クロス"));
  // Where the dam's blood meets the sire's: for each cross within four
  // generations on the dam's side, the generation at which its blood is
  // found behind the sire's crosses within four generations; a cross
  // whose blood is not found there is left out.
  root.Child(Rule("母側近親", "母側近親", NumberPerKey)
                 .Add("母側近親", NumberPerKey, AddList, "母側クロス")
                 .Add("母側近親", NumberPerKey, KeepList, "近親"));
  root.Child(Rule("父側近親", "父側近親", Keys)
                 .Add("父側近親", Keys, AddList, "父側クロス")
                 .Add("父側近親", Keys, KeepList, "近親"));
  root.Child(Rule("結合世代", "結合世代", NumberPerKey)
                 .Add("結合世代", NumberPerKey, AddList, "母側近親")
                 .Add("結合世代", NumberPerKey, SetJoinedGeneration, "父側近親")
                 .Add("結合世代", NumberPerKey, IfEqual, "0")
                 .Add("結合世代", NumberPerKey, Remove));
  root.Child(Rule("平均結合", "平均結合", Number)
                 .Add("平均結合", Number, SetAverage, "結合世代")
                 .Add("平均結合", Number, RoundHalfUp, "1"));
  // Blood lines on each side: crosses of one blood, or a parent and its
  // child, count once. 作業 is the scratch list of both.
  root.Child(Rule("作業", "作業", NumberPerKey));
  for (const char* side : {"父側", "母側"}) {
    const std::string lines = std::string(side) + "系統";
    root.Child(Rule(lines, lines, Number)
                   .Add("作業", NumberPerKey, ClearAll)
                   .Add("作業", NumberPerKey, AddList, std::string(side) + "クロス")
                   .Add("作業", NumberPerKey, SumBySameBloodAndParent, "0")
                   .Add(lines, Number, SetCount, "作業"));
  }
  root.Child(Rule("系統差", "系統差", Number)
                 .Add("系統差", Number, SetNumber, "父側系統")
                 .Add("系統差", Number, SetDifference, "母側系統"));

  // The leading-influence horse: its ID, its cross occurrences, and those
  // of its occurrences within 5x5 that no other cross within 5x5 stands
  // in front of.
  root.Child(Rule("馬ID表", "馬ID表", NumberPerKey)
                 .Add("馬ID表", NumberPerKey, ListAdd)
                 .Add("馬ID表", NumberPerKey, SetItem, "馬ＩＤ"));
  root.Child(Rule("主導馬ID", "主導馬ID", Number)
                 .Add("世代表", NumberPerKey, FirstNSmallest, "1")
                 .Add("主導馬ID", Number, SetNumber, "馬ID表"));
  root.Child(Rule("主導馬クロス", "主導馬クロス", Keys)
                 .Add("主導馬クロス", Keys, ListAdd)
                 .Add("主導馬クロス", Keys, KeepList, "主導馬ID"));
  root.Child(Rule("主導馬回数", "主導馬回数", Number).Add("主導馬回数", Number, SetCount, "主導馬クロス"));
  root.Child(Rule("主導馬直系", "主導馬直系", Keys)
                 .Add("主導馬直系", Keys, AddList, "近いクロス")
                 .Add("主導馬直系", Keys, KeepListWithAncestors, "主導馬ID"));
  root.Child(Rule("直系数", "直系数", Number).Add("直系数", Number, SetCount, "主導馬直系"));

  // Crosses none of whose parents is a cross: where chains of crosses
  // begin.
  root.Child(Rule("起点クロス", "起点クロス", Keys)
                 .Add("起点クロス", Keys, ListAdd)
                 .Add("起点クロス", Keys, RemoveRelated, "直仔クロス馬"));
  root.Child(Rule("起点数", "起点数", Number).Add("起点数", Number, SetCount, "起点クロス"));

  // The marks compare whole numbers: influences count by their whole
  // part, a difference in balance by the next whole number up.
  root.Child(Rule("影響水準", "影響水準", Number)
                 .Add("影響水準", Number, SetNumber, "最大影響")
                 .Add("影響水準", Number, RoundDown, "0"));

  // ① the generation of the nearest cross: 4 is best, closer is too
  // close, farther too weak.
  AddMark(root, "評価１", "評価１の評価印",
          {{{Test("最近世代", Number, IfEqual, "0")}, "5"},
           {{Test("最近世代", Number, IfAtMost, "2")}, "4"},
           {{Test("最近世代", Number, IfEqual, "4")}, "1"},
           {{Test("最近世代", Number, IfEqual, "3")}, "2"},
           {{Test("近いクロス", Keys, Exists)}, "3"},
           {{}, "5"}});
  // ② the number of cross occurrences: fewer is better, and many close
  // ones are too many whatever the number.
  AddMark(root, "評価２", "評価２の評価印",
          {{{Test("クロス数", Number, IfEqual, "0")}, "5"},
           {{Test("近親度", Number, IfAtLeast, "50")}, "4"},
           {{Test("クロス数", Number, IfAtMost, "430")}, "1"},
           {{Test("クロス数", Number, IfAtMost, "470")}, "2"},
           {{Test("クロス数", Number, IfAtMost, "500")}, "3"},
           {{}, "4"}});
  // ③ the crosses within four generations spread over the four blocks:
  // 5 less the blocks they reach.
  root.Child(Rule("評価３", "評価３の評価印", Number)
                 .Add("評価３の評価印", Number, SetNumber, "5")
                 .Add("評価３の評価印", Number, Subtract, "ブロック数")
                 .Add("評価３の評価印", Number, ShowAll));
  // ④ the strongest block's influence.
  AddMark(root, "評価４", "評価４の評価印",
          {{{Test("最大影響", Number, IfEqual, "0")}, "5"},
           {{Test("影響水準", Number, IfAtLeast, "18")}, "1"},
           {{Test("影響水準", Number, IfAtLeast, "15")}, "2"},
           {{Test("影響差", Number, IfNotEqual, "0"), Test("影響水準", Number, IfAtLeast, "13")}, "3"},
           {{}, "4"}});
  // ⑤ generation gaps: a few are good, many blur the crosses; without
  // gaps, crosses spread over six generations or more are best.
  AddMark(root, "評価５", "評価５の評価印",
          {{{Test("世代ズレ", Keys, Exists), Test("ズレ数", Number, IfAtLeast, "3")}, "4"},
           {{Test("世代ズレ", Keys, Exists)}, "3"},
           {{Test("世代種類数", Number, IfAtLeast, "6")}, "2"},
           {{Test("クロス", Keys, Exists)}, "3"},
           {{}, "5"}});
  // ⑥ same blood: one ancestor very many times, or the leading horse
  // five times in lines of its own, is too much; many different
  // ancestors, or as many blood lines on each side, are good.
  AddMark(root, "評価６", "評価６の評価印",
          {{{Test("最多同血", Number, IfEqual, "0")}, "5"},
           {{Test("最多同血", Number, IfAtLeast, "60")}, "4"},
           {{Test("主導馬回数", Number, IfAtLeast, "5"), Test("直系数", Number, IfAtLeast, "5")}, "4"},
           {{Test("同血種類", Number, IfAtLeast, "47")}, "1"},
           {{Test("同血種類", Number, IfAtLeast, "42")}, "2"},
           {{Test("系統差", Number, IfAtMost, "1"), Test("同血種類", Number, IfAtLeast, "36")}, "2"},
           {{}, "3"}});
  // ⑦ crosses on crosses: how many crosses are a parent of a cross, and
  // whether more crosses carry a chain on than begin one.
  AddMark(root, "評価７", "評価７の評価印",
          {{{Test("クロス", Keys, IfInList, "父母クロス"), Test("連続数", Number, IfAtLeast, "250")}, "1"},
           {{Test("連続数", Number, IfAtLeast, "225")}, "2"},
           {{Test("連続数", Number, IfAtLeast, "200"), Test("起点数", Number, IfAtMost, "連続数")}, "2"},
           {{Test("連続数", Number, IfAtLeast, "200")}, "3"},
           {{Test("クロス", Keys, IfNotCondition, "別の形態のクロス馬として存在")}, "4"},
           {{}, "5"}});
  // ⑧ balance of the sire's and the dam's side; sides whose close blood
  // meets early may differ a little more, far crosses somewhat more.
  AddMark(root, "評価８", "評価８の評価印",
          {{{Test("最近世代", Number, IfEqual, "0")}, "5"},
           {{Test("均衡", Number, IfAtMost, "2")}, "1"},
           {{Test("均衡", Number, IfAtMost, "6")}, "2"},
           {{Test("平均結合", Number, IfNotEqual, "0"), Test("平均結合", Number, IfAtMost, "3"),
             Test("均衡", Number, IfAtMost, "9")},
            "2"},
           {{Test("均衡", Number, IfAtMost, "12"), Test("平均世代", Number, IfAtLeast, "7")}, "3"},
           {{}, "4"}});

  // The grade: the sum of the eight marks (8 to 40, lower is better),
  // from 1 (3A) to 7 (C); a horse without crosses sums 40.
  RuleSpec total = Rule("総合", "総合", Number);
  total.Add("総合", Number, SetNumber, "評価１の評価印");
  for (const char* mark : {"評価２の評価印", "評価３の評価印", "評価４の評価印", "評価５の評価印", "評価６の評価印",
                           "評価７の評価印", "評価８の評価印"}) {
    total.Add("総合", Number, Add, mark);
  }
  root.Child(std::move(total));
  AddMark(root, "評価ランク", "評価ランク",
          {{{Test("総合", Number, IfAtMost, "16")}, "1"},
           {{Test("総合", Number, IfAtMost, "18")}, "2"},
           {{Test("総合", Number, IfAtMost, "20")}, "3"},
           {{Test("総合", Number, IfAtMost, "22")}, "4"},
           {{Test("総合", Number, IfAtMost, "24")}, "5"},
           {{Test("総合", Number, IfAtMost, "39")}, "6"},
           {{}, "7"}});
  return root;
}

}  // namespace

std::string SampleRuleFile() { return ruletest::WriteRuleFile(Rules()); }

void WriteSampleRules(const std::filesystem::path& folder) {
  platform::WriteWholeFile(folder / "Rule.kb", SampleRuleFile());
}

}  // namespace sample_rules
