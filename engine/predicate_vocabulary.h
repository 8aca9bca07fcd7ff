// The engine's verbs: the 42 predicates, each a text, the kind of parameter
// it takes and the handler that carries it out, and the predicate list of
// every subject value type. A rule file stores a predicate as its index in
// the list of its subject's value type, so the lists' order is part of the
// rule file format.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct EngineState;
using Handler = void (*)(EngineState&);

enum class ParamKind : std::uint8_t {
  None = 0,
  NumberOrVariable = 1,
  ItemToSet = 2,
  Item = 3,
  Condition = 4,
  ListOrHorse = 5,
};

struct TObjWord {
  int No = 0;  // place in the creation order, from 1
  std::uint8_t Category = 0;  // 0 show, 1 list action, 2 value action, 3-5 tests
  std::uint8_t Applicability = 0;
  std::string Text;  // CP932
  ParamKind Kind = ParamKind::None;
  Handler Run = nullptr;
};

class TObjectF {
 public:
  static constexpr int ListCount = 10;
  static constexpr int SubjectlessList = 5;

  // The vocabulary, built once and never changed.
  static const TObjectF& Instance();

  // The predicates offered for a subject of value type valType (5: a
  // clause without subject); an empty list for any other number.
  const std::vector<const TObjWord*>& List(int valType) const;
  // Every predicate in creation order.
  const std::vector<TObjWord>& All() const { return all_; }

 private:
  TObjectF();
  std::vector<TObjWord> all_;
  std::array<std::vector<const TObjWord*>, ListCount> lists_;
};

}  // namespace engine
