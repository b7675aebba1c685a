/*
 * Wraps floating-point and integer operations so that a bad result leaves as an exception instead
 * of a value. The Raise functions throw with fixed message texts, and Checked turns a finished
 * result that is not-a-number or infinite into one of them. Functions with a limited domain test
 * their operands first, because the result alone would not tell the cause. Power chooses between
 * IntPower and std::pow by the exponent.
 */
#include "vellparser/VellParserArithmetic.h"

#include <cmath>
#include <limits>

#include "vellparser/VellParserMessages.h"
#include "vellparser/VellParserValues.h"

namespace vellparser::arithmetic {

void RaiseFloatDivisionByZero() { throw EVellParserError(std::string(messages::kFloatDivisionByZero)); }
void RaiseFloatInvalid() { throw EVellParserError(std::string(messages::kFloatInvalid)); }
void RaiseFloatOverflow() { throw EVellParserError(std::string(messages::kFloatOverflow)); }
void RaiseRangeCheck() { throw EVellParserError(std::string(messages::kRangeCheckError)); }
void RaiseDomainError(std::string_view domain) {
  throw EVellParserDomainError(std::string(messages::kFloatInvalid), domain);
}

double Checked(double result) {
  if (std::isnan(result)) RaiseFloatInvalid();
  if (std::isinf(result)) RaiseFloatOverflow();
  return result;
}

double Sum(double a, double b) { return Checked(a + b); }
double Difference(double a, double b) { return Checked(a - b); }
double Product(double a, double b) { return Checked(a * b); }

double Quotient(double a, double b) {
  if (b == 0.0) {
    if (a == 0.0) RaiseFloatInvalid();
    RaiseFloatDivisionByZero();
  }
  return Checked(a / b);
}

std::int32_t CheckedInteger(std::int64_t value) {
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
    RaiseRangeCheck();
  }
  return static_cast<std::int32_t>(value);
}

double Ln(double x) {
  if (x <= 0.0) RaiseDomainError(kPositiveDomain);
  return Checked(std::log(x));
}

double Sqrt(double x) {
  if (x < 0.0) RaiseDomainError(kNonNegativeDomain);
  return std::sqrt(x);
}

double Exp(double x) { return Checked(std::exp(x)); }

double IntPower(double base, std::int64_t exponent) {
  if (exponent == 0) return 1.0;
  std::uint64_t bits = static_cast<std::uint64_t>(exponent < 0 ? -exponent : exponent);
  double factor = exponent < 0 ? Quotient(1.0, base) : base;
  double result = 1.0;
  // Takes one binary digit of the exponent per turn: 3 to the 5th (binary 101) gives result 3,
  // then factor 9 and 81, then 3 * 81 = 243. The break skips a squaring whose value would not be
  // used.
  while (true) {
    if (bits & 1U) result *= factor;
    bits >>= 1U;
    if (bits == 0) break;
    factor *= factor;
  }
  return Checked(result);
}

double Power(double base, double exponent) {
  if (exponent == 0.0) return 1.0;
  if (base == 0.0 && exponent > 0.0) return 0.0;
  if (std::fabs(exponent) <= 2147483647.0 && std::trunc(exponent) == exponent) {
    return IntPower(base, static_cast<std::int64_t>(exponent));
  }
  // The value of exp(y ln x), computed in one step for full precision: 2 ^ 0.5 is the square root of 2.
  if (base < 0.0) RaiseDomainError(kPowerDomain);
  // Only a negative exponent gets here with a zero base, as in 0 ^ -0.5; a whole one such as 0 ^
  // -2 raises the same error through Quotient in IntPower.
  if (base == 0.0) RaiseFloatDivisionByZero();
  return Checked(std::pow(base, exponent));
}

}  // namespace vellparser::arithmetic
