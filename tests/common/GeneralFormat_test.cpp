#include "common/GeneralFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace common {
namespace {

struct GCase {
  double value;
  int precision;
  std::string_view text;
};

constexpr GCase kGCases[] = {
    {0.0, 15, "0"},
    {-0.0, 15, "0"},
    {100.0, 15, "100"},
    {0.5, 15, "0.5"},
    {0.00001, 15, "0.00001"},
    {1e-6, 15, "1E-6"},
    {1.5e20, 15, "1.5E20"},
    {-1e31, 15, "-1E31"},
    {1e14, 15, "100000000000000"},
    {1e15, 15, "1E15"},
    {1.23456789012345678, 15, "1.23456789012346"},
    {123.456, 15, "123.456"},
    {1.234567e6, 3, "1.23E6"},
    {2.5, 15, "2.5"},
    // Exact binary halves round away from zero, unlike to_chars.
    {0.125, 2, "0.13"},
    {0.375, 2, "0.38"},
    {-0.125, 2, "-0.13"},
    {2.5, 1, "2.5"},  // a precision below 2 counts as 2
    {1.25, 2, "1.3"},
    // 2.675 is stored just below the half, so it rounds down.
    {2.675, 3, "2.67"},
    {9.99999e9, 3, "1E10"},
    {99999.5, 5, "1E5"},
    {0.000123456, 15, "0.000123456"},
    {-0.000001, 15, "-1E-6"},
    {123456789012345678.0, 15, "1.23456789012346E17"},
    {1e-300, 15, "1E-300"},
    {5e-324, 15, "4.94065645841247E-324"},
    {1.7976931348623157e308, 15, "1.79769313486232E308"},
    {-0.00004, 2, "-0.00004"},
    {0.000001, 2, "1E-6"},
    {10.0, 2, "10"},
    {100.0, 2, "1E2"},
};

TEST(FormatGeneral, Table) {
  for (const GCase& c : kGCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.text, FormatGeneral(c.value, c.precision));
  }
}

TEST(RoundToSignificant, CarryIntoNewDigitRaisesExponent) {
  RoundedDecimal rounded = RoundToSignificant(9.99999e9, 3);
  EXPECT_EQ(10, rounded.exponent);
  EXPECT_EQ(std::string_view("100"), std::string_view(rounded.digits, 3));
}

TEST(RoundToSignificant, ExponentOfValuesBelowOne) {
  EXPECT_EQ(-1, RoundToSignificant(0.5, 3).exponent);
  EXPECT_EQ(-1, RoundToSignificant(0.1, 3).exponent);
  EXPECT_EQ(0, RoundToSignificant(0.99999, 3).exponent);
}


// A value for the cross-checks with the text path. Kind 0: any bit pattern of a double
// (nullopt when it is not finite); otherwise a decimal of a few digits, as in parameter files,
// and with kind 2 or 3 the double one step below or above it; decimals of either sign.
std::optional<double> RandomValue(std::mt19937_64& random, int kind) {
  std::uniform_int_distribution<int> digits_of(1, 16);
  std::uniform_int_distribution<int> scale_of(-12, 18);
  double x = 0.0;
  if (kind == 0) {
    std::uint64_t bits = random();
    std::memcpy(&x, &bits, sizeof x);
    if (!std::isfinite(x)) return std::nullopt;
    return x;
  }
  std::uint64_t limit = 1;
  for (int d = digits_of(random); d > 0; --d) limit *= 10;
  const auto m = static_cast<double>(random() % limit);
  const int scale = scale_of(random);
  x = scale >= 0 ? m / std::pow(10.0, scale) : m * std::pow(10.0, -scale);
  if (kind == 2) x = std::nextafter(x, 0.0);
  if (kind == 3) x = std::nextafter(x, 1e300);
  if (random() & 1) x = -x;
  return x;
}

