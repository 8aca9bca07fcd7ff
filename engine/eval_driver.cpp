// The evaluation driver and its result cache; see eval_driver.h.
#include "engine/eval_driver.h"

#include <algorithm>

#include "platform/text.h"

namespace engine {
namespace {

// Messages of the driver, shown in a message box.
constexpr std::string_view kMainFileCannotOpen = "評価ﾃﾞｰﾀﾌｧｲﾙ EVAL_DATA.dat が開けません。";
constexpr std::string_view kUserFileCannotOpen = "評価ﾃﾞｰﾀﾌｧｲﾙ EVAL_DATA2.dat が開けません。";
constexpr std::string_view kRulesCannotRead = "ルールの読み込みに失敗しました。";
constexpr std::string_view kRulesCannotCompile = "ルールの初期化に失敗しました。";

}  // namespace

TEvalF::TEvalF(std::filesystem::path folder, EvalHorses& horses, EvalRules& rules, EvalNotifier& notifier,
               EvalDataOutputFactory openOutput)
    : folder_(std::move(folder)),
      horses_(horses),
      rules_(rules),
      notifier_(notifier),
      openOutput_(std::move(openOutput)),
      files_(folder_, openOutput_) {}

void TEvalF::Evaluate(int horseId, ResultSlots& out) {
  // Cached answers come first, so they survive any failure below.
  auto cached = std::find_if(cache_.begin(), cache_.end(), [&](const auto& entry) { return entry.first == horseId; });
  if (cached != cache_.end()) {
    out = cached->second;
    return;
  }
  out.fill(std::string());
  if (busy_ || rebuilding_) return;
  {
    FlagGuard busy(busy_);
    if (!OpenFiles()) return;
    if (!LookupResult(horseId, out)) {
      std::string failure;
      if (!RulesReady(failure)) {
        if (!failure.empty()) notifier_.ShowMessage(failure);
        return;
      }
      RunRules(horseId, horses_.NameById(horseId), out);
      StoreUserResult(horseId, out);
      out[LeadingHorseSlot] = horses_.NameByIdText(out[LeadingHorseSlot]);
    }
  }
  RememberResult(horseId, out);
}

bool TEvalF::LookupResult(int horseId, ResultSlots& out) {
  auto record = files_.Lookup(horseId);
  if (!record) return false;
  record->FillSlots(out);
  out[LeadingHorseSlot] = horses_.NameById(record->LeadingId);
  return true;
}

void TEvalF::StoreUserResult(int horseId, const ResultSlots& slots) {
  if (!IsUserHorseId(horseId)) return;
  files_.Store(EvalDataRecord::FromSlots(horseId, slots));
}

void TEvalF::ClearUserResult(int horseId) {
  ForgetCached(horseId);
  if (!IsUserHorseId(horseId)) return;
  // The rebuild writes the user file whole and renames it over the old one
  // at its end, so a clear now would be lost; it is done after the rebuild.
  if (rebuilding_) {
    clearsAfterRebuild_.push_back(horseId);
    return;
  }
  files_.Clear(horseId);
}

void TEvalF::ForgetCachedResults(const std::vector<int>& horseIds) {
  for (int horseId : horseIds) ForgetCached(horseId);
}

void TEvalF::ReleaseRules() {
  if (rebuilding_) {
    releaseAfterRebuild_ = true;
    return;
  }
  rules_.Release();
}

bool TEvalF::OpenFiles() {
  switch (files_.Open()) {
    case EvalDataFiles::OpenResult::Open:
      return true;
    case EvalDataFiles::OpenResult::MainFailed:
      if (!std::exchange(mainFileFailShown_, true)) notifier_.ShowMessage(platform::Sjis(kMainFileCannotOpen));
      return false;
    case EvalDataFiles::OpenResult::UserFailed:
      if (!std::exchange(userFileFailShown_, true)) notifier_.ShowMessage(platform::Sjis(kUserFileCannotOpen));
      return false;
  }
  return false;
}

// Reads and compiles the rules once. A tree that failed is dropped and
// never run; failure is set to its message the first time only, and later
// needs give up silently rather than read the file again for every horse.
bool TEvalF::RulesReady(std::string& failure) {
  if (rules_.Ready()) return true;
  if (rulesFailed_) return false;
  EvalRules::Load load = rules_.LoadFile(folder_ / RuleFileName);
  if (load == EvalRules::Load::Ready && rules_.Ready()) return true;
  rules_.Release();
  rulesFailed_ = true;
  failure = load == EvalRules::Load::CompileFailed ? RulesCannotCompile() : platform::Sjis(kRulesCannotRead);
  return false;
}

void TEvalF::RunRules(int horseId, std::string_view name, ResultSlots& out) {
  CurrentId = platform::IdText(horseId);
  // The rules read the pedigree the database built last; a caller that
  // did not build this horse's would get another horse's result, and for
  // a user horse it would be stored for good.
  if (horses_.PedigreeHorse() != horseId) horses_.BuildPedigree(horseId);
  out.fill(std::string());
  rules_.Run(horseId, CurrentId, name, out);
  ++ruleRuns_;
}

std::string TEvalF::RulesCannotCompile() { return platform::Sjis(kRulesCannotCompile); }

void TEvalF::RememberResult(int horseId, const ResultSlots& out) {
  if (cache_.size() >= CacheCapacity) cache_.pop_front();
  cache_.emplace_back(horseId, out);
}

void TEvalF::ForgetCached(int horseId) {
  std::erase_if(cache_, [&](const auto& entry) { return entry.first == horseId; });
}

}  // namespace engine
