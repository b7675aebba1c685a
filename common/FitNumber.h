#pragma once

#include <string>
#include <string_view>

namespace common {

/// The text of x for a field of `width` characters (width >= 1), "." as separator. The text
/// is longer than `width` when x cannot be written in it; the caller decides what then.
/// A non-zero value is never written as a text that reads zero, and the exponent always
/// belongs to the rounded mantissa written with it.
std::string FitNumber(double x, int width);

/// How far (relative to the value) a written text may read back from its value before the
/// value counts as written with fewer digits than it needs.
inline constexpr double kPrecisionTolerance = 1e-4;

/// A text of FitNumber and whether it reads back further than kPrecisionTolerance from the
/// value (never for a value that is not finite).
struct TFittedNumber {
  std::string text;
  bool lost_precision = false;
};

/// FitNumber(x, width) and whether its text lost precision. A text of full precision, or of
/// the value rounded to five digits or more, is known to be close without reading it back.
TFittedNumber FitNumberWithPrecision(double x, int width);

/// The text FitNumber(x, width) gives when it is x's text at full precision, as for most values
/// of parameter files, written at `out`, which has room for kGeneralTextSize characters (and
/// may be written in all of them); returns its end, or nullptr when FitNumber needs another.
char* FitAtFullPrecision(char* out, double x, int width);

/// Prepends blanks until the text is `width` characters long.
std::string PadLeft(std::string_view text, std::size_t width);

/// Appends blanks until the text is `width` characters long.
std::string PadRight(std::string_view text, std::size_t width);

}  // namespace common
