#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace common {

/// Removes every character of code 32 or less from both ends.
std::string_view Trim(std::string_view text);

/// ASCII letters a-z become A-Z; nothing else changes.
std::string UpperCase(std::string_view text);

/// Upper-cases `text` into `out`, reusing its storage.
void UpperCaseInto(std::string_view text, std::string& out);

/// Equal without regard to the case of ASCII letters.
bool SameText(std::string_view a, std::string_view b);

/// Whether `text` starts with `prefix`, without regard to the case of ASCII letters.
bool StartsWithText(std::string_view text, std::string_view prefix);

/// The line that starts at `p` in a text that ends at `end`, without its line end (LF, CR or
/// CR LF); `p` moves to the start of the next line. Inline: the line loops call it per line.
inline std::string_view TakeLine(const char*& p, const char* end) {
  const char* line_end = p;
  while (line_end < end && *line_end != '\n' && *line_end != '\r') ++line_end;
  const std::string_view line(p, static_cast<std::size_t>(line_end - p));
  p = line_end;
  if (p < end && *p++ == '\r' && p < end && *p == '\n') ++p;
  return line;
}

/// A count and its word in the number that fits it: `one` follows the count 1, `many` every
/// other count ("1 value was", "3 values were", "0 values were").
std::string CountOf(std::int64_t count, std::string_view one, std::string_view many);

/// The character upper-cased (ASCII only).
constexpr char UpCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

/// Whether the character counts as white space for trimming (code 32 or less).
constexpr bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

/// A hash of the text in which letters count as their upper case (ASCII only), for maps whose
/// names match without regard to case.
inline std::uint64_t HashIgnoringCase(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (char c : text) {
    hash ^= static_cast<unsigned char>(UpCase(c));
    hash *= 1099511628211ULL;
  }
  // FNV-1a leaves the low bits, which pick the slot, poorly mixed; fold the high bits in.
  hash ^= hash >> 32;
  hash *= 0xD6E8FEB86659FD93ULL;
  return hash ^ (hash >> 32);
}

}  // namespace common
