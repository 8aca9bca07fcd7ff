// Random rule files: a handful of rules over variables of every value type,
// each rule a few clauses of any predicate its subject is offered, with a
// parameter of the predicate's kind (numbers, other variables, items,
// conditions, horse IDs, horse 0's thousands of unknown ancestors among
// them), and every variable shown at the end of its rule. Every file
// compiles; what it computes means nothing. The same seed always gives the
// same file.
#pragma once

#include <cstdint>
#include <string>

namespace random_rules {

// The bytes of a "Rule.kb".
std::string RandomRuleFile(std::uint64_t seed);

}  // namespace random_rules
