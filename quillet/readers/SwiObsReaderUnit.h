#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "quillet/QuilletErrors.h"
#include "quillet/RealListUnit.h"

namespace quillet {

/// A binary SWI observation file whose size or markers do not fit its records; the message
/// names it.
class ESwiFileError : public EQuilletError {
 public:
  using EQuilletError::EQuilletError;
};

class TBinaryFileStream;

/// Whether a binary SWI observation file frames each real of `width` bytes (4 or 8) between
/// record-length markers; the stream must stand at its start and stands there again on return.
bool IsFramedSwiFile(TBinaryFileStream& stream, int width);

/// Reads a number as the model writes it: "," for ".", "D" for "E", and an exponent sign
/// without its letter ("1.5-03"); "." is the separator whatever the machine's settings.
/// False when the text is no number.
bool TryFortranStrToFloat(std::string_view text, double& value);

/// Called for each time of an SWI observation file as it is read: the 0-based index of the
/// time, its values and those of the time before (empty for the first time). Both stay
/// valid only during the call.
using TSwiRowHandler =
    std::function<void(int time_index, const std::vector<double>& values, const std::vector<double>& previous)>;

/// The times and column names of one seawater-intrusion observation file. Its values are
/// handed to a row handler as they are read and not kept, so memory does not grow with the
/// file.
class TSwiObs {
 public:
  /// Reads a text file: a header naming the columns, then one line per time up to the first
  /// empty line.
  void ReadTextFile(const std::string& file_name, const TSwiRowHandler& on_row);
  /// Reads a binary file of `file_format` 1 (single) or 2 (double precision): per time the
  /// time and `values_per_time` values, plain or each real between record-length markers.
  void ReadBinaryFile(const std::string& file_name, std::uint8_t file_format, int values_per_time,
                      const TSwiRowHandler& on_row);

  /// Number of times read.
  int TimeCount() const { return times_.Count(); }
  /// The time of a 0-based index.
  double Time(int index) const { return times_.Items(index); }
  /// Index of the time closest to t, the first of equally near ones; -1 when there are none.
  int IndexOfClosest(double t) const { return times_.IndexOfClosest(t); }
  /// Number of values per time.
  int ValueCount() const { return value_count_; }
  /// The name of a 0-based value column (text files only).
  const std::string& ColumnName(int column) const { return column_names_[static_cast<std::size_t>(column)]; }
  /// 0 for a text file, 1 or 2 for a binary one.
  std::uint8_t FileFormat() const { return file_format_; }

 private:
  TRealList times_;
  std::vector<std::string> column_names_;
  int value_count_ = 0;
  std::uint8_t file_format_ = 0;
};

}  // namespace quillet
