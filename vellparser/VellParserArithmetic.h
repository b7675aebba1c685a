#pragma once

#include <cstdint>

// Arithmetic that reports every floating-point division by zero, invalid operation and
// overflow as an error and every integer result outside 32 bits as a range error, so that
// no infinity, not-a-number or wrapped integer ever becomes a value.
namespace vellparser::arithmetic {

[[noreturn]] void RaiseFloatDivisionByZero();
[[noreturn]] void RaiseFloatInvalid();
[[noreturn]] void RaiseFloatOverflow();
[[noreturn]] void RaiseRangeCheck();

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

/// Natural logarithm: 0 is a division by zero, a negative value an invalid operation.
double Ln(double x);
double Sqrt(double x);
double Exp(double x);

/// base raised to an integer by repeated squaring; a negative exponent raises 1 / base.
double IntPower(double base, std::int64_t exponent);
/// The power rule shared by ^, ** and Power: whole exponents by IntPower, the rest by exp(y ln x).
double Power(double base, double exponent);

}  // namespace vellparser::arithmetic
