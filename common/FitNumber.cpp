#include "common/FitNumber.h"

#include <algorithm>
#include <charconv>

#include "common/GeneralFormat.h"

namespace common {
namespace {

// Whether a number text without exponent has any non-zero digit.
bool HasNonZeroDigit(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= '1' && c <= '9'; });
}

}  // namespace

// Most values of parameter files are short decimals that fit at full precision: their text
// comes straight from the value.
char* FitAtFullPrecision(char* out, double x, int width) {
  char* end = WriteGeneralWithoutRounding(out, x, 15);
  if (end == nullptr || end - out > std::max(width, 1)) return nullptr;
  return end;
}

std::string FitNumber(double x, int width) {
  const std::size_t w = static_cast<std::size_t>(std::max(width, 1));
  char full[kGeneralTextSize];
  const char* full_end = WriteGeneralWithoutRounding(full, x, 15);
  if (full_end != nullptr && static_cast<std::size_t>(full_end - full) <= w) {
    return std::string(full, static_cast<std::size_t>(full_end - full));
  }

  // The digits of x are found once for every precision tried below. A text written above is the
  // one of full precision, which did not fit.
  const DecimalDigits decimal(x);
  std::string text;
  if (full_end == nullptr) {
    AppendGeneral(text, decimal, 15);
    if (text.size() <= w) return text;
    text.clear();
  }
  AppendGeneral(text, decimal, width);
  if (text.size() <= w) return text;

  // Cutting the fraction is exact enough as long as a significant digit survives the cut.
  std::size_t point = text.find('.');
  if (text.find('E') == std::string::npos && point != std::string::npos && point + 1 <= w) {
    std::string_view cut = std::string_view(text).substr(0, w);
    if (x == 0.0 || HasNonZeroDigit(cut)) return std::string(cut);
  }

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
  if (w <= exponent_length + sign_length) return text;

  std::string mantissa;
  if (rounded.negative) mantissa += '-';
  mantissa += rounded.digits[0];
  mantissa += '.';
  mantissa.append(rounded.digits + 1, static_cast<std::size_t>(digits - 1));
  mantissa.resize(std::min(mantissa.size(), w - exponent_length));
  mantissa.append(exponent_text, exponent_length);
  return mantissa;
}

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
