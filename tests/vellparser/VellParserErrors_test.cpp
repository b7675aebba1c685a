/*
 * Compiles faulty formulas and compares the text of each error, character by character, with the
 * text a table row expects. Some rows expect the bare message and others expect it inside a
 * sentence that quotes the formula; the test builds that sentence, so a row holds just the part
 * that differs. Constant formulas are computed while they compile, so arithmetic and domain errors
 * appear without a separate evaluation. A formula with a variable can't be computed that early, so
 * the last test compiles it, then sets the value, then evaluates.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "vellparser/VellParser.h"

namespace vellparser {
namespace {

// One row of the table. The views point at string literals, which live as long as the program, so
// the rows can be constexpr and nothing has to own the text.
struct ErrorCase {
  // Passed to the parser exactly as written here, blanks included. A wrapped row must not begin
  // with a blank, because the test trims just the end when it builds the expected sentence.
  std::string_view formula;
  // The message without the surrounding sentence. Numbers in it follow from the formula: Case(3,
  // 5, 6) selects the third choice, which needs 3 + 1 = 4 arguments because the selector counts as
  // one, and 3 were supplied.
  std::string_view message;
  // False means the message stands alone. That holds for the domain errors, such as ln(0), and for
  // a sign after a power as well, so the flag can't be derived from the stage at which a formula
  // fails.
  bool wrapped;  // errors of the tree builder are reported inside "Unable to evaluate ..."
};

// The limits are tested close to the edge: 46341 * 46341 is 2147488281, just above the largest
// Integer, 2147483647. The smallest Integer is written as -2147483647 - 1, and negating it,
// dividing it by -1 or taking AbsI fails because 2147483648 doesn't fit. Both branches of If and
// both sides of AND are computed, so 1 div 0 fails even where its value isn't needed.
// Interpolate(1, 1, 2, 3, 2) places the values 1 and 3 at the same position, 2, so the distance it
// divides by is 0.
constexpr ErrorCase kErrorCases[] = {
    // Stages before the tree is built report their own text.
    {"   ", "empty formula", false},
    {"\"abc", "Error: Unterminated string", false},
    {"1 + \"abc", "Error: Unterminated string", false},
    {",1", "A formula can not begin with \",\".", false},
    {"(1 + 2", "Error: Unmatched parentheses", false},
    {"1 + 2)", "Error: Unmatched parentheses", false},
    {")1 + 2(", "Error: Unmatched parentheses", false},
    // Calls and their arguments.
    {"AbsR()", "Error: the AbsR function requires 1 argument but none were supplied.", true},
    {"AbsR", "Error: the AbsR function requires 1 argument but none were supplied.", true},
    {"1 + Distance", "Error: the Distance function requires 4 arguments but none were supplied.", true},
    {"MaxI()", "Error: the MaxI function requires between 2 and 3 arguments but none were supplied.", true},
    {"CaseT()", "Error: the CaseT function requires between 3 and 4 arguments but none were supplied.", true},
    {"Closest", "Error: the Closest function requires between 1 and 2 arguments but none were supplied.", true},
    {"MaxI(1)", "Error: the MaxI function requires at least 2 arguments but 1 was supplied.", true},
    {"Interpolate(1, 2)", "Error: the Interpolate function requires at least 5 arguments but 2 were supplied.", true},
    {"AbsR(1, 2)", "Error: the AbsR function requires at most 1 argument but 2 were supplied.", true},
    {"Pi(1)", "Error: the Pi function requires at most 0 arguments but 1 was supplied.", true},
    {"AbsR(\"x\")", "Error: a String can not be assigned to a Real variable.", true},
    {"Length(5)", "Error: an Integer can not be assigned to a String variable.", true},
    {"IfI(1, 2, 3)", "Error: an Integer can not be assigned to a Boolean variable.", true},
    {"2 3", "Parsing Error; Check that no function or variable names have been misspelled.", true},
    {"\"a\" \"b\"", "Parsing Error; Check that no function or variable names have been misspelled.", true},
    {"((1, 2))", "Parsing Error; Check that no function or variable names have been misspelled.", true},
    {"(1, 2)", "Unable to evaluate formula", true},
    {"2 (3)", "Invalid class typecast", true},
    {"FOO", "Error: \"FOO\" not recognized or the arguments for \"FOO\" are not of the correct types.", true},
    {"foo(1)", "Error: \"foo\" not recognized or the arguments for \"foo\" are not of the correct types.", true},
    {"foo + \"x\"", "Error in parsing \"+\" operator because FOO is undefined.  Check to make sure that all the "
                    "variables in the formula have been defined.", true},
    {"2E-X", "Error: \"2E-X\" not recognized or the arguments for \"2E-X\" are not of the correct types.", true},
    {"1E400", "Error: \"1E400\" not recognized or the arguments for \"1E400\" are not of the correct types.", true},
    {"Max(1)", "Error: \"Max\" not recognized or the arguments for \"Max\" are not of the correct types.", true},
    {"Abs(1, 2)", "Error: \"Abs\" not recognized or the arguments for \"Abs\" are not of the correct types.", true},
    {"If(TRUE, 1, 2, 3)", "Error: \"If\" not recognized or the arguments for \"If\" are not of the correct types.",
     true},
    {"Max(1, \"a\")", "Error: \"MAX\" not recognized or the arguments for \"MAX\" are not of the correct types.",
     true},
    {"abs", "Error: \"abs\" not recognized or the arguments for \"abs\" are not of the correct types.", true},
    {"2 * (())", "Error in parsing \"*\" operator because (()) is undefined.  Check to make sure that all the "
                 "variables in the formula have been defined.", true},
    // Operators.
    {"2 +", "Error in parsing \"+\" operator.", true},
    {"NOT", "Error in parsing \"NOT\" operator.", true},
    {"NOT NOT TRUE", "Error in parsing \"NOT\" operator because NOT is undefined.", true},
    {"NOT (1, 2)", "Error in parsing \"NOT\" operator because (1,2) is undefined.", true},
    {"NOT 1", "Error in parsing \"NOT\" operator; It is not possible to apply the \"NOT\" operator to an Integer.",
     true},
    {"2 *", "Error in parsing the \"*\" operator.  Check to make sure that all the variables in the formula have "
            "been defined.", true},
    {"* 2", "Error in parsing the \"*\" operator.  Check to make sure that all the variables in the formula have "
            "been defined.", true},
    {"1 + (2, 3)", "Error in parsing the \"+\" operator.  Check to make sure that all the variables in the formula "
                   "have been defined.", true},
    {"FOO * BAR", "Error in parsing \"*\" operator because FOO and BAR are undefined.  Check to make sure that all "
                  "the variables in the formula have been defined.", true},
    // A power binds tighter than a sign, so the sign after it needs parentheses.
    {"2 ^ -1", "a sign after the operator \"^\" needs parentheses: write 2^(-...).", false},
    {"2**-3", "a sign after the operator \"**\" needs parentheses: write 2**(-...).", false},
    {"10 ^ +2", "a sign after the operator \"^\" needs parentheses: write 10^(+...).", false},
    {"(1 + 2) ^ -2", "a sign after the operator \"^\" needs parentheses: write (1 + 2)^(-...).", false},
    {"FOO * 2", "Error in parsing \"*\" operator because FOO is undefined.  Check to make sure that all the "
                "variables in the formula have been defined.", true},
    {"1 = 1 AND 2 = 2", "Error in parsing \"AND\" operator; It is not possible to apply the \"AND\" operator to an "
                        "Integer and an Integer.", true},
    {"\"a\" - \"b\"", "Error in parsing \"-\" operator; It is not possible to apply the \"-\" operator to a String "
                      "and a String.", true},
    {"TRUE = 1", "Error in parsing \"=\" operator; It is not possible to apply the \"=\" operator to a Boolean and "
                 "an Integer.", true},
    {"TRUE + 1", "Error in parsing \"+\" operator; It is not possible to apply the \"+\" operator to a Boolean and "
                 "an Integer.", true},
    {"2.5 div 2", "Error in parsing \"DIV\" operator; It is not possible to apply the \"DIV\" operator to a Real and "
                  "an Integer.", true},
    // Selection.
    {"Case(0, 5, 6)", "Error: Unable to evaluate Case function when the first argument evaluates to 0 because the "
                      "first argument must always be positive.", true},
    {"CaseI(-1, 1, 2, 3)", "Error: Unable to evaluate CaseI function when the first argument evaluates to -1 "
                           "because the first argument must always be positive.", true},
    {"Case(3, 5, 6)", "Error: Unable to evaluate Case function when the first argument evaluates to 3 because the "
                      "number of arguments supplied to the function was 3 instead of at least 4.", true},
    {"CaseI(4, 10, 20, 30)", "Error: Unable to evaluate CaseI function when the first argument evaluates to 4 "
                             "because the number of arguments supplied to the function was 4 instead of at least "
                             "5.", true},
    {"MultiInterpolate(1, 2, 3, 4)",
     "Error: the MultiInterpolate function requires an odd number of arguments but 4 were supplied.", true},
    // Integer arithmetic.
    {"2147483647 + 1", "Range check error", true},
    {"-2147483647 - 2", "Range check error", true},
    {"46341 * 46341", "Range check error", true},
    {"-(-2147483647 - 1)", "Range check error", true},
    {"(-2147483647 - 1) div -1", "Range check error", true},
    {"AbsI(-2147483647 - 1)", "Range check error", true},
    {"SqrI(50000)", "Range check error", true},
    {"Closest(1)", "Range check error", true},
    {"1 div 0", "Division by zero", true},
    {"1 mod 0", "Division by zero", true},
    {"If(1 < 2, 10, 1 div 0)", "Division by zero", true},
    {"(1 > 2) AND (1 div 0 = 1)", "Division by zero", true},
    // Real arithmetic never yields an infinity or a not-a-number.
    {"1 / 0", "Floating point division by zero", true},
    {"1.5 / 0.0", "Floating point division by zero", true},
    {"0 ^ (-1)", "Floating point division by zero", true},
    {"Power(0, -2)", "Floating point division by zero", true},
    {"IntPower(0, -1)", "Floating point division by zero", true},
    {"logN(1, 2)", "Floating point division by zero", true},
    {"Interpolate(1, 1, 2, 3, 2)", "Floating point division by zero", true},
    {"0 / 0", "Invalid floating point operation", true},
    // A function given a value outside its domain names itself, its values and its domain.
    {"ln(0)", "ln(0) is not defined (ln takes values greater than 0).", false},
    {"ln(-1)", "ln(-1) is not defined (ln takes values greater than 0).", false},
    {"log10(0)", "log10(0) is not defined (log10 takes values greater than 0).", false},
    {"1 + log10(-1)", "log10(-1) is not defined (log10 takes values greater than 0).", false},
    {"logN(-2, 4)", "logN(-2, 4) is not defined (logN takes values greater than 0).", false},
    {"Sqrt(-4)", "Sqrt(-4) is not defined (Sqrt takes values of 0 or more).", false},
    {"Sqrt(-1)", "Sqrt(-1) is not defined (Sqrt takes values of 0 or more).", false},
    {"ArcSin(1.5)", "ArcSin(1.5) is not defined (ArcSin takes values from -1 to 1).", false},
    {"ArcSin(2)", "ArcSin(2) is not defined (ArcSin takes values from -1 to 1).", false},
    {"ArcCos(-2)", "ArcCos(-2) is not defined (ArcCos takes values from -1 to 1).", false},
    {"ArcCosh(0.5)", "ArcCosh(0.5) is not defined (ArcCosh takes values of 1 or more).", false},
    {"ArcTanh(1)", "ArcTanh(1) is not defined (ArcTanh takes values greater than -1 and less than 1).", false},
    {"ArcTanh(2)", "ArcTanh(2) is not defined (ArcTanh takes values greater than -1 and less than 1).", false},
    {"(-8) ^ (1/4)", "(-8)^0.25 is not defined (^ takes a negative base only with a whole exponent).", false},
    {"Power(-8, 0.5)", "Power(-8, 0.5) is not defined (Power takes a negative base only with a whole exponent).",
     false},
    {"logN(1, 1)", "Invalid floating point operation", true},
    {"1E308 * 10", "Floating point overflow", true},
    {"1E308 + 1E308", "Floating point overflow", true},
    {"-1E308 - 1E308", "Floating point overflow", true},
    {"10 ^ 400", "Floating point overflow", true},
    {"0.5 ^ (-2000)", "Floating point overflow", true},
    {"2 ^ 1E10", "Floating point overflow", true},
    {"Exp(1000)", "Floating point overflow", true},
    {"Cosh(1000)", "Floating point overflow", true},
    {"Sinh(-1000)", "Floating point overflow", true},
    {"SqrR(1E200)", "Floating point overflow", true},
    {"FactorialR(170) * 1E10", "Floating point overflow", true},
    {"RadToDeg(1E307)", "Floating point overflow", true},
    {"1E308 / 1E-10", "Floating point overflow", true},
    {"Distance(-1E308, 0, 1E308, 0)", "Floating point overflow", true},
    // Built-in functions.
    {"FactorialI(13)", "Factorial for values greater than 12 can not be computed by the Factorial function", true},
    {"FactorialR(171)", "Factorial for values greater than 170 can not be computed by the FactorialR function",
     true},
    {"TextToInt(\"12a\")", "\"12a\" is an invalid integer", true},
    {"StrToInt(\"\")", "\"\" is an invalid integer", true},
    {"TextToFloat(\"1.5 \")", "1.5  can not be converted to a real number.", true},
    {"StrToFloat(\"1,5\")", "1,5 can not be converted to a real number.", true},
    {"TextToFloat(\"1E400\")", "1E400 can not be converted to a real number.", true},
    {"TextToFloat(\"\t1.5\")", "\t1.5 can not be converted to a real number.", true},
};

// Returns the message that compiling the formula throws. Each call makes its own parser, so no
// formula or variable of an earlier row can influence the next one. Just EVellParserError is
// caught: an exception of another type leaves this function and fails the test, so the rows also
// pin the type under which range checks, divisions by zero and overflows are reported.
std::string CompileError(std::string_view formula) {
  TVellParser parser;
  // Compile takes a string it can change, and a successful compilation replaces the text with its
  // result. The view refers to a constant literal, so the parser gets a copy.
  std::string text(formula);
  try {
    parser.Compile(text);
  } catch (const EVellParserError& error) {
    return error.what();
  }
  // Reached when the formula compiles. The text equals no message in the table, so a row whose
  // error has disappeared fails with a readable difference.
  return "(no error)";
}

// The rows are independent of each other, and EXPECT_EQ doesn't stop the loop, so one run reports
// each message that differs.
TEST(VellParserErrors, EveryMessageHasItsExactText) {
  for (const ErrorCase& c : kErrorCases) {
    // The comparison below is the same line for each row; the trace adds the formula to a failure
    // so that the row can be found.
    SCOPED_TRACE(c.formula);
    // Cuts blanks off the end, as the parser does before it quotes a formula. For a formula of
    // blanks alone, find_last_not_of returns npos, and npos + 1 wraps to 0, which gives an empty
    // string and no out-of-range position. Tabs and leading blanks stay.
    const std::string trimmed(std::string_view(c.formula).substr(0, c.formula.find_last_not_of(' ') + 1));
    // For the row "2 +" this gives: Unable to evaluate "2 +". The error message was Error in
    // parsing "+" operator. For an unwrapped row the trimmed formula isn't used.
    const std::string expected = c.wrapped ? "Unable to evaluate \"" + trimmed + "\". The error message was " +
                                                 std::string(c.message)
                                           : std::string(c.message);
    // The untrimmed formula goes in, so the trimming seen in a wrapped message is the parser's own
    // work.
    EXPECT_EQ(CompileError(c.formula), expected);
  }
}

// Covers what the table can't: blanks and a tab before the formula, and blanks after it. Both
// places that quote the name keep its lower case, whereas the operator messages in the table show
// an undefined foo as FOO.
TEST(VellParserErrors, TheWrappedTextNamesTheTrimmedFormula) {
  EXPECT_EQ(CompileError("  \tfoo  "),
            "Unable to evaluate \"foo\". The error message was Error: \"foo\" not recognized or the arguments for "
            "\"foo\" are not of the correct types.");
}

// A value outside a function's domain that comes from a variable is named when the formula is
// evaluated, as it is when the formula folds.
TEST(VellParserErrors, ADomainErrorOfAVariableNamesTheCall) {
  TVellParser parser;
  // The reference stays connected to the compiled formula: a value set through it later is the one
  // that Evaluate reads. The type is real because log10 is to receive a real value.
  TCustomValue& k = parser.DefineVariable("k", vdtDouble);
  std::string formula = "2 * log10(k)";
  // Has to succeed, since the argument of log10 isn't a constant. It stands outside the try block
  // so that an error thrown this early fails the test and isn't mistaken for the expected one.
  parser.Compile(formula);
  // Set after compilation, so the domain check can't meet this value before Evaluate runs.
  k.SetReal(-1.0);
  try {
    parser.CurrentExpression()->Evaluate();
    // Without this line the test would pass when Evaluate throws nothing, because the comparison
    // is in the handler.
    ADD_FAILURE() << "no error";
  } catch (const EVellParserError& error) {
    // The message shows the value of k, -1, and not its name. It names the failing call alone,
    // without the factor 2 and without the "Unable to evaluate" sentence.
    EXPECT_STREQ("log10(-1) is not defined (log10 takes values greater than 0).", error.what());
  }
}

}  // namespace
}  // namespace vellparser
