#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace varnock {

/// What a field keeps of the values that the parameter-estimation program will try in it:
/// values of 15 significant digits at the magnitude of today's value and at 1/100 and 100
/// times it, since the estimator moves a parameter by small steps and, over a calibration, by
/// orders of magnitude.
struct TFieldDigits {
  /// The fewest significant digits that FitNumber keeps of such a value (0 where one does not
  /// fit the field at all).
  int kept = 15;
  /// Today's value scaled to the magnitude at which the fewest were kept.
  double near = 1.0;
  /// The fewest characters in which every such value keeps all of its 15 digits.
  std::size_t full_width = 0;
};

/// A field that keeps fewer significant digits than this costs the estimator digits.
inline constexpr int kFieldDigitsWanted = 6;

/// Judges a field of `width` characters for values of today's sign near `today`; near 1 when
/// today's value is unknown (no PVAL file), zero or not finite.
TFieldDigits JudgeFieldDigits(std::optional<double> today, std::size_t width);

/// The significant digits of a number text as FitNumber writes it: those of its mantissa from
/// the first digit that is not zero on.
int SignificantDigits(std::string_view text);

}  // namespace varnock
