/*
 * Checks the typed constants, their canonical texts, and the readers that turn text into Boolean,
 * Integer and Real values. The texts and the readers depend on each other: a constant's text must
 * be read back as the same type and value, which is why a whole Real keeps its point. Reading a
 * constant as a type it cannot serve raises EVellParserError, while the text readers report
 * refusal with an empty optional.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "vellparser/VellParserValues.h"

namespace vellparser {
namespace {

// The article is part of the name because the names go straight into messages such as "attempt to
// use a Real as an Integer".
TEST(VellParserValues, DataTypeNamesAreTheMessageWords) {
  EXPECT_EQ(DataTypeName(vdtDouble), "a Real");
  EXPECT_EQ(DataTypeName(vdtInteger), "an Integer");
  EXPECT_EQ(DataTypeName(vdtBoolean), "a Boolean");
  EXPECT_EQ(DataTypeName(vdtString), "a String");
}

TEST(VellParserValues, ANewValueIsZeroed) {
  EXPECT_EQ(TConstant(vdtDouble).DoubleResult(), 0.0);
  EXPECT_EQ(TConstant(vdtInteger).IntegerResult(), 0);
  EXPECT_FALSE(TConstant(vdtBoolean).BooleanResult());
  EXPECT_EQ(TConstant(vdtString).StringResult(), "");
}

// A Real is written with at most 15 significant digits, so 1.23456789012345678 ends in 346. A
// whole Real keeps a trailing point, which sets 3. apart from the Integer 3, and negative zero
// loses its sign. Plain notation still serves for 1e14, while 1e15 takes an exponent.
TEST(VellParserValues, CanonicalTexts) {
  struct TextCase {
    // The owning pointer cannot be copied, so the cases are built in place and visited by
    // reference.
    std::unique_ptr<TConstant> value;
    std::string_view text;
  };
  TextCase cases[] = {
      {TConstant::CreateReal(3.0), "3."},
      {TConstant::CreateReal(0.1), "0.1"},
      {TConstant::CreateReal(-0.0), "0."},
      {TConstant::CreateReal(1e20), "1E20"},
      {TConstant::CreateReal(1e-6), "1E-6"},
      {TConstant::CreateReal(1e14), "100000000000000."},
      {TConstant::CreateReal(1e15), "1E15"},
      {TConstant::CreateReal(1.23456789012345678), "1.23456789012346"},
      {TConstant::CreateReal(-1e31), "-1E31"},
      {TConstant::CreateInteger(-4), "-4"},
      {TConstant::CreateInteger(std::numeric_limits<std::int32_t>::min()), "-2147483648"},
      {TConstant::CreateBoolean(false), "False"},
      {TConstant::CreateBoolean(true), "True"},
      {TConstant::CreateFromStringLiteral("abc"), "\"abc\""},
      {TConstant::CreateFromStringLiteral("\"abc\""), "\"abc\""},
      {TConstant::CreateFromStringLiteral("a\"b"), "\"a\"b\""},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.value->FormulaText(), c.text);
    EXPECT_EQ(c.value->DisplayFormulaText(), c.text);
  }
}

TEST(VellParserValues, StringLiteralsLoseOnePairOfQuotes) {
  EXPECT_EQ(TConstant::CreateFromStringLiteral("\"abc\"")->StringResult(), "abc");
  EXPECT_EQ(TConstant::CreateFromStringLiteral("abc")->StringResult(), "abc");
  // One quote cannot be both ends of a pair, so it stays as the text, while two quotes give the
  // empty string.
  EXPECT_EQ(TConstant::CreateFromStringLiteral("\"")->StringResult(), "\"");
  EXPECT_EQ(TConstant::CreateFromStringLiteral("\"\"")->StringResult(), "");
}

// Integer to Real is the only conversion a read makes; every other mismatch must raise with the
// exact message.
TEST(VellParserValues, ReadsAcceptOnlyTheirType) {
  struct ReadCase {
    std::unique_ptr<TConstant> value;
    std::string_view as_real, as_integer, as_boolean, as_string;  // "" when the read succeeds
  };
  ReadCase cases[] = {
      {TConstant::CreateReal(7.0), "", "Error: attempt to use a Real as an Integer.",
       "Error: attempt to use a Real as a Boolean.", "Error: attempt to use a Real as a String."},
      {TConstant::CreateInteger(7), "", "", "Error: attempt to use an Integer as a Boolean.",
       "Error: attempt to use an Integer as a String."},
      {TConstant::CreateBoolean(true), "Error: attempt to use a Boolean as a Real.",
       "Error: attempt to use a Boolean as an Integer.", "", "Error: attempt to use a Boolean as a String."},
      {TConstant::CreateFromStringLiteral("x"), "Error: attempt to use a String as a Real.",
       "Error: attempt to use a String as an Integer.", "Error: attempt to use a String as a Boolean.", ""},
  };
  // Gives the error's message, or an empty string when the read succeeds, which matches the empty
  // entries in the table.
  auto message = [](auto read) -> std::string {
    try {
      read();
    } catch (const EVellParserError& error) {
      return error.what();
    }
    return "";
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(DataTypeName(c.value->ResultType()));
    EXPECT_EQ(message([&] { c.value->DoubleResult(); }), c.as_real);
    EXPECT_EQ(message([&] { c.value->IntegerResult(); }), c.as_integer);
    EXPECT_EQ(message([&] { c.value->BooleanResult(); }), c.as_boolean);
    EXPECT_EQ(message([&] { c.value->StringResult(); }), c.as_string);
  }
  EXPECT_EQ(TConstant::CreateInteger(7)->DoubleResult(), 7.0);
}

// Each target is created with the type of its source. The sources are temporaries that end with
// their statement, so the String read afterwards must come from the target's own copy.
TEST(VellParserValues, CopyValueCopiesEveryType) {
  TConstant real(vdtDouble);
  CopyValue(*TConstant::CreateReal(2.5), real);
  EXPECT_EQ(real.DoubleResult(), 2.5);
  TConstant text(vdtString);
  CopyValue(*TConstant::CreateFromStringLiteral("abc"), text);
  EXPECT_EQ(text.StringResult(), "abc");
  TConstant boolean(vdtBoolean);
  CopyValue(*TConstant::CreateBoolean(true), boolean);
  EXPECT_TRUE(boolean.BooleanResult());
}

// Blanks and tabs at both ends are dropped, and every text form gives the trimmed name.
TEST(VellParserValues, NamedValuesAreTrimmedAndPrintTheirName) {
  TCustomValue value("  Level \t", vdtDouble);
  EXPECT_EQ(value.Name(), "Level");
  EXPECT_EQ(value.DisplayText(), "Level");
  EXPECT_EQ(value.FormulaText(), "Level");
}

TEST(VellParserValues, LiteralRecognisers) {
  // The opening quote alone decides; a missing closing quote does not matter here.
  EXPECT_TRUE(IsStringLiteral("\"x"));
  EXPECT_FALSE(IsStringLiteral("x\""));
  EXPECT_FALSE(IsStringLiteral(""));
  EXPECT_EQ(TryReadBoolean("TRUE"), true);
  EXPECT_EQ(TryReadBoolean("true"), true);
  EXPECT_EQ(TryReadBoolean("False"), false);
  // Letter case is ignored, but the whole word is required.
  EXPECT_EQ(TryReadBoolean("T"), std::nullopt);

  struct IntegerCase {
    std::string_view text;
    std::optional<std::int32_t> value;
  };
  // The prefixes $, % and & are read here after a sign: -%101 is minus binary 101, so -5, and -&17
  // is minus octal 17, so -15. "$1F" without a sign is refused. Values beyond 32 bits are refused
  // and never wrap, so "0xFFFFFFFF" does not become -1.
  constexpr IntegerCase kIntegers[] = {
      {"2", 2},          {"-2", -2},        {"+7", 7},          {"0x1F", 31},        {"0X1f", 31},
      {"-0x10", -16},    {"-$1F", -31},     {"+x10", 16},       {"-%101", -5},       {"-&17", -15},
      {"2147483647", 2147483647}, {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"2147483648", std::nullopt}, {"3000000000", std::nullopt}, {"$1F", std::nullopt},
      {"2.0", std::nullopt}, {"1E5", std::nullopt}, {"0x", std::nullopt}, {"12a", std::nullopt},
      {"0xFFFFFFFF", std::nullopt}, {" 2", std::nullopt}, {"", std::nullopt},
  };
  for (const IntegerCase& c : kIntegers) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TryReadInteger(c.text), c.value);
  }

  struct RealCase {
    std::string_view text;
    std::optional<double> value;
  };
  // An exponent sign without digits is dropped, so "1.5E-" gives 1.5, yet "1.5E" is refused. A
  // value too small becomes 0, while one too large is refused and does not become infinity.
  constexpr RealCase kReals[] = {
      {"2.0", 2.0},   {"2.", 2.0},     {".5", 0.5},        {"1E5", 1e5},         {"1e-3", 1e-3},
      {"-1.5", -1.5}, {"+1.5", 1.5},   {"1.5E-", 1.5},     {"1.5E+", 1.5},       {"3000000000", 3e9},
      {"1E-400", 0.0}, {"1.5E", std::nullopt}, {".", std::nullopt}, {"E5", std::nullopt},
      {"1.2.3", std::nullopt}, {"1E400", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt},
      {"0x1p3", std::nullopt}, {"1.5 ", std::nullopt}, {"1,5", std::nullopt},
  };
  for (const RealCase& c : kReals) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TryReadReal(c.text), c.value);
  }
}

TEST(VellParserValues, TextConversionsForTheTextFunctions) {
  EXPECT_EQ(ConvertInteger("  \t12"), 12);
  // Unlike TryReadInteger, this conversion takes the $ prefix without a sign: 1 * 16 + 15 = 31.
  EXPECT_EQ(ConvertInteger("$1F"), 31);
  // Leading blanks are skipped, but a trailing one makes the text invalid.
  EXPECT_EQ(ConvertInteger("12 "), std::nullopt);
  EXPECT_EQ(ConvertReal("  1.5", true, false), 1.5);
  // TryReadReal accepts this same text as 1.5; the conversion is stricter about an unfinished
  // exponent.
  EXPECT_EQ(ConvertReal("1.5E-", true, false), std::nullopt);
  EXPECT_EQ(ConvertReal("-2.5e+2", true, false), -250.0);
  EXPECT_EQ(ConvertReal("1.5 ", true, false), std::nullopt);
}

TEST(VellParserValues, CanonicalTextReadsBackAsTheSameValue) {
  const double reals[] = {0.1, 2.0, -3.25, 1e20, 1e-7, 123456.789, 2147483648.0};
  for (double real : reals) {
    SCOPED_TRACE(real);
    const std::string text = TConstant::CreateReal(real)->FormulaText();
    // The Integer reader must refuse the text of a Real; otherwise 2.0, written as "2.", would
    // come back with another type.
    ASSERT_FALSE(TryReadInteger(text).has_value());
    const auto back = TryReadReal(text);
    ASSERT_TRUE(back.has_value());
    // The text holds at most 15 digits, so the check allows the tiny rounding difference that
    // EXPECT_DOUBLE_EQ tolerates.
    EXPECT_DOUBLE_EQ(*back, real);
  }
  EXPECT_EQ(TryReadInteger(TConstant::CreateInteger(-42)->FormulaText()), -42);
  EXPECT_EQ(TryReadBoolean(TConstant::CreateBoolean(true)->FormulaText()), true);
}

}  // namespace
}  // namespace vellparser
