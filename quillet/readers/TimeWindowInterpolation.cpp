/*
 * Walks the time-sorted observations alongside the rows as they arrive. An observation first meets
 * the row at or after its time, then waits for one more row before AddRow resolves it; Finish
 * settles those the rows ran out on. Values and sources are written straight through the caller's
 * pointers, which must stay valid until Finish returns. Examine can then read a source to explain
 * a bad value.
 */
#include "quillet/readers/TimeWindowInterpolation.h"

#include <algorithm>
#include <cmath>

#include "quillet/ObExtractorTypes.h"
#include "quillet/RealListUnit.h"

namespace quillet {

TTimeWindowInterpolation::TFinding TTimeWindowInterpolation::Examine(double value, const TSource& source) {
  if (value != MissingValue && std::isfinite(value)) return {};
  // Both flags are tested before the rows, because Resolve returns without filling source.values
  // when it sets either one.
  if (source.no_column) return {TFault::kNoColumn, 0};
  if (source.after_last_row) return {TFault::kAfterLastRow, 0};
  for (int row = 0; row < 2; ++row) {
    if (source.values[row] == MissingValue) return {TFault::kRowHoldsMissing, row};
    if (!std::isfinite(source.values[row])) return {TFault::kRowOutOfRange, row};
  }
  // Finite values that interpolate to exactly MissingValue are taken as the number they are.
  if (value == MissingValue) return {};
  return {TFault::kInterpolationOverflows, 0};
}

TTimeWindowInterpolation::TTimeWindowInterpolation(std::vector<TObservation> observations)
    : observations_(std::move(observations)) {
  // next_ and waiting_ only move forward, so the observations must be in time order.
  std::stable_sort(observations_.begin(), observations_.end(),
                   [](const TObservation& a, const TObservation& b) { return a.time < b.time; });
}

void TTimeWindowInterpolation::AddRow(double time, std::span<const double> values) {
  const long long row = row_count_++;
  // Row 3 reuses the slot of row 0, leaving rows 1 to 3 readable.
  TRow& stored = rows_[static_cast<std::size_t>(row % kWindow)];
  stored.time = time;
  stored.values.assign(values.begin(), values.end());
  // The observations whose first row at or after their time came before this one now have
  // every row they need.
  if (waiting_ < next_ && row == waiting_first_row_ + 1) {
    // With rows at times 0, 4, 6 and 9, an observation at 5 has first row 2 and is resolved here
    // when row 3 arrives, from rows 1 to 3. One row later, row 1 would be overwritten.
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
  // These met their first row in the last row added, so there is no row after it to use.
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
    if (observation.source != nullptr) observation.source->no_column = true;
    return;
  }
  TRealList times;
  double column[kWindow];
  int count = 0;
  const auto value_of = [](const TRow& row, int place) {
    const auto index = static_cast<std::size_t>(place);
    return place >= 0 && index < row.values.size() ? row.values[index] : MissingValue;
  };
  for (long long row = first; row <= last; ++row) {
    const TRow& stored = Row(row);
    times.Add(stored.time);
    column[count++] = value_of(stored, observation.column);
  }
  times.SetSorted(true);
  const TTimeValue taken = ValueInTime(times, observation.time, column, 1);
  *observation.value = taken.value;
  TSource* source = observation.source;
  if (source == nullptr) return;
  if (taken.earlier_row < 0) {
    source->after_last_row = true;
    source->times[0] = Row(last).time;
    return;
  }
  const int used[2] = {taken.earlier_row, taken.later_row};
  for (int k = 0; k < 2; ++k) {
    // The rows in taken count from the start of times, so adding first turns them back into table
    // rows.
    const TRow& stored = Row(first + used[k]);
    source->times[k] = stored.time;
    source->values[k] = column[used[k]];
    source->tags[k] = value_of(stored, observation.tag_column);
  }
}

}  // namespace quillet
