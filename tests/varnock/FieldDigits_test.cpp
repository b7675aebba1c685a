#include "varnock/FieldDigits.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "common/GeneralFormat.h"

namespace varnock {
namespace {

TEST(FieldDigits, SignificantDigitsOfFittedTexts) {
  const struct {
    std::string_view text;
    int digits;
  } cases[] = {
      {"0.010", 2},   // a cut fraction: its leading zeros are no digits
      {"1.E-4", 1},   // the exponent is no digit either
      {"1.23E8", 3},  {"-1235", 4}, {"12.5", 3}, {"-0.000", 0}, {"100", 3}, {"1.5E20", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(c.digits, SignificantDigits(c.text)) << c.text;
}

// Values of 15 digits are tried at today's magnitude, at 1/100 and at 100 times it; the fewest
// digits kept are named with today's value moved to where they were kept.
TEST(FieldDigits, FewestDigitsOfTheValuesTriedAndTheWidthOfFullPrecision) {
  const struct {
    const char* what;
    std::optional<double> today;
    std::size_t width;
    int kept;
    std::string_view near;
    std::size_t full_width;
  } cases[] = {
      {"today's value fits, its hundredth is written with one digit", 0.01, 5, 1, "0.0001", 20},
      {"the step of an estimator on the same field", 0.0103, 5, 1, "0.000103", 20},
      {"a field of eight near 1 cuts a hundredth of it to five digits", 1.25, 8, 5, "0.0125", 18},
      {"the longest kind of value in 22 characters keeps every digit", -1.23456789012345E-100, 22, 15,
       "-1.23456789012345E-100", 22},
      {"without today's value, near 1", std::nullopt, 12, 9, "0.01", 18},
      {"zero has no magnitude: near 1", 0.0, 12, 9, "0.01", 18},
      {"a negative value: its sign takes a column", -2.5, 5, 1, "-0.025", 19},
      {"a field the values tried do not fit keeps none", -0.5, 3, 0, "-0.5", 20},
      {"a mantissa and exponent keep as many at every magnitude; today's is named", 1.5E20, 6, 2, "1.5E20", 19},
      {"a whole number keeps its digits; a hundred times it gets an exponent", 12345.0, 6, 3, "1234500", 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TFieldDigits judged = JudgeFieldDigits(c.today, c.width);
    EXPECT_EQ(c.kept, judged.kept);
    EXPECT_EQ(c.near, common::FormatGeneral(judged.near));
    EXPECT_EQ(c.full_width, judged.full_width);
  }
}

TEST(FieldDigits, ValuesBeyondTheRangeOfDoublesAreNotTried) {
  const TFieldDigits judged = JudgeFieldDigits(1.5E300, 40);
  EXPECT_EQ(15, judged.kept);
  EXPECT_EQ(20, judged.full_width);  // 1.23456789123456E298 and E300
}

}  // namespace
}  // namespace varnock
