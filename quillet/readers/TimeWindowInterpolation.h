#pragma once

#include <span>
#include <vector>

namespace quillet {

/// The observations of a table of rows in time order (a gage or well file), read one row at a
/// time: only the last three rows are kept, and each observation gets, as soon as the rows
/// around its time have been read, the value InterpolateInTime gives over the whole table.
///
/// InterpolateInTime finds the row closest to the time by bisection, which always ends on the
/// first row at or after the time and the one before it, and then reads the next row after
/// the closest when the time is later, or the one before when it is earlier. So the rows from
/// the one before that first row to the one after it decide the value, and interpolating in
/// those rows alone gives the same value.
class TTimeWindowInterpolation {
 public:
  /// One observation: its time, the place of its value in a row (negative or beyond the row:
  /// MissingValue) and where its value goes.
  struct TObservation {
    double time;
    int column;
    double* value;
  };

  explicit TTimeWindowInterpolation(std::vector<TObservation> observations);

  /// The next row; its time is not before the time of the row before it.
  void AddRow(double time, std::span<const double> values);
  /// Whether a row at `time` would come before the last row added.
  bool GoesBack(double time) const { return row_count_ > 0 && time < Row(row_count_ - 1).time; }
  /// After the last row: the observations still waiting get their values.
  void Finish();
  /// The number of rows added.
  long long RowCount() const { return row_count_; }

 private:
  static constexpr int kWindow = 3;
  struct TRow {
    double time = 0.0;
    std::vector<double> values;
  };
  const TRow& Row(long long index) const { return rows_[static_cast<std::size_t>(index % kWindow)]; }
  // Gives the observation the value interpolated in the rows from `first` to `last`.
  void Resolve(const TObservation& observation, long long first, long long last) const;

  std::vector<TObservation> observations_;  // by time
  std::size_t next_ = 0;                    // the first observation without its first row
  std::size_t waiting_ = 0;                 // observations from here to next_ wait for a row
  long long waiting_first_row_ = 0;         // the first row at or after their time
  TRow rows_[kWindow];
  long long row_count_ = 0;
};

}  // namespace quillet
