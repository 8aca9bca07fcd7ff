// A table as CSV text in UTF-8, in one fixed form so that a table's dump can
// be compared with an expected file by a plain diff: every value in double
// quotes (quotes inside doubled), NA unquoted for a blank, LF after every
// row, the field names first. Alpha stops at its first NUL; a memo is its
// whole text; other blobs are "len=N;md5=HEX"; bytes fields are "hex=..."
// without trailing zero bytes; numbers in their shortest round-trip form as
// Python prints them ("200.0", "1e+20"); dates YYYY-MM-DD, times
// HH:MM:SS.mmm, logicals TRUE/FALSE. A blob whose .MB is missing shows as
// NO-MB-FILE.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "platform/paradox_table.h"

namespace platform::paradox {

// iconv's name for a code page of a table header ("CP932" for 932). Code
// page 0 (none given) reads as HP Roman-8, which is ASCII in its lower half.
std::string EncodingForCodePage(int codePage);

// Writes the dump of table to out. encoding names the text's iconv
// encoding; empty means the one the header gives. Throws TableError when a
// row cannot be read.
void DumpCsv(const Table& table, std::ostream& out, std::string_view encoding = {});
std::string DumpCsv(const Table& table, std::string_view encoding = {});

// A double as Python's repr() writes it.
std::string PythonRepr(double value);

}  // namespace platform::paradox
