#pragma once

#include <string>

#include "quillet/readers/ReadAquavexArrayUnit.h"

namespace quillet {

/// The times of a binary model output file as they are read, with the precision the file was
/// declared or found to have. The model writes its times from the start of the run on and
/// never back, so every time must be a number, not below 0 and not below the time before it;
/// a file read with the wrong precision gives times that break this (parts of two reals read
/// as one), and is refused instead of giving values.
class TBinaryTimes {
 public:
  TBinaryTimes(const std::string& file_name, TArrayPrecision precision)
      : file_name_(file_name), precision_(precision) {}

  /// Takes the time of the 1-based record; returns the message that refuses the file when the
  /// time breaks the order ("The times of ... are not ascending (record 3: -2.945 after 0); is
  /// the file double precision?"), and an empty text when it goes on from the times before.
  std::string Take(int record, double time);

 private:
  std::string file_name_;
  TArrayPrecision precision_;
  double previous_ = 0.0;  // the run starts at time 0
};

}  // namespace quillet
