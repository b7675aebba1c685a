/*
 * Turns a double into text by taking the shortest round-trip form from std::to_chars and rewriting
 * only its exponent; NaN and the infinities are answered before that.
 */
#include "common/ShortestReal.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace common {

std::string ShortestRealText(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  // The longest such form, as in -2.2250738585072014e-308, takes 24 characters, so the conversion
  // fits and its error code needs no check.
  char buffer[32];
  const char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  const std::size_t e = text.find('e');
  if (e == std::string_view::npos) return std::string(text);
  // "1e+31" and "1e-06" become "1E31" and "1E-6": no "+", no leading zeros.
  std::string result(text.substr(0, e));
  result += 'E';
  std::string_view exponent = text.substr(e + 1);
  if (exponent.front() == '-') result += '-';
  if (exponent.front() == '-' || exponent.front() == '+') exponent.remove_prefix(1);
  while (exponent.size() > 1 && exponent.front() == '0') exponent.remove_prefix(1);
  result += exponent;
  return result;
}

}  // namespace common
