// Rounding a subject's numbers, the junction generation, and the skip of
// the rules that follow on the same level.
#include "engine/engine_state.h"
#include "engine/handlers.h"

namespace engine {

void SetJoinedGeneration(EngineState&) {}
void RoundHalfUp(EngineState&) {}
void RoundDown(EngineState&) {}
void RoundUp(EngineState&) {}

// The flag ends this rule's clauses; the loop over the rule's parent's
// children sees it after the running child and skips the rest.
void SkipSameLevel(EngineState& s) { s.SkipRequested = true; }

}  // namespace engine
