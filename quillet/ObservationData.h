#pragma once

#include <stdexcept>
#include <string>

#include "quillet/LineList.h"
#include "quillet/QuilletErrors.h"
#include "quillet/ReadNameFile.h"

namespace quillet {

class TObsProcessor;

/// The observation data rows cannot be formed or written; the message is the whole text.
class EObservationDataError : public EQuilletError {
 public:
  using EQuilletError::EQuilletError;
};

/// The group of the observations of an input file: its keyword in lower case (hob, drob,
/// lak, derived, ...).
std::string ObservationGroup(const TInputFileLink& link);

/// The observation data rows of a run for the parameter-estimation program's control file,
/// "NAME VALUE WEIGHT GROUP", one per printed observation in the order of the observations
/// file; numbers at full precision.
class TObservationDataRows {
 public:
  /// Appends the rows of a processor that has just written its observations. The observed
  /// value of a head or flow observation is the one its output file gives; when that is no
  /// number, Problem tells, and the run goes on as a run without rows would.
  void Collect(const TObsProcessor& processor);
  /// The rows collected so far.
  const TLineList& Rows() const { return rows_; }
  /// Why the rows cannot be written (the first such reason), or "".
  const std::string& Problem() const { return problem_; }
  /// Writes the rows to the file, replacing it, or to standard output when the name is empty;
  /// throws when they cannot be written.
  void Write(const std::string& file_name);

 private:
  TLineList rows_;
  std::string problem_;
};

}  // namespace quillet
