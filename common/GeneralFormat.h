#pragma once

#include <cstddef>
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

/// The digits of one double, found once, from which it is rounded to any precision up to 15
/// as RoundToSignificant rounds it: for a value written at several precisions (a number fitted
/// to a field tries 15 digits and then the field's width). The digits are found at the first
/// rounding.
class DecimalDigits {
 public:
  explicit DecimalDigits(double x) : x_(x) {}
  double Value() const { return x_; }
  /// RoundToSignificant(Value(), precision), for precision 1..17.
  RoundedDecimal Round(int precision) const;

 private:
  void Find() const;
  double x_;
  // The digits of a text of at most 17 significant digits that reads back as x, without
  // trailing zeros, and the power of ten of the first; none when only the exact value decides
  // (zero, subnormal or not finite).
  mutable bool found_ = false;
  mutable bool usable_ = false;
  mutable int count_ = 0;
  mutable int exponent_ = 0;
  mutable char digits_[24] = {};
};

/// The general number format with `precision` significant digits (clamped to 2..15).
std::string FormatGeneral(double x, int precision = 15);

/// Appends FormatGeneral(x, precision) to out.
void AppendGeneral(std::string& out, double x, int precision = 15);

/// The most characters the general number format writes.
inline constexpr std::size_t kGeneralTextSize = 32;

/// WriteGeneral for any value but the single digits.
char* WriteGeneralText(char* out, double x, int precision);

/// WriteGeneral(out, x, precision) when that takes no rounding of the exact value: not a
/// number, an infinity, a whole number of at most `precision` digits, or a value that a text of
/// at most `precision` digits reads back as (most values of parameter files). nullptr
/// otherwise, found at little cost.
char* WriteGeneralWithoutRounding(char* out, double x, int precision);

/// Writes FormatGeneral(x, precision) at `out`, which has room for kGeneralTextSize
/// characters, and returns the end of the text.
inline char* WriteGeneral(char* out, double x, int precision = 15) {
  // The zeros and ones of weights and observed values are their own digit at any precision.
  if (x >= 0.0 && x < 10.0) {
    const int digit = static_cast<int>(x);
    if (digit == x) {
      *out = static_cast<char>('0' + digit);
      return out + 1;
    }
  }
  return WriteGeneralText(out, x, precision);
}

/// Appends FormatGeneral(digits.Value(), precision) to out.
void AppendGeneral(std::string& out, const DecimalDigits& digits, int precision);

}  // namespace common
