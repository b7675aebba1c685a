/*
 * Declares the computations behind the built-in functions, each with one of the four signatures
 * that TImplementation can hold. A node evaluates its arguments first, then passes their values as
 * a span of pointers in slot order, so an implementation reads values and never walks the
 * expression tree. Numeric and Boolean results are returned, while text goes into a string owned
 * by the caller. The signatures carry no argument count or types, so these have to agree with the
 * TFunctionRecord that points here.
 */
#pragma once

#include <cstdint>
#include <string>

#include "vellparser/VellParserFunctions.h"

// Implementations of the built-in functions, shared by the fixed-signature functions and the
// overloaded names that reuse them.
namespace vellparser::library {

std::int32_t AbsI(TArguments args);
double AbsR(TArguments args);
std::int32_t Closest(TArguments args);
double Exp(TArguments args);
std::int32_t FactorialI(TArguments args);
double FactorialR(TArguments args);
double Frac(TArguments args);
double IntPower(TArguments args);
double Ln(TArguments args);
double Log10(TArguments args);
double LogN(TArguments args);
std::int32_t MaxI(TArguments args);
double MaxR(TArguments args);
std::int32_t MinI(TArguments args);
double MinR(TArguments args);
bool Odd(TArguments args);
double Pi(TArguments args);
double Power(TArguments args);
std::int32_t Round(TArguments args);
std::int32_t SqrI(TArguments args);
double SqrR(TArguments args);
double Sqrt(TArguments args);
std::int32_t Trunc(TArguments args);
double Interpolate(TArguments args);
double Distance(TArguments args);
double MultiInterpolate(TArguments args);

double ArcCos(TArguments args);
double ArcCosh(TArguments args);
double ArcSin(TArguments args);
double ArcSinh(TArguments args);
double ArcTan(TArguments args);
double ArcTan2(TArguments args);
double ArcTanh(TArguments args);
double Cos(TArguments args);
double Cosh(TArguments args);
double DegToRad(TArguments args);
double RadToDeg(TArguments args);
double Sin(TArguments args);
double Sinh(TArguments args);
double Tan(TArguments args);
double Tanh(TArguments args);

// The result string can still hold the text of the previous evaluation, so an implementation has
// to replace it, not append to it.
void Copy(TArguments args, std::string& result);
void FloatToText(TArguments args, std::string& result);
void IntToText(TArguments args, std::string& result);
std::int32_t Length(TArguments args);
void LowerCase(TArguments args, std::string& result);
std::int32_t Pos(TArguments args);
std::int32_t PosEx(TArguments args);
std::int32_t PositionInList(TArguments args);
std::int32_t TextToInt(TArguments args);
std::int32_t TextToIntDef(TArguments args);
double TextToFloat(TArguments args);
double TextToFloatDef(TArguments args);
void Trim(TArguments args, std::string& result);
void UpperCase(TArguments args, std::string& result);

// One version per result type, since a single function pointer can imply only one.
bool CaseB(TArguments args);
std::int32_t CaseI(TArguments args);
double CaseR(TArguments args);
void CaseT(TArguments args, std::string& result);
bool IfB(TArguments args);
std::int32_t IfI(TArguments args);
double IfR(TArguments args);
void IfT(TArguments args, std::string& result);

}  // namespace vellparser::library
