/*
 * Checks how a formula text is cut into tokens, how parentheses are balanced over those tokens,
 * and how the token list joins and removes its entries. The tokenizer takes its word operators and
 * symbols from a TVellParser, so these tests follow the parser's own operator set. Tokens are
 * reached by index through First and Next, and an index keeps its meaning while other tokens are
 * removed.
 */
#include "vellparser/VellParserTokens.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "vellparser/VellParser.h"

namespace vellparser {
namespace {

std::vector<std::string> Tokens(std::string_view formula) {
  // The parser only supplies the operator lists, so one instance is shared by all calls.
  static const TVellParser parser;
  TTokenStringList tokens;
  TokenizeFormula(formula, parser.WordOperators(), parser.OperatorSymbols(), tokens);
  std::vector<std::string> texts;
  // A negative index marks the end of the list.
  for (int i = tokens.First(); i >= 0; i = tokens.Next(i)) texts.push_back(tokens.Text(i));
  return texts;
}

struct TokenCase {
  std::string_view formula;
  std::vector<std::string> tokens;
};

// A sign after E stays in the token when a number stands before the E, even in "2E-X", but splits
// after a name, as in "XE-3". Word operators count only as whole words, so XAND and ORDER stay
// names.
TEST(VellParserTokens, SeparatorsSplitNames) {
  const TokenCase cases[] = {
      {"1 + 2*3", {"1", "+", "2", "*", "3"}},
      {"1.5E-3*2e+4", {"1.5E-3", "*", "2e+4"}},
      {"2E-X", {"2E-X"}},
      {"X-3", {"X", "-", "3"}},
      {"XE-3", {"XE", "-", "3"}},
      {"-1E-3", {"-", "1E-3"}},
      {"a**b", {"a", "**", "b"}},
      {"1<>2<=3>=4<5>6=7", {"1", "<>", "2", "<=", "3", ">=", "4", "<", "5", ">", "6", "=", "7"}},
      {"(1 AND 2)", {"(", "1", "AND", "2", ")"}},
      {"NOT(TRUE)", {"NOT", "(", "TRUE", ")"}},
      {"1 and 2", {"1", "and", "2"}},
      {"XAND ANDY", {"XAND", "ANDY"}},
      {"ORDER OR X", {"ORDER", "OR", "X"}},
      {"1,2 , 3", {"1", ",", "2", ",", "3"}},
      {"f( a ,b )", {"f", "(", "a", ",", "b", ")"}},
      {"1\t+\n2", {"1", "+", "2"}},
      {"a\xA0" "b", {"a", "b"}},
      {"+5", {"+", "5"}},
      {"1 mod 2 div 3", {"1", "mod", "2", "div", "3"}},
  };
  for (const TokenCase& c : cases) {
    SCOPED_TRACE(c.formula);
    EXPECT_EQ(Tokens(c.formula), c.tokens);
  }
}

TEST(VellParserTokens, StringsAreKeptWholeAndTheStretchBeforeAQuoteIsUpperCased) {
  EXPECT_EQ(Tokens("abc + \"x (y), z\""), (std::vector<std::string>{"ABC", "+", "\"x (y), z\""}));
  EXPECT_EQ(Tokens("\"a\"+\"b\""), (std::vector<std::string>{"\"a\"", "+", "\"b\""}));
  // Here abc comes after the last quote, so it keeps its case, unlike abc in the first check.
  EXPECT_EQ(Tokens("\"a\" + abc"), (std::vector<std::string>{"\"a\"", "+", "abc"}));
  // Four quotes make two empty strings; a doubled quote is not an escape for one quote.
  EXPECT_EQ(Tokens("\"\"\"\""), (std::vector<std::string>{"\"\"", "\"\""}));
}

// Order matters as well as number: ")(" has one of each and still fails. In the last case the
// closing parenthesis is inside the string, which leaves the first one open.
TEST(VellParserTokens, ParenthesesMustBalanceOutsideStrings) {
  struct Case {
    std::string_view formula;
    bool balanced;
  };
  constexpr Case kCases[] = {
      {"(1)", true}, {"\"(\"", true}, {"((1) + (2))", true}, {"(1", false}, {"1)", false}, {")(", false},
      {"(\")\"", false},
  };
  static const TVellParser parser;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.formula);
    TTokenStringList tokens;
    // Tokenizing must succeed for unbalanced texts too; only CheckParentheses may raise.
    TokenizeFormula(c.formula, parser.WordOperators(), parser.OperatorSymbols(), tokens);
    if (c.balanced) {
      EXPECT_NO_THROW(CheckParentheses(tokens));
    } else {
      EXPECT_THROW(CheckParentheses(tokens), EVellParserError);
    }
  }
}

TEST(VellParserTokens, JoinedTextsKeepTheirOrder) {
  TTokenStringList tokens;
  const int first = tokens.Add("(");
  const int second = tokens.Add(" 1 ");
  const int third = tokens.Add(")");
  // A text of blanks adds no token and gives -1 in place of an index.
  EXPECT_EQ(tokens.Add("   "), -1);
  EXPECT_EQ(tokens.PlainText(second), "1");
  // The text grows from "(" to "(1", then "(1 " and "(1 )". Joining leaves the source tokens in
  // the list, so they are removed separately below.
  tokens.JoinText(first, second);
  tokens.AppendBlank(first);
  tokens.JoinText(first, third);
  tokens.Remove(second);
  tokens.Remove(third);
  EXPECT_EQ(tokens.Text(first), "(1 )");
  // A token built by joining has no plain text, while the single token above gave "1".
  EXPECT_EQ(tokens.PlainText(first), "");
  EXPECT_EQ(tokens.First(), first);
  EXPECT_EQ(tokens.Last(), first);
}

}  // namespace
}  // namespace vellparser
