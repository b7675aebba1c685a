/*
 * Checks the whole path through TVellParser::Compile, which trims the caller's text, folds the
 * formula to a value, stores the result by its canonical text and writes that text back to the
 * caller. The returned index and CurrentExpression both lead to the stored expression. Three
 * outcomes are kept apart: a stored value, a formula without a value that gives -1, and a failure
 * that raises EVellParserError. The tests also cover very long and deeply nested formulas and the
 * order in which operators are registered.
 */
#include "vellparser/VellParser.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace vellparser {
namespace {

// The type is listed beside the text because folding may change it: If(1 < 2, 1, 2.5) picks the 1
// but gives the Real "1.", since the other branch is a Real.
struct FormulaCase {
  std::string_view formula;
  TVellDataType type;
  std::string_view text;  // canonical text, which is the text of the folded value
};

// Every formula folds to its value while it is compiled; the caller's text becomes the value's text.
constexpr FormulaCase kFormulaCases[] = {
    // Literals.
    {"2", vdtInteger, "2"},
    {"2.0", vdtDouble, "2."},
    {"2.", vdtDouble, "2."},
    {".5", vdtDouble, "0.5"},
    {"1E5", vdtDouble, "100000."},
    {"1e-3", vdtDouble, "0.001"},
    {"1E20", vdtDouble, "1E20"},
    {"3000000000", vdtDouble, "3000000000."},
    {"0x1F", vdtInteger, "31"},
    {"0X1f", vdtInteger, "31"},
    {"1.5E-3", vdtDouble, "0.0015"},
    {"2e+4", vdtDouble, "20000."},
    {"1.5E-", vdtDouble, "1.5"},
    {"0.1", vdtDouble, "0.1"},
    {"TRUE", vdtBoolean, "True"},
    {"true", vdtBoolean, "True"},
    {"False", vdtBoolean, "False"},
    {"\"abc\"", vdtString, "\"abc\""},
    {"\"a B c\"", vdtString, "\"a B c\""},
    {"\"\"", vdtString, "\"\""},
    {"  7  ", vdtInteger, "7"},
    // Precedence and association.
    {"1 + 2 * 3", vdtInteger, "7"},
    {"(1 + 2) * 3", vdtInteger, "9"},
    {"7 / 2", vdtDouble, "3.5"},
    {"6 / 3", vdtDouble, "2."},
    {"2 ^ 3", vdtDouble, "8."},
    {"-2 ^ 2", vdtDouble, "-4."},
    {"2 ^ 3 ^ 2", vdtDouble, "64."},
    {"2 ^ (-1)", vdtDouble, "0.5"},
    {"10 - 4 - 3", vdtInteger, "3"},
    {"2 - -5", vdtInteger, "7"},
    {"2 * -3", vdtInteger, "-6"},
    {"-(2 + 3)", vdtInteger, "-5"},
    {"+4", vdtInteger, "4"},
    {"-2.5", vdtDouble, "-2.5"},
    {"1+2*3-4/2", vdtDouble, "5."},
    {"(1 = 1) AND (2 = 2)", vdtBoolean, "True"},
    {"(1 > 2) AND (2 > 1)", vdtBoolean, "False"},
    {"(1 < 2) OR (1 > 2)", vdtBoolean, "True"},
    {"(1 < 2) XOR (2 < 3)", vdtBoolean, "False"},
    {"true and false", vdtBoolean, "False"},
    {"NOT TRUE", vdtBoolean, "False"},
    {"not (1 > 2)", vdtBoolean, "True"},
    {"NOT TRUE OR TRUE", vdtBoolean, "True"},
    {"1 + 2.5", vdtDouble, "3.5"},
    {"2 * 3", vdtInteger, "6"},
    {"(1 < 2)", vdtBoolean, "True"},
    {"((((1))))", vdtInteger, "1"},
    // Operators.
    {"7 div 2", vdtInteger, "3"},
    {"-7 div 2", vdtInteger, "-3"},
    {"-7 mod 2", vdtInteger, "-1"},
    {"7 mod -2", vdtInteger, "1"},
    {"7 DIV 2 * 2", vdtInteger, "6"},
    {"2 ^ 10", vdtDouble, "1024."},
    {"2 ** 10", vdtDouble, "1024."},
    {"2 ^ 0.5", vdtDouble, "1.4142135623731"},
    {"0 ^ 0", vdtDouble, "1."},
    {"0 ^ 2.5", vdtDouble, "0."},
    {"(-2) ^ 3", vdtDouble, "-8."},
    {"2 ^ (-2)", vdtDouble, "0.25"},
    {"2147483647 + 1.0", vdtDouble, "2147483648."},
    {"-2147483647 - 1", vdtInteger, "-2147483648"},
    {"\"a\" + \"b\"", vdtString, "\"ab\""},
    {"\"a\" = \"A\"", vdtBoolean, "False"},
    {"\"a\" <> \"A\"", vdtBoolean, "True"},
    {"\"abc\" = \"abc\"", vdtBoolean, "True"},
    {"TRUE > FALSE", vdtBoolean, "True"},
    {"FALSE >= TRUE", vdtBoolean, "False"},
    {"1 = 1.0", vdtBoolean, "True"},
    {"0.1 + 0.2 = 0.3", vdtBoolean, "False"},
    {"2 <= 2", vdtBoolean, "True"},
    {"3 >= 4", vdtBoolean, "False"},
    {"3 <> 4", vdtBoolean, "True"},
    {"2.5 < 3", vdtBoolean, "True"},
    // Overloaded names.
    {"Abs(2)", vdtInteger, "2"},
    {"Abs(-2.5)", vdtDouble, "2.5"},
    {"abs(-3)", vdtInteger, "3"},
    {"Max(1, 2, 3, 4)", vdtInteger, "4"},
    {"Max(1, 2.5)", vdtDouble, "2.5"},
    {"Min(1.5, 2)", vdtDouble, "1.5"},
    {"Min(4, 2, 8)", vdtInteger, "2"},
    {"Sqr(3)", vdtInteger, "9"},
    {"Sqr(1.5)", vdtDouble, "2.25"},
    {"If(1 < 2, 10, 20)", vdtInteger, "10"},
    {"If(1 > 2, 10, 20.5)", vdtDouble, "20.5"},
    {"If(1 < 2, 1, 2.5)", vdtDouble, "1."},
    {"If(TRUE, \"yes\", \"no\")", vdtString, "\"yes\""},
    {"If(FALSE, TRUE, FALSE)", vdtBoolean, "False"},
    {"Case(2, 5, 6)", vdtInteger, "6"},
    {"Case(1, \"x\", \"y\")", vdtString, "\"x\""},
    {"Case(2, 1, 2.5, 3)", vdtDouble, "2.5"},
    {"Case(1, TRUE, FALSE)", vdtBoolean, "True"},
    {"MultiInterpolate(5, 10, 0, 20, 10)", vdtDouble, "15."},
    {"MultiInterpolate(-1, 10, 0, 20, 10)", vdtDouble, "10."},
    {"MultiInterpolate(10, 10, 0, 20, 10)", vdtDouble, "20."},
    {"MultiInterpolate(99, 10, 0, 20, 10)", vdtDouble, "20."},
    {"MultiInterpolate(7, 3, 1)", vdtDouble, "3."},
    {"MultiInterpolate(5, 1, 0, 3, 10)", vdtDouble, "2."},
    {"MultiInterpolate(-1, 1, 0, 3, 10)", vdtDouble, "1."},
    {"MultiInterpolate(12, 1, 0, 3, 10)", vdtDouble, "3."},
    {"MultiInterpolate(15, 1, 0, 3, 10, 5, 20)", vdtDouble, "4."},
    {"MultiInterpolate(10, 1, 0, 3, 10, 5, 10)", vdtDouble, "3."},
    // Functions with and without groups, names in any case.
    {"Pi", vdtDouble, "3.14159265358979"},
    {"Pi()", vdtDouble, "3.14159265358979"},
    {"2 * pi", vdtDouble, "6.28318530717959"},
    {"AbsR(-2)", vdtDouble, "2."},
    {"SQRT(16)", vdtDouble, "4."},
    {"MaxR(1, 2)", vdtDouble, "2."},
    {"IntToStr(42)", vdtString, "\"42\""},
    {"StrToInt(\"12\") + 1", vdtInteger, "13"},
    {"CaseS(2, \"a\", \"b\")", vdtString, "\"b\""},
    {"IfS(FALSE, \"a\", \"b\")", vdtString, "\"b\""},
    {"UpperCase(\"aBc\")", vdtString, "\"ABC\""},
    {"Length(\"a\" + \"bc\")", vdtInteger, "3"},
    {"AbsI(-3) * 2", vdtInteger, "6"},
    {"Round(2.5) + Trunc(-1.5)", vdtInteger, "1"},
    {"If(Odd(3), Sqrt(4), 0)", vdtDouble, "2."},
    {"FloatToText(1/3)", vdtString, "\"0.333333333333333\""},
};

// One parser compiles every row, so a later row may be served by an expression stored for an
// earlier one and must still show its own type and text.
TEST(VellParserCompile, FormulasFoldToTheirValueAndText) {
  TVellParser parser;
  // Some rows fix rules that are easy to break. Powers group from the left, so 2 ^ 3 ^ 2 is 8 ^ 2
  // = 64, and the sign binds more weakly, so -2 ^ 2 is -4. Round(2.5) gives 2, the even neighbour,
  // so adding Trunc(-1.5) = -1 leaves 1.
  for (const FormulaCase& c : kFormulaCases) {
    // MultiInterpolate takes a position and then pairs of value and position. At 15, halfway
    // between 3 at 10 and 5 at 20, it gives 4; outside the pairs it holds the nearest end value,
    // so -1 gives 1.
    SCOPED_TRACE(c.formula);
    // Compile rewrites its argument, so it needs a string of its own and not the constant table
    // entry.
    std::string text(c.formula);
    int index = -1;
    ASSERT_NO_THROW(index = parser.Compile(text));
    // A result of -1 would mean that the formula has no value, and no row expects that.
    ASSERT_GE(index, 0);
    const TExpression* expression = parser.CurrentExpression();
    ASSERT_NE(expression, nullptr);
    EXPECT_EQ(expression->ResultType(), c.type);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(text, expression->FormulaText());
    // The index and the current expression must name the same object, not merely equal ones.
    EXPECT_EQ(parser.Expression(index), expression);
  }
}

// An Integer result such as 7 can be read as a Real without any conversion in the formula.
TEST(VellParserCompile, TheRealResultIsReadAsATemplateReadsIt) {
  struct RealCase {
    std::string_view formula;
    double value;
  };
  constexpr RealCase kCases[] = {
      {"2*3.5", 7.0},   {"7", 7.0},  {"7 / 2", 3.5}, {"Pi", 3.141592653589793}, {"Sqrt(2)", 1.4142135623730951},
      {"1E300 * 1E8", 1e308}, {"DegToRad(180)", 3.141592653589793},
  };
  TVellParser parser;
  for (const RealCase& c : kCases) {
    SCOPED_TRACE(c.formula);
    std::string text(c.formula);
    parser.Compile(text);
    // Constants such as Pi are compared within the few last bits that EXPECT_DOUBLE_EQ allows, not
    // bit for bit as in the pattern tests.
    EXPECT_DOUBLE_EQ(parser.CurrentExpression()->DoubleResult(), c.value);
  }
}

// Stored expressions are found by canonical text, and "1+2", "3" and "1 + 2" all fold to "3". All
// three therefore share one index and one object, and the count stays at 1.
TEST(VellParserCompile, TheSameValueIsStoredOnce) {
  TVellParser parser;
  std::string first = "1+2";
  std::string second = "3";
  std::string third = "1 + 2";
  const int index = parser.Compile(first);
  const TExpression* expression = parser.CurrentExpression();
  EXPECT_EQ(parser.Compile(second), index);
  EXPECT_EQ(parser.CurrentExpression(), expression);
  EXPECT_EQ(parser.Compile(third), index);
  EXPECT_EQ(parser.CurrentExpression(), expression);
  EXPECT_EQ(parser.ExpressionCount(), 1);
  // The caller's own string now holds the folded text.
  EXPECT_EQ(first, "3");
  EXPECT_EQ(third, "3");
}

TEST(VellParserCompile, CompilingAgainReturnsTheStoredExpression) {
  TVellParser parser;
  std::string text = "2 ^ 3";
  const int index = parser.Compile(text);
  const TExpression* expression = parser.CurrentExpression();
  std::string other = "4 + 4";
  // This also rewrites other to "8", the text that the last check compiles.
  parser.Compile(other);
  std::string again = "2 ^ 3";
  EXPECT_EQ(parser.Compile(again), index);
  // Compiling a known formula must make its stored expression current again, although another was
  // compiled in between.
  EXPECT_EQ(parser.CurrentExpression(), expression);
  // Both values are eight, but 2 ^ 3 is the Real "8." and 4 + 4 the Integer "8", so they have
  // different texts and separate entries.
  EXPECT_NE(parser.Compile(other), index);
}

// Names and literals such as TRUE are matched in any case, while the text inside quotes is data.
// Ignoring case in the store would make "abc" and "ABC" share one entry and give the wrong string.
TEST(VellParserCompile, CaseOfLettersCountsOnlyInsideQuotes) {
  TVellParser parser;
  std::string boolean = "True";
  const int index = parser.Compile(boolean);
  std::string upper = "TRUE";
  EXPECT_EQ(parser.Compile(upper), index);
  // The caller gets the canonical spelling back, not the one it passed in.
  EXPECT_EQ(upper, "True");

  std::string lower_string = "\"abc\"";
  const int lower_index = parser.Compile(lower_string);
  std::string upper_string = "\"ABC\"";
  const int upper_index = parser.Compile(upper_string);
  EXPECT_NE(lower_index, upper_index);
  EXPECT_EQ(parser.CurrentExpression()->StringResult(), "ABC");
  std::string again = "\"abc\"";
  EXPECT_EQ(parser.Compile(again), lower_index);
  // This catches a lookup that returns the right index but leaves the later "ABC" as the current
  // expression.
  EXPECT_EQ(parser.CurrentExpression()->StringResult(), "abc");
}

// The function name is given in lower case and must still be found, but changing the case of the
// whole formula to find it would turn "Tail" into something else.
TEST(VellParserCompile, StringLiteralsKeepTheirCaseBesideUpperCasedNames) {
  TVellParser parser;
  std::string text = "lowercase(\"MiXeD\") + \"Tail\"";
  parser.Compile(text);
  EXPECT_EQ(parser.CurrentExpression()->StringResult(), "mixedTail");
  EXPECT_EQ(text, "\"mixedTail\"");
}

// Empty parentheses are not an error: Compile returns -1 without raising, clears the current
// expression and stores nothing.
TEST(VellParserCompile, AFormulaWithoutValueGivesNoExpression) {
  TVellParser parser;
  std::string seven = "7";
  parser.Compile(seven);
  // Without a current expression to begin with, the null checks below could pass without anything
  // having been cleared.
  ASSERT_NE(parser.CurrentExpression(), nullptr);
  for (std::string_view formula : {"()", "( )", "(())", "(,)"}) {
    SCOPED_TRACE(formula);
    std::string text(formula);
    EXPECT_EQ(parser.Compile(text), -1);
    EXPECT_EQ(parser.CurrentExpression(), nullptr);
  }
  // Only the 7 is stored; none of the four empty formulas added an entry.
  EXPECT_EQ(parser.ExpressionCount(), 1);
}

// After an error the previous result must not stay current, or a caller that ignores the error
// would read the value of another formula.
TEST(VellParserCompile, AFailureLeavesNoCurrentExpressionAndTheStoreUnchanged) {
  TVellParser parser;
  std::string seven = "7";
  parser.Compile(seven);
  std::string bad = "1 div 0";
  EXPECT_THROW(parser.Compile(bad), EVellParserError);
  EXPECT_EQ(parser.CurrentExpression(), nullptr);
  EXPECT_EQ(parser.ExpressionCount(), 1);
  std::string again = "7";
  // Index 0 is the first entry, so the 7 stored before the failure is still found in its place.
  EXPECT_EQ(parser.Compile(again), 0);
}

// A blank text raises like other failures, but it is rejected before the current expression is
// cleared, so the previous one stays. This differs from "1 div 0", which leaves none.
TEST(VellParserCompile, AnEmptyFormulaKeepsTheCurrentExpression) {
  TVellParser parser;
  std::string seven = "7";
  parser.Compile(seven);
  const TExpression* expression = parser.CurrentExpression();
  std::string blank = " \t ";
  EXPECT_THROW(parser.Compile(blank), EVellParserError);
  EXPECT_EQ(parser.CurrentExpression(), expression);
  // Trimming comes first, so the caller's blank text ends up empty even though the call raised.
  EXPECT_EQ(blank, "");
}

// The trimmed text is written back before the unknown name is noticed, so callers cannot count on
// their string being unchanged after an error.
TEST(VellParserCompile, TheCallersTextIsTrimmedEvenWhenCompilingFails) {
  TVellParser parser;
  std::string text = "  FOO  ";
  EXPECT_THROW(parser.Compile(text), EVellParserError);
  EXPECT_EQ(text, "FOO");
}

// Compiling a comparison succeeds; the type is checked only when the value is read, so the error
// belongs to the read and not to Compile.
TEST(VellParserCompile, ANonNumericResultCannotBeReadAsAReal) {
  TVellParser parser;
  std::string comparison = "1 < 2";
  parser.Compile(comparison);
  try {
    parser.CurrentExpression()->DoubleResult();
    // FAIL records the failure and returns without raising EVellParserError, so the handler below
    // cannot hide it.
    FAIL() << "a Boolean was read as a Real";
  } catch (const EVellParserError& error) {
    EXPECT_STREQ(error.what(), "Error: attempt to use a Boolean as a Real.");
  }
}

// Work that used the call stack once per operator or per level could overflow it at these sizes,
// both while compiling and while expressions are released.
TEST(VellParserCompile, LongFormulasCompileWithoutDeepRecursion) {
  TVellParser parser;
  std::string sum = "0";
  for (int i = 0; i < 100000; ++i) sum += "+1";
  parser.Compile(sum);
  EXPECT_EQ(sum, "100000");

  std::string nested;
  // The innermost abs(-2) gives 2, and each of the other 29999 calls leaves it at 2.
  for (int i = 0; i < 30000; ++i) nested += "abs(";
  nested += "-2";
  for (int i = 0; i < 30000; ++i) nested += ")";
  parser.Compile(nested);
  EXPECT_EQ(nested, "2");

  // The first operation fails while 50000 additions still follow, so the error has to come out of
  // a formula of full length.
  std::string failing = "1 div 0";
  for (int i = 0; i < 50000; ++i) failing += " + 1";
  try {
    parser.Compile(failing);
    FAIL() << "the division by zero went unnoticed";
  } catch (const EVellParserError& error) {
    // Only this phrase is required, so the message may carry other text around it.
    EXPECT_NE(std::string_view(error.what()).find("The error message was Division by zero"), std::string_view::npos);
  }
}

// Both lists are compared element by element, so a change of order fails as well as a missing
// name. Signs of two characters, such as <> and **, are listed with the words and not with the
// single-character symbols.
TEST(VellParserCompile, OperatorDefinitionsAreRegisteredInOrder) {
  TVellParser parser;
  const std::vector<std::string> symbols{"^", "*", "/", "+", "-", "=", "<", ">"};
  const std::vector<std::string> words{"NOT", "**", "DIV", "MOD", "AND", "OR", "XOR", "<>", "<=", ">="};
  EXPECT_EQ(parser.OperatorSymbols(), symbols);
  EXPECT_EQ(parser.WordOperators(), words);
  // The two lists hold 18 names together, fewer than the 20 definitions, so a definition cannot be
  // found by its position in them.
  EXPECT_EQ(parser.OperatorDefinitions().size(), 20U);
  EXPECT_EQ(parser.SpecialImplementors().Count(), 0);
}

}  // namespace
}  // namespace vellparser
