#include "common/FitNumber.h"

#include "common/Numbers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <string_view>

namespace common {
namespace {

struct FitCase {
  double value;
  int width;
  std::string_view text;
};

constexpr FitCase kFitCases[] = {
    {3.14159265358979, 6, "3.1415"},
    {1.23456789e8, 6, "1.23E8"},
    {2.5, 6, "2.5"},
    {7.3, 1, "7.3"},  // cannot be written in one column: too long
    {1.23456e5, 4, "1.E5"},
    {1.23456e5, 2, "1.2E5"},
    {1.5, 10, "1.5"},
    {12.5, 6, "12.5"},
    {2.675, 4, "2.67"},
    {12345.678, 6, "12345."},
    {0.0, 1, "0"},
    // A non-zero value is never cut to a text that reads zero.
    {-0.000123456, 6, "-1.E-4"},
    {0.000123456, 5, "1.E-4"},
    {0.000012345, 6, "1.2E-5"},
    {-0.5, 3, "-0.5"},  // too long: the caller reports it
    {0.5, 2, "0.5"},    // too long
    // The exponent belongs to the rounded mantissa.
    {9.99999e9, 3, "1E10"},  // too long
    {9.99999e9, 5, "1E10"},
    {9.96e9, 4, "9.E9"},
    {-9.99999e-5, 6, "-9.E-5"},
    {0.00999999, 5, "0.01"},
    {0.123456, 4, "0.12"},
    {1e31, 5, "1E31"},
    // The mantissa keeps a digit: a lone sign before the exponent is too long instead.
    {-0.001, 4, "-0.001"},
    {-0.001, 5, "-1E-3"},
    {-1e31, 5, "-1E31"},
    // A negative value whose digits before the point fill the field is the nearest whole
    // number, not a mantissa of one digit; a carry into one more digit leaves them as they are.
    {-2880.39, 5, "-2880"},
    {-2880.5, 5, "-2881"},
    {-123.4, 4, "-123"},
    {-12345.678, 6, "-12346"},
    {-9999.7, 5, "-9999"},
    {-9999.97, 5, "-9999"},               // rounded to the width it carries to -10000
    {-999.9999999999998, 4, "-999"},      // the same: to four digits it is -1000
    {-99999.5, 6, "-99999"},              // an exact half carries too
    {-98.7, 3, "-99"},                    // where no mantissa fits either
    {-7.3, 2, "-7"},
    {-9.7, 2, "-9"},
    {-2021668660039199.8, 17, "-2021668660039200"},  // 15 digits and more are written with an exponent
    {-1234567890123456.7, 17, "-1234567890123457"},
    {-123456789012345678.0, 19, "-123456789012345680"},  // beyond 17 digits a double is whole
    {-0.96, 2, "-0.96"},  // the digit before the point is no digit of the value: too long
    {-0.4, 2, "-0.4"},    // and a whole number would read zero
    {2880.39, 4, "2880"},  // a positive value takes the columns of its digits
};

TEST(FitNumber, Table) {
  for (const FitCase& c : kFitCases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
    EXPECT_EQ(c.text, FitNumber(c.value, c.width));
  }
}

TEST(FitNumber, AlwaysWritesANumberThatIsNotZero) {
  for (double value : {1e-3, -1e-3, 4.5e-7, -4.5e-7, -0.5, 0.25, 3e-9, -1.5e-300, 9.5e-5}) {
    for (int width = 1; width <= 8; ++width) {
      std::string text = FitNumber(value, width);
      SCOPED_TRACE(text);
      ASSERT_TRUE(IsNumberText(text));
      EXPECT_NE(0.0, std::stod(text));
    }
  }
}

// Doubles of every bit pattern, short decimals, whole numbers and subnormals, either sign
// (not finite values left out), each with a width from 1 to 30.
struct RandomField {
  double value;
  int width;
};
template <typename Check>
void ForRandomFields(int count, Check check) {
  std::mt19937_64 random(21);
  for (int i = 0; i < count; ++i) {
    double value = 0.0;
    switch (i % 4) {
      case 0: value = std::bit_cast<double>(random()); break;
      case 1: value = static_cast<double>(random() % 10000000) / std::pow(10.0, static_cast<double>(random() % 12)); break;
      case 2: value = static_cast<double>(static_cast<std::int64_t>(random() % 2000000000000) - 1000000000000); break;
      default: value = std::ldexp(static_cast<double>(random() % 1000 + 1), static_cast<int>(random() % 2200) - 1100);
    }
    if (!std::isfinite(value)) continue;
    if (random() % 2 != 0) value = -value;
    check(RandomField{value, 1 + static_cast<int>(random() % 30)});
  }
}

// Every finite value gives a number text at every width, so that only the texts of values
// that are not finite need reading back: random values and the extremes.
TEST(FitNumber, EveryFiniteValueGivesANumberText) {
  ForRandomFields(200000, [](const RandomField& field) {
    const std::string text = FitNumber(field.value, field.width);
    ASSERT_TRUE(IsNumberText(text)) << field.value << " at width " << field.width << ": " << text;
  });
  for (const double value : {std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::denorm_min(), 0.0, -0.0}) {
    for (int width = 1; width <= 30; ++width) ASSERT_TRUE(IsNumberText(FitNumber(value, width))) << value << " " << width;
  }
}

struct PrecisionCase {
  double value;
  int width;
  std::string_view text;
  bool lost_precision;
};

constexpr PrecisionCase kPrecisionCases[] = {
    {1.5, 4, "1.5", false},
    {1.0969100130080565, 4, "1.09", true},  // the fraction is cut
    {1.0969100130080565, 8, "1.09691", false},
    {3.14159265358979, 6, "3.1415", false},  // 2.9E-5 away
    {1.23456789, 5, "1.234", true},          // 4.6E-4 away
    {1234.4, 4, "1234", true},               // 3.2E-4 away
    {1234.4, 5, "1234.", true},
    {12345.678, 6, "12345.", false},
    {123456, 5, "1.2E5", true},
    {123456, 2, "1.2E5", true},  // too long, and as far from the value
    {-2880.39, 5, "-2880", true},  // 1.35E-4 away
    {-2880.2, 5, "-2880", false},  // 6.9E-5 away
    {-0.000123456, 6, "-1.E-4", true},
    {9.99999e9, 5, "1E10", false},
    {1.0 / 3.0, 12, "0.3333333333", false},
    {0.0, 1, "0", false},
};

TEST(FitNumberWithPrecision, Table) {
  for (const PrecisionCase& c : kPrecisionCases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
    const TFittedNumber fitted = FitNumberWithPrecision(c.value, c.width);
    EXPECT_EQ(c.text, fitted.text);
    EXPECT_EQ(c.lost_precision, fitted.lost_precision);
  }
  for (const double value : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()}) {
    for (int width = 1; width <= 4; ++width) EXPECT_FALSE(FitNumberWithPrecision(value, width).lost_precision);
  }
}

// The texts known to be close without being read back (full precision, five rounded digits,
// six cut ones) are close indeed: the flag is what reading every text back tells.
TEST(FitNumberWithPrecision, LostPrecisionIsWhatTheTextReadsBack) {
  ForRandomFields(200000, [](const RandomField& field) {
    const TFittedNumber fitted = FitNumberWithPrecision(field.value, field.width);
    const double read = std::strtod(fitted.text.c_str(), nullptr);
    const bool far = std::fabs(read - field.value) > kPrecisionTolerance * std::fabs(field.value);
    ASSERT_EQ(far, fitted.lost_precision) << field.value << " at width " << field.width << ": " << fitted.text;
    ASSERT_EQ(FitNumber(field.value, field.width), fitted.text);
  });
}

TEST(Pad, AddsBlanksButNeverShortens) {
  EXPECT_EQ("   1.5", PadLeft("1.5", 6));
  EXPECT_EQ("1.5   ", PadRight("1.5", 6));
  EXPECT_EQ("12345", PadLeft("12345", 3));
  EXPECT_EQ("12345", PadRight("12345", 3));
}

}  // namespace
}  // namespace common
