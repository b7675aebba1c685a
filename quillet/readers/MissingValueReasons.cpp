/*
 * Turns reals into the shortest text that reads back the same, for use in messages. ShortestOf
 * settles non-finite values and zero itself, lets std::to_chars find the digits for the width of
 * its argument, and passes them to LaidOut, which rearranges them into fixed or exponent notation.
 */
#include "quillet/readers/MissingValueReasons.h"

#include <charconv>
#include <cmath>

namespace quillet::reasons {

// Expects a NaN or an infinity: a finite x would come out as an infinity too.
std::string_view NonNumberText(double x) {
  if (std::isnan(x)) return "NaN";
  return x < 0 ? "-Infinity" : "Infinity";
}

namespace {

std::string LaidOut(double x, std::string_view text);

// The shortest digits of the value in its own width come as d.ddde[+-]x.
template <typename Real>
std::string ShortestOf(Real x) {
  if (!std::isfinite(x)) return std::string(NonNumberText(x));
  // Minus zero equals 0 as well, so its sign is dropped.
  if (x == 0) return "0";
  char scientific[40];
  const auto written = std::to_chars(scientific, scientific + sizeof scientific, x, std::chars_format::scientific);
  return LaidOut(x, std::string_view(scientific, static_cast<std::size_t>(written.ptr - scientific)));
}

// The digits are laid out the way the general format lays out its digits: fixed from 1E-5 up
// to 1E15, else with an exponent.
std::string LaidOut(double x, std::string_view text) {
  const std::size_t e = text.find('e');
  char digits[24];
  std::size_t count = 0;
  for (char c : text.substr(0, e)) {
    if (c >= '0' && c <= '9') digits[count++] = c;
  }
  int exponent = 0;
  const std::string_view exponent_text = text.substr(e + 1);
  // std::from_chars accepts a minus sign but no plus, so a leading plus is skipped.
  std::from_chars(exponent_text.data() + (exponent_text.front() == '+' ? 1 : 0),
                  exponent_text.data() + exponent_text.size(), exponent);
  std::string out;
  if (x < 0) out.push_back('-');
  if (exponent < -5 || exponent >= 15) {
    out.push_back(digits[0]);
    if (count > 1) {
      out.push_back('.');
      out.append(digits + 1, count - 1);
    }
    out.push_back('E');
    out.append(std::to_string(exponent));
    return out;
  }
  if (exponent < 0) {
    out.append("0.");
    // 1.2e-04 has exponent -4: three zeros and then the digits 12 give 0.00012.
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out.append(digits, count);
    return out;
  }
  const auto integer_digits = static_cast<std::size_t>(exponent) + 1;
  if (count <= integer_digits) {
    out.append(digits, count);
    // 1.096e+04 has four digits for five integer places, so one zero is added: 10960.
    out.append(integer_digits - count, '0');
    return out;
  }
  out.append(digits, integer_digits);
  out.push_back('.');
  out.append(digits + integer_digits, count - integer_digits);
  return out;
}

}  // namespace

std::string ShortestText(double x) { return ShortestOf(x); }

// The cast picks the float form of std::to_chars; without it the digits would be those of the
// widened double.
std::string ShortestSingleText(double x) { return ShortestOf(static_cast<float>(x)); }

}  // namespace quillet::reasons
