/*
 * Checks that a formula evaluated through a reusable pattern gives the same result as the same
 * formula compiled by a TVellParser. ExpectSameAsCompiled sends one text down both paths and
 * compares the bits; a fixed list and a random generator feed it. The other tests cover which
 * texts share a pattern, the limit on stored patterns, the texts that are turned away, and lone
 * numbers against the literal readers. Each test makes its own TFormulaPatterns, which gathers
 * patterns from call to call, so the expected counts depend on the order of the calls.
 */
#include "vellparser/VellParserPatterns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "vellparser/VellParser.h"

namespace vellparser {
namespace {

// The value of the formula compiled as it stands, or nullopt when compiling or reading the
// value as a real raises an error. Not through the parser's store, which hands a formula the
// expression of an earlier one with the same canonical text (0 and -0 share the text "0.").
std::optional<double> CompiledValue(TVellParser& parser, const std::string& formula) {
  try {
    const std::unique_ptr<TExpression> expression = parser.CompileUnstored(formula);
    // A null expression counts as having no value, so callers see the same nullopt as after an
    // error.
    if (!expression) return std::nullopt;
    // A Boolean or String formula compiles but raises here: "1 < 2" ends as nullopt although its
    // compiling succeeds.
    return expression->DoubleResult();
  } catch (const EVellParserError&) {
    return std::nullopt;
  }
}

// A pattern must give the compiled value bit for bit, and leave open every formula whose
// compiling fails; `handled` says whether it must give a value at all.
void ExpectSameAsCompiled(TFormulaPatterns& patterns, TVellParser& parser, const std::string& formula,
                          bool handled = true) {
  SCOPED_TRACE(formula);
  const std::optional<double> compiled = CompiledValue(parser, formula);
  const std::optional<double> evaluated = patterns.TryEvaluate(formula);
  if (evaluated) {
    // ASSERT leaves this helper at once, which keeps the next check from reading an empty
    // optional; the calling test goes on.
    ASSERT_TRUE(compiled) << "the pattern gave " << *evaluated << " where compiling fails";
    // Comparing bits tells 0.0 from -0.0, which == would call equal, and lets a NaN match an
    // identical NaN, which == would not.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*evaluated), std::bit_cast<std::uint64_t>(*compiled))
        << *evaluated << " against " << *compiled;
  } else if (handled) {
    // The streamed text is evaluated only when the check fails, and then compiled holds a value,
    // so reading it here is valid.
    EXPECT_FALSE(compiled) << "the pattern left open a formula with the value " << *compiled;
  }
}

// One patterns object and one parser serve the whole list, so a later formula may meet patterns
// left by earlier ones. Formulas that fail belong here too: for them both sides must give nothing.
TEST(FormulaPatterns, GiveTheCompiledValueOfEveryKindOfFormula) {
  TFormulaPatterns patterns;
  TVellParser parser;
  // The spacing varies on purpose, with tabs and the bytes 0xA0 and 0x85 among the blanks. One
  // entry is split into two literals because the hex escape \xA0 would otherwise take in the digit
  // 2 that follows it.
  const char* const formulas[] = {
      "2.5*1.25+3/4",
      "2.5*  1.25E-02  +  7.5E+03  /4",
      "Sqrt(  4.5  )*Exp(-  12.25  /1000)",
      "If(  3.5   >   2.25  ,   3.5  ,   2.25  *0.5)",
      "If(1.5 > 2.5, 1.5, 2.5*0.5)",
      "MaxR(  0.0001  , 0.001)/(  -2.5E-4  +1)",
      "Power(2, 0.5)+ln(3+1)",
      "7 div 2 + 7 mod 3",
      "-2^2",
      "2^-2",
      "-  -3",
      "1.5E-3*2",
      "1E+2-1",
      "2E-1",
      "1.5E-",
      "0x1F + 1",
      "Log10(100) + Log10(1000)",
      "Case(2, 10, 20, 30)",
      "CaseI(2, 10, 20, 30)",
      "MultiInterpolate(2.5, 10, 1, 20, 3, 30)",
      "MaxI(3, 9, 4) * 1.5",
      "not (1 > 2) and (3 >= 3) or (4 <> 4)",
      "1 < 2",
      "2147483647 + 0",
      "2147483647.0 + 1",
      "42",
      "-42",
      "4.25",
      "(((1.5)))",
      "Pi * 2",
      "Pi",
      "Abs(-3) + AbsI(-4)",
      "  1 + 2  ",
      "x + 1",
      "1 +",
      "(1 + 2",
      "1 + 2)",
      "2 (3)",
      "()",
      ", 1",
      "1 2",
      "1/0",
      "1 div 0",
      "2147483647 + 1",
      "Sqrt(-1)",
      "Ln(0)",
      "ArcSin(2)",
      "If(1 > 0, 1, 1/0)",
      "If(1 > 0, 1, 1 div 0)",
      "(1 > 0) or (1/0 > 1)",
      "Case(0, 5, 6)",
      "CaseI(4, 10, 20, 30)",
      "MultiInterpolate(1, 2)",
      "7.0 div 2",
      "1E400",
      "1.5.5 + 1",
      "2mod 3",
      "1e5e5",
      "True",
      "True + 1",
      "1\t+ 2",
      ("1 +\xA0" "2"),
      "7 mod\t2",
      "7\tmod 2",
      "7\x85mod 2",
  };
  for (const char* formula : formulas) ExpectSameAsCompiled(patterns, parser, formula);
}

TEST(FormulaPatterns, FormulasThatDifferOnlyInTheirNumbersShareAPattern) {
  TFormulaPatterns patterns;
  // An optional equals a plain double only when it holds that value, so this checks both that the
  // pattern answered and what it answered.
  ASSERT_EQ(patterns.TryEvaluate("2.5*3.5+4.5/4.0"), 2.5 * 3.5 + 4.5 / 4.0);
  ASSERT_EQ(patterns.TryEvaluate("1.5*7.25+8.5/2.0"), 1.5 * 7.25 + 8.5 / 2.0);
  EXPECT_EQ(patterns.PatternCount(), 1u);
  // An Integer in the place of a Real is another pattern: the operators differ.
  EXPECT_EQ(patterns.TryEvaluate("7 div 2 + 0.5"), 3.5);
  // div refuses the Real 7.5, so there is no value, yet the pattern is still counted: one from the
  // sums above, one for "7 div 2 + 0.5" and one for this text make 3.
  EXPECT_FALSE(patterns.TryEvaluate("7.5 div 2 + 0.5"));
  EXPECT_EQ(patterns.PatternCount(), 3u);
  // A pattern whose evaluation fails for some numbers still serves others.
  EXPECT_FALSE(patterns.TryEvaluate("1/0"));
  EXPECT_EQ(patterns.TryEvaluate("1/4"), 0.25);
}

// Blanks belong to the pattern, so 80 by 80 spacings give 6400 different ones, more than may be
// kept.
TEST(FormulaPatterns, KeepABoundedNumberOfPatterns) {
  TFormulaPatterns patterns;
  std::size_t most = 0;
  for (int i = 0; i < 80; ++i) {
    for (int j = 0; j < 80; ++j) {
      std::string formula = "1";
      formula.append(static_cast<std::size_t>(i), ' ');
      formula += '+';
      formula.append(static_cast<std::size_t>(j), ' ');
      // The number differs for each pair as j stays below 100. For i = 2 and j = 5 the text ends
      // in 205 and the value is 206.
      formula += std::to_string(i * 100 + j);
      ASSERT_EQ(patterns.TryEvaluate(formula), 1.0 + i * 100 + j) << formula;
      // The peak has to be taken after every call, because the count can fall again before the
      // loops end.
      most = std::max(most, patterns.PatternCount());
    }
  }
  EXPECT_EQ(most, 4096u);
  // Ending below the peak shows that patterns are dropped once the limit is reached, while every
  // formula above still got its value.
  EXPECT_LT(patterns.PatternCount(), 4096u);
}

TEST(FormulaPatterns, LeaveOpenTextsTheyDoNotHandle) {
  TFormulaPatterns patterns;
  TVellParser parser;
  std::string long_sum = "1";
  for (int i = 0; i < 600; ++i) long_sum += "+1";
  // This makes 101 numbers in 291 characters, whereas long_sum has 601 numbers in 1201 characters.
  std::string many_numbers = "0";
  for (int i = 0; i < 100; ++i) {
    many_numbers += '+';
    many_numbers += std::to_string(i);
  }
  for (const std::string& formula :
       {std::string("\"a\" = \"a\""), std::string("1 + 2 & 3"), std::string("1 + \xE9"), long_sum, many_numbers}) {
    SCOPED_TRACE(formula.substr(0, 40));
    EXPECT_FALSE(patterns.TryEvaluate(formula));
    // With handled false an open answer is accepted even where compiling gives a value, as the
    // long sums do.
    ExpectSameAsCompiled(patterns, parser, formula, false);
  }
  // A text that is turned away must not use up a place among the patterns.
  EXPECT_EQ(patterns.PatternCount(), 0u);
}

// A number alone is read as the engine reads a literal, bit for bit, in every notation.
TEST(FormulaPatterns, ReadNumbersAsTheEngineReadsLiterals) {
  // The fixed seed, with plain remainders in place of library distributions, repeats the same
  // texts on every run.
  std::mt19937_64 random(7);
  TFormulaPatterns patterns;
  auto digits = [&](int most) {
    std::string text;
    // The count runs from 0 to most, so either side of the point or the exponent may be empty,
    // giving texts such as ".5", "2." or "1.5E-".
    const int count = static_cast<int>(random() % static_cast<unsigned>(most + 1));
    for (int i = 0; i < count; ++i) text += static_cast<char>('0' + random() % 10);
    return text;
  };
  for (int i = 0; i < 200000; ++i) {
    std::string text = digits(12);
    if (random() % 2 != 0) {
      text += '.';
      text += digits(12);
    }
    if (random() % 3 == 0) {
      text += "Ee"[random() % 2];
      if (random() % 4 != 0) text += "+-"[random() % 2];
      text += digits(3);
    }
    // A text that starts with E reads as a name, not as a number, and an empty one is no formula.
    if (text.empty() || text.front() == 'E' || text.front() == 'e') continue;
    SCOPED_TRACE(text);
    std::optional<double> literal;
    // Integer is tried first, and digits beyond its range fall through to Real: "3000000000"
    // becomes 3e9.
    if (const auto integer = TryReadInteger(text)) {
      literal = *integer;
    } else {
      literal = TryReadReal(text);
    }
    const std::optional<double> evaluated = patterns.TryEvaluate(text);
    ASSERT_EQ(evaluated.has_value(), literal.has_value());
    if (literal) {
      ASSERT_EQ(std::bit_cast<std::uint64_t>(*evaluated), std::bit_cast<std::uint64_t>(*literal));
    }
  }
}

// Random formulas from the operators and functions templates use, with numbers of every form:
// the pattern gives a value exactly when compiling does, and the same value.
TEST(FormulaPatterns, AgreeWithCompilingOnRandomFormulas) {
  std::mt19937_64 random(20261220);
  auto pick = [&](std::size_t count) { return static_cast<std::size_t>(random() % count); };
  // The list includes the largest Integer, a whole number too big for Integer, and Reals whose
  // products can overflow or underflow.
  const char* const numbers[] = {"0", "1", "2", "7", "2147483647", "0.5", "1.25E-02", "3.5E+03", "-2.5",
                                 "1E-300", "1.5E300", "0.0", ".75", "12345678901"};
  const char* const binary[] = {" + ", " - ", "*", "/", "^", " div ", " mod ", " > ", " <= ", " = ",
                                " <> ", ">=", " and ", " or ", " xor ", "\t+\t", " mod\t", "+-"};
  const char* const unary[] = {"Sqrt", "Exp", "ln", "Abs", "Sin", "Log10", "Trunc", "Round"};
  // Appends one formula of the given depth.
  auto formula = [&](auto& self, std::string& out, int depth) -> void {
    if (depth == 0) {
      out += numbers[pick(std::size(numbers))];
      return;
    }
    switch (pick(6)) {
      case 5:
        out += "not ";
        self(self, out, depth - 1);
        return;
      // No parentheses are added round the operands, so precedence decides how the pieces group.
      case 0:
        self(self, out, depth - 1);
        out += binary[pick(std::size(binary))];
        self(self, out, depth - 1);
        return;
      case 1:
        out += unary[pick(std::size(unary))];
        out += '(';
        self(self, out, depth - 1);
        out += ')';
        return;
      case 2:
        out += "If(";
        // Four operands are written, each followed by its separator, which gives "If(a > b, c,
        // d)".
        for (const char* separator : {" > ", ", ", ", ", ")"}) {
          self(self, out, depth - 1);
          out += separator;
        }
        return;
      case 3:
        out += '(';
        self(self, out, depth - 1);
        out += ')';
        return;
      default:
        out += '-';
        self(self, out, depth - 1);
    }
  };
  TFormulaPatterns patterns;
  TVellParser parser;
  int evaluated = 0;
  for (int i = 0; i < 10000; ++i) {
    std::string text;
    formula(formula, text, static_cast<int>(pick(4)));
    ExpectSameAsCompiled(patterns, parser, text);
    // This second call counts the formulas with a value and also runs a pattern that may already
    // be stored.
    if (patterns.TryEvaluate(text)) ++evaluated;
    // An ASSERT in the helper ends only the helper, so the loop has to stop itself after the first
    // failure.
    if (HasFailure()) return;
  }
  // Two sides that both fail also agree, so enough formulas must have a real value for the
  // comparison to mean something.
  EXPECT_GT(evaluated, 1000);
}

}  // namespace
}  // namespace vellparser
