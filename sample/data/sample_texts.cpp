// Horse names, people's names and comments of the sample database.
#include "sample/data/sample_texts.h"

#include <array>
#include <string_view>

#include "platform/text.h"

namespace sample_data {
namespace {

using platform::Sjis;

// Word pieces of race names, written as they sound in katakana.
constexpr std::string_view kWords[] = {
    "ゴールド", "シルバー", "スター", "ムーン", "サン", "キング", "クイーン", "プリンス", "プリンセス",
    "ロード", "レディ", "ナイト", "ダンス", "ダンサー", "ストーム", "ウインド", "ファイア", "ローズ",
    "リバー", "ドリーム", "ブルー", "サンダー", "ライト", "ブレーブ", "ハート", "スピード", "ウェーブ",
    "フラッシュ", "グロリア", "エンペラー", "レジェンド", "ミラクル", "マジック", "セイント", "セレナ",
    "セイラ", "セブン", "センチュリー", "セカンド", "アロー", "イーグル", "ホーク", "ファルコン",
    "タイガー", "ライオン", "ドラゴン", "フェニックス", "ペガサス", "ユニコーン", "ヴィクトリー",
    "トップ", "ガン", "ボーイ", "ガール", "シチー", "マチカネ", "メジロ", "ダイワ", "ヒシ", "エア",
    "トウカイ", "サクラ", "ニホン", "ピサ", "マイ", "ミス", "ハッピー", "ラッキー", "スマイル",
    "グレイス", "エース", "ジャック", "オーシャン", "マリン", "アクア", "スカイ", "クラウド", "レイン",
    "スノー", "フラワー", "リリー", "デイジー", "サクセス", "ビクトリア", "ノーブル", "ロイヤル",
    "インペリアル", "マーチ", "パレード", "カーニバル", "フェスタ", "ソング", "メロディ", "ハーモニー",
    "リズム", "ジャズ", "ブルース", "ソウル", "ロック", "ワルツ", "タンゴ", "ルンバ", "サンバ",
    "カノン", "オペラ", "ソナタ", "シンフォニー", "バラード", "アリア", "エチュード", "ノクターン",
    "プレリュード", "ファンタジー", "ロマン", "ポエム", "テイル", "サーガ", "クロス", "ソード",
    "シールド", "ランス", "アーチャー", "ブレイド", "ナイツ", "ガーディアン", "パラディン", "ジェネラル",
    "キャプテン", "アドミラル", "マーシャル", "バロン", "デューク", "カウント", "ソブリン", "モナーク",
    "ルーラー", "ダイナスティ", "エンパイア", "キングダム", "リーガル", "マジェスティ", "ヘイロー",
    "オーラ", "スピリット", "ゴースト", "シャドウ", "ミスト", "フォグ", "ダスト", "ストーン", "ロッカ",
    "ダイヤ", "ルビー", "サファイア", "エメラルド", "パール", "オパール", "トパーズ", "ジェイド",
    "クリスタル", "アンバー", "コーラル", "アイボリー", "ベルベット", "シルク", "サテン", "レース",
    "リボン", "ベル", "キャンドル", "ランプ", "ミラー", "ゲート", "タワー", "キャッスル", "パレス",
    "ガーデン", "フォレスト", "メドウ", "ヒル", "バレー", "レイク", "ベイ", "ハーバー", "アイランド",
    "ケープ", "サミット", "ピーク", "ホライズン", "サンセット", "サンライズ", "ミッドナイト", "トワイライト",
    "オーロラ", "コメット", "メテオ", "ギャラクシー", "ネビュラ", "コスモ", "プラネット", "ヴィーナス",
    "マーズ", "ジュピター", "サターン", "アポロ", "アテナ", "ヘラ", "ゼウス", "ヘルメス", "アルテミス",
    "ミネルバ", "ユノ", "セレス", "ディアナ", "ヴェスタ", "ジャンヌ", "エリザ", "マリア", "ソフィア",
    "アンナ", "ルイーズ", "クララ", "ローラ", "ノーザン", "サザン", "ウエスタン", "イースタン",
};

// Short pieces that end or join a name.
constexpr std::string_view kShortWords[] = {
    "オー", "ワン", "ツー", "ボス", "ラン", "ジョイ", "ベガ", "リン", "ミー", "ユー", "ゼロ",
    "ワイ", "ケイ", "エル", "ジェイ", "ビー", "シー", "ディー", "アイ", "セ", "ソ", "ノア",
};

// Syllables for names that are not made of words.
constexpr std::string_view kSyllables[] = {
    "ア", "イ", "ウ", "エ", "オ", "カ", "キ", "ク", "ケ", "コ", "サ", "シ", "ス", "セ", "ソ", "タ", "チ", "ツ",
    "テ", "ト", "ナ", "ニ", "ヌ", "ネ", "ノ", "ハ", "ヒ", "フ", "ヘ", "ホ", "マ", "ミ", "ム", "メ", "モ", "ヤ",
    "ユ", "ヨ", "ラ", "リ", "ル", "レ", "ロ", "ワ", "ン", "ガ", "ギ", "グ", "ゲ", "ゴ", "ザ", "ジ", "ズ", "ゼ",
    "ゾ", "ダ", "デ", "ド", "バ", "ビ", "ブ", "ベ", "ボ", "パ", "ピ", "プ", "ペ", "ポ", "ー", "ッ", "キャ",
    "シャ", "チュ", "ティ", "ディ", "ファ", "フィ", "ウィ", "ヴァ", "ジョ",
};

// Used alone for ranches and trading firms, and with a given name in PersonName.
constexpr std::string_view kFamilyNames[] = {
    "佐藤", "鈴木", "高橋", "田中", "伊藤", "渡辺", "山本", "中村", "小林", "加藤", "吉田", "山田",
    "佐々木", "山口", "松本", "井上", "木村", "林", "斎藤", "清水", "山崎", "森", "池田", "橋本",
    "阿部", "石川", "山下", "中島", "石井", "小川", "前田", "岡田", "長谷川", "藤田", "後藤", "近藤",
    "村上", "遠藤", "青木", "坂本", "斉藤", "福田", "太田", "西村", "藤井", "金子", "岡本", "藤原",
    "中野", "三浦", "原田", "松田", "竹内", "上田", "小野", "田村", "中山", "和田", "石田", "森田",
    "北村", "西田", "菊地", "野口", "松井", "千葉", "岩崎", "桜井", "大野", "杉山", "横山", "服部",
};

constexpr std::string_view kGivenNames[] = {
    "一郎", "二郎", "三郎", "健一", "健二", "誠", "浩", "隆", "勝", "修", "茂", "博", "清", "実",
    "正人", "英樹", "和夫", "秀樹", "光男", "昭", "豊", "稔", "進", "弘", "大輔", "拓也", "直樹",
    "雄一", "幸雄", "典弘", "孝", "栄一", "義男", "康之", "泰幸", "芳郎", "忠", "昌弘", "伸一",
    "恵子", "洋子", "幸子", "和子", "美香", "裕子", "由美", "聡", "剛", "亮", "翔", "蓮", "匠",
};

// Only BreederName uses these, inside full-width parentheses.
constexpr std::string_view kPlaces[] = {
    "浦河", "静内", "新冠", "門別", "早来", "白老", "千歳", "日高", "三石", "様似", "えりも", "平取",
    "鵡川", "安平", "苫小牧", "伊達", "十勝", "青森", "那須", "宮崎",
};

// Kept as ASCII: latinWords_ copies them unconverted, and FullWidthLatinName widens each pick.
constexpr std::string_view kLatinWords[] = {
    "STAR", "KING", "QUEEN", "MISS", "LADY", "LORD", "SIR", "ROYAL", "GOLD", "SILVER", "RULER",
    "NIGHT", "DANCER", "SECRET", "PRINCE", "ROSE", "WIND", "STORM", "BLUE", "RED", "WHITE", "GREY",
};

// Turns every entry of any string-view range into CP932; the constructor and the function-local
// statics both use it.
std::vector<std::string> ToCp932(const auto& texts) {
  std::vector<std::string> result;
  for (std::string_view text : texts) result.push_back(Sjis(text));
  return result;
}

// Full-width form of ASCII letters: 'A' 0x41 is "Ａ" 82 60, 'a' 0x61 is "ａ" 82 81.
std::string FullWidthLatin(std::string_view ascii, bool lowerTail) {
  std::string result;
  // Each letter becomes two bytes, lead 0x82 plus a trail offset from 'A'. For "KING" with
  // lowerTail, 'K' gives 0x60 + 10 = 0x6A and 'I' gives 0x81 + 8 = 0x89. The arithmetic expects
  // upper-case A to Z input, which every entry of kLatinWords is.
  for (std::size_t i = 0; i < ascii.size(); ++i) {
    const char c = ascii[i];
    result += '\x82';
    if (lowerTail && i > 0) {
      result += static_cast<char>(0x81 + (c - 'A'));
    } else {
      result += static_cast<char>(0x60 + (c - 'A'));
    }
  }
  return result;
}

// Counts characters, not bytes, via ForEachChar, so a two-byte katakana counts as one; the length
// limits in HorseName and RulerName are in characters.
std::size_t CharacterCount(const std::string& cp932) {
  std::size_t count = 0;
  platform::ForEachChar(cp932, [&](std::string_view) { ++count; });
  return count;
}

}  // namespace

// Each list is converted once per NameMaker; used_ starts empty, so names are unique only within
// one instance.
NameMaker::NameMaker()
    : words_(ToCp932(kWords)),
      shortWords_(ToCp932(kShortWords)),
      syllables_(ToCp932(kSyllables)),
      familyNames_(ToCp932(kFamilyNames)),
      givenNames_(ToCp932(kGivenNames)),
      latinWords_(kLatinWords, kLatinWords + std::size(kLatinWords)) {}

std::string NameMaker::Word(Random& random) {
  // "ルーラー" is kept rare among ordinary names; RulerName places it on purpose.
  static const std::string ruler = Sjis("ルーラー");
  // Loops until a pick is accepted; a drawn "ルーラー" is kept only one time in ten, and every other
  // word is kept at once.
  for (;;) {
    const std::string& word = random.Pick(words_);
    if (word != ruler || random.Chance(0.1)) return word;
  }
}

bool NameMaker::Claim(const std::string& name) {
  // Refuses empty names and names over 40 bytes. insert's second member is false for a name
  // already claimed, so a duplicate is refused and the caller draws again; a refused name is never
  // recorded.
  if (name.empty() || name.size() > kNameBytes) return false;
  return used_.insert(name).second;
}

std::string NameMaker::HorseName(Random& random, bool modern) {
  static const std::string longVowel = Sjis("ー");
  static const std::string smallTsu = Sjis("ッ");
  // Character limits: 9 for modern names, 18 for older ones.
  const std::size_t maxCharacters = modern ? 9 : 18;
  for (int attempt = 0;; ++attempt) {
    std::string name;
    // Form shares out of 100: 0–4 syllables, 5–21 one word, 22–84 two words, 85–92 a word and a
    // short piece, 93–99 two words and a short piece.
    const std::uint32_t form = random.Below(100);
    // After 40 failed attempts every try uses the syllable form led by a word, which widens the
    // range of names when plain forms keep colliding.
    if (attempt > 40 || form < 5) {
      // A made-up word of three to six syllables, with a word piece once the
      // plain forms are crowded.
      const int syllables = random.Between(3, 6);
      if (attempt > 40) name = Word(random);
      for (int i = 0; i < syllables; ++i) {
        const std::string& syllable = random.Pick(syllables_);
        // A long-vowel mark or a small tsu cannot begin a name.
        if (name.empty() && (syllable == longVowel || syllable == smallTsu)) {
          // Redraws the same slot without counting it; only the first position is restricted, and
          // after attempt 40 the name already starts with a word.
          --i;
          continue;
        }
        name += syllable;
      }
    } else if (form < 22) {
      name = Word(random);
    } else if (form < 85) {
      name = Word(random) + Word(random);
    } else if (form < 93) {
      name = Word(random) + random.Pick(shortWords_);
    } else {
      name = Word(random) + Word(random) + random.Pick(shortWords_);
    }
    // Too-long names are redrawn until attempt 200; from then on only Claim's 40-byte limit
    // applies.
    if (CharacterCount(name) > maxCharacters && attempt < 200) continue;
    if (Claim(name)) return name;
  }
}

std::string NameMaker::RulerName(Random& random) {
  static const std::string ruler = Sjis("ルーラー");
  for (;;) {
    // Three forms, equally likely: word before, word after, or with "オブ" between.
    const std::uint32_t form = random.Below(3);
    std::string name = form == 0   ? Word(random) + ruler
                       : form == 1 ? ruler + Word(random)
                                   : ruler + Sjis("オブ") + Word(random);
    if (CharacterCount(name) <= 12 && Claim(name)) return name;
  }
}

std::string NameMaker::NameWithInnerBlank(Random& random) {
  for (;;) {
    // A single half-width space byte between the two words.
    std::string name = Word(random) + " " + Word(random);
    if (Claim(name)) return name;
  }
}

std::string NameMaker::NameWithTrailingBlanks(Random& random) {
  static const std::string blank = Sjis("　");
  for (;;) {
    std::string name = Word(random) + Word(random);
    // One to three full-width blanks, two bytes each in CP932, all counted by Claim against the
    // 40-byte limit.
    const int blanks = random.Between(1, 3);
    for (int i = 0; i < blanks; ++i) name += blank;
    if (Claim(name)) return name;
  }
}

std::string NameMaker::FullWidthLatinName(Random& random) {
  static const std::string blank = Sjis("　");
  for (;;) {
    // Some in capitals, some with small letters after the first, which a
    // look-up that ignores case must still find.
    const bool lowerTail = random.Chance(0.4);
    std::string name = FullWidthLatin(random.Pick(latinWords_), lowerTail) + blank +
                       FullWidthLatin(random.Pick(latinWords_), lowerTail);
    if (Claim(name)) return name;
  }
}

std::string NameMaker::PersonName(Random& random) {
  // Not claimed, so people's names may repeat.
  return random.Pick(familyNames_) + random.Pick(givenNames_);
}

std::string NameMaker::OwnerName(Random& random) {
  static const std::string company = Sjis("（株）");
  static const std::string limited = Sjis("（有）");
  static const std::string racing = Sjis("レーシング");
  static const std::string club = Sjis("ホースクラブ");
  static const std::string trading = Sjis("商事");
  // Cases 0 to 3 each come up one time in six; the default takes 4 and 5, so a person's name comes
  // up two times in six.
  switch (random.Below(6)) {
    case 0: return company + Word(random);
    case 1: return Word(random) + racing;
    case 2: return limited + random.Pick(familyNames_) + trading;
    case 3: return Word(random) + club;
    default: return PersonName(random);
  }
}

std::string NameMaker::BreederName(Random& random) {
  static const std::vector<std::string> places = ToCp932(kPlaces);
  static const std::string ranch = Sjis("牧場");
  static const std::string farm = Sjis("ファーム");
  static const std::string stud = Sjis("スタッド");
  static const std::string open = Sjis("（");
  static const std::string close = Sjis("）");
  // Cases 0 to 3 each come up one time in five, and a person's name only on 4.
  switch (random.Below(5)) {
    case 0: return random.Pick(familyNames_) + ranch;
    case 1: return Word(random) + farm;
    case 2: return open + random.Pick(places) + close + random.Pick(familyNames_) + ranch;
    case 3: return Word(random) + stud;
    default: return PersonName(random);
  }
}

namespace {

constexpr std::string_view kShortLines[] = {
    "父譲りの瞬発力が武器。", "先行して粘り込む形が理想。", "芝の中距離でこそ。", "ダートの短距離向き。",
    "晩成型で古馬になって本格化。", "仕上がり早く2歳戦から活躍。", "重馬場は苦手。", "道悪巧者。",
    "スタミナ豊富で長距離向き。", "気性面に課題が残る。", "母系の底力を感じさせる。", "馬体重の増減に注意。",
    "右回りが得意。", "小回りコース向き。", "直線の長いコースで真価を発揮。", "叩き良化型。",
};

constexpr std::string_view kDetailSentences[] = {
    "牝系は代々活躍馬を出しており、底力は十分。",
    "配合は父系と母系のバランスが良く、クロスの位置も理想的。",
    "主導となる血の影響が明確で、能力の方向性がはっきりしている。",
    "血の結合に弱い箇所があり、能力の安定性にやや欠ける。",
    "スピードの血を複数持ち、短距離から中距離で力を出せる。",
    "欧州系のスタミナ血統が重なり、距離が延びて良さが出る。",
    "日本の馬場への適性が高い配合。",
    "成長力のある血を持ち、息の長い活躍が期待できる。",
    "種牡馬としても魅力のある血統構成。",
    "繁殖牝馬として母の父の血を伝える役割が期待される。",
    "近親に重賞勝ち馬が多く、一族の勢いが感じられる。",
    "父の産駒の中でも特に母系との相性が良い例。",
};

// Indexed [item][tone], tone 0 good, 1 middling, 2 poor; ItemRemark indexes it without a range
// check, so item must be 0 to 9.
constexpr std::string_view kItemRemarks[10][3] = {
    {"主導は父系で明確。", "主導がやや不明確。", "主導の血が弱い。"},
    {"主導の位置は理想的。", "主導の位置はまずまず。", "主導の位置が遠い。"},
    {"血の結合は良好。", "結合に一部弱さがある。", "結合が弱く不安定。"},
    {"目立った弱点はない。", "母系に弱点を抱える。", "弱点が多く割り引き。"},
    {"影響度のバランスが良い。", "影響度がやや偏る。", "影響度が一方に偏りすぎ。"},
    {"種類が豊富でまとまりもある。", "種類はやや少なめ。", "種類が乏しい。"},
    {"質の高いクロスで構成。", "質は平均的。", "質に物足りなさが残る。"},
    {"スピードの血が豊富。", "スピードは標準。", "スピード不足が懸念される。"},
    {"日本の馬場向きの配合。", "日本の馬場への適性は平凡。", "日本の馬場は合わない可能性。"},
    {"成長力に富む。", "成長力は標準的。", "早熟傾向が強い。"},
};

}  // namespace

std::string ShortComment(Random& random, const std::string& sireName) {
  static const std::vector<std::string> lines = ToCp932(kShortLines);
  static const std::string father = Sjis("父");
  static const std::string offspring = Sjis("の産駒らしい体型。");
  static const std::string lineBreak = "\r\n";
  std::string comment;
  // Lines are joined with CR LF and none ends the comment, e.g. three lines give "A\r\nB\r\nC".
  const int count = random.Between(1, 3);
  for (int i = 0; i < count; ++i) {
    if (i > 0) comment += lineBreak;
    // Only the first line can name the sire, three times in ten, and only when a sire name is
    // given.
    if (i == 0 && !sireName.empty() && random.Chance(0.3)) {
      comment += father + sireName + offspring;
    } else {
      comment += random.Pick(lines);
    }
  }
  return comment;
}

std::string DetailedComment(Random& random, const std::string& name, const std::string& sireName,
                            const std::string& damName) {
  static const std::vector<std::string> sentences = ToCp932(kDetailSentences);
  static const std::string is = Sjis("は、父");
  static const std::string mother = Sjis("、母");
  static const std::string born = Sjis("という血統。");
  std::string comment = name + is + sireName + mother + damName + born;
  // Two to seven sentences follow the opening one about the horse's parentage.
  const int count = random.Between(2, 7);
  for (int i = 0; i < count; ++i) {
    // Paragraphs every few sentences, as the detailed comments are typed.
    comment += (i % 3 == 2) ? std::string("\r\n") : std::string();
    comment += random.Pick(sentences);
  }
  return comment;
}

std::string ItemRemark(Random& random, int item, int mark) {
  // Converted once, on the first call, by a lambda called at once.
  static const auto remarks = [] {
    std::array<std::array<std::string, 3>, 10> converted;
    for (int i = 0; i < 10; ++i) {
      for (int j = 0; j < 3; ++j) converted[i][j] = Sjis(kItemRemarks[i][j]);
    }
    return converted;
  }();
  // Marks 1-2 are good, 3 middling, 4-5 poor; the remark follows the mark
  // most of the time.
  int tone = mark <= 2 ? 0 : mark == 3 ? 1 : 2;
  // In 15 percent of calls the tone is redrawn evenly from all three, which may give the same tone
  // back.
  if (random.Chance(0.15)) tone = static_cast<int>(random.Below(3));
  // Keeps the remark within 100 bytes, the limit the header states for ItemRemark.
  return std::string(platform::CutToBytes(remarks[item][tone], 100));
}

}  // namespace sample_data
