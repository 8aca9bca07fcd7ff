// make_sample_data: writes a sample program folder (the five tables, the
// chef-de-race list, the sample rule file, empty stored-evaluation files
// and the wait window's animation) for development, tests, benchmarks and
// the bundled sample.
//
//   make_sample_data --output DIR [--horses N] [--seed S]
#include <charconv>
#include <chrono>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>

#include "tools/make_pictures/wait_animation.h"
#include "sample/data/sample_population.h"
#include "sample/data/sample_tables.h"
#include "sample/rules/sample_rules.h"

namespace {

constexpr const char* kUsage = "usage: make_sample_data --output DIR [--horses N] [--seed S]\n";

template <typename Number>
bool ParseNumber(std::string_view text, Number& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
  sample_data::SampleOptions options;
  std::string output;
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    if (i + 1 >= argc) {
      std::fputs(kUsage, stderr);
      return 2;
    }
    const std::string_view value = argv[++i];
    bool valid = true;
    if (flag == "--output") {
      output = value;
    } else if (flag == "--horses") {
      valid = ParseNumber(value, options.horses);
    } else if (flag == "--seed") {
      valid = ParseNumber(value, options.seed);
    } else {
      valid = false;
    }
    if (!valid) {
      std::fprintf(stderr, "make_sample_data: bad argument %s %s\n%s", argv[i - 1], argv[i], kUsage);
      return 2;
    }
  }
  if (output.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  try {
    const auto start = std::chrono::steady_clock::now();
    const sample_data::Population population = sample_data::GeneratePopulation(options);
    sample_data::WriteSampleFolder(output, population, options.seed);
    sample_rules::WriteSampleRules(output);
    // No evaluation is stored yet: the program evaluates by the rules and
    // keeps the user's horses' results here. The animation is the
    // project's own; a folder's own files are left as they are.
    const std::pair<const char*, std::string> laidOnce[] = {
        {"EVAL_DATA.dat", ""}, {"EVAL_DATA2.dat", ""}, {"wait.avi", WaitAnimationBytes()}};
    for (const auto& [name, bytes] : laidOnce) {
      const std::filesystem::path file = std::filesystem::path(output) / name;
      if (std::filesystem::exists(file)) continue;
      std::ofstream out(file, std::ios::binary);
      out << bytes;
      out.close();
      if (!out) throw std::runtime_error("cannot create " + file.string());
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("make_sample_data: %zu horses written to %s in %.1f s\n", population.horses.size(), output.c_str(),
                took.count());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_sample_data: %s\n", error.what());
    return 1;
  }
  return 0;
}
