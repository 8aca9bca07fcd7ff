// Reading the rule file. See rule_file.h.
//
// The file is outside input: every length and count is checked against
// what is left of it before anything is allocated, so a damaged file is
// refused as a whole and never half-read into a tree that would run.
#include "engine/rule_file.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {
namespace {

// The smallest node record: two flags, three empty texts, the value type,
// no words and no children.
constexpr std::size_t kMinNodeBytes = 1 + 1 + 4 + 4 + 4 + 1 + 4 + 4;

class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  std::size_t Left() const { return bytes_.size() - pos_; }

  bool U8(std::uint8_t& out) {
    if (Left() < 1) return false;
    out = static_cast<std::uint8_t>(bytes_[pos_++]);
    return true;
  }
  bool U32(std::uint32_t& out) {
    if (Left() < 4) return false;
    unsigned char b[4];
    std::memcpy(b, bytes_.data() + pos_, 4);
    out = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    pos_ += 4;
    return true;
  }
  // A text of the node header: u32 length, then the bytes.
  bool Text(std::string& out) {
    std::uint32_t length = 0;
    if (!U32(length) || length > MaxRuleTextLength || length > Left()) return false;
    out.assign(bytes_.substr(pos_, length));
    pos_ += length;
    return true;
  }
  // A clause text: its length is signed, and 0 or below gives "".
  bool ClauseText(std::string& out) {
    std::uint32_t raw = 0;
    if (!U32(raw)) return false;
    auto length = static_cast<std::int32_t>(raw);
    out.clear();
    if (length <= 0) return true;
    if (static_cast<std::uint32_t>(length) > MaxRuleTextLength || static_cast<std::size_t>(length) > Left()) {
      return false;
    }
    out.assign(bytes_.substr(pos_, length));
    pos_ += length;
    return true;
  }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

// Renumbers the predicates of a node read from an older file, judging
// each clause by the value type of its subject as visible at the node.
void MigratePredicates(TRule& node, std::string_view tag) {
  if (tag == CurrentRuleFileTag || node.Tokens.empty()) return;
  const bool tag0209 = tag == RuleFileTag0209;
  const std::vector<TRule*> visible = node.VisibleVariables();
  for (ClauseTokens& clause : node.Tokens) {
    const TRule* subject = TRule::FindVariable(visible, clause.Subject);
    // A number no list reaches stays out of reach: moving it up must not
    // wrap it round to a predicate that exists.
    if (subject == nullptr || clause.Predicate == UINT32_MAX) continue;
    const int type = subject->ValType;
    if (tag0209) {
      if ((type == ValKeys || type == ValKeysPerKey) && clause.Predicate >= 7) ++clause.Predicate;
    } else if (type == ValNumber) {
      if (clause.Predicate > 7) ++clause.Predicate;
    } else if (type == ValNumberPerKey || type == ValNumberPerPair) {
      if (clause.Predicate > 14) ++clause.Predicate;
    }
  }
}

// Reads one node and its subtree; false when the bytes are no rule tree.
bool ReadNode(Reader& in, TRule& node, std::string& tag, int depth) {
  if (depth > MaxRuleDepth) return false;
  if (!in.U8(node.Disabled) || !in.U8(node.Flag2) || !in.Text(node.Name) || !in.Text(node.Comment) ||
      !in.Text(node.VarName) || !in.U8(node.ValType)) {
    return false;
  }
  const bool root = node.Parent == nullptr;
  if (root) tag = node.Name;
  // The root's value type is replaced below; any other node's names the
  // shape of its variable.
  if (!root && node.ValType > ValNumberPerPair) return false;

  std::uint32_t wordCount = 0;
  if (!in.U32(wordCount) || wordCount % 4 != 0 || wordCount / 4 > in.Left() / 4 / 4) return false;
  // The words come first; only the predicate numbers count, the other
  // words are placeholders for the texts that follow them.
  std::vector<std::uint32_t> predicates(wordCount / 4);
  for (std::uint32_t i = 0; i < wordCount; ++i) {
    std::uint32_t word = 0;
    if (!in.U32(word)) return false;
    if (i % 4 == 1) predicates[i / 4] = word;
  }
  node.Tokens.resize(wordCount / 4);
  for (std::size_t k = 0; k < node.Tokens.size(); ++k) {
    ClauseTokens& clause = node.Tokens[k];
    clause.Predicate = predicates[k];
    if (!in.ClauseText(clause.Subject) || !in.ClauseText(clause.Param) || !in.ClauseText(clause.Fourth)) {
      return false;
    }
  }
  MigratePredicates(node, tag);

  std::uint32_t childCount = 0;
  if (!in.U32(childCount) || childCount > in.Left() / kMinNodeBytes) return false;
  node.Children.reserve(childCount);
  for (std::uint32_t i = 0; i < childCount; ++i) {
    node.Children.push_back(std::make_unique<TRule>(&node));
    if (!ReadNode(in, *node.Children.back(), tag, depth + 1)) return false;
  }
  if (root) {
    node.VarName.clear();
    node.ValType = ValKeys;
    node.Tokens.clear();
  }
  return true;
}

}  // namespace

std::unique_ptr<TRule> ReadRuleTree(std::string_view bytes) {
  Reader in(bytes);
  auto root = std::make_unique<TRule>(nullptr);
  std::string tag;
  if (!ReadNode(in, *root, tag, 0)) return nullptr;
  return root;
}

std::optional<std::string> ReadRuleFileBytes(const std::filesystem::path& ruleFile) {
  std::ifstream in(ruleFile, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

}  // namespace engine
