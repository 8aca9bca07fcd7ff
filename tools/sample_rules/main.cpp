// make_sample_rules --output FOLDER
//
// Writes the sample "Rule.kb" into a program folder.
#include <iostream>
#include <string>

#include "platform/file_size_limit.h"
#include "sample/rules/sample_rules.h"

int main(int argc, char** argv) {
  platform::LetWritesPastTheFileSizeLimitFail();
  if (argc != 3 || std::string(argv[1]) != "--output") {
    std::cerr << "usage: make_sample_rules --output FOLDER\n";
    return 2;
  }
  try {
    sample_rules::WriteSampleRules(argv[2]);
  } catch (const std::exception& error) {
    std::cerr << "make_sample_rules: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
