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

}  // namespace varnock
