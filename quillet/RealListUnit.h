#pragma once

#include <vector>

namespace quillet {

/// A list of reals with an optional ascending order and a closest-value search.
class TRealList {
 public:
  /// Adds x (in order when Sorted) and returns the index at which it now stands.
  int Add(double x);
  /// The i-th value, 0-based.
  double Items(int i) const { return items_[static_cast<std::size_t>(i)]; }
  /// Number of values.
  int Count() const { return static_cast<int>(items_.size()); }
  /// Reserves room for `capacity` values.
  void SetCapacity(int capacity);
  /// Whether the values are kept ascending.
  bool Sorted() const { return sorted_; }
  /// True sorts the values ascending; false only clears the flag.
  void SetSorted(bool sorted);
  /// Index of the value closest to x; -1 for an empty list.
  int IndexOfClosest(double x) const;

 private:
  std::vector<double> items_;
  bool sorted_ = false;
};

/// Observation and record times within this of each other (absolute) count as the same time.
inline constexpr double kTimeTolerance = 1e-6;

/// A value taken from a table of rows in time and the rows it was taken from.
struct TTimeValue {
  double value = 0.0;
  /// The earlier and the later row used, the same row twice when one row gives the value;
  /// both -1 when the time lies after the last row.
  int earlier_row = -1;
  int later_row = -1;
};

/// A value taken from a table of rows ascending in time, at time `t`: the row value within
/// the time tolerance, linear interpolation between neighbouring rows, the first value held
/// back in time, MissingValue after the last row. `times` must be sorted and not empty.
TTimeValue ValueInTime(const TRealList& times, double t, const double* values, int stride);

/// ValueInTime without the rows.
inline double InterpolateInTime(const TRealList& times, double t, const double* values, int stride) {
  return ValueInTime(times, t, values, stride).value;
}

}  // namespace quillet
