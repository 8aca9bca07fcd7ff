// Compiling the rule tree against the vocabularies and running it for one
// horse. See rule_engine.h.
#include "engine/rule_engine.h"

#include "engine/engine_state.h"
#include "engine/predicate_vocabulary.h"
#include "engine/rule_file.h"
#include "platform/text.h"

namespace engine {
namespace {

// Compile errors: the error line, then the line that places it.
constexpr std::string_view kSubjectNotFound = "<<< 主語が見つかりません。 >>>";
constexpr std::string_view kPredicateNotFound = "<<< 述語が見つかりません。 >>>";
constexpr std::string_view kParameterNotFound = "<<< パラメータが見つかりません。 >>>";
constexpr std::string_view kRuleNameLabel = " ルール名 = ";
constexpr std::string_view kSubjectLabel = " 主語 = ";
constexpr std::string_view kParameterLabel = " パラメータ = ";
constexpr std::string_view kVariableLabel = " 変数名 = ";

// Both lines go through WriteError, so they are recorded even while the log is hidden: first the
// error, then the rule name, the clause number counted from 1, the label and the text; only the
// constant texts are converted to CP932.
void ReportError(EngineState& s, std::string_view error, const TRule& rule, std::size_t clause,
                 std::string_view label, std::string_view text) {
  s.Result.WriteError(platform::Utf8ToCp932(error));
  s.Result.WriteError(platform::Utf8ToCp932(kRuleNameLabel) + rule.Name + ":" + std::to_string(clause + 1) +
                      platform::Utf8ToCp932(label) + std::string(text));
}

// Compiles rule and its descendants; true when an error was reported. The
// first error ends the rule and leaves its subtree uncompiled; siblings
// are still compiled, so that every faulty rule is reported.
bool Compile(EngineState& s, TRule& rule) {
  // Earlier results are dropped first, so a rule that now fails holds no stale clauses and stays
  // uncompiled.
  rule.Value.Clear();
  rule.Clauses.clear();
  rule.Compiled = false;
  if (!rule.Tokens.empty()) {
    // This is computed once per rule and includes the rule's own variable, so a clause may name
    // the variable its rule defines.
    const std::vector<TRule*> visible = rule.VisibleVariables();
    const TObjectF& vocabulary = TObjectF::Instance();
    for (std::size_t k = 0; k < rule.Tokens.size(); ++k) {
      const ClauseTokens& tokens = rule.Tokens[k];
      Clause clause;
      clause.Subject = TRule::FindVariable(visible, tokens.Subject);
      // An empty subject is not an error: the clause then has no subject and uses the no-subject
      // predicate list.
      if (clause.Subject == nullptr && !tokens.Subject.empty()) {
        ReportError(s, kSubjectNotFound, rule, k, kSubjectLabel, tokens.Subject);
        return true;
      }
      // The subject's value type selects the predicate list, so one predicate number means
      // different predicates for different types.
      const int valType = clause.Subject != nullptr ? static_cast<int>(clause.Subject->ValType) : static_cast<int>(ValNoSubject);
      const auto& list = vocabulary.List(valType);
      // Predicate is unsigned, so this single test rejects any number past the list.
      if (tokens.Predicate >= list.size()) {
        ReportError(s, kPredicateNotFound, rule, k, kSubjectLabel, tokens.Subject);
        return true;
      }
      clause.PredicateIndex = static_cast<int>(tokens.Predicate);
      const std::string& t = tokens.Param;
      switch (list[tokens.Predicate]->Kind) {
        // A visible variable with that name wins; any other text becomes a literal read by
        // LeadingNumber and is never an error.
        case ParamKind::NumberOrVariable:
          clause.ParamVar = TRule::FindVariable(visible, t);
          if (clause.ParamVar == nullptr) {
            clause.ParamIsLiteral = true;
            clause.Literal = static_cast<float>(platform::LeadingNumber(t));
          }
          break;
        case ParamKind::ItemToSet:
        case ParamKind::Item: {
          int index = database::TCrossF::IndexOfItem(t);
          // Cross items are searched first; a data item is found only when no cross item has the
          // name, and it is stored 10000 up, so data item 4 becomes 10004.
          if (index == -1) {
            index = s.Data.DataItemIndex(t);
            if (index == -1) {
              ReportError(s, kParameterNotFound, rule, k, kParameterLabel, t);
              return true;
            }
            index += 10000;
          }
          clause.ParamIndex = index;
          break;
        }
        case ParamKind::Condition:
          clause.ParamIndex = database::TCrossF::IndexOfCondition(t);
          if (clause.ParamIndex == -1) {
            ReportError(s, kParameterNotFound, rule, k, kParameterLabel, t);
            return true;
          }
          break;
        case ParamKind::ListOrHorse:
          clause.ParamVar = TRule::FindVariable(visible, t);
          if (clause.ParamVar == nullptr) {
            // Text that is not a variable must parse as a horse ID; because -1 marks failure, a
            // text that reads as -1 is reported like unparseable text.
            const int horseId = platform::ParseIntOr(t, -1);
            if (horseId == -1) {
              ReportError(s, kParameterNotFound, rule, k, kVariableLabel, t);
              return true;
            }
            clause.ParamIsLiteral = true;
            clause.Literal = static_cast<float>(horseId);
          }
          break;
        case ParamKind::None: break;
      }
      rule.Clauses.push_back(clause);
    }
  }
  // This is reached only when every clause compiled; an early return leaves the rule uncompiled
  // and its children unvisited.
  rule.Compiled = true;
  bool failed = false;
  // Compile stands before the ||, so every child is compiled even after an earlier one has failed.
  for (auto& child : rule.Children) failed = Compile(s, *child) || failed;
  return failed;
}

// Every value in the tree is cleared, disabled rules included, so nothing carries over from the
// previous horse.
void Reset(TRule& rule) {
  rule.Value.Clear();
  for (auto& child : rule.Children) Reset(*child);
}

void RunClauses(EngineState& s, TRule& rule) {
  ClauseContext& context = s.Context;
  context.CurrentRule = &rule;
  // Each rule starts without a key selection, and the reset at the end keeps any selection from
  // outliving the rule.
  context.KeySelection.reset();
  const TObjectF& vocabulary = TObjectF::Instance();
  for (const Clause& clause : rule.Clauses) {
    context.SubjectVar = clause.Subject;
    context.PredicateIndex = clause.PredicateIndex;
    context.ParamIsLiteral = clause.ParamIsLiteral;
    context.Current = &clause;
    // This needs the cross table that Evaluate sets; the counts are read again for each clause.
    context.MainKeyCount = s.CrossTbl->MainCount;
    context.AllKeyCount = s.CrossTbl->EntryCount;
    context.SubjectValType = clause.Subject != nullptr ? static_cast<int>(clause.Subject->ValType) : static_cast<int>(ValNoSubject);
    const auto& list = vocabulary.List(context.SubjectValType);
    if (clause.PredicateIndex >= 0 && clause.PredicateIndex < static_cast<int>(list.size())) {
      list[clause.PredicateIndex]->Run(s);
    }
    // Once a selection exists but holds no key, or a predicate asks to skip the same level, the
    // later clauses are not run; the skip flag stays set for the loop in Execute.
    if ((context.KeySelection && context.KeySelection->empty()) || s.SkipRequested) break;
  }
  context.KeySelection.reset();
  context.Current = nullptr;
}

void Execute(EngineState& s, TRule& rule) {
  if (!rule.Clauses.empty()) RunClauses(s, rule);
  if (rule.Children.empty()) return;
  ++s.RuleDepth;
  for (auto& child : rule.Children) {
    // A disabled child is passed over together with its whole subtree.
    if (child->Disabled == 0) Execute(s, *child);
    // The skip raised below ends this level: the flag is seen here first.
    if (s.SkipRequested) {
      // Clearing the flag means one skip ends only the first loop that sees it.
      s.SkipRequested = false;
      break;
    }
  }
  --s.RuleDepth;
}

}  // namespace

RuleEngine::RuleEngine(const HorseData& data) : state_(std::make_unique<EngineState>(data)) {}

RuleEngine::~RuleEngine() = default;

RuleEngine::Status RuleEngine::LoadFile(const std::filesystem::path& ruleFile) {
  const std::optional<std::string> bytes = ReadRuleFileBytes(ruleFile);
  if (!bytes) {
    // An unreadable file also drops the tree held before.
    state_->Root.reset();
    return state_->Status = Status::CannotOpen;
  }
  return LoadBytes(*bytes);
}

RuleEngine::Status RuleEngine::LoadBytes(std::string_view bytes) {
  EngineState& s = *state_;
  // The old tree is replaced even when the bytes are not a rule tree, which leaves Root null.
  s.Root = ReadRuleTree(bytes);
  if (s.Root == nullptr) return s.Status = Status::BadFile;
  // No horse header is pending, so compile errors are logged without one; the log is not cleared
  // here.
  s.Result.HeaderDone = true;
  if (Compile(s, *s.Root)) {
    // A tree that failed to compile is never run.
    return s.Status = Status::CompileFailed;
  }
  return s.Status = Status::Ready;
}

RuleEngine::Status RuleEngine::State() const { return state_->Status; }

bool RuleEngine::Evaluate(const database::TCrossTbl& tbl, std::string_view idText, std::string_view name,
                          ResultSlots& slots, int number) {
  EngineState& s = *state_;
  // The slots are cleared first, so a refusal leaves all of them empty.
  for (auto& slot : slots) slot.clear();
  if (s.Status != Status::Ready || s.Root == nullptr) return false;
  s.Result.BeginLog();
  // BeginLog empties the previous horse's lines, and BeginHorse leaves the header pending until a
  // line is written.
  s.Result.BeginHorse(number, idText, name);
  s.CurrentHorseId = idText;
  // The table is borrowed only for this call and is cleared after the run.
  s.CrossTbl = &tbl;
  s.SkipRequested = false;
  s.RuleDepth = 0;
  Reset(*s.Root);
  Execute(s, *s.Root);
  s.Result.EndHorse();
  s.CrossTbl = nullptr;
  slots = s.Result.Slots;
  return true;
}

TResultF& RuleEngine::Log() { return state_->Result; }
const TResultF& RuleEngine::Log() const { return state_->Result; }
const TRule* RuleEngine::Root() const { return state_->Root.get(); }

}  // namespace engine
