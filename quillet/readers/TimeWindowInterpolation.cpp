#include "quillet/readers/TimeWindowInterpolation.h"

#include <algorithm>

#include "quillet/ObExtractorTypes.h"
#include "quillet/RealListUnit.h"

namespace quillet {

TTimeWindowInterpolation::TTimeWindowInterpolation(std::vector<TObservation> observations)
    : observations_(std::move(observations)) {
  std::stable_sort(observations_.begin(), observations_.end(),
                   [](const TObservation& a, const TObservation& b) { return a.time < b.time; });
}

void TTimeWindowInterpolation::AddRow(double time, std::span<const double> values) {
  const long long row = row_count_++;
  TRow& stored = rows_[static_cast<std::size_t>(row % kWindow)];
  stored.time = time;
  stored.values.assign(values.begin(), values.end());
  // The observations whose first row at or after their time came before this one now have
  // every row they need.
  if (waiting_ < next_ && row == waiting_first_row_ + 1) {
    for (; waiting_ < next_; ++waiting_) {
      Resolve(observations_[waiting_], std::max(0LL, waiting_first_row_ - 1), row);
    }
  }
  if (next_ < observations_.size() && observations_[next_].time <= time) {
    waiting_first_row_ = row;
    while (next_ < observations_.size() && observations_[next_].time <= time) ++next_;
  }
}

void TTimeWindowInterpolation::Finish() {
  if (row_count_ == 0) return;
  const long long last = row_count_ - 1;
  for (; waiting_ < next_; ++waiting_) {
    Resolve(observations_[waiting_], std::max(0LL, waiting_first_row_ - 1), last);
  }
  // After the last row: the closest row is the last one.
  for (; next_ < observations_.size(); ++next_) Resolve(observations_[next_], std::max(0LL, last - 1), last);
  waiting_ = next_;
}

void TTimeWindowInterpolation::Resolve(const TObservation& observation, long long first, long long last) const {
  if (observation.column < 0) {
    *observation.value = MissingValue;
    return;
  }
  TRealList times;
  double column[kWindow];
  int count = 0;
  for (long long row = first; row <= last; ++row) {
    const TRow& stored = Row(row);
    times.Add(stored.time);
    const auto index = static_cast<std::size_t>(observation.column);
    column[count++] = index < stored.values.size() ? stored.values[index] : MissingValue;
  }
  times.SetSorted(true);
  *observation.value = InterpolateInTime(times, observation.time, column, 1);
}

}  // namespace quillet
