/*
 * Checks that decimal digits extracted from a double can be rounded and formatted at many
 * precisions with the same result as converting the double afresh. One test compares digits,
 * exponent, sign and count with RoundToSignificant, the other compares finished text with
 * FormatGeneral. Both draw from generators with fixed seeds, so a failure repeats from run to run.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "common/GeneralFormat.h"

namespace common {
namespace {

void ExpectSameRounding(double x, int precision) {
  const RoundedDecimal expected = RoundToSignificant(x, precision);
  const RoundedDecimal rounded = DecimalDigits(x).Round(precision);
  // All 17 characters are compared, not just the first count, so whatever follows the rounded
  // digits must match too.
  ASSERT_EQ(std::string(rounded.digits, 17), std::string(expected.digits, 17)) << x << " at " << precision;
  ASSERT_EQ(rounded.exponent, expected.exponent) << x << " at " << precision;
  ASSERT_EQ(rounded.negative, expected.negative) << x << " at " << precision;
  ASSERT_EQ(rounded.count, expected.count) << x << " at " << precision;
}

// Digits found once round to every precision as the value itself rounds: on ties of the
// decimal texts, carries into a new digit, short decimals and values of every magnitude.
TEST(DecimalDigits, RoundAsTheValueRoundsAtEveryPrecision) {
  const double values[] = {0.0,     -0.0,   0.125,  0.375,  2.5,      -2.5,   0.12345,   0.12344999999999996,
                           9.99999e9, 999.5, 0.95,   1e-7,   1.5e-300, 5e-324, 1e300,     -6099.05,
                           1.0 / 3,  2.0 / 3, 0.1 + 0.2, 123456789012345.0, 4503599627370497.0,
                           std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                           std::numeric_limits<double>::infinity(), std::nan("")};
  // Infinity and NaN are covered here, since the random loop below skips them.
  for (const double x : values) {
    for (int precision = 1; precision <= 17; ++precision) ExpectSameRounding(x, precision);
  }
  std::mt19937_64 random(20261221);
  for (int i = 0; i < 150000; ++i) {
    double x;
    if (i % 3 == 0) {
      // Short decimals, which take the path without to_chars.
      const auto digits = static_cast<double>(random() % 100000000);
      x = digits / std::pow(10.0, static_cast<double>(random() % 12));
    } else if (i % 3 == 1) {
      // Decimals that sit on a rounding half of some precision.
      const auto digits = static_cast<double>(random() % 1000000 * 10 + 5);
      // The last digit is always 5: 1234 gives 12345, and divided by 100 that is 123.45, a tie at
      // four digits.
      x = digits / std::pow(10.0, static_cast<double>(random() % 9));
    } else {
      x = std::bit_cast<double>(random());
      if (!std::isfinite(x)) continue;
    }
    if (random() % 2 != 0) x = -x;
    for (int precision = 1; precision <= 15; ++precision) ExpectSameRounding(x, precision);
    // A failed ASSERT leaves only the helper, so without this check the loop would go on through
    // the remaining values.
    if (HasFailure()) return;
  }
}

TEST(DecimalDigits, WriteTheGeneralFormatOfTheValue) {
  std::mt19937_64 random(5);
  for (int i = 0; i < 100000; ++i) {
    // Even rounds take raw bit patterns unfiltered, so the text of infinities and NaNs is compared
    // as well.
    const double x = i % 2 == 0 ? std::bit_cast<double>(random())
                                : static_cast<double>(random() % 10000000) / std::pow(10.0, static_cast<double>(random() % 9));
    // Built once for all fourteen precisions, so formatting at one must not disturb the next.
    const DecimalDigits digits(x);
    for (int precision = 2; precision <= 15; ++precision) {
      std::string text;
      AppendGeneral(text, digits, precision);
      ASSERT_EQ(text, FormatGeneral(x, precision)) << x << " at " << precision;
    }
  }
}

}  // namespace
}  // namespace common
