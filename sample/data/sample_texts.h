// The texts of the sample database: horse names, the names of trainers,
// owners and breeders, and the comments of the data table, all as CP932.
//
// Horse names are katakana made from word pieces, the way Japanese race
// names are; every name is unique and fits the 40-byte name column. A few
// take the awkward forms that real data holds (inner half-width blanks,
// trailing full-width blanks, full-width Latin letters), so that the
// program's name handling meets them.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

#include "sample/data/sample_random.h"

namespace sample_data {

// Width of the name column in bytes.
inline constexpr std::size_t kNameBytes = 40;

class NameMaker {
 public:
  NameMaker();
  NameMaker(const NameMaker&) = delete;
  NameMaker& operator=(const NameMaker&) = delete;

  // A new katakana name; modern names keep to nine characters as the
  // registry asks, older ones may run longer.
  std::string HorseName(Random& random, bool modern);
  // A name that holds "ルーラー": its bytes 83 8B 81 5B contain 8B 81, the
  // bytes of "求", so a byte-wise search would find a kanji that is not there.
  std::string RulerName(Random& random);
  // Variants of a new name in the forms old records hold.
  std::string NameWithInnerBlank(Random& random);      // "ゴールド ストーム"
  std::string NameWithTrailingBlanks(Random& random);  // "スター　　"
  std::string FullWidthLatinName(Random& random);      // "ＭＩＳＳ　Ｋａｔｅ"

  std::string PersonName(Random& random);  // kanji family and given name
  std::string OwnerName(Random& random);
  std::string BreederName(Random& random);

 private:
  std::string Word(Random& random);
  bool Claim(const std::string& name);

  std::vector<std::string> words_;      // CP932
  std::vector<std::string> shortWords_;
  std::vector<std::string> syllables_;
  std::vector<std::string> familyNames_;
  std::vector<std::string> givenNames_;
  std::vector<std::string> latinWords_;  // full-width, upper case
  std::unordered_set<std::string> used_;
};

// Comments of the data table.
std::string ShortComment(Random& random, const std::string& sireName);  // up to three CR LF lines
std::string DetailedComment(Random& random, const std::string& name, const std::string& sireName,
                            const std::string& damName);
// The one-line remark of evaluation item `item` (0 to 9), at most 100 bytes.
std::string ItemRemark(Random& random, int item, int mark);

}  // namespace sample_data
