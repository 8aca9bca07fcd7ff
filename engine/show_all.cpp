// "を全て表示": a variable's value written to the result log and, for the
// nine result variables, into its result slot.
#include <cstdio>
#include <vector>

#include "engine/engine_state.h"
#include "engine/handlers.h"
#include "platform/text.h"

namespace engine {
namespace {

// Result variables and their slots; names compare byte for byte.
struct SlotName {
  std::string_view Name;
  int Slot;
};
// Each of the nine result variables maps to one result slot; the slot numbers are not contiguous,
// and slot 2 is left to the leading-horse name below. The names are matched only after SlotOf
// converts them to CP932.
constexpr SlotName kSlotNames[] = {
    {"評価ランク", 0},      {"評価１の評価印", 1}, {"評価２の評価印", 3},
    {"評価３の評価印", 5},  {"評価４の評価印", 7}, {"評価５の評価印", 9},
    {"評価６の評価印", 15}, {"評価７の評価印", 18}, {"評価８の評価印", 20},
};
// This variable's slot gets the id text of the horse at its first key, not the formatted value
// that other slots get.
constexpr std::string_view kLeadingHorseName = "主導勢力馬（集計）";
constexpr int kLeadingHorseSlot = 2;
// Nested values stop growing past this many bytes.
constexpr std::size_t kNestedTextLimit = 16384;

// Value builds the log text: a count, then (generation,position) labels and names. Slot builds the
// result-slot text with names only. A key outside the cross table prints as an empty name or "()",
// so it never reads past the table.
class Formatter {
 public:
  explicit Formatter(EngineState& s) : s_(s) {}

  std::string Name(int key) const {
    if (!ValidKey(key)) return "";
    return s_.Data.NameByIdText(platform::IdText(s_.CrossTbl->Entries[key].HorseId));
  }
  std::string Label(int key) const {
    if (!ValidKey(key)) return "()";
    const auto& entry = s_.CrossTbl->Entries[key];
    // For an entry at generation 2, position 3, this gives "(2,3)" followed by the horse's name.
    return "(" + std::to_string(entry.Generation) + "," + std::to_string(entry.Position) + ")" + Name(key);
  }

  // The value part of the log line.
  std::string Value(const TRule& var) const {
    const RuleValue& value = var.Value;
    switch (var.ValType) {
      // For example, a number variable holding 1.5 gives " = " plus FormatNumber(1.5).
      case ValNumber: return " = " + FormatNumber(value.Number);
      case ValKeys: {
        std::string text = Count(value.Keys.size());
        // Keys [a,b] give " (2) " then Label(a) + "," + Label(b). Pair lists below use " ," as the
        // separator instead.
        for (std::size_t i = 0; i < value.Keys.size(); ++i) text += (i ? "," : "") + Label(value.Keys[i]);
        return text;
      }
      case ValNumberPerKey: {
        std::string text = Count(value.Pairs.size());
        for (std::size_t i = 0; i < value.Pairs.size(); ++i) {
          text += (i ? " ," : "") + Label(value.Pairs[i].Key) + " = " + FormatNumber(value.Pairs[i].Number);
        }
        return text;
      }
      case ValKeysPerKey:
        // Nested kinds go through Nested, so a long value is cut off after the pair that passes
        // kNestedTextLimit.
        return Nested(value.KeyLists, [&](const KeyKeyList& pair) {
          std::string text = Label(pair.Key) + "((" + std::to_string(pair.Keys.size()) + ") ";
          for (std::size_t i = 0; i < pair.Keys.size(); ++i) text += (i ? " ," : "") + Label(pair.Keys[i]);
          return text + ")";
        });
      case ValNumberPerPair:
        return Nested(value.PairLists, [&](const KeyPairList& pair) {
          std::string text = Label(pair.Key) + "((" + std::to_string(pair.Pairs.size()) + ") ";
          for (std::size_t i = 0; i < pair.Pairs.size(); ++i) {
            text += (i ? " ," : "") + Label(pair.Pairs[i].Key) + " = " + FormatNumber(pair.Pairs[i].Number);
          }
          return text + ")";
        });
      default: return "";
    }
  }

