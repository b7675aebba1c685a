/*
 * Keeps a list of reals, ascending on request, and takes values at a given time from a table whose
 * row times are such a list. ValueInTime asks IndexOfClosest for the nearest row and chooses from
 * it between that row's value, a blend with a neighbouring row, and the missing value. The sorted
 * flag selects the insert position in Add and the kind of search in IndexOfClosest. The table
 * itself is a flat array in which the value of row i stands at i * stride.
 */
#include "quillet/RealListUnit.h"

#include <algorithm>
#include <cmath>

#include "quillet/QuilletChecks.h"
#include "quillet/ObExtractorTypes.h"

namespace quillet {

int TRealList::Add(double x) {
  if (!sorted_ || items_.empty()) {
    items_.push_back(x);
    return Count() - 1;
  }
  if (x < items_.front()) {
    items_.insert(items_.begin(), x);
    return 0;
  }
  if (x > items_.back()) {
    items_.push_back(x);
    return Count() - 1;
  }
  // Here x lies between the first and the last value, and the loop narrows the gap it belongs in.
  // With 1, 3, 5, 7 and x = 4, lo goes to 1 and hi to 2, so 4 is inserted at index 2.
  int lo = 0;
  int hi = Count() - 1;
  while (hi - lo >= 2) {
    int mid = (lo + hi) / 2;
    if (x <= items_[static_cast<std::size_t>(mid)]) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  items_.insert(items_.begin() + hi, x);
  return hi;
}

void TRealList::SetCapacity(int capacity) {
  if (capacity > 0) items_.reserve(static_cast<std::size_t>(capacity));
}

void TRealList::SetSorted(bool sorted) {
  if (sorted && !sorted_) std::sort(items_.begin(), items_.end());
  sorted_ = sorted;
}

int TRealList::IndexOfClosest(double x) const {
  if (items_.empty()) return -1;
  auto value = [this](int i) { return items_[static_cast<std::size_t>(i)]; };
  if (!sorted_) {
    // On a tie the strict comparison keeps the lowest index; the sorted search below gives a tie
    // to the later value instead.
    int best = 0;
    double best_distance = std::fabs(value(0) - x);
    for (int i = 1; i < Count(); ++i) {
      double distance = std::fabs(value(i) - x);
      if (distance < best_distance) {
        best = i;
        best_distance = distance;
      }
    }
    return best;
  }
  if (x < value(0)) return 0;
  if (x > value(Count() - 1)) return Count() - 1;
  int lo = 0;
  int hi = Count() - 1;
  while (hi - lo > 1) {
    int mid = (lo + hi) / 2;
    if (x > value(mid)) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  if (x == value(lo)) return lo;
  if (x == value(hi)) return hi;
  // With 1 and 2 as neighbours, x = 1.5 is equally far from both and yields the index of 2.
  return std::fabs(value(lo) - x) < std::fabs(value(hi) - x) ? lo : hi;
}

namespace {

TTimeValue FromRow(double value, int row) { return {value, row, row}; }

// Interpolates between rows a and b (time[a] < time[b]).
TTimeValue Interpolate(double t, const TRealList& times, int a, int b, const double* values, int stride) {
  const double value_a = values[static_cast<std::size_t>(a) * static_cast<std::size_t>(stride)];
  const double value_b = values[static_cast<std::size_t>(b) * static_cast<std::size_t>(stride)];
  // One missing end makes the result missing; blending -1E31 with a real value would give a number
  // that no longer equals MissingValue.
  if (value_a == MissingValue || value_b == MissingValue) return {MissingValue, a, b};
  const double time_a = times.Items(a);
  const double time_b = times.Items(b);
  return {(t - time_a) * ((value_b - value_a) / (time_b - time_a)) + value_a, a, b};
}

}  // namespace

TTimeValue ValueInTime(const TRealList& times, double t, const double* values, int stride) {
  // A table without rows has no value to give; reading past it would be a crash, not a result.
  QUILLET_CHECK(times.Count() > 0, checks::kTimesOfNoRows, "");
  const int i = times.IndexOfClosest(t);
  const double time_i = times.Items(i);
  const double value_i = values[static_cast<std::size_t>(i) * static_cast<std::size_t>(stride)];
  if (std::fabs(t - time_i) <= kTimeTolerance) return FromRow(value_i, i);
  // The closest row may lie on either side of t, so the neighbour on the other side completes the
  // pair. With times 10 and 20 and values 1 and 3, t = 12 finds row 0 and t = 18 finds row 1, yet
  // both interpolate between rows 0 and 1, giving 1.4 and 2.6.
  if (t > time_i && i + 1 < times.Count()) return Interpolate(t, times, i, i + 1, values, stride);
  if (t < time_i && i >= 1) return Interpolate(t, times, i - 1, i, values, stride);
  // Only a time before the first row gets here with t below time_i; a time past the last row by
  // more than the tolerance falls through to the missing value.
  if (t <= time_i) return FromRow(value_i, i);
  return {MissingValue, -1, -1};
}

}  // namespace quillet
