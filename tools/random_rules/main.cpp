// make_random_rules --output FILE --seed N
//
// Writes the random rule file of seed N (see random_rules.h), for example to
// run with eval_dump --rules FILE over a sample database.
#include <iostream>
#include <string>
#include <system_error>

#include "platform/file_size_limit.h"
#include "platform/text.h"
#include "platform/whole_file.h"
#include "tools/random_rules/random_rules.h"

int main(int argc, char** argv) {
  platform::LetWritesPastTheFileSizeLimitFail();
  std::string output;
  long long seed = -1;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--output") {
      output = argv[i + 1];
    } else if (flag == "--seed") {
      seed = platform::ParseIntOr(argv[i + 1], -1);
    }
  }
  if (argc != 5 || output.empty() || seed < 0) {
    std::cerr << "usage: make_random_rules --output FILE --seed N\n";
    return 2;
  }
  // Whole or not at all: a rule file is never half there.
  try {
    platform::WriteWholeFile(output, random_rules::RandomRuleFile(static_cast<std::uint64_t>(seed)));
  } catch (const std::system_error& error) {
    std::cerr << "make_random_rules: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
