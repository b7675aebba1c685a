#include "common/ParameterDataRow.h"

#include <cmath>
#include <limits>

#include "common/ShortestReal.h"

namespace common {
namespace {

// A bound that left the range of a double is the nearest one inside it: the program reads
// neither an infinite bound nor a zero lower bound of a log-transformed parameter.
double WithinRange(double bound, double smallest) {
  constexpr double kLargest = std::numeric_limits<double>::max();
  if (bound > kLargest) return kLargest;
  if (bound < -kLargest) return -kLargest;
  if (bound < smallest) return smallest;
  return bound;
}

}  // namespace

std::string ParameterDataRow(std::string_view name, double value) {
  const bool positive = value > 0;
  const double lower = positive ? WithinRange(value / 100, std::numeric_limits<double>::denorm_min())
                                : WithinRange(value - std::fabs(value) * 10 - 1, -std::numeric_limits<double>::max());
  const double upper = positive ? WithinRange(value * 100, value) : WithinRange(value + std::fabs(value) * 10 + 1, 1);
  std::string row(name);
  row += positive ? " log factor " : " none relative ";
  row += ShortestRealText(value);
  row += ' ';
  row += ShortestRealText(lower);
  row += ' ';
  row += ShortestRealText(upper);
  row += ' ';
  row += kParameterGroup;
  row += " 1 0 1";
  return row;
}

}  // namespace common
