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

/// A value taken from a table of rows ascending in time, at time `t`: the row value within
/// the time tolerance, linear interpolation between neighbouring rows, the first value held
/// back in time, MissingValue after the last row. `times` must be sorted and not empty.
double InterpolateInTime(const TRealList& times, double t, const double* values, int stride);

}  // namespace quillet
