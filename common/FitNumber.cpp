#include "common/FitNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "common/GeneralFormat.h"

namespace common {
namespace {

// A value rounded to five significant digits or more is never further from it than half a
// unit of the fifth, 5E-5 of the value.
constexpr int kCloseRounding = 5;
// A rounded text cut to six significant digits or more is less than a unit of the sixth and
// half a unit of a later one, together below 1.1E-5 of the value, from it.
constexpr std::size_t kCloseCut = 6;

// Whether the text, read back, lies further than the tolerance from x.
bool ReadsBackFar(std::string_view text, double x) {
  if (!std::isfinite(x)) return false;
  double read = 0.0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), read);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return true;
  return std::fabs(read - x) > kPrecisionTolerance * std::fabs(x);
}

// A text that is not known to be close, told by reading it back.
TFittedNumber ReadBack(std::string text, double x) {
  const bool far = ReadsBackFar(text, x);
  return {std::move(text), far};
}

// The significant digits of a number text without exponent whose point is at `point`: those
// from the first digit that is not a zero on.
std::size_t SignificantDigits(std::string_view text, std::size_t point) {
  std::size_t first = 0;
  while (first < text.size() && (text[first] < '1' || text[first] > '9')) ++first;
  if (first == text.size()) return 0;
  return text.size() - first - (point > first && point < text.size() ? 1 : 0);
}

// The most significant digits a double needs to be told from its neighbours.
constexpr int kDoubleDigits = 17;

// The text of a negative value as the whole number that fills a field of `w` columns, when the
// value has w - 1 digits before its point; none otherwise.
std::optional<std::string> NegativeWholeNumber(const DecimalDigits& decimal, std::size_t w) {
  if (!(decimal.Value() < 0) || !std::isfinite(decimal.Value()) || w < 2) return std::nullopt;
  const int whole_digits = static_cast<int>(w) - 1;
  const RoundedDecimal all = decimal.Round(kDoubleDigits);
  if (all.exponent + 1 != whole_digits) return std::nullopt;
  // Beyond 17 digits a double is a whole number already; its further digits are zeros.
  const int kept = std::min(whole_digits, kDoubleDigits);
  const RoundedDecimal nearest = decimal.Round(kept);
  const RoundedDecimal& written = nearest.exponent == all.exponent ? nearest : all;
  std::string text(1, '-');
  text.append(written.digits, static_cast<std::size_t>(kept));
  text.append(static_cast<std::size_t>(whole_digits - kept), '0');
  return text;
}

}  // namespace

// Most values of parameter files are short decimals that fit at full precision: their text
// comes straight from the value.
char* FitAtFullPrecision(char* out, double x, int width) {
  char* end = WriteGeneralWithoutRounding(out, x, 15);
  if (end == nullptr || end - out > std::max(width, 1)) return nullptr;
  return end;
}

TFittedNumber FitNumberWithPrecision(double x, int width) {
  const std::size_t w = static_cast<std::size_t>(std::max(width, 1));
  char full[kGeneralTextSize];
  const char* full_end = WriteGeneralWithoutRounding(full, x, 15);
  if (full_end != nullptr && static_cast<std::size_t>(full_end - full) <= w) {
    return {std::string(full, static_cast<std::size_t>(full_end - full)), false};
  }

  // The digits of x are found once for every precision tried below. A text written above is the
  // one of full precision, which did not fit.
  const DecimalDigits decimal(x);
  std::string text;
  if (full_end == nullptr) {
    AppendGeneral(text, decimal, 15);
    if (text.size() <= w) return {std::move(text), false};
    text.clear();
  }
  AppendGeneral(text, decimal, width);
  if (text.size() <= w) {
    if (width >= kCloseRounding) return {std::move(text), false};
    return ReadBack(std::move(text), x);
  }

  // Cutting the fraction is exact enough as long as a significant digit survives the cut.
  std::size_t point = text.find('.');
  const bool fixed = text.find('E') == std::string::npos && point != std::string::npos;
  if (fixed && point + 1 <= w) {
    std::string_view cut = std::string_view(text).substr(0, w);
    const std::size_t kept = SignificantDigits(cut, point);
    if (kept >= kCloseCut) return {std::string(cut), false};
    if (x == 0.0 || kept > 0) return ReadBack(std::string(cut), x);
  }

  // A negative value whose digits before the point fill the field (its sign takes the column
  // its fraction would need) is written as the whole number nearest to it, as the positive
  // value is in one column less, where the mantissa form would keep a single digit or none.
  // Where rounding carries into one digit more, the digits before the point stand as they
  // are: -9999.97 in 5 columns is -9999. This is told from the value's own digits, not from a
  // text rounded to the width (which has carried) or written with an exponent (from 1E15 on).
  if (const std::optional<std::string> whole = NegativeWholeNumber(decimal, w)) return ReadBack(*whole, x);

  // Mantissa form: the exponent is that of the rounded mantissa, so a carry such as
  // 9.99999E9 -> 1.00E10 keeps the value right.
  const int digits = std::clamp(width, 2, 15);
  RoundedDecimal rounded = decimal.Round(digits);
  char exponent_text[12];
  exponent_text[0] = 'E';
  char* end = std::to_chars(exponent_text + 1, exponent_text + sizeof exponent_text,
                            rounded.exponent).ptr;
  const std::size_t exponent_length = static_cast<std::size_t>(end - exponent_text);
  // The mantissa must keep at least one digit; a lone sign would not read as a number.
  const std::size_t sign_length = rounded.negative ? 1 : 0;
  if (w <= exponent_length + sign_length) return ReadBack(std::move(text), x);

  std::string mantissa;
  if (rounded.negative) mantissa += '-';
  mantissa += rounded.digits[0];
  mantissa += '.';
  mantissa.append(rounded.digits + 1, static_cast<std::size_t>(digits - 1));
  mantissa.resize(std::min(mantissa.size(), w - exponent_length));
  mantissa.append(exponent_text, exponent_length);
  return ReadBack(std::move(mantissa), x);
}

std::string FitNumber(double x, int width) { return FitNumberWithPrecision(x, width).text; }

std::string PadLeft(std::string_view text, std::size_t width) {
  std::string out;
  if (text.size() < width) out.assign(width - text.size(), ' ');
  out.append(text);
  return out;
}

std::string PadRight(std::string_view text, std::size_t width) {
  std::string out(text);
  if (out.size() < width) out.append(width - out.size(), ' ');
  return out;
}

}  // namespace common
