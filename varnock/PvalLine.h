#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace varnock {

/// The value of a PVAL line's value text: a real, also in double-precision notation (a D or d
/// for the exponent letter); nothing for any other text.
std::optional<double> ReadPvalValue(std::string_view text);

/// The first two values of a parameter line, and how many the line has. The split passes a
/// quoted value in `scratch`, which the next quoted value overwrites, so such a value is kept
/// in `quoted`; the others are views into the line.
struct TParameterLineValues {
  std::string_view values[2];
  std::size_t count = 0;
  std::string scratch;
  std::string quoted[2];

  /// Splits the line (without its line end) by the general rules.
  void Split(std::string_view line);
};

/// What a line after the count line holds, by the general rules.
enum class TLineKind { kNothing, kOrdinary, kHidden, kNotTwoValues, kNotANumber };

/// Reads a line (without its line end) after the count line: nothing for an empty line or a
/// comment; for an ordinary or hidden parameter line its name and value are split.values[0] and
/// `value`. `line` is then the line as messages quote it (trimmed, without a leading "#--").
TLineKind ReadParameterLine(std::string_view raw_line, TParameterLineValues& split, double& value,
                            std::string_view& line);

}  // namespace varnock
