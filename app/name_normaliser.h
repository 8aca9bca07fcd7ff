// The name normaliser: a typed text in the full-width form the tables keep
// their names in. ASCII digits and letters, the blank, common punctuation
// and half-width katakana (with their voiced and semi-voiced marks) become
// full-width Shift-JIS; double-byte characters pass through whole; other
// bytes are copied. Applied to every search text and to the name of a horse
// the user registers.
#pragma once

#include <string>
#include <string_view>

namespace app {

std::string NormaliseToFullWidth(std::string_view text);

}  // namespace app
