// The evaluation texts (see eval_texts.h).
#include "views/eval_data/eval_texts.h"

#include <algorithm>

#include "platform/text.h"

namespace views {
namespace {

using platform::Sjis;

// These are the last grade code and the last mark code. Each table holds one more text than this,
// for code 0.
constexpr int kGradeCodeMax = 8;
constexpr int kMarkCodeMax = 6;

template <std::size_t N>
std::array<std::string, N> SjisAll(const std::array<const char*, N>& texts) {
  std::array<std::string, N> converted;
  std::transform(texts.begin(), texts.end(), converted.begin(), [](const char* text) { return Sjis(text); });
  return converted;
}

// The text of a code after the shared rule: not a number is 0, above the
// last code is the last code, below 0 is nothing.
template <std::size_t N>
const std::string& CodeText(const std::array<std::string, N>& texts, std::string_view code) {
  // The text is returned by reference, so the empty text for negative codes must outlive the call;
  // a static does.
  static const std::string kNothing;
  const int value = CodeValue(code, 0);
  if (value < 0) return kNothing;
  // Clamping sends every code above the last to the last text, which is empty for both grades and
  // marks. So grade "9" and grade "75" show "", like "8".
  return texts[static_cast<std::size_t>(std::min(value, static_cast<int>(N) - 1))];
}

}  // namespace

std::optional<int> CodeNumber(std::string_view code) {
  // A number reads the same whatever the fallback; any other text gives
  // back the fallback.
  const int value = platform::ParseIntOr(code, 0);
  // ParseIntOr gives back its fallback for text that is not a number, so results that differ
  // between two fallbacks expose it. For example, "abc" gives 0 and 1, while "0" gives 0 both
  // times.
  if (value != platform::ParseIntOr(code, 1)) return std::nullopt;
  return value;
}

int CodeValue(std::string_view code, int fallback) { return CodeNumber(code).value_or(fallback); }

const std::string& GradeText(std::string_view code) {
  static const auto texts = SjisAll<kGradeCodeMax + 1>({"", "3A", "2A", "1A", "3B", "2B", "1B", "C", ""});
  return CodeText(texts, code);
}

const std::string& MarkText(std::string_view code) {
  static const auto texts = SjisAll<kMarkCodeMax + 1>({"", "◎", "○", "□", "△", "×", ""});
  return CodeText(texts, code);
}

const std::string& DistanceMarkText(std::string_view code) {
  static const auto texts = SjisAll<4>({"", "○", "□", "◎"});
  // The comparison is exact, so " 2" and "02" show nothing, unlike grade and mark codes.
  if (code == "2") return texts[1];
  if (code == "3") return texts[2];
  if (code == "4") return texts[3];
  return texts[0];
}

const std::array<EvalItem, kEvalItemCount>& EvalItems() {
  // Item ⑤ reads comment slot 14. Item ⑥ takes mark slot 15, its kind code in 16 and a second
  // comment in 17.
  static const std::array<EvalItem, kEvalItemCount> items = {{
      {Sjis("①主導勢力"), Sjis("主導勢力"), 1, 2, -1},
      {Sjis("②位置・配置"), Sjis("位置・配置"), 3, 4, -1},
      {Sjis("③結合度"), Sjis("結合度"), 5, 6, -1},
      {Sjis("④弱点・欠陥"), Sjis("弱点・欠陥"), 7, 8, -1},
      {Sjis("⑤影響度ﾊﾞﾗﾝｽ"), Sjis("影響度ﾊﾞﾗﾝｽ"), 9, 14, -1},
      {Sjis("⑥種類・数"), Sjis("種類・数"), 15, 16, 17},
      {Sjis("⑦質・傾向"), Sjis("質・傾向"), 18, 19, -1},
      {Sjis("⑧ｽﾋﾟｰﾄﾞ/ｽﾀﾐﾅ"), Sjis("ｽﾋﾟｰﾄﾞ/ｽﾀﾐﾅ"), 20, 21, -1},
      {Sjis("⑨日本向適正"), "", 22, 23, -1},
      {Sjis("⑩成長力"), "", 24, 25, -1},
  }};
  return items;
}

const std::array<std::string, kDistanceColumnCount>& DistanceColumnLabels() {
  static const auto labels = SjisAll<kDistanceColumnCount>({"5F", "6～7F", "8F", "9F", "10F", "11F", "12F", "15F", "16F"});
  return labels;
}

// LeadingInt takes slot 2's leading number, so "1995年" gives 1995 and "ab" gives 0.
int BirthYearOf(const database::HorseRecord& rec) { return platform::LeadingInt(rec[2]); }

}  // namespace views
