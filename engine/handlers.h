// The handlers of the 42 predicates. Each carries out its predicate on the
// running clause's subject and never throws: a handler that cannot act
// leaves its subject unchanged.
#pragma once

namespace engine {

struct EngineState;

// Showing a variable.
void ShowAll(EngineState& s);

// Tests: narrow the key selection.
void IfExists(EngineState& s);
void IfNotExists(EngineState& s);
void IfCondition(EngineState& s);
void IfNotCondition(EngineState& s);
void IfEqual(EngineState& s);
void IfNotEqual(EngineState& s);
void IfAtMost(EngineState& s);
void IfAtLeast(EngineState& s);
void IfNthSmallest(EngineState& s);
void IfNthLargest(EngineState& s);
void IfFirstNSmallest(EngineState& s);
void IfFirstNLargest(EngineState& s);
void IfInList(EngineState& s);

// List actions.
void ListAdd(EngineState& s);
void ListAddRelated(EngineState& s);
void ListAddList(EngineState& s);
void ListRemove(EngineState& s);
void ListRemoveRelated(EngineState& s);
void ListRemoveList(EngineState& s);
void ListClearAll(EngineState& s);
void ListKeepFirstOfEachValue(EngineState& s);
void ListSumBySameBlood(EngineState& s);
void ListSumBySameBloodAndParent(EngineState& s);
void ListKeepList(EngineState& s);
void ListRemoveOdd(EngineState& s);
void ListKeepListWithAncestors(EngineState& s);

// Value actions.
void SetNumber(EngineState& s);
void SetItem(EngineState& s);
void SetCount(EngineState& s);
void SetSum(EngineState& s);
void SetAverage(EngineState& s);
void AddNumber(EngineState& s);
void SubtractNumber(EngineState& s);
void MultiplyNumber(EngineState& s);
void SetDifference(EngineState& s);
void SetBlockKinds(EngineState& s);
void SetJoinedGeneration(EngineState& s);
void RoundHalfUp(EngineState& s);
void RoundDown(EngineState& s);
void RoundUp(EngineState& s);

// The clause without subject.
void SkipSameLevel(EngineState& s);

}  // namespace engine
