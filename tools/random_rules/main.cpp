// make_random_rules --output FILE --seed N
//
// Writes the random rule file of seed N (see random_rules.h), for example to
// run with eval_dump --rules FILE over a sample database.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/text.h"
#include "tools/random_rules/random_rules.h"

int main(int argc, char** argv) {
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
  // Aside first, then renamed into place: a rule file is never half there.
  const std::string bytes = random_rules::RandomRuleFile(static_cast<std::uint64_t>(seed));
  const std::filesystem::path aside = output + ".new";
  std::ofstream out(aside, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  std::error_code error;
  if (out) std::filesystem::rename(aside, output, error);
  if (!out || error) {
    std::filesystem::remove(aside, error);
    std::cerr << "make_random_rules: cannot write " << output << '\n';
    return 1;
  }
  return 0;
}
