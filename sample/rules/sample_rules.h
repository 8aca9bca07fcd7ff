// The sample rule set shipped with the sample database: a "Rule.kb" that
// grades a horse and marks its eight criteria from its crosses and the
// influence of its blocks. README.md describes the rules.
#pragma once

#include <filesystem>
#include <string>

namespace sample_rules {

// The bytes of the sample "Rule.kb".
std::string SampleRuleFile();

// Writes "Rule.kb" into folder, whole or not at all. Throws
// std::system_error, naming the file and the reason, when it cannot be
// written.
void WriteSampleRules(const std::filesystem::path& folder);

}  // namespace sample_rules
