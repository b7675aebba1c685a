/*
 * Checks the readers of number texts against tables and against std::from_chars, and the small
 * text helpers against fixed examples. The table for ParseReal settles which texts are taken and
 * which are refused; the two tests after it look only at the double that comes out, first at
 * chosen limits and then on random texts.
 */
#include "common/Numbers.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "common/Text.h"

namespace common {
namespace {

// No value means that ParseReal must refuse the text. Too small and too large differ: 1e-400 is
// taken as 0.0, while 1e400 is refused.
struct RealCase {
  std::string_view text;
  std::optional<double> value;
};

const RealCase kRealCases[] = {
    {"1.5", 1.5},   {"-2", -2.0},     {"+3.25", 3.25}, {".5", 0.5},      {"5.", 5.0},
    {"1e3", 1000.0}, {"1.5E-2", 0.015}, {"2e+2", 200.0}, {"1e-400", 0.0},
    {"", std::nullopt},    {"-", std::nullopt},      {"1.5D3", std::nullopt}, {"inf", std::nullopt},
    {"nan", std::nullopt}, {"0x10", std::nullopt},   {" 1", std::nullopt},    {"1 ", std::nullopt},
    {"1e", std::nullopt},  {"1e400", std::nullopt},  {"+-1", std::nullopt},   {"1,5", std::nullopt},
    {".", std::nullopt},
};

TEST(ParseReal, Table) {
  for (const RealCase& c : kRealCases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(c.value, ParseReal(c.text));
  }
}

// Short texts are read by one exact multiplication or division, the others in full; both
// must give the correctly rounded double, bit for bit, on either side of every limit.
TEST(ParseReal, ShortAndLongTextsReadAlike) {
  // 9007199254740992 is 2^53, and the whole number after it has no double of its own; 1e22 is the
  // last power of ten that a double holds exactly. Beyond either, one multiplication or division
  // may round twice, so the list has texts on both sides.
  for (std::string_view text :
       {"9007199254740992", "9007199254740993", "90071992547409930e-1", "1e22", "1e23", "10e21", "1e-22",
        "1.5e-22", "123e-22", "1234567890123456789", "12345678901234567890", "0.1234567890123456789",
        "0.0000000000000000000000000001", "0e500", "-0", "-0.0", "0.1", "2.675", "1.7976931348623157e308",
        "2.2250738585072011e-308", "4.9e-324", "00000000000000000000000000001.5", "1e0000000000000000000005"}) {
    SCOPED_TRACE(std::string(text));
    double expected = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    const std::optional<double> value = ParseReal(text);
    ASSERT_TRUE(value.has_value());
    // Comparing the bytes also tells -0.0 from 0.0, which == takes as equal.
    EXPECT_EQ(0, std::memcmp(&expected, &*value, sizeof expected));
  }
}

// Texts of every shape the fast reading takes or leaves, made at random: each reads as the
// full reading does, bit for bit.
TEST(ParseReal, RandomTextsReadAsFromChars) {
  // The fixed seed gives the same texts in every run, so a mismatch can be repeated.
  std::mt19937_64 random(20261221);
  const auto digits = [&](std::string& text, int count) {
    for (int i = 0; i < count; ++i) text += static_cast<char>('0' + random() % 10);
  };
  int mismatches = 0;
  for (int i = 0; i < 300000 && mismatches < 5; ++i) {
    std::string text;
    if (random() % 4 == 0) text += random() % 2 == 0 ? '-' : '+';
    if (random() % 3 == 0) text.append(random() % 4, '0');
    // Up to 11 digits drawn here and 13 after the point make 24 at most, more than a 64-bit
    // integer holds, so short and long texts both come up.
    digits(text, static_cast<int>(random() % 12));
    if (random() % 2 == 0) {
      text += '.';
      if (random() % 3 == 0) text.append(random() % 6, '0');
      digits(text, static_cast<int>(random() % 14));
    }
    if (random() % 2 == 0) {
      text += random() % 2 == 0 ? 'E' : 'e';
      if (random() % 2 == 0) text += random() % 2 == 0 ? '-' : '+';
      digits(text, static_cast<int>(1 + random() % 2));
    }
    std::string_view body = text;
    // from_chars accepts a minus sign but no plus sign, so the plus is taken off for it; ParseReal
    // gets the whole text.
    if (!body.empty() && body[0] == '+') body.remove_prefix(1);
    double expected = 0.0;
    const auto read = std::from_chars(body.data(), body.data() + body.size(), expected);
    const bool whole = read.ec == std::errc() && read.ptr == body.data() + body.size() &&
                       (body.empty() || body[0] != '+');
    const std::optional<double> value = ParseReal(text);
    if (!whole) continue;  // the table covers the texts that are refused
    if (!value || std::memcmp(&expected, &*value, sizeof expected) != 0) {
      ++mismatches;
      ADD_FAILURE() << text << ": " << (value ? *value : -1.0) << " instead of " << expected;
    }
  }
}

TEST(ParseInteger, SignAndDigitsOnly) {
  EXPECT_EQ(12, ParseInteger("12"));
  EXPECT_EQ(-3, ParseInteger("-3"));
  EXPECT_EQ(7, ParseInteger("+7"));
  // The last text has 20 digits, more than 64 bits hold: it is refused, not wrapped round.
  for (std::string_view bad : {"", "+", "-", "1.0", "1e2", "0x1", " 1", "+-1", "99999999999999999999"}) {
    SCOPED_TRACE(std::string(bad));
    EXPECT_EQ(std::nullopt, ParseInteger(bad));
  }
}

// Stricter than ParseReal, which reads ".5" as 0.5.
TEST(IsNumberText, NeedsADigitBeforeThePoint) {
  for (std::string_view good : {"1", "-1.", "1.E-4", "12.5", "+3e2", "0.001"}) EXPECT_TRUE(IsNumberText(good)) << good;
  for (std::string_view bad : {"", ".5", "E5", "1.2.3", "1E", "NAN", "1 2"}) EXPECT_FALSE(IsNumberText(bad)) << bad;
}

TEST(Text, TrimUpperCaseAndSameText) {
  // Control characters at the ends go like blanks; the blank between the letters stays.
  EXPECT_EQ("a b", Trim("\t\r a b \x01"));
  EXPECT_EQ("", Trim("   "));
  // Bytes beyond ASCII, such as \xe9, are left alone.
  EXPECT_EQ("ABC_\xe9", UpperCase("abC_\xe9"));
  EXPECT_TRUE(SameText("Stage(H)", "STAGE(h)"));
  EXPECT_FALSE(SameText("Stage", "Stage(H)"));
}

}  // namespace
}  // namespace common
