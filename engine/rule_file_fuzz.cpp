// Fuzz target: any bytes given as "Rule.kb" are read into a tree or
// refused, and a tree that is read compiles without touching memory it
// does not own.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/rule_engine.h"

namespace {

class NoHorseData : public engine::HorseData {
 public:
  int DataItemIndex(std::string_view) const override { return -1; }
  double DataItemValue(int, int) const override { return 0.0; }
  std::string NameByIdText(std::string_view) const override { return ""; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const NoHorseData horseData;
  engine::RuleEngine rules(horseData);
  rules.LoadBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
