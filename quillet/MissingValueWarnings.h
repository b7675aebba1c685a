#pragma once

#include <cstddef>
#include <string_view>

#include "quillet/LineList.h"

namespace quillet {

/// The observations of a run written with the missing value, each with why it has no value,
/// for a block at the end of the listing. Each is a warning, and its count is told on
/// standard output; in a strict run a printed one is an error instead, its line written to
/// standard output as well, since the parameter-estimation program would fit -1E31 as a value.
class TMissingValueWarnings {
 public:
  /// Makes every printed observation noted from now on an error.
  void SetStrict(bool strict) { strict_ = strict; }
  bool Strict() const { return strict_; }
  /// Notes an observation, whether it is printed, and why it has no value.
  void Add(std::string_view name, std::string_view reason, bool printed);
  /// The observations noted, errors included.
  std::size_t Count() const { return lines_.Count(); }
  /// The observations noted as errors.
  std::size_t ErrorCount() const { return errors_; }
  /// Writes the count of the warnings to standard output; nothing when there are none.
  void WriteSummary() const;
  /// Writes the line of every error to standard output.
  void WriteErrors() const;
  /// Appends the line of every observation noted to the listing, in the order noted.
  void AppendTo(TLineList& listing) const;

 private:
  TLineList lines_;
  std::size_t errors_ = 0;
  bool strict_ = false;
};

}  // namespace quillet