  // The slot text; nested values use the log's text.
  std::string Slot(const TRule& var) const {
    const RuleValue& value = var.Value;
    switch (var.ValType) {
      case ValNumber: return FormatNumber(value.Number);
      case ValKeys: {
        std::string text;
        for (std::size_t i = 0; i < value.Keys.size(); ++i) text += (i ? "," : "") + Name(value.Keys[i]);
        return text;
      }
      case ValNumberPerKey: {
        std::string text;
        for (std::size_t i = 0; i < value.Pairs.size(); ++i) {
          text += (i ? " ," : "") + Name(value.Pairs[i].Key) + " = " + FormatNumber(value.Pairs[i].Number);
        }
        return text;
      }
      // Nested kinds, and any type that Value does not know, fall back to the log text; for an
      // unknown type that text is empty.
      default: return Value(var);
    }
  }

 private:
  bool ValidKey(int key) const {
    // Both EntryCount and the vector size bound the key, so an entry is read only when it lies
    // inside both.
    return s_.CrossTbl != nullptr && key >= 0 && key < s_.CrossTbl->EntryCount &&
           key < static_cast<int>(s_.CrossTbl->Entries.size());
  }
  static std::string Count(std::size_t n) { return " (" + std::to_string(n) + ") "; }

  template <typename Pairs, typename Format>
  std::string Nested(const Pairs& pairs, Format&& format) const {
    // The limit is checked after each pair is appended, so the text can pass the limit by one
    // whole pair plus "...". The "..." is added even when that pair was the last one.
    std::string text = Count(pairs.size());
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      text += (i ? " ," : "") + format(pairs[i]);
      if (text.size() > kNestedTextLimit) {
        text += "...";
        break;
      }
    }
    return text;
  }

  EngineState& s_;
};

// The slot a variable name fills; -1 for none. The names are converted
// once, as one static: engines on several threads (a rebuild's workers) ask
// at the same time.
int SlotOf(const std::string& varName) {
  struct Named {
    std::string Name;  // CP932
    int Slot;
  };
  // A function-local static is initialised once, and C++ makes that initialisation thread-safe.
  // Concurrent callers therefore all see the finished table.
  static const std::vector<Named> names = [] {
    std::vector<Named> converted;
    for (const SlotName& slot : kSlotNames) converted.push_back({platform::Utf8ToCp932(slot.Name), slot.Slot});
    converted.push_back({platform::Utf8ToCp932(kLeadingHorseName), kLeadingHorseSlot});
    return converted;
  }();
  for (const Named& named : names) {
    // The first equal name wins; the match is exact, byte for byte, on the CP932 text.
    if (varName == named.Name) return named.Slot;
  }
  return -1;
}

}  // namespace

void ShowVariable(EngineState& s, const TRule& var, const TRule& rule) {
  Formatter format(s);
  const int slot = SlotOf(var.VarName);
  // The slot is written whether or not the log is visible; only the log line depends on Visible.
  if (slot == kLeadingHorseSlot) {
    // This stays empty, clearing the slot, when the value is not a key list, when the list is
    // empty, or when the first key lies outside the table.
    std::string leading;
    if (var.ValType == ValKeys && !var.Value.Keys.empty()) {
      const int key = var.Value.Keys.front();
      if (s.CrossTbl != nullptr && key >= 0 && key < s.CrossTbl->EntryCount &&
          key < static_cast<int>(s.CrossTbl->Entries.size())) {
        leading = platform::IdText(s.CrossTbl->Entries[key].HorseId);
      }
    }
    s.Result.Slots[slot] = leading;
  } else if (slot >= 0) {
    s.Result.Slots[slot] = format.Slot(var);
  }
  // The log line costs a name look-up per key; build it only when kept.
  if (s.Result.Visible) {
    s.Result.WriteLine("<" + rule.Name + " : " + var.VarName + ">" + format.Value(var), s.RuleDepth);
  }
}

void ShowAll(EngineState& s) {
  // If there is no subject variable or no current rule, nothing is shown and no slot changes.
  if (s.Context.SubjectVar == nullptr || s.Context.CurrentRule == nullptr) return;
  ShowVariable(s, *s.Context.SubjectVar, *s.Context.CurrentRule);
}

}  // namespace engine
