#include "common/ShortestReal.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string_view>

#include "common/Numbers.h"

namespace common {
namespace {

struct ShortestCase {
  double value;
  std::string_view text;
};

const ShortestCase kShortestCases[] = {
    {0.0, "0"},
    {-0.0, "-0"},
    {365.25, "365.25"},
    {0.1, "0.1"},
    {1e-6, "1E-6"},
    {-1e31, "-1E31"},
    {1.5e20, "1.5E20"},
    {100000.0, "1E5"},
    {123456.0, "123456"},
    // The time a single-precision run reaches after 30 years of daily steps is not 10960.
    {10959.999999999998, "10959.999999999998"},
    // A float widened to double needs every digit of the double to read back as it.
    {static_cast<double>(365.24998f), "365.2499694824219"},
    {std::numeric_limits<double>::denorm_min(), "5E-324"},
    {std::numeric_limits<double>::max(), "1.7976931348623157E308"},
    {std::numeric_limits<double>::quiet_NaN(), "NAN"},
    {std::numeric_limits<double>::infinity(), "INF"},
    {-std::numeric_limits<double>::infinity(), "-INF"},
};

TEST(ShortestRealText, Table) {
  for (const ShortestCase& c : kShortestCases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(c.text, ShortestRealText(c.value));
  }
}

// What the instruction files read with ParseReal must be the very double that was described.
TEST(ShortestRealText, ReadsBackAsTheSameDouble) {
  std::mt19937_64 random(20240519);
  for (int i = 0; i < 20000; ++i) {
    const double value = std::bit_cast<double>(random());
    if (!std::isfinite(value)) continue;
    const std::string text = ShortestRealText(value);
    SCOPED_TRACE(text);
    const std::optional<double> read = ParseReal(text);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(*read));
  }
}

}  // namespace
}  // namespace common
