#include "quillet/RealListUnit.h"

#include <algorithm>
#include <cmath>

#include "quillet/CheckFailure.h"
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
  return std::fabs(value(lo) - x) < std::fabs(value(hi) - x) ? lo : hi;
}

namespace {

constexpr double kTimeTolerance = 1e-6;

double Interpolate(double t, double time_a, double time_b, double value_a, double value_b) {
  if (value_a == MissingValue || value_b == MissingValue) return MissingValue;
  return (t - time_a) * ((value_b - value_a) / (time_b - time_a)) + value_a;
}

}  // namespace

double InterpolateInTime(const TRealList& times, double t, const double* values, int stride) {
  // A table without rows has no value to give; reading past it would be a crash, not a result.
  QUILLET_CHECK(times.Count() > 0, "reallistunit", "");
  const int i = times.IndexOfClosest(t);
  auto value = [&](int row) { return values[static_cast<std::size_t>(row) * static_cast<std::size_t>(stride)]; };
  const double time_i = times.Items(i);
  if (std::fabs(t - time_i) <= kTimeTolerance) return value(i);
  if (t > time_i && i + 1 < times.Count()) {
    return Interpolate(t, time_i, times.Items(i + 1), value(i), value(i + 1));
  }
  if (t < time_i && i >= 1) return Interpolate(t, times.Items(i - 1), time_i, value(i - 1), value(i));
  if (t <= time_i) return value(i);
  return MissingValue;
}

}  // namespace quillet
