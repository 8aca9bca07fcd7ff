// Fuzz target for what the updater reads from outside: script bytes of any
// encoding through the INI reader, and every value through the item
// families and the parent-step collapse.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "updater/platform/ini_file.h"
#include "updater/platform/script_text.h"
#include "updater/symbols.h"
#include "updater/text_string.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string text = updater::platform::DecodeScriptBytes(bytes);
  for (bool raw : {false, true}) {
    for (const auto& section : updater::platform::ParseIni(text, raw)) {
      for (const auto& line : section.lines) {
        updater::TextString value(line.value);
        const int first = size > 0 ? static_cast<int>(data[0] % 7) - 3 : 0;
        const int last = size > 1 ? static_cast<int>(data[1] % 7) - 3 : 0;
        value.Tokens(first, last, ",");
        value.Words(first, last);
        value.EnclosedRange(first, last, "<", ">");
        updater::TextString replaced = value;
        replaced.ReplaceEnclosedRange(first, last, "{", "}", "x");
        replaced.ReplaceTokens(first, last, "/", "y");
        replaced.Trim("\"");
        replaced.ToInt();
        replaced.ToHex();
        updater::CollapseDotDot(value);
      }
    }
  }
  return 0;
}
