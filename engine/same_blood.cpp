// Aggregation of a subject list by same-blood crosses.
#include "engine/engine_state.h"
#include "engine/handlers.h"

namespace engine {

void ListSumBySameBlood(EngineState&) {}
void ListSumBySameBloodAndParent(EngineState&) {}

}  // namespace engine
