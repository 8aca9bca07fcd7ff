// Actions on a subject list's keys.
#include "engine/engine_state.h"
#include "engine/handlers.h"

namespace engine {

void ListAdd(EngineState&) {}
void ListAddRelated(EngineState&) {}
void ListRemove(EngineState&) {}
void ListRemoveRelated(EngineState&) {}
void ListClearAll(EngineState&) {}
void ListKeepFirstOfEachValue(EngineState&) {}
void ListRemoveOdd(EngineState&) {}

}  // namespace engine
