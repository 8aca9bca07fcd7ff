// Reading "Rule.kb", the rule tree as the rule editor saves it: a
// little-endian file without header holding the root's record with every
// other node's record after its parent's (pre-order). Predicate numbers of
// older files are migrated while reading, by the root's version tag.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/rule.h"

namespace engine {

// The version tag of current rule files.
inline constexpr std::string_view CurrentRuleFileTag = "RO-VUDO 2000/03/27";
// An older tag whose list predicates moved up by one.
inline constexpr std::string_view RuleFileTag0209 = "RO-VUDO 2000/02/09";

// Texts longer than this do not occur in a rule file.
inline constexpr std::size_t MaxRuleTextLength = 4095;
// Rule trees are shallow; anything deeper is not a rule file.
inline constexpr int MaxRuleDepth = 256;

// The tree of a whole file, or null when the bytes are not a rule tree: an
// empty or truncated file, or a length, count, value type or depth that no
// rule file holds. Bytes after the root's record are not read.
std::unique_ptr<TRule> ReadRuleTree(std::string_view bytes);

// The whole rule file's bytes; none when it cannot be opened or read.
std::optional<std::string> ReadRuleFileBytes(const std::filesystem::path& ruleFile);

}  // namespace engine
