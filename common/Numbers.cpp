#include "common/Numbers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "common/PowersOfTen.h"

namespace common {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipDigits(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  return pos;
}

// Whether the whole text has the shape of a decimal real.
bool HasRealShape(std::string_view text, bool need_integer_digit) {
  std::size_t pos = 0;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
  std::size_t int_end = SkipDigits(text, pos);
  bool integer_digits = int_end > pos;
  pos = int_end;
  bool fraction_digits = false;
  if (pos < text.size() && text[pos] == '.') {
    std::size_t frac_end = SkipDigits(text, pos + 1);
    fraction_digits = frac_end > pos + 1;
    pos = frac_end;
  }
  if (need_integer_digit ? !integer_digits : !(integer_digits || fraction_digits)) return false;
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    std::size_t exp_end = SkipDigits(text, pos);
    if (exp_end == pos) return false;
    pos = exp_end;
  }
  return pos == text.size();
}

// Reads a text of real shape whose digits form an integer m of at most 2^53 and whose
// exponent e lies within 22 of zero: m and 10^|e| are then exact doubles, and one
// multiplication or division rounds correctly, as from_chars does. False (and no value) for
// every other text, whatever its shape.
bool ParseSimpleReal(std::string_view text, double& value) {
  const char* p = text.data();
  const char* const end = p + text.size();
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  // Nineteen digits (leading zeros included) always fit the integer; a text with more goes
  // the general way, which gives the same value.
  std::uint64_t mantissa = 0;
  const char* const digits_start = p;
  for (; p < end && IsDigit(*p); ++p) mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
  const char* const integer_end = p;
  int exponent = 0;
  if (p < end && *p == '.') {
    const char* const fraction_start = ++p;
    for (; p < end && IsDigit(*p); ++p) mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
    exponent = -static_cast<int>(p - fraction_start);
  }
  const auto digit_count = static_cast<std::size_t>((integer_end - digits_start) - exponent);
  if (digit_count > 19) return false;
  const bool any_digit = digit_count > 0;
  if (!any_digit) return false;
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    bool negative_exponent = false;
    if (p < end && (*p == '+' || *p == '-')) negative_exponent = *p++ == '-';
    if (p == end) return false;
    int written = 0;
    for (; p < end && IsDigit(*p); ++p) {
      if (written > 1000) return false;
      written = written * 10 + (*p - '0');
    }
    exponent += negative_exponent ? -written : written;
  }
  if (p != end || mantissa > (std::uint64_t{1} << 53) || exponent < -22 || exponent > 22) return false;
  double result = static_cast<double>(mantissa);
  result = exponent < 0 ? result / kExactPowersOfTen[-exponent] : result * kExactPowersOfTen[exponent];
  value = negative ? -result : result;
  return true;
}

}  // namespace

std::optional<double> ParseReal(std::string_view text) {
  if (double value = 0.0; ParseSimpleReal(text, value)) return value;
  if (!HasRealShape(text, false)) return std::nullopt;
  std::string_view body = text;
  if (!body.empty() && body[0] == '+') body.remove_prefix(1);
  double value = 0.0;
  auto result = std::from_chars(body.data(), body.data() + body.size(), value);
  if (result.ec == std::errc() && result.ptr == body.data() + body.size()) return value;
  if (result.ec != std::errc::result_out_of_range) return std::nullopt;
  // Out of range is either overflow (refused) or underflow (the nearest value, zero or denormal).
  std::string copy(body);
  double fallback = std::strtod(copy.c_str(), nullptr);
  if (std::isinf(fallback) || std::fabs(fallback) == HUGE_VAL) return std::nullopt;
  return fallback;
}

std::optional<std::int64_t> ParseInteger(std::string_view text) {
  std::string_view body = text;
  if (!body.empty() && body[0] == '+') {
    body.remove_prefix(1);
    if (!body.empty() && body[0] == '-') return std::nullopt;
  }
  std::int64_t value = 0;
  auto result = std::from_chars(body.data(), body.data() + body.size(), value);
  if (result.ec != std::errc() || result.ptr != body.data() + body.size()) return std::nullopt;
  return value;
}

bool IsNumberText(std::string_view text) { return HasRealShape(text, true); }

}  // namespace common
