/*
 * Feeds runs of times to TBinaryTimes, the check that the times read from a binary file ascend in
 * the precision chosen for it. Each table case makes one checker, hands it the times in record
 * order and keeps the first refusal, an empty string standing for an accepted time. The checker
 * compares each time with the one before, so the order of the calls matters.
 */
#include "quillet/readers/BinaryTimes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace quillet {
namespace {

// The times of a file in turn, and the first one refused with its record and the two times as
// the message shows them ("" when every time goes on from the one before).
struct TimesCase {
  const char* name;
  std::vector<double> times;
  TArrayPrecision precision;
  std::string refusal;
};

TEST(BinaryTimes, EachTimeIsANumberNotBelowZeroNorBelowTheTimeBefore) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr auto kSingle = TArrayPrecision::kSingle;
  constexpr auto kDouble = TArrayPrecision::kDouble;
  const TimesCase cases[] = {
      {"ascending from 0", {0, 1, 2.5, 1e30}, kDouble, ""},
      {"equal times, as the records of one time", {1, 1, 1, 2}, kSingle, ""},
      {"no time at all", {}, kSingle, ""},
      {"a time that goes back", {1, 3, 2}, kDouble, "record 3: 2 after 3"},
      {"a negative first time", {-2.945, 1}, kDouble, "record 1: -2.945 after 0"},
      {"a single-precision time at its own digits", {-2.9449999332427979}, kSingle, "record 1: -2.945 after 0"},
      {"the time before at its own digits", {0.1f, 0.05f}, kSingle, "record 2: 0.05 after 0.1"},
      {"a time that is no number", {1, kNaN}, kDouble, "record 2: NaN after 1"},
      {"an infinite time", {1, kInf}, kSingle, "record 2: Infinity after 1"},
      {"a negative zero is 0", {-0.0, 0}, kDouble, ""},
  };
  for (const TimesCase& c : cases) {
    SCOPED_TRACE(c.name);
    TBinaryTimes times("f.bin", c.precision);
    std::string refusal;
    // Record numbers count from 1 and the loop stops at the first refusal, so {1, 3, 2} ends with
    // Take(3, 2) and a message about record 3.
    for (std::size_t k = 0; k < c.times.size() && refusal.empty(); ++k) {
      refusal = times.Take(static_cast<int>(k + 1), c.times[k]);
    }
    if (c.refusal.empty()) {
      EXPECT_EQ("", refusal);
      continue;
    }
    const bool single = c.precision == kSingle;
    // The message ends by proposing the precision that was not used, so the two conditional words
    // are swapped between its start and its end.
    EXPECT_EQ(std::string("The times of \"f.bin\" read as ") + (single ? "single" : "double") +
                  " precision are not ascending (" + c.refusal + "); is the file " + (single ? "double" : "single") +
                  " precision?",
              refusal);
  }
}

}  // namespace
}  // namespace quillet