// Values that are short decimals take a shortcut; it must give the digits of the text path on
// every value, including those a step away from a short decimal and those on exact halves.
TEST(RoundToSignificant, ShortcutAgreesWithTextPath) {
  std::mt19937_64 random(20261220);
  std::uniform_int_distribution<int> precision_of(1, 17);
  std::uniform_int_distribution<int> kind_of(0, 3);
  const auto same = [](const RoundedDecimal& a, const RoundedDecimal& b) {
    return a.negative == b.negative && a.count == b.count && a.exponent == b.exponent &&
           std::memcmp(a.digits, b.digits, sizeof a.digits) == 0;
  };
  int mismatches = 0;
  for (int i = 0; i < 2000000 && mismatches < 5; ++i) {
    const std::optional<double> value = RandomValue(random, kind_of(random));
    if (!value) continue;
    const double x = *value;
    const int precision = precision_of(random);
    const RoundedDecimal fast = RoundToSignificant(x, precision);
    const RoundedDecimal slow = RoundToSignificantFromText(x, precision);
    if (!same(fast, slow)) {
      ++mismatches;
      ADD_FAILURE() << "x = " << x << " (" << std::hexfloat << x << std::defaultfloat
                    << "), precision " << precision << ": " << std::string_view(fast.digits, 17) << "E"
                    << fast.exponent << " instead of " << std::string_view(slow.digits, 17) << "E"
                    << slow.exponent;
    }
  }
}

// The general format laid out from digits the text path rounded, piece by piece.
std::string GeneralFromTextPath(double x, int precision) {
  if (std::fabs(x) < 1e15 && x == std::trunc(x)) {
    const std::string whole = std::to_string(static_cast<std::int64_t>(x));
    if (static_cast<int>(whole.size()) - (x < 0 ? 1 : 0) <= precision) return whole;
  }
  const RoundedDecimal rounded = RoundToSignificantFromText(x, precision);
  std::string digits(rounded.digits, static_cast<std::size_t>(precision));
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  if (digits == "0") return "0";
  const int exponent = rounded.exponent;
  std::string text;
  if (rounded.negative) text += '-';
  if (exponent < -5 || exponent >= precision) {
    text += digits[0];
    if (digits.size() > 1) {
      text += '.';
      text.append(digits, 1);
    }
    text += 'E';
    text += std::to_string(exponent);
  } else if (exponent < 0) {
    text += "0.";
    text.append(static_cast<std::size_t>(-exponent - 1), '0');
    text += digits;
  } else {
    const auto integer_digits = static_cast<std::size_t>(exponent + 1);
    text.append(digits, 0, integer_digits);
    if (digits.size() <= integer_digits) {
      text.append(integer_digits - digits.size(), '0');
    } else {
      text += '.';
      text.append(digits, integer_digits);
    }
  }
  return text;
}

TEST(WriteGeneral, AgreesWithTheTextPathOnShortDecimalsAndAnyDoubles) {
  std::mt19937_64 random(20261221);
  std::uniform_int_distribution<int> precision_of(2, 15);
  int mismatches = 0;
  int without_rounding = 0;
  for (int i = 0; i < 1000000 && mismatches < 5; ++i) {
    // In turn any double, a short decimal, one a step below it, and a short decimal.
    const std::optional<double> value = RandomValue(random, i % 4 == 2 ? 2 : i % 4 == 0 ? 0 : 1);
    if (!value) continue;
    const double x = *value;
    const int precision = precision_of(random);
    char text[kGeneralTextSize];
    const std::string_view written(text, static_cast<std::size_t>(WriteGeneral(text, x, precision) - text));
    const std::string expected = GeneralFromTextPath(x, precision);
    if (written != expected) {
      ++mismatches;
      ADD_FAILURE() << "x = " << std::hexfloat << x << std::defaultfloat << ", precision " << precision << ": "
                    << written << " instead of " << expected;
    }
    // The text without rounding, where there is one, is the same text.
    char unrounded[kGeneralTextSize];
    if (const char* end = WriteGeneralWithoutRounding(unrounded, x, precision)) {
      ++without_rounding;
      const std::string_view shown(unrounded, static_cast<std::size_t>(end - unrounded));
      if (shown != expected) {
        ++mismatches;
        ADD_FAILURE() << "x = " << std::hexfloat << x << std::defaultfloat << ", precision " << precision
                      << ", without rounding: " << shown << " instead of " << expected;
      }
    }
  }
  EXPECT_GT(without_rounding, 100000);
}

}  // namespace
}  // namespace common
