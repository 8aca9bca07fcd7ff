// Actions that set or change a subject's numbers.
#include "engine/engine_state.h"
#include "engine/handlers.h"

namespace engine {

void SetNumber(EngineState&) {}
void SetItem(EngineState&) {}
void SetCount(EngineState&) {}
void SetSum(EngineState&) {}
void SetAverage(EngineState&) {}
void AddNumber(EngineState&) {}
void SubtractNumber(EngineState&) {}
void MultiplyNumber(EngineState&) {}
void SetDifference(EngineState&) {}
void SetBlockKinds(EngineState&) {}

}  // namespace engine
