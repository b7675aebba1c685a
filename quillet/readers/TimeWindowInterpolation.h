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
  /// Where the value of an observation came from, to tell why it is missing or out of range.
  struct TSource {
    bool no_column = false;       ///< the rows have no value at the observation's place
    bool after_last_row = false;  ///< times[0] is then the time of the last row
    /// The earlier and the later row used (the same row twice when one row gave the value):
    /// their times, their values at the observation's place and at its tag column.
    double times[2] = {};
    double values[2] = {};
    double tags[2] = {};
  };

  /// One observation: its time, the place of its value in a row (negative or beyond the row:
  /// MissingValue), where its value goes and, when given, where its source goes, with the
  /// place of a value of the rows that the source also takes (a flag of the row).
  struct TObservation {
    double time;
    int column;
    double* value;
    TSource* source = nullptr;
    int tag_column = -1;
  };

  /// What is wrong with the value an observation got, if anything.
  enum class TFault {
    kNone,
    kNoColumn,                ///< missing: the rows have no such value
    kAfterLastRow,            ///< missing: the time lies after the last row
    kRowHoldsMissing,         ///< missing: row `row` of the source holds MissingValue
    kRowOutOfRange,           ///< not finite: row `row` of the source holds such a value
    kInterpolationOverflows,  ///< not finite: the interpolation between finite values overflows
  };
  struct TFinding {
    TFault fault = TFault::kNone;
    int row = 0;  ///< 0 or 1, the row of the source at fault
  };
  /// Tells what is wrong with `value`, which the observation got from `source`.
  static TFinding Examine(double value, const TSource& source);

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
