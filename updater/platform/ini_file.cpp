// The INI reader behind the script, the platform settings and the registry file.
#include "updater/platform/ini_file.h"

#include <fstream>
#include <iterator>

#include "updater/platform/script_text.h"

namespace updater::platform {
namespace {

// LF is not listed because ParseIni splits lines at it, so no line it trims holds one. CR is
// listed, so CRLF files trim the same as LF ones.
bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// One pair of matching quotes around a value of at least two bytes goes.
std::string StripOneQuotePair(std::string_view value) {
  // Both ends must be the same quote: 'a' 'b' becomes a' 'b, while 'a" and a lone " stay as
  // written.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

}  // namespace

// Only ASCII a to z are folded, by subtracting 32. Bytes from 0x80 up, as in UTF-8 names, must
// match exactly.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

std::string_view TrimWhite(std::string_view text) {
  while (!text.empty() && IsWhite(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsWhite(text.back())) text.remove_suffix(1);
  return text;
}

// The loop runs while start <= size, so a last line without LF is still read. A text ending in LF
// yields one final empty line, which is skipped, and an empty text is one empty line.
std::vector<IniSection> ParseIni(std::string_view text, bool rawValues) {
  std::vector<IniSection> sections;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    std::string_view lead = line;
    while (!lead.empty() && IsWhite(lead.front())) lead.remove_prefix(1);
    if (TrimWhite(lead).empty()) continue;
    // A '[' line with no ']' anywhere is not a header and falls through as a key line. When a ']'
    // is present, text after the last one is dropped, so "[ One ] trailing" names the section One.
    if (lead.front() == '[' && lead.find(']') != std::string_view::npos) {
      std::size_t close = lead.rfind(']');
      sections.push_back({std::string(TrimWhite(lead.substr(1, close - 1))), {}});
      continue;
    }
    if (sections.empty()) continue;  // lines before the first section belong to none
    IniLine entry;
    // The first '=' splits the line, so a=b=c has the name a and the value b=c.
    std::size_t equals = lead.find('=');
    if (equals == std::string_view::npos) {
      entry.name = std::string(TrimWhite(lead));
    } else {
      entry.name = std::string(TrimWhite(lead.substr(0, equals)));
      std::string_view value = lead.substr(equals + 1);
      // Only the white space before the name was stripped from lead. Raw values therefore keep
      // every blank after the '=', so "@= raw  " gives " raw  ".
      if (rawValues) {
        if (!value.empty() && value.back() == '\r') value.remove_suffix(1);
      } else {
        value = TrimWhite(value);
      }
      entry.value = std::string(value);
      entry.hasValue = true;
    }
    sections.back().lines.push_back(std::move(entry));
  }
  return sections;
}

const IniSection* FindSection(const std::vector<IniSection>& sections, std::string_view section) {
  section = TrimWhite(section);
  for (const IniSection& candidate : sections) {
    if (EqualsIgnoringAsciiCase(candidate.name, section)) return &candidate;
  }
  return nullptr;
}

std::optional<std::string> ReadTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Binary mode keeps CR bytes for ParseIni to treat as white space. A read error gives nullopt
  // rather than a partial text.
  if (in.bad()) return std::nullopt;
  return DecodeScriptBytes(bytes);
}

std::string ReadProfileString(const std::string& path, std::string_view section,
                              std::string_view key, std::string_view fallback) {
  std::optional<std::string> text = ReadTextFile(path);
  if (!text) return std::string(fallback);
  std::vector<IniSection> sections = ParseIni(*text, false);
  const IniSection* found = FindSection(sections, section);
  if (found == nullptr) return std::string(fallback);
  key = TrimWhite(key);
  for (const IniLine& line : found->lines) {
    if (!EqualsIgnoringAsciiCase(line.name, key)) continue;
    // The first matching name decides, so a bare "key" line before "key=v" yields the fallback,
    // not v.
    if (!line.hasValue) return std::string(fallback);
    return StripOneQuotePair(line.value);
  }
  return std::string(fallback);
}

std::vector<std::string> ReadProfileSection(const std::string& path, std::string_view section) {
  std::vector<std::string> result;
  std::optional<std::string> text = ReadTextFile(path);
  if (!text) return result;
  std::vector<IniSection> sections = ParseIni(*text, false);
  const IniSection* found = FindSection(sections, section);
  if (found == nullptr) return result;
  for (const IniLine& line : found->lines) {
    // These values are the trimmed ones with quotes kept, so key = 'v' gives key='v'.
    result.push_back(line.hasValue ? line.name + "=" + line.value : line.name);
  }
  return result;
}

}  // namespace updater::platform
