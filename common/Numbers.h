#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace common {

/// Reads a decimal real: [sign] digits [. digits] or [sign] . digits, then an optional
/// exponent "E"/"e" [sign] digits. "." is the separator whatever the locale. Hexadecimal,
/// "inf", "nan", blanks and a value beyond the range of a double are refused; a value
/// below the smallest double reads as zero.
std::optional<double> ParseReal(std::string_view text);

/// Reads [sign] decimal digits into a 64-bit integer; anything else, or overflow, is refused.
std::optional<std::int64_t> ParseInteger(std::string_view text);

/// Whether the text reads back as a written number: [sign] digits [. [digits]]
/// [("E"|"e") [sign] digits].
bool IsNumberText(std::string_view text);

}  // namespace common
