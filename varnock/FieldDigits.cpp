#include "varnock/FieldDigits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "common/FitNumber.h"
#include "common/GeneralFormat.h"

namespace varnock {
namespace {

// The digits of the values tried: 15 of them, none a zero and none rounded up into a carry at
// any precision, so that every digit a text keeps shows in it (a text whose rounding ended in
// zeros would lose them with its trailing zeros).
constexpr std::string_view kTriedDigits = "1.23456789123456";

// The magnitudes tried, as powers of ten from today's: today's first, so that it is named
// where the others keep as few digits.
constexpr int kTriedShifts[] = {0, -2, 2};

// Today's value moved by the power of ten, divided for a negative one (no double holds 0.01).
double Shifted(double value, int shift) {
  const double power = std::pow(10.0, std::abs(shift));
  return shift < 0 ? value / power : value * power;
}

// A value of the tried digits at the power of ten `exponent`, of the sign asked for; none
// where the double cannot hold 15 digits there.
std::optional<double> TriedValue(bool negative, int exponent) {
  if (exponent < -300 || exponent > 300) return std::nullopt;
  std::string text(kTriedDigits);
  text += 'e';
  text += std::to_string(exponent);
  double value = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return negative ? -value : value;
}

}  // namespace

int SignificantDigits(std::string_view text) {
  const std::string_view mantissa = text.substr(0, text.find_first_of("Ee"));
  const std::size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return 0;
  return static_cast<int>(std::count_if(mantissa.begin() + static_cast<std::ptrdiff_t>(first), mantissa.end(),
                                        [](char c) { return c >= '0' && c <= '9'; }));
}

TFieldDigits JudgeFieldDigits(std::optional<double> today, std::size_t width) {
  // A value without a magnitude of its own is judged near 1.
  const double value = today && std::isfinite(*today) && *today != 0.0 ? *today : 1.0;
  const int exponent = common::RoundToSignificant(value, 15).exponent;
  TFieldDigits judged;
  judged.near = value;
  for (const int shift : kTriedShifts) {
    const std::optional<double> tried = TriedValue(value < 0.0, exponent + shift);
    if (!tried) continue;
    const std::string text = common::FitNumber(*tried, static_cast<int>(width));
    const int kept = text.size() > width ? 0 : SignificantDigits(text);
    if (kept < judged.kept) {
      judged.kept = kept;
      judged.near = Shifted(value, shift);
    }
    judged.full_width = std::max(judged.full_width, common::FormatGeneral(*tried).size());
  }
  return judged;
}

}  // namespace varnock
