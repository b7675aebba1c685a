#include "common/Numbers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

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

}  // namespace

std::optional<double> ParseReal(std::string_view text) {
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
