#pragma once

// The number formats and record layouts in which AQUAVEX writes its output files, for the
// generator of the examples' model output.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace example_output {

/// A real in the model's E format: one digit, `decimals` digits, the exponent letter, a signed
/// exponent of at least two digits (`1.00000E+02`), right-justified in `width` characters.
std::string FortranReal(double value, int decimals, int width, char exponent_letter = 'E');

/// A real with `decimals` digits after the point, right-justified in `width` characters.
std::string FixedReal(double value, int decimals, int width);

/// The text left-justified in `width` characters.
std::string PadRight(std::string_view text, std::size_t width);

/// The text right-justified in `width` characters.
std::string PadLeft(std::string_view text, std::size_t width);

/// Width of the reals of a binary file.
enum class Precision { kSingle, kDouble };

/// How a binary file holds its records: one after the other, or each framed by record-length
/// markers as sequential unformatted files are.
enum class Layout { kPlain, kFramed };

/// One layer array of a binary array file.
struct ArrayRecord {
  std::int32_t step = 1;
  std::int32_t period = 1;
  double period_time = 0.0;
  double total_time = 0.0;
  std::string_view label;  ///< the 16 characters the model writes, blanks included
  std::int32_t columns = 1;
  std::int32_t rows = 1;
  std::int32_t layer = 1;
  std::vector<double> values;  ///< row after row, each from column 1 to the last column
};

/// Appends one array record in the given precision and layout.
void AppendArrayRecord(std::string& file, const ArrayRecord& record, Precision precision, Layout layout);

/// Appends one time of a binary seawater-intrusion observation file: the time, then the values.
void AppendSwiTime(std::string& file, double time, const std::vector<double>& values, Precision precision);

}  // namespace example_output
