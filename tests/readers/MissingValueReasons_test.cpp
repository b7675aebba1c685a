/*
 * Pins the text ShortestText gives for a double in two ways: a table fixes the exact spelling of
 * chosen values, and a run over random bit patterns demands that common::ParseReal turns the text
 * of each finite value back into an equal double.
 */
#include "quillet/readers/MissingValueReasons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include "common/Numbers.h"

namespace quillet::reasons {
namespace {

TEST(ShortestText, ReadsBackAsTheSameDouble) {
  struct Case {
    double value;
    std::string_view text;
  };
  // Neighbouring rows mark where the notation changes: 1e-5 and 1e14 stay plain, while 1.5e-6 and
  // 1e15 take an exponent.
  const Case cases[] = {
      {10960, "10960"},
      {10959.999999999998, "10959.999999999998"},
      {static_cast<double>(365.24998f), "365.2499694824219"},  // a single-precision time widened
      {0.1, "0.1"},
      {-2.5, "-2.5"},
      {0, "0"},
      {-0.0, "0"},
      {1e-5, "0.00001"},
      {1.5e-6, "1.5E-6"},
      {1e14, "100000000000000"},
      {1e15, "1E15"},
      {-1e31, "-1E31"},
      {1.7976931348623157e308, "1.7976931348623157E308"},
      {5e-324, "5E-324"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.text, ShortestText(c.value));
  }
}

TEST(ShortestText, EveryDoubleReadsBack) {
  std::mt19937_64 random(17);
  for (int i = 0; i < 20000; ++i) {
    double value = 0.0;
    const std::uint64_t bits = random();
    std::memcpy(&value, &bits, sizeof value);
    // NaN compares unequal even to itself and could not pass the check below; the table covers it
    // and the infinities.
    if (!std::isfinite(value)) continue;
    const std::string text = ShortestText(value);
    SCOPED_TRACE(text);
    const std::optional<double> read = common::ParseReal(text);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(value, *read);
  }
}

}  // namespace
}  // namespace quillet::reasons
