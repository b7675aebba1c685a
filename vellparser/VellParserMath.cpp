/*
 * Computes the numeric and trigonometric functions that a parsed expression can call. Each
 * function reads its arguments by slot, converts them to double or 32-bit integer, and returns a
 * plain value, keeping no state between calls. Steps that could leave the number range go through
 * wider integers, clamping or the arithmetic helpers, and arguments outside a function's domain
 * are rejected before the standard library is called. Apart from Closest, the functions do not
 * test for missing arguments, so the caller must supply the slots they read.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "vellparser/VellParserArithmetic.h"
#include "vellparser/VellParserLibrary.h"
#include "vellparser/VellParserMessages.h"

namespace vellparser::library {
namespace {

using arithmetic::Checked;
using arithmetic::CheckedInteger;
using arithmetic::Difference;
using arithmetic::Product;
using arithmetic::Quotient;
using arithmetic::Sum;

// Neither reader checks the index: a slot beyond the span is undefined behaviour, so the argument
// count must be right before the call.
double Real(TArguments args, std::size_t index) { return args[index]->DoubleResult(); }
std::int32_t Integer(TArguments args, std::size_t index) { return args[index]->IntegerResult(); }

// Round and Trunc clamp to the symmetric range, so that no result reads as the most negative integer.
constexpr double kClampHigh = 2147483647.0;
constexpr double kClampLow = -2147483647.0;

// Applied before a cast to a 32-bit integer, since casting a double outside the integer range is
// undefined.
double Clamp(double x) {
  if (x > kClampHigh) return kClampHigh;
  if (x < kClampLow) return kClampLow;
  return x;
}

}  // namespace

std::int32_t AbsI(TArguments args) {
  // Widened to 64 bits because the negation of -2147483648 does not fit in 32; CheckedInteger then
  // receives the true value 2147483648.
  const std::int64_t value = Integer(args, 0);
  return CheckedInteger(value < 0 ? -value : value);
}

double AbsR(TArguments args) { return std::fabs(Real(args, 0)); }

// Returns the position of the nearest value, counted from 1, not the value itself. Closest(5, 1,
// 7, 3) has differences 4, 2 and 2 and returns 2: the strict comparison keeps the first of equal
// candidates.
std::int32_t Closest(TArguments args) {
  if (args.size() < 2) arithmetic::RaiseRangeCheck();
  const double test = Real(args, 0);
  std::size_t best = 1;
  double best_difference = std::fabs(Difference(Real(args, 1), test));
  for (std::size_t i = 2; i < args.size(); ++i) {
    const double difference = std::fabs(Difference(Real(args, i), test));
    if (difference < best_difference) {
      best = i;
      best_difference = difference;
    }
  }
  return static_cast<std::int32_t>(best);
}

double Exp(TArguments args) { return arithmetic::Exp(Real(args, 0)); }

std::int32_t FactorialI(TArguments args) {
  const std::int32_t value = Integer(args, 0);
  // 12! is 479001600 and fits in 32 bits; 13! is 6227020800 and does not. Zero, one and negative
  // values skip the loop and give 1.
  if (value > 12) throw EVellParserError(std::string(messages::kFactorialI));
  std::int32_t result = 1;
  for (std::int32_t factor = value; factor >= 2; --factor) result *= factor;
  return result;
}

double FactorialR(TArguments args) {
  const std::int32_t value = Integer(args, 0);
  // 170! is about 7.26e306, the last factorial a double can hold. As in FactorialI, values below 2
  // give 1.
  if (value > 170) throw EVellParserError(std::string(messages::kFactorialR));
  double result = 1.0;
  for (std::int32_t factor = value; factor >= 2; --factor) result *= factor;
  return result;
}

double Frac(TArguments args) {
  const double value = Real(args, 0);
  // Truncation goes toward zero, so the fraction keeps the sign of the value: -2.75 gives -0.75.
  return value - std::trunc(value);
}

double IntPower(TArguments args) { return arithmetic::IntPower(Real(args, 0), Integer(args, 1)); }

double Ln(TArguments args) { return arithmetic::Ln(Real(args, 0)); }

// The factor is 1 / ln(10), which turns a natural logarithm into a decimal one.
double Log10(TArguments args) { return arithmetic::Ln(Real(args, 0)) * 0.4342944819032518; }

double LogN(TArguments args) {
  // The base is in slot 0 and the value in slot 1: logN(2, 8) is ln 8 / ln 2 = 3. Taking the
  // numerator first fixes the order, so a bad value is met before a bad base. A base of 1 passes a
  // zero divisor to Quotient.
  const double numerator = arithmetic::Ln(Real(args, 1));
  return Quotient(numerator, arithmetic::Ln(Real(args, 0)));
}

// Starts from slot 0, so at least one argument is required; this holds for MaxR, MinI and MinR
// too.
std::int32_t MaxI(TArguments args) {
  std::int32_t result = Integer(args, 0);
  for (std::size_t i = 1; i < args.size(); ++i) result = std::max(result, Integer(args, i));
  return result;
}

double MaxR(TArguments args) {
  double result = Real(args, 0);
  for (std::size_t i = 1; i < args.size(); ++i) result = std::max(result, Real(args, i));
  return result;
}

std::int32_t MinI(TArguments args) {
  std::int32_t result = Integer(args, 0);
  for (std::size_t i = 1; i < args.size(); ++i) result = std::min(result, Integer(args, i));
  return result;
}

double MinR(TArguments args) {
  double result = Real(args, 0);
  for (std::size_t i = 1; i < args.size(); ++i) result = std::min(result, Real(args, i));
  return result;
}

// The lowest bit decides for negative numbers as well: -3 converts to an unsigned value ending in
// 1, so it is odd.
bool Odd(TArguments args) { return (static_cast<std::uint32_t>(Integer(args, 0)) & 1U) != 0; }

double Pi(TArguments /*args*/) { return 3.141592653589793; }

