// A clause's context set by hand, as the dispatcher sets it before a
// handler runs, for tests and benchmarks that call handlers directly.
#pragma once

#include <optional>

#include "database/cross_table.h"
#include "engine/engine_state.h"

namespace ruletest {

inline void SetClause(engine::EngineState& s, const database::TCrossTbl& tbl, engine::TRule& subject,
                      const engine::Clause& clause, const std::optional<engine::KeyList>& selection) {
  s.CrossTbl = &tbl;
  s.Context.CurrentRule = nullptr;
  s.Context.KeySelection = selection;
  s.Context.SubjectVar = &subject;
  s.Context.SubjectValType = subject.ValType;
  s.Context.MainKeyCount = tbl.MainCount;
  s.Context.AllKeyCount = tbl.EntryCount;
  s.Context.PredicateIndex = 0;
  s.Context.ParamIsLiteral = clause.ParamIsLiteral;
  s.Context.Current = &clause;
}

}  // namespace ruletest
