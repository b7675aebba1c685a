/*
 * Collects one formatted line for each observation without a value and later reports them on the
 * console and in a listing. Whether a line is an error is settled when it is added; afterwards
 * only its prefix tells, besides the total in errors_.
 */
#include "quillet/MissingValueWarnings.h"

#include "common/Console.h"
#include "common/Format.h"
#include "quillet/readers/MissingValueReasons.h"

namespace quillet {
namespace {

bool IsErrorLine(std::string_view line) { return line.starts_with(reasons::strerrorprefix); }

}  // namespace

void TMissingValueWarnings::Add(std::string_view name, std::string_view reason, bool printed) {
  const bool error = strict_ && printed;
  lines_.Add(
      common::FormatEither(error, reasons::strnosimulatedvalueerror, reasons::strnosimulatedvalue, name, reason));
  if (error) ++errors_;
}

void TMissingValueWarnings::WriteSummary() const {
  // Every Add stores one line, so errors_ cannot exceed the count: 5 lines with 2 errors leave 3
  // warnings.
  const std::size_t warnings = Count() - errors_;
  if (warnings == 1) common::WriteConsoleLine(reasons::strnosimulatedvalue1);
  if (warnings > 1) common::WriteConsoleLine(common::Format(reasons::strnosimulatedvalues, warnings));
}

void TMissingValueWarnings::WriteErrors() const {
  if (errors_ == 0) return;
  for (std::size_t i = 0; i < lines_.Count(); ++i) {
    if (IsErrorLine(lines_[i])) common::WriteConsoleLine(lines_[i]);
  }
}

void TMissingValueWarnings::AppendTo(TLineList& listing) const {
  for (std::size_t i = 0; i < lines_.Count(); ++i) listing.Add(lines_[i]);
}

}  // namespace quillet