double Power(TArguments args) { return arithmetic::Power(Real(args, 0), Real(args, 1)); }

// Rounds halves to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 has floor -3 and
// fraction 0.5, so it gives -2.
std::int32_t Round(TArguments args) {
  const double value = Clamp(Real(args, 0));
  const double floor = std::floor(value);
  const double fraction = value - floor;
  double result = floor;
  // fmod keeps the sign of the floor and gives -1 for -3, so oddness is tested as not zero rather
  // than as equal to 1.
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0)) result = floor + 1.0;
  return static_cast<std::int32_t>(Clamp(result));
}

std::int32_t SqrI(TArguments args) {
  // The square of any 32-bit integer fits in 64 bits, so the range check sees the exact product:
  // 46340 squared still fits in 32 bits, 46341 squared does not.
  const std::int64_t value = Integer(args, 0);
  return CheckedInteger(value * value);
}

double SqrR(TArguments args) {
  const double value = Real(args, 0);
  return Product(value, value);
}

double Sqrt(TArguments args) { return arithmetic::Sqrt(Real(args, 0)); }

// Clamping comes before the cast: 1e10 gives 2147483647, while -2.75 simply drops its fraction and
// gives -2.
std::int32_t Trunc(TArguments args) { return static_cast<std::int32_t>(std::trunc(Clamp(Real(args, 0)))); }

// Draws a straight line through two points. Interpolate(5, 10, 0, 20, 10) computes (20 - 10) * (5
// - 0) = 50, divides by 10 and adds 10, giving 15. Positions outside the two distances are
// extrapolated, and equal distances pass a zero divisor to Quotient.
double Interpolate(TArguments args) {
  const double position = Real(args, 0);
  const double value1 = Real(args, 1);
  const double distance1 = Real(args, 2);
  const double value2 = Real(args, 3);
  const double distance2 = Real(args, 4);
  const double scaled = Product(Difference(value2, value1), Difference(position, distance1));
  return Sum(value1, Quotient(scaled, Difference(distance2, distance1)));
}

// Slots are X1, Y1, X2, Y2, so each difference pairs slots two apart: (1, 2) to (4, 6) gives -3
// and -4, then the root of 25, which is 5.
double Distance(TArguments args) {
  const double dx = Difference(Real(args, 0), Real(args, 2));
  const double dy = Difference(Real(args, 1), Real(args, 3));
  return arithmetic::Sqrt(Sum(Product(dx, dx), Product(dy, dy)));
}

