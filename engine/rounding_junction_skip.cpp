// Rounding a subject's numbers to a number of decimal places, the
// generation at which each key's blood joins a list, and the skip of the
// rules that follow on the same level.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <optional>

#include "engine/engine_state.h"
#include "engine/handlers.h"
#include "engine/number_param.h"
#include "engine/value_access.h"

namespace engine {
namespace {

enum class Rounding { HalfUp = 1, Down = 2, Up = 3 };

// Digits beyond these change nothing a float can hold but would overflow
// the scale.
constexpr double kDigitLimit = 60.0;

// Numbers rounded at digits places (negative: tens, hundreds...). The
// digits are truncated toward zero in double (no number counts as 0) and
// kept within the limit; the product is a double before 0.5 is added or
// floor or ceil taken, and the quotient becomes a float once. The scale of
// the digits asked last is kept: a list is mostly rounded at one number of
// places.
class Rounder {
 public:
  explicit Rounder(Rounding mode) : mode_(mode) {}

  float operator()(float v, float digitsParam) {
    if (!known_ || std::bit_cast<std::uint32_t>(digitsParam) != std::bit_cast<std::uint32_t>(digitsParam_)) {
      double digits = std::isnan(digitsParam) ? 0.0 : std::trunc(static_cast<double>(digitsParam));
      digits = std::clamp(digits, -kDigitLimit, kDigitLimit);
      scale_ = std::pow(10.0, digits);
      digitsParam_ = digitsParam;
      known_ = true;
    }
    const double scaled = static_cast<double>(v) * scale_;
    double result = 0.0;
    switch (mode_) {
      case Rounding::HalfUp: result = std::floor(scaled + 0.5) / scale_; break;
      case Rounding::Down: result = std::floor(scaled) / scale_; break;
      case Rounding::Up: result = std::ceil(scaled) / scale_; break;
    }
    return static_cast<float>(result);
  }

 private:
  Rounding mode_;
  bool known_ = false;
  float digitsParam_ = 0.0f;
  double scale_ = 1.0;
};

void RoundValues(EngineState& s, Rounding mode) {
  const NumberParam param = ReadNumberParam(s);
  RuleValue& value = s.SubjectValue();
  Rounder round(mode);
  switch (s.Context.SubjectValType) {
    case ValNumber:
      // A list variable rounds a number to an integer.
      value.Number = round(value.Number, param.Scalar ? param.Number : 0.0f);
      break;
    case ValNumberPerKey:
      UpdateNumbers(s, value.Pairs, param, [&](float& n, float digits) { n = round(n, digits); });
      break;
    case ValNumberPerPair:
      UpdateInnerNumbers(s, value.PairLists, param, [&](float& n, float digits) { n = round(n, digits); });
      break;
    default: break;
  }
}

}  // namespace

void RoundHalfUp(EngineState& s) { RoundValues(s, Rounding::HalfUp); }
void RoundDown(EngineState& s) { RoundValues(s, Rounding::Down); }
void RoundUp(EngineState& s) { RoundValues(s, Rounding::Up); }

void SetJoinedGeneration(EngineState& s) {
  const int type = s.Context.SubjectValType;
  if ((type != ValNumberPerKey && type != ValNumberPerPair) || s.CrossTbl == nullptr) return;
  const std::optional<ListOperand> operand = s.ResolveListOperand();
  if (!operand) return;
  // The operand's keys: its elements, its pairs' keys, or every inner key.
  if (operand->ValType < ValKeys || operand->ValType > ValNumberPerPair) return;
  const KeyList listed = AllKeysOf(operand->Value(), operand->ValType);
  // The operand is read once; each key is then a look-up, however long
  // the operand (a nested one holds every key many times over).
  database::JunctionGenerations junctions(*s.CrossTbl);
  junctions.SetListed(&listed);
  auto junction = [&](int key) { return static_cast<float>(junctions.Of(key)); };
  const SelectedSet selected(s);
  RuleValue& value = s.SubjectValue();
  if (type == ValNumberPerKey) {
    for (auto& pair : value.Pairs) {
      if (selected(pair.Key)) pair.Number = junction(pair.Key);
    }
  } else {
    for (auto& outer : value.PairLists) {
      if (!selected(outer.Key)) continue;
      for (auto& inner : outer.Pairs) inner.Number = junction(inner.Key);
    }
  }
}

// The flag ends this rule's clauses; the loop over the children of the
// rule above sees it after the running child and skips the rest.
void SkipSameLevel(EngineState& s) { s.SkipRequested = true; }

}  // namespace engine
