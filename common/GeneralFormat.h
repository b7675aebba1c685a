#pragma once

#include <string>

namespace common {

/// The decimal digits of a finite double rounded to a number of significant digits.
struct RoundedDecimal {
  bool negative = false;  ///< sign of the value (false for zero)
  int count = 0;          ///< number of digits, without trailing zeros removed
  int exponent = 0;       ///< power of ten of the first digit; 0 for zero
  char digits[17] = {};   ///< '0'..'9'; all '0' for zero
};

/// Rounds x to `precision` (1..17) significant digits, to nearest with an exact half
/// away from zero, decided on the exact binary value.
RoundedDecimal RoundToSignificant(double x, int precision);

/// The same rounding taken from the shortest text of x (and the exact value where that cannot
/// decide) without the shortcut for values that are short decimals; kept to check that shortcut.
RoundedDecimal RoundToSignificantFromText(double x, int precision);

/// The general number format with `precision` significant digits (clamped to 2..15).
std::string FormatGeneral(double x, int precision = 15);

/// Appends FormatGeneral(x, precision) to out.
void AppendGeneral(std::string& out, double x, int precision = 15);

}  // namespace common
