/*
 * Checks the text row written for one parameter by splitting it into fields again and comparing
 * the numbers with bounds computed here. ParameterDataRow makes the row, ReadBack cuts it at
 * blanks, and ReadNumber turns fields 3 to 5 into the value and its lower and upper bound. A
 * second test compares whole rows, which also fixes the spelling of the numbers.
 */
#include "common/ParameterDataRow.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace common {
namespace {

// A row read back as the parameter-estimation program reads it: ten fields separated by blanks.
struct TReadRow {
  std::vector<std::string> fields;
  double value = 0;
  double lower = 0;
  double upper = 0;
};

double ReadNumber(const std::string& text) {
  double number = 0;
  // The whole field must be a number: parsing has to succeed and also stop at the end of the text,
  // so "12x" fails.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  EXPECT_EQ(std::errc(), error) << text;
  EXPECT_EQ(text.data() + text.size(), end) << text;
  return number;
}

TReadRow ReadBack(const std::string& row) {
  TReadRow read;
  std::istringstream in(row);
  for (std::string field; in >> field;) read.fields.push_back(field);
  EXPECT_EQ(10u, read.fields.size()) << row;
  // Without ten fields the indexes below could run past the vector; callers check the count again
  // before using the result.
  if (read.fields.size() != 10) return read;
  read.value = ReadNumber(read.fields[3]);
  read.lower = ReadNumber(read.fields[4]);
  read.upper = ReadNumber(read.fields[5]);
  return read;
}

TEST(ParameterDataRow, ReadBackGivesTheValueAndItsBounds) {
  constexpr double kLargest = std::numeric_limits<double>::max();
  constexpr double kTiniest = std::numeric_limits<double>::denorm_min();
  const double values[] = {12.5, 0.32, 1.0000000000000002, 1e-300, 3.0e300, 0.1 + 0.2, -0.18, -1e-5, 0.0, -0.0, -4.5e306};
  for (const double value : values) {
    SCOPED_TRACE(value);
    const TReadRow read = ReadBack(ParameterDataRow("HK_1", value));
    if (read.fields.size() != 10) continue;
    EXPECT_EQ("HK_1", read.fields[0]);
    EXPECT_EQ(value, read.value);
    // Zero of either sign counts as not positive, since a logarithm needs a value above zero.
    const bool positive = value > 0;
    EXPECT_EQ(positive ? "log" : "none", read.fields[1]);
    EXPECT_EQ(positive ? "factor" : "relative", read.fields[2]);
    // For -0.18 the margin is 1.8 + 1, giving bounds of -2.98 and 2.62. The added 1 keeps the
    // bounds apart when the value is 0.
    EXPECT_EQ(positive ? value / 100 : value - std::fabs(value) * 10 - 1, read.lower);
    EXPECT_EQ(positive ? std::min(value * 100, kLargest) : value + std::fabs(value) * 10 + 1, read.upper);
    EXPECT_EQ((std::vector<std::string>{"pargp", "1", "0", "1"}),
              std::vector<std::string>(read.fields.begin() + 6, read.fields.end()));
  }
  // Bounds that would leave the range of a double are its nearest values.
  const TReadRow tiny = ReadBack(ParameterDataRow("T", kTiniest));
  // A hundredth of the smallest subnormal would round to 0, which has no logarithm.
  EXPECT_EQ(kTiniest, tiny.lower);
  const TReadRow huge = ReadBack(ParameterDataRow("H", kLargest));
  EXPECT_EQ(kLargest, huge.upper);
  const TReadRow low = ReadBack(ParameterDataRow("L", -kLargest));
  EXPECT_EQ(-kLargest, low.lower);
}

TEST(ParameterDataRow, Text) {
  EXPECT_EQ("HK_1 log factor 12.5 0.125 1250 pargp 1 0 1", ParameterDataRow("HK_1", 12.5));
  EXPECT_EQ("R none relative -0.00025 -1.00275 1.00225 pargp 1 0 1", ParameterDataRow("R", -2.5e-4));
  EXPECT_EQ("Z none relative 0 -1 1 pargp 1 0 1", ParameterDataRow("Z", 0));
  // The product 1e-6 * 100 is not the double nearest 1E-4, so the row shows the digits that read
  // back exactly.
  EXPECT_EQ("S log factor 1E-6 1E-8 9.999999999999999E-5 pargp 1 0 1", ParameterDataRow("S", 1e-6));
}

}  // namespace
}  // namespace common