// Slot 0 is the position, followed by value and distance pairs whose distances should ascend. For
// (15, 1, 10, 3, 20) the walk passes distance 10, stops at 20, and returns 1 + (3 - 1) * 0.5 = 2.
// Outside the distances the nearest end value is held, unlike Interpolate.
double MultiInterpolate(TArguments args) {
  const std::size_t count = args.size();
  if (count == 3) return Real(args, 1);
  const double position = Real(args, 0);
  double previous_distance = 0.0;
  for (std::size_t value_index = 1; value_index + 1 < count; value_index += 2) {
    const double distance = Real(args, value_index + 1);
    // True when no complete pair follows: with 5 arguments, the pair starting at slot 3 is the
    // last.
    const bool last = value_index + 3 >= count;
    if (position < distance) {
      const double value = Real(args, value_index);
      // Before the first distance there is no earlier pair to interpolate from. The equality test
      // keeps a zero divisor away from Quotient.
      if (value_index == 1 || previous_distance == distance) return value;
      const double previous_value = Real(args, value_index - 2);
      const double fraction =
          Quotient(Difference(position, previous_distance), Difference(distance, previous_distance));
      return Sum(previous_value, Product(Difference(value, previous_value), fraction));
    }
    if (position == distance || last) return Real(args, value_index);
    previous_distance = distance;
  }
  return Real(args, count - 2);
}

double ArcCos(TArguments args) {
  const double value = Real(args, 0);
  if (std::fabs(value) > 1.0) arithmetic::RaiseDomainError(arithmetic::kUnitDomain);
  // The product (1 - x)(1 + x) keeps precision near 1 and -1, where 1 - x * x would lose digits.
  // atan2 gives an angle from 0 to pi; -1 gives pi.
  return std::atan2(std::sqrt((1.0 - value) * (1.0 + value)), value);
}

double ArcCosh(TArguments args) {
  const double value = Real(args, 0);
  if (value < 1.0) arithmetic::RaiseDomainError(arithmetic::kOneOrMoreDomain);
  return std::acosh(value);
}

double ArcSin(TArguments args) {
  const double value = Real(args, 0);
  if (std::fabs(value) > 1.0) arithmetic::RaiseDomainError(arithmetic::kUnitDomain);
  // The same triangle as in ArcCos with the operands swapped, so the angle runs from -pi/2 to
  // pi/2.
  return std::atan2(value, std::sqrt((1.0 - value) * (1.0 + value)));
}

double ArcSinh(TArguments args) { return std::asinh(Real(args, 0)); }
double ArcTan(TArguments args) { return std::atan(Real(args, 0)); }
double ArcTan2(TArguments args) { return std::atan2(Real(args, 0), Real(args, 1)); }

double ArcTanh(TArguments args) {
  const double value = Real(args, 0);
  // Unlike ArcSin, the bounds themselves are rejected, because atanh is infinite at 1 and -1.
  if (std::fabs(value) >= 1.0) arithmetic::RaiseDomainError(arithmetic::kOpenUnitDomain);
  return std::atanh(value);
}

double Cos(TArguments args) { return Checked(std::cos(Real(args, 0))); }
// cosh grows past the double range at an argument of about 711, so the result goes through
// Checked; Sinh does likewise.
double Cosh(TArguments args) { return Checked(std::cosh(Real(args, 0))); }
// The factor is pi / 180, so 180 gives pi; RadToDeg multiplies by the inverse.
double DegToRad(TArguments args) { return Product(Real(args, 0), 0.017453292519943295); }
double RadToDeg(TArguments args) { return Product(Real(args, 0), 57.29577951308232); }
double Sin(TArguments args) { return Checked(std::sin(Real(args, 0))); }
double Sinh(TArguments args) { return Checked(std::sinh(Real(args, 0))); }
double Tan(TArguments args) { return Checked(std::tan(Real(args, 0))); }
// The result stays between -1 and 1 and cannot overflow, so it is returned without Checked.
double Tanh(TArguments args) { return std::tanh(Real(args, 0)); }

}  // namespace vellparser::library
