#include "quillet/readers/BinaryTimes.h"

#include <cmath>
#include <string_view>

#include "common/Format.h"
#include "quillet/readers/MissingValueReasons.h"

namespace quillet {
namespace {

constexpr std::string_view strtimesnotascending =
    "The times of \"%0:s\" read as %1:s precision are not ascending (record %2:d: %3:s after %4:s); is the "
    "file %5:s precision?";

}  // namespace

std::string TBinaryTimes::Take(int record, double time) {
  // A NaN fails every comparison, so the test is written to let only ordered numbers pass.
  if (std::isfinite(time) && time >= previous_) {
    previous_ = time;
    return {};
  }
  const bool single = precision_ == TArrayPrecision::kSingle;
  const auto shown = [single](double x) { return single ? reasons::ShortestSingleText(x) : reasons::ShortestText(x); };
  return common::Format(strtimesnotascending, file_name_, single ? "single" : "double", record, shown(time),
                        shown(previous_), single ? "double" : "single");
}

}  // namespace quillet
