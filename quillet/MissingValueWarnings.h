#pragma once

#include <cstddef>
#include <string_view>

#include "common/Console.h"
#include "common/Format.h"
#include "quillet/LineList.h"
#include "quillet/readers/MissingValueReasons.h"

namespace quillet {

/// The observations of a run written with the missing value, each with why it has no value,
/// for a block of warnings at the end of the listing and their count on standard output.
class TMissingValueWarnings {
 public:
  /// Notes an observation and why it has no value.
  void Add(std::string_view name, std::string_view reason) {
    lines_.Add(common::Format(reasons::strnosimulatedvalue, {name, reason}));
  }
  std::size_t Count() const { return lines_.Count(); }
  /// Writes the count to standard output; nothing when no observation was noted.
  void WriteSummary() const {
    if (Count() > 0) common::WriteConsoleLine(common::Format(reasons::strnosimulatedvalues, {Count()}));
  }
  /// Appends the warning of every observation noted to the listing.
  void AppendTo(TLineList& listing) const {
    for (std::size_t i = 0; i < lines_.Count(); ++i) listing.Add(lines_[i]);
  }

 private:
  TLineList lines_;
};

}  // namespace quillet
