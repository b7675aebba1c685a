#pragma once

#include <cstdint>
#include <string_view>

// Arithmetic that reports every floating-point division by zero, invalid operation and
// overflow as an error and every integer result outside 32 bits as a range error, so that
// no infinity, not-a-number or wrapped integer ever becomes a value.
namespace vellparser::arithmetic {

[[noreturn]] void RaiseFloatDivisionByZero();
[[noreturn]] void RaiseFloatInvalid();
[[noreturn]] void RaiseFloatOverflow();
[[noreturn]] void RaiseRangeCheck();
/// A value outside the domain of a function; `domain` (a literal) tells the values it takes.
[[noreturn]] void RaiseDomainError(std::string_view domain);

/// The domains of the functions that take only some values.
inline constexpr std::string_view kPositiveDomain = "values greater than 0";
inline constexpr std::string_view kNonNegativeDomain = "values of 0 or more";
inline constexpr std::string_view kUnitDomain = "values from -1 to 1";
inline constexpr std::string_view kOpenUnitDomain = "values greater than -1 and less than 1";
inline constexpr std::string_view kOneOrMoreDomain = "values of 1 or more";
inline constexpr std::string_view kPowerDomain = "a negative base only with a whole exponent";

/// The result of an operation on finite operands: not-a-number is an invalid operation,
/// an infinity an overflow.
double Checked(double result);

double Sum(double a, double b);
double Difference(double a, double b);
double Product(double a, double b);
/// a / b; b = 0 is a division by zero, 0 / 0 an invalid operation.
double Quotient(double a, double b);

/// A 64-bit integer result that must fit 32 bits.
std::int32_t CheckedInteger(std::int64_t value);

/// Natural logarithm and square root; a value outside the domain is a domain error.
double Ln(double x);
double Sqrt(double x);
double Exp(double x);

/// base raised to an integer by repeated squaring; a negative exponent raises 1 / base.
double IntPower(double base, std::int64_t exponent);
/// The power rule shared by ^, ** and Power: whole exponents by IntPower, the rest by exp(y ln x).
double Power(double base, double exponent);

}  // namespace vellparser::arithmetic
