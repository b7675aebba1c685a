/*
 * Holds the error texts of the engine as compile-time string views, which the throwing code
 * completes through common::Format. A bare placeholder such as %s takes the next argument, while
 * one with a position, such as %1:s, names the argument it wants, so a text can use one argument
 * twice or in another order. The letter has to suit the argument passed, s for text and d for a
 * whole number. Positions and letters are therefore a contract with the throwing code: change a
 * text and its Format calls together.
 */
#pragma once

#include <string_view>

// Every text the engine reports, in one place.
namespace vellparser::messages {

// Reading a value as a type it does not hold.
constexpr std::string_view kReadAsReal = "Error: attempt to use %s as a Real.";
constexpr std::string_view kReadAsInteger = "Error: attempt to use %s as an Integer.";
constexpr std::string_view kReadAsBoolean = "Error: attempt to use %s as a Boolean.";
constexpr std::string_view kReadAsString = "Error: attempt to use %s as a String.";

// Compiler stages that are reported as they are.
constexpr std::string_view kEmptyFormula = "empty formula";
constexpr std::string_view kUnterminatedString = "Error: Unterminated string";
constexpr std::string_view kLeadingComma = "A formula can not begin with \",\".";
constexpr std::string_view kUnmatchedParentheses = "Error: Unmatched parentheses";
constexpr std::string_view kStackEmpty = "Error: The Stack is empty.";

// Every error of the tree builder is reported inside this text.
constexpr std::string_view kUnableToEvaluate = "Unable to evaluate \"%0:s\". The error message was %1:s";

// Tree building.
constexpr std::string_view kNoArgumentsSupplied =
    "Error: the %0:s function requires %1:s but none were supplied.";
// The two limits go in as bare numbers, unlike the text above, whose %1:s takes a finished phrase
// such as "2 arguments". EmptyArgumentListMessage chooses between the two.
constexpr std::string_view kNoArgumentsSuppliedBetween =
    "Error: the %0:s function requires between %1:d and %2:d arguments but none were supplied.";
// Both counts arrive as phrases that carry their own noun or verb, as ArgumentCount and
// SuppliedCount build them: "at least 2 arguments but 1 was supplied".
constexpr std::string_view kTooFewArguments =
    "Error: the %0:s function requires at least %1:s but %2:s supplied.";
constexpr std::string_view kTooManyArguments =
    "Error: the %0:s function requires at most %1:s but %2:s supplied.";
constexpr std::string_view kParsingError =
    "Parsing Error; Check that no function or variable names have been misspelled.";
constexpr std::string_view kUnableToEvaluateFormula = "Unable to evaluate formula";
constexpr std::string_view kInvalidCast = "Invalid class typecast";
// Position 0 appears twice, so the name is passed once.
constexpr std::string_view kNotRecognized =
    "Error: \"%0:s\" not recognized or the arguments for \"%0:s\" are not of the correct types.";

// Operators.
constexpr std::string_view kUnaryParsing = "Error in parsing \"%s\" operator.";
constexpr std::string_view kUnaryUndefined = "Error in parsing \"%0:1s\" operator because %1:s is undefined.";
constexpr std::string_view kUnaryNotApplicable =
    "Error in parsing \"%0:s\" operator; It is not possible to apply the \"%0:s\" operator to %1:s.";
constexpr std::string_view kBinaryParsing =
    "Error in parsing the \"%0:s\" operator.  Check to make sure that all the variables in the formula "
    "have been defined.";
constexpr std::string_view kBinaryBothUndefined =
    "Error in parsing \"%0:s\" operator because %1:s and %2:s are undefined.  Check to make sure that all "
    "the variables in the formula have been defined.";
constexpr std::string_view kBinaryOneUndefined =
    "Error in parsing \"%0:s\" operator because %1:s is undefined.  Check to make sure that all the "
    "variables in the formula have been defined.";
constexpr std::string_view kBinaryNotApplicable =
    "Error in parsing \"%0:s\" operator; It is not possible to apply the \"%0:s\" operator to %1:s and "
    "%2:s.";

// Nodes.
constexpr std::string_view kCannotAssign = "Error: %0:s can not be assigned to %1:s variable.";
// Covers a selector of zero as well as negative ones, since results are counted from 1.
constexpr std::string_view kSelectorNotPositive =
    "Error: Unable to evaluate %0:s function when the first argument evaluates to %1:d because the "
    "first argument must always be positive.";
// Position 3 is the selector plus one, because the selector itself takes up an argument: a
// selector of 4 in a call with 3 arguments reads "was 3 instead of at least 5".
constexpr std::string_view kSelectorBeyondArguments =
    "Error: Unable to evaluate %0:s function when the first argument evaluates to %1:d because the "
    "number of arguments supplied to the function was %2:d instead of at least %3:d.";
// The count is odd because one position is followed by pairs of a value and its distance.
constexpr std::string_view kOddArgumentCount =
    "Error: the %0:s function requires an odd number of arguments but %1:d were supplied.";
// For states that a correctly built tree does not reach; %s takes a short description of the
// broken rule.
constexpr std::string_view kInternalError = "Internal error in the formula engine: %s";

// Function definitions.
constexpr std::string_view kFunctionExists = "Error: A function named %s already exists.";
// The node code also uses this for a bad argument slot, and the number shown is then the
// zero-based index.
constexpr std::string_view kOutOfRange = "%d is out of range.";

// Arithmetic.
constexpr std::string_view kRangeCheckError = "Range check error";
constexpr std::string_view kDivisionByZero = "Division by zero";
constexpr std::string_view kFloatDivisionByZero = "Floating point division by zero";
constexpr std::string_view kFloatInvalid = "Invalid floating point operation";
constexpr std::string_view kFloatOverflow = "Floating point overflow";
/// A function given a value outside its domain: the call with its values, the function and
/// the values it takes.
constexpr std::string_view kNotDefined = "%0:s is not defined (%1:s takes %2:s).";
/// A sign right after a power operator: the operator, the text before it and the sign.
constexpr std::string_view kSignAfterPower =
    "a sign after the operator \"%0:s\" needs parentheses: write %1:s%0:s(%2:s...).";

// Built-in functions.
constexpr std::string_view kFactorialI =
    "Factorial for values greater than 12 can not be computed by the Factorial function";
// 170! is about 7.26e306 and fits a double, whose limit is about 1.8e308; 171! does not.
constexpr std::string_view kFactorialR =
    "Factorial for values greater than 170 can not be computed by the FactorialR function";
constexpr std::string_view kInvalidInteger = "\"%s\" is an invalid integer";
constexpr std::string_view kInvalidReal = "%s can not be converted to a real number.";

}  // namespace vellparser::messages
