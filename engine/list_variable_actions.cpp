// Actions that combine a subject list with another list or a horse's entries.
#include "engine/engine_state.h"
#include "engine/handlers.h"

namespace engine {

void ListAddList(EngineState&) {}
void ListRemoveList(EngineState&) {}
void ListKeepList(EngineState&) {}
void ListKeepListWithAncestors(EngineState&) {}

}  // namespace engine
