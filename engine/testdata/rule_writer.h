// Writing "Rule.kb" files for tests and developer tools: a rule tree given
// in UTF-8 becomes the file's node records (little-endian, pre-order, CP932
// texts). Predicates are named by their number in the vocabulary's creation
// order and placed by this file's own copy of the predicate lists, so a
// writer and the engine's reader cannot share a mistake.
#pragma once

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/text.h"

namespace ruletest {

// Predicate numbers (creation order) by list: 0 number subjects, 1 and 3
// key lists, 2 and 4 numbers per key, 5 clauses without subject.
inline const std::vector<int>& PredicateList(int valType) {
  static const std::vector<int> list0 = {1,  8,  10, 11, 12, 13, 14, 15, 16, 17, 22, 23, 24,
                                         25, 26, 27, 28, 29, 31, 34, 36, 38, 40, 41, 42};
  static const std::vector<int> list1 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 18, 19, 20, 21, 32, 33, 35, 37, 39};
  static const std::vector<int> list2 = [] {
    std::vector<int> list;
    for (int no = 1; no <= 42; ++no) {
      if (no != 30) list.push_back(no);
    }
    return list;
  }();
  static const std::vector<int> list5 = {30};
  switch (valType) {
    case 0: return list0;
    case 1:
    case 3: return list1;
    case 2:
    case 4: return list2;
    default: return list5;
  }
}

// The number a rule file stores for predicate no on a subject of valType.
inline std::uint32_t PredicateIndex(int no, int valType) {
  const auto& list = PredicateList(valType);
  auto found = std::find(list.begin(), list.end(), no);
  if (found == list.end()) throw std::invalid_argument("predicate not offered for this value type");
  return static_cast<std::uint32_t>(found - list.begin());
}

struct ClauseSpec {
  std::string Subject;  // UTF-8; "" for none
  std::uint32_t Predicate = 0;  // the stored number
  std::string Param;    // UTF-8
  std::string Fourth;
};

struct RuleSpec {
  std::string Name;
  std::string VarName;
  int ValType = 0;
  std::uint8_t Disabled = 0;
  std::string Comment;
  std::vector<ClauseSpec> Clauses;
  std::vector<RuleSpec> Children;

  // A clause by predicate number, placed for the subject's value type.
  RuleSpec& Add(std::string subject, int subjectValType, int no, std::string param = "") {
    Clauses.push_back({std::move(subject), PredicateIndex(no, subjectValType), std::move(param), ""});
    return *this;
  }
  // A clause with the stored number given as is.
  RuleSpec& AddRaw(std::string subject, std::uint32_t predicate, std::string param = "") {
    Clauses.push_back({std::move(subject), predicate, std::move(param), ""});
    return *this;
  }
  RuleSpec& Child(RuleSpec child) {
    Children.push_back(std::move(child));
    return *this;
  }
};

inline RuleSpec Rule(std::string name, std::string varName = "", int valType = 0) {
  RuleSpec rule;
  rule.Name = std::move(name);
  rule.VarName = std::move(varName);
  rule.ValType = valType;
  return rule;
}

namespace detail {
inline void U32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
inline void Text(std::string& out, const std::string& utf8) {
  std::string bytes = platform::Utf8ToCp932(utf8);
  U32(out, static_cast<std::uint32_t>(bytes.size()));
  out += bytes;
}
inline void Node(std::string& out, const RuleSpec& rule) {
  out.push_back(static_cast<char>(rule.Disabled));
  out.push_back(0);  // second flag
  Text(out, rule.Name);
  Text(out, rule.Comment);
  Text(out, rule.VarName);
  out.push_back(static_cast<char>(rule.ValType));
  U32(out, static_cast<std::uint32_t>(rule.Clauses.size() * 4));
  for (const auto& clause : rule.Clauses) {
    U32(out, 0);
    U32(out, clause.Predicate);
    U32(out, 0);
    U32(out, 0);
  }
  for (const auto& clause : rule.Clauses) {
    Text(out, clause.Subject);
    Text(out, clause.Param);
    Text(out, clause.Fourth);
  }
  U32(out, static_cast<std::uint32_t>(rule.Children.size()));
  for (const auto& child : rule.Children) Node(out, child);
}
}  // namespace detail

// The file's bytes; the root's name is the version tag.
inline std::string WriteRuleFile(const RuleSpec& root) {
  std::string out;
  detail::Node(out, root);
  return out;
}

inline RuleSpec Root(std::string tag = "RO-VUDO 2000/03/27") { return Rule(std::move(tag)); }

}  // namespace ruletest
