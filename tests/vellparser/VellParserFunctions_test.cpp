/*
 * Compiles constant formulas that call the built-in functions and compares the text that
 * compilation leaves in place of the formula with tables of expected results. Other tests look at
 * the function list directly: its size, order, synonyms, lookup, deletion and rejection of
 * duplicates. The tests of string ordering change the collation locale, which belongs to the whole
 * process, so they save it first and put it back at the end.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <set>
#include <string>
#include <string_view>

#include "common/Text.h"
#include "vellparser/VellParser.h"
#include "vellparser/VellParserFunctions.h"

namespace vellparser {
namespace {

// Compile overwrites its argument with the folded result, so the same string carries the formula
// in and the answer out: "AbsI(-3)" becomes "3". An error comes back as its message, which then
// shows up in the failed comparison.
std::string Evaluate(TVellParser& parser, std::string_view formula) {
  std::string text(formula);
  try {
    parser.Compile(text);
  } catch (const EVellParserError& error) {
    return error.what();
  }
  return text;
}

struct FunctionCase {
  std::string_view formula;
  // The notation also pins the type of the result. An Integer is plain ("3"), a Real without a
  // fraction keeps its point ("3."), a String has quotes and a Boolean is True or False.
  std::string_view text;
};

// Round takes halves to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Round and Trunc hold
// values that are too large at 2147483647 and, on the negative side, at -2147483647. Closest
// returns a position counted from 1, and the first of equal distances wins: 4 and 6 are both 1
// away from 5, so the answer is 2. Interpolate continues past its last point: 1 + (20 / 10) * (3 -
// 1) = 5.
constexpr FunctionCase kMathCases[] = {
    {"AbsI(-3)", "3"},
    {"AbsR(-0.5)", "0.5"},
    {"Closest(5, 1, 4, 6)", "2"},
    {"Closest(5, 9, 6, 4.5)", "3"},
    {"Closest(5, 7)", "1"},
    {"Exp(0)", "1."},
    {"Exp(1)", "2.71828182845905"},
    {"Exp(-1000)", "0."},
    {"FactorialI(12)", "479001600"},
    {"FactorialI(0)", "1"},
    {"FactorialI(-3)", "1"},
    {"FactorialR(5)", "120."},
    {"FactorialR(170)", "7.257415615308E306"},
    {"FactorialR(-1)", "1."},
    {"Frac(2.75)", "0.75"},
    {"Frac(-2.75)", "-0.75"},
    {"IntPower(2, -2)", "0.25"},
    {"IntPower(0, 0)", "1."},
    {"IntPower(-3, 3)", "-27."},
    {"ln(1)", "0."},
    {"log10(1000)", "3."},
    {"logN(2, 8)", "3."},
    {"MaxI(3, 9, 2)", "9"},
    {"MaxR(3, 9.5)", "9.5"},
    {"MinI(3, -9, 2, 7)", "-9"},
    {"MinR(3, -9.5)", "-9.5"},
    {"Odd(3)", "True"},
    {"Odd(-3)", "True"},
    {"Odd(4)", "False"},
    {"Power(0, 0)", "1."},
    {"Power(0, 2.5)", "0."},
    {"Power(-2, 3)", "-8."},
    {"Power(2, 0.5)", "1.4142135623731"},
    {"Power(4, -0.5)", "0.5"},
    {"Round(2.5)", "2"},
    {"Round(3.5)", "4"},
    {"Round(-2.5)", "-2"},
    {"Round(2.4999)", "2"},
    {"Round(-2.6)", "-3"},
    {"Round(3e9)", "2147483647"},
    {"Round(-3e9)", "-2147483647"},
    {"SqrI(-7)", "49"},
    {"SqrR(1.5)", "2.25"},
    {"Sqrt(2.25)", "1.5"},
    {"Trunc(-3.7)", "-3"},
    {"Trunc(3e9)", "2147483647"},
    {"Trunc(-3e9)", "-2147483647"},
    {"Interpolate(5, 1, 0, 3, 10)", "2."},
    {"Interpolate(20, 1, 0, 3, 10)", "5."},
    {"Distance(0, 0, 3, 4)", "5."},
    {"1E-300 * 1E-300", "0."},
};

// Real results are written with up to 15 significant digits and without trailing zeros, so half of
// pi ends in 949 and not 9490. ArcTan2 takes y before x: (1, -1) lies in the second quadrant, at
// three quarters of pi.
constexpr FunctionCase kTrigCases[] = {
    {"ArcCos(1)", "0."},
    {"ArcCos(0)", "1.5707963267949"},
    {"ArcCosh(1)", "0."},
    {"ArcSin(1)", "1.5707963267949"},
    {"ArcSin(-0.5)", "-0.523598775598299"},
    {"ArcSinh(0)", "0."},
    {"ArcTan(1)", "0.785398163397448"},
    {"ArcTan2(1, -1)", "2.35619449019234"},
    {"ArcTan2(0, 0)", "0."},
    {"ArcTanh(0.5)", "0.549306144334055"},
    {"Cos(0)", "1."},
    {"Cosh(0)", "1."},
    {"DegToRad(90)", "1.5707963267949"},
    {"RadToDeg(Pi)", "180."},
    {"Sin(0)", "0."},
    {"Sinh(0)", "0."},
    {"Tan(0)", "0."},
    {"Tanh(1000)", "1."},
};

// Positions count from 1, and 0 means not found. Copy treats a start of 0 as 1 and stops at the
// end of the text, so asking for 10 characters of "abc" from 2 gives "bc". PositionInList respects
// case and returns the first of equal entries.
constexpr FunctionCase kTextCases[] = {
    {"Copy(\"abc\", 2, 10)", "\"bc\""},
    {"Copy(\"abcdef\", 2, 3)", "\"bcd\""},
    {"Copy(\"abc\", 0, 2)", "\"ab\""},
    {"Copy(\"abc\", 4, 1)", "\"\""},
    {"Copy(\"abc\", 1, 0)", "\"\""},
    {"Copy(\"abc\", 1, -5)", "\"\""},
    {"FloatToText(0.1)", "\"0.1\""},
    {"FloatToText(1e20)", "\"1E20\""},
    {"FloatToText(2)", "\"2\""},
    {"FloatToStr(-0.0)", "\"0\""},
    {"IntToText(-15)", "\"-15\""},
    {"Length(\"\")", "0"},
    {"Length(\"a b\")", "3"},
    {"LowerCase(\"AbC-1\")", "\"abc-1\""},
    {"Pos(\"b\", \"abcb\")", "2"},
    {"Pos(\"x\", \"abc\")", "0"},
    {"Pos(\"\", \"abc\")", "0"},
    {"PosEx(\"b\", \"abcb\", 3)", "4"},
    {"PosEx(\"b\", \"abcb\", 0)", "0"},
    {"PosEx(\"b\", \"abcb\", 5)", "0"},
    {"PosEx(\"b\", \"abcb\", -1)", "0"},
    {"PositionInList(\"b\", \"a\", \"b\", \"b\")", "2"},
    {"PositionInList(\"B\", \"a\", \"b\")", "0"},
    {"PositionInList(\"a\")", "0"},
    {"TextToInt(\"-12\")", "-12"},
    {"TextToInt(\" 0x1F\")", "31"},
    {"StrToIntDef(\"x\", 5)", "5"},
    {"TextToIntDef(\"7\", 5)", "7"},
    {"TextToFloat(\" 1.5e2\")", "150."},
    {"StrToFloat(\"-.5\")", "-0.5"},
    {"TextToFloatDef(\"abc\", 2.5)", "2.5"},
    // Blanks before the number are taken, a tab is not a blank.
    {"TextToFloatDef(\"  6\", -7.5)", "6."},
    {"TextToFloatDef(\"\t6\", -7.5)", "-7.5"},
    {"TextToFloatDef(\" \t6\", -7.5)", "-7.5"},
    {"StrToFloatDef(\"3\", 2)", "3."},
    {"Trim(\"  a b \")", "\"a b\""},
    {"UpperCase(\"abc-x\")", "\"ABC-X\""},
};

// The selector counts from 1. CaseR and IfR return a Real even when the chosen argument is an
// Integer, hence "2." and "1.".
constexpr FunctionCase kLogicalCases[] = {
    {"CaseB(2, TRUE, FALSE)", "False"},
    {"CaseI(2, 10, 20, 30)", "20"},
    {"CaseR(1, 1.5, 2)", "1.5"},
    {"CaseR(2, 1, 2)", "2."},
    {"CaseT(3, \"a\", \"b\", \"c\")", "\"c\""},
    {"IfB(TRUE, FALSE, TRUE)", "False"},
    {"IfI(1 > 2, 1, 2)", "2"},
    {"IfR(TRUE, 1, 2.5)", "1."},
    {"IfT(FALSE, \"a\", \"b\")", "\"b\""},
};

// One parser serves the whole table, so a formula that left something behind in the parser could
// show up as a wrong result in a later row.
void ExpectTable(const FunctionCase* begin, const FunctionCase* end) {
  TVellParser parser;
  for (const FunctionCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->formula);
    EXPECT_EQ(Evaluate(parser, c->formula), c->text);
  }
}

TEST(VellParserFunctions, Math) { ExpectTable(std::begin(kMathCases), std::end(kMathCases)); }
TEST(VellParserFunctions, Trig) { ExpectTable(std::begin(kTrigCases), std::end(kTrigCases)); }
TEST(VellParserFunctions, Text) { ExpectTable(std::begin(kTextCases), std::end(kTextCases)); }
TEST(VellParserFunctions, Logical) { ExpectTable(std::begin(kLogicalCases), std::end(kLogicalCases)); }

TEST(VellParserFunctions, TheLibraryHas62FunctionsAnd8Synonyms) {
  const auto& records = BuiltInFunctionRecords();
  EXPECT_EQ(records.size(), 62U);
  std::set<std::string> categories;
  for (const TFunctionRecord& record : records) {
    SCOPED_TRACE(record.Name);
    EXPECT_TRUE(record.CanConvertToConstant);
    EXPECT_FALSE(record.Hidden);
    // A prototype starts with its category and a bar, followed directly by the function's name.
    // The check for npos has to stop the test, because bar + 1 would wrap to 0 and the lines below
    // would read the wrong part.
    const std::size_t bar = record.Prototype.find('|');
    ASSERT_NE(bar, std::string::npos);
    categories.insert(record.Prototype.substr(0, bar + 1));
    EXPECT_EQ(record.Prototype.compare(bar + 1, record.Name.size(), record.Name), 0);
  }
  EXPECT_EQ(categories, (std::set<std::string>{"Math|", "Trig|", "Text|", "Logical|"}));
  TFunctionStringList list;
  AddBuiltInFunctions(list);
  EXPECT_EQ(list.Count(), 70);
  for (std::string_view synonym : {"FloatToStr", "IntToStr", "StrToInt", "StrToIntDef", "StrToFloat",
                                   "StrToFloatDef", "CaseS", "IfS"}) {
    SCOPED_TRACE(synonym);
    ASSERT_NE(list.Find(synonym), nullptr);
    // A synonym leads to the function's main entry, so the name found there differs from the one
    // looked up.
    EXPECT_NE(list.Find(synonym)->Name(), synonym);
  }
  EXPECT_EQ(list.Find("floattostr"), list.Find("FLOATTOTEXT"));
  EXPECT_EQ(list.Find("If"), nullptr);
  EXPECT_EQ(list.Find("Pi")->InputDataTypeCount(), 0);
  EXPECT_EQ(list.Find("MaxI")->OptionalArguments(), -1);
}

// Strict order between neighbours, compared in upper case, also proves that no two names differ in
// case alone.
TEST(VellParserFunctions, ListIsSortedAndRejectsDuplicates) {
  TFunctionStringList list;
  AddBuiltInFunctions(list);
  for (int i = 1; i < list.Count(); ++i) {
    EXPECT_LT(common::UpperCase(list.Strings(i - 1)), common::UpperCase(list.Strings(i)));
  }
  TFunctionRecord copy = BuiltInFunctionRecords().front();
  copy.Name = "ABSI";
  try {
    list.Add(copy);
    FAIL() << "a duplicate name was accepted";
  } catch (const EVellParserError& error) {
    EXPECT_STREQ(error.what(), "Error: A function named ABSI already exists.");
  }
  TFunctionRecord synonym_clash = BuiltInFunctionRecords().front();
  synonym_clash.Name = "NewName";
  // The main name is free here; the clash is with IntToStr, itself a synonym, and differs from it
  // in case.
  synonym_clash.Synonyms = {"intTOstr"};
  EXPECT_THROW(list.Add(synonym_clash), EVellParserError);
  // A rejected Add must leave the list as it was, including the main name that had no clash.
  EXPECT_EQ(list.Count(), 70);
  EXPECT_EQ(list.Find("NewName"), nullptr);

  // Deleting through a synonym removes the function together with its other name: 70 - 2 = 68.
  list.Delete(list.IndexOf("CaseS"));
  EXPECT_EQ(list.Find("CaseT"), nullptr);
  EXPECT_EQ(list.Count(), 68);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(VellParserFunctions, ArgumentTypeIndexOutsideTheDeclaredOnesIsARangeError) {
  TFunctionStringList list;
  AddBuiltInFunctions(list);
  const TFunctionClass& copy = *list.Find("Copy");
  EXPECT_EQ(copy.InputDataType(0), vdtString);
  EXPECT_EQ(copy.InputDataType(2), vdtInteger);
  try {
    // Copy declares three arguments, with indexes 0 to 2, so 3 is the first index past the end.
    copy.InputDataType(3);
    FAIL() << "index 3 was accepted";
  } catch (const EVellParserError& error) {
    EXPECT_STREQ(error.what(), "3 is out of range.");
  }
  EXPECT_THROW(copy.InputDataType(-1), EVellParserError);
}

TEST(VellParserFunctions, EveryFunctionAndSynonymCompilesByName) {
  TFunctionStringList list;
  AddBuiltInFunctions(list);
  TVellParser parser;
  for (int i = 0; i < list.Count(); ++i) {
    SCOPED_TRACE(list.Strings(i));
    // Compares addresses: looking up a name must give the very object stored at that index, for
    // synonyms too. It also requires the parser's list to have the same order as the list built
    // here.
    EXPECT_EQ(parser.Functions().Find(list.Strings(i)), &parser.Functions().FunctionClass(i));
  }
}

// String ordering follows the user's locale; equality compares the bytes.
TEST(VellParserFunctions, StringOrderingUsesTheLocaleCollation) {
  // Kept as a copy, because a later setlocale call may overwrite the text that the returned
  // pointer refers to.
  const std::string saved = std::setlocale(LC_COLLATE, nullptr);
  const char* locale = nullptr;
  for (const char* name : {"en_US.UTF-8", "en_US.utf8", "en_GB.UTF-8", "de_DE.UTF-8"}) {
    // A locale that isn't installed gives a null pointer and leaves the current one in force, so
    // the loop can go on to the next name.
    if (std::setlocale(LC_COLLATE, name) != nullptr) {
      locale = name;
      break;
    }
  }
  if (locale == nullptr) {
    std::setlocale(LC_COLLATE, saved.c_str());
    GTEST_SKIP() << "no locale with alphabetic collation is installed";
  }
  TVellParser parser;
  // Separates the two orderings: by bytes "B" (66) comes before "a" (97), alphabetically it comes
  // after.
  EXPECT_EQ(Evaluate(parser, "\"B\" < \"a\""), "False");
  EXPECT_EQ(Evaluate(parser, "\"a\" < \"B\""), "True");
  EXPECT_EQ(Evaluate(parser, "(\"a\" < \"b\") AND (\"B\" > \"a\")"), "True");
  EXPECT_EQ(Evaluate(parser, "\"a\" = \"A\""), "False");
  std::setlocale(LC_COLLATE, saved.c_str());
}

TEST(VellParserFunctions, StringOrderingInTheCLocaleIsByteOrder) {
  const std::string saved = std::setlocale(LC_COLLATE, nullptr);
  // The C locale exists on each platform, so this test needs no skip.
  std::setlocale(LC_COLLATE, "C");
  TVellParser parser;
  EXPECT_EQ(Evaluate(parser, "\"B\" < \"a\""), "True");
  EXPECT_EQ(Evaluate(parser, "\"abc\" >= \"abd\""), "False");
  EXPECT_EQ(Evaluate(parser, "\"b\" > \"abc\""), "True");
  std::setlocale(LC_COLLATE, saved.c_str());
}

}  // namespace
}  // namespace vellparser
