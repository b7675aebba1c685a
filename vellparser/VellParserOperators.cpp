/*
 * Implements the built-in operators and overloaded functions as small routines over an argument
 * list, and builds the tables that pair operand types with them. Each routine reads its operands
 * through typed accessors and is wrapped in a function object carrying its name, input types and
 * prototype. Operator objects live in one static set and overloads in one static list. Operator
 * definitions hold plain pointers into the static set, so those objects have to stay at fixed
 * addresses while any definition is in use.
 */
#include "vellparser/VellParserOperators.h"

#include <cstring>

#include "common/Text.h"
#include "vellparser/VellParserArithmetic.h"
#include "vellparser/VellParserLibrary.h"
#include "vellparser/VellParserMessages.h"

namespace vellparser {
namespace {

using arithmetic::CheckedInteger;

// Reads an operand widened to 64 bits, so the integer routines compute in a wider type than the
// 32-bit result they return. This accessor and its two siblings do not check the index: a routine
// may only read slots covered by the input types it is registered with.
std::int64_t Integer(TArguments args, std::size_t index) { return args[index]->IntegerResult(); }
double Real(TArguments args, std::size_t index) { return args[index]->DoubleResult(); }
bool Boolean(TArguments args, std::size_t index) { return args[index]->BooleanResult(); }

double IntToDouble(TArguments args) { return static_cast<double>(Integer(args, 0)); }
bool Not(TArguments args) { return !Boolean(args, 0); }
double PowerOperator(TArguments args) { return arithmetic::Power(Real(args, 0), Real(args, 1)); }
bool Xor(TArguments args) { return Boolean(args, 0) != Boolean(args, 1); }
// Works on values already in the slots; with a false first operand the second value is not even
// read.
bool And(TArguments args) { return Boolean(args, 0) && Boolean(args, 1); }
bool Or(TArguments args) { return Boolean(args, 0) || Boolean(args, 1); }
// The product is formed in 64 bits before CheckedInteger narrows it. For 50000 * 50000 it receives
// the true 2500000000, which is above the 32-bit limit of 2147483647, instead of an already
// wrapped number.
std::int32_t IntegerProduct(TArguments args) { return CheckedInteger(Integer(args, 0) * Integer(args, 1)); }
double RealProduct(TArguments args) { return arithmetic::Product(Real(args, 0), Real(args, 1)); }
double RealQuotient(TArguments args) { return arithmetic::Quotient(Real(args, 0), Real(args, 1)); }
// Dividing two Integers gives a Real: both are converted first, so 7 / 2 yields 3.5 and not 3.
// Truncating division is the separate Div.
double IntegerQuotient(TArguments args) {
  return arithmetic::Quotient(static_cast<double>(Integer(args, 0)), static_cast<double>(Integer(args, 1)));
}

// Reads the second operand for Div and Mod and throws on zero before the division runs, because
// integer division by zero is undefined in C++.
std::int64_t Divisor(TArguments args) {
  const std::int64_t divisor = Integer(args, 1);
  if (divisor == 0) throw EVellParserError(std::string(messages::kDivisionByZero));
  return divisor;
}

// C++ division truncates toward zero, so -7 div 2 is -3.
std::int32_t Div(TArguments args) { return CheckedInteger(Integer(args, 0) / Divisor(args)); }
// The remainder takes the sign of the dividend: -7 mod 3 is -1, and 7 mod -3 is 1.
std::int32_t Mod(TArguments args) { return CheckedInteger(Integer(args, 0) % Divisor(args)); }
std::int32_t IntegerPlusSign(TArguments args) { return CheckedInteger(Integer(args, 0)); }
double RealPlusSign(TArguments args) { return Real(args, 0); }
// Negating in 64 bits keeps -(-2147483648) exact as 2147483648, so CheckedInteger gets the real
// value to judge.
std::int32_t IntegerMinusSign(TArguments args) { return CheckedInteger(-Integer(args, 0)); }
double RealMinusSign(TArguments args) { return -Real(args, 0); }
std::int32_t IntegerSum(TArguments args) { return CheckedInteger(Integer(args, 0) + Integer(args, 1)); }
double RealSum(TArguments args) { return arithmetic::Sum(Real(args, 0), Real(args, 1)); }
std::int32_t IntegerDifference(TArguments args) { return CheckedInteger(Integer(args, 0) - Integer(args, 1)); }
double RealDifference(TArguments args) { return arithmetic::Difference(Real(args, 0), Real(args, 1)); }

// Text results are written into the caller's string instead of being returned, the one routine
// here with that signature. Reserving the combined length first lets the append run without a
// second allocation.
void Concatenation(TArguments args, std::string& result) {
  const std::string& first = args[0]->StringResult();
  const std::string& second = args[1]->StringResult();
  result.reserve(first.size() + second.size());
  result.assign(first);
  result.append(second);
}

enum class Relation { kEqual, kNotEqual, kLess, kGreater, kLessOrEqual, kGreaterOrEqual };

// Applies a relation fixed at compile time, so one body serves all operand types and each instance
// keeps a single case. Both operands must have the same type T. With doubles a NaN operand makes
// every relation false except kNotEqual.
template <Relation R, typename T>
bool Holds(const T& a, const T& b) {
  switch (R) {
    case Relation::kEqual:
      return a == b;
    case Relation::kNotEqual:
      return a != b;
    case Relation::kLess:
      return a < b;
    case Relation::kGreater:
      return a > b;
    case Relation::kLessOrEqual:
      return a <= b;
    case Relation::kGreaterOrEqual:
      return a >= b;
  }
  // Not reached for the six listed relations; it gives the function a return value on the path
  // after the switch.
  return false;
}

template <Relation R>
bool CompareIntegers(TArguments args) { return Holds<R>(Integer(args, 0), Integer(args, 1)); }
template <Relation R>
bool CompareReals(TArguments args) { return Holds<R>(Real(args, 0), Real(args, 1)); }
template <Relation R>
bool CompareBooleans(TArguments args) { return Holds<R>(Boolean(args, 0), Boolean(args, 1)); }

// Equality is exact; ordering follows the collation of the user's locale.
template <Relation R>
bool CompareStrings(TArguments args) {
  const std::string& a = args[0]->StringResult();
  const std::string& b = args[1]->StringResult();
  // Decided at compile time, so the equality instances compare the strings themselves and do not
  // depend on the locale.
  if constexpr (R == Relation::kEqual || R == Relation::kNotEqual) return Holds<R>(a, b);
  // strcoll returns a negative, zero or positive number, and comparing that with 0 under the same
  // relation gives the answer: for a < b it returns a negative value, and negative < 0 holds.
  // Different strings may collate as equal, in which case <= and >= both hold although = does not.
  return Holds<R>(std::strcoll(a.c_str(), b.c_str()), 0);
}

// Short names for the type columns of the tables below. Inside a template whose own parameter is
// called R, that parameter hides this constant.
constexpr TVellDataType R = vdtDouble;
constexpr TVellDataType I = vdtInteger;
constexpr TVellDataType B = vdtBoolean;
constexpr TVellDataType S = vdtString;

// Builds an operator's function object. The second prototype is category and name joined, for
// example "Math|" and "^" give "Math|^". The length of the type list sets how many operands the
// operator takes: one type for a sign, two for an infix operator.
TFunctionClass MakeImplementation(std::string_view name, std::string_view category,
                                  std::vector<TVellDataType> types, TImplementation implementation) {
  TFunctionRecord record;
  record.Name = name;
  record.InputDataTypes = std::move(types);
  record.Implementation = implementation;
  TFunctionClass function(record);
  function.SetSecondPrototype(std::string(category) + std::string(name));
  return function;
}

// The four typed versions of one comparison operator, which share a name and differ in input
// types.
struct TComparisonSet {
  TFunctionClass integer, real, text, boolean;
};

// The parameter is called Rel because the body needs R as the Real type constant.
template <Relation Rel>
TComparisonSet MakeComparisons(std::string_view name) {
  // The order must match the members of TComparisonSet. All four have the same type, so a swapped
  // pair would still compile and would send operands to the wrong comparison.
  return {MakeImplementation(name, "Logical|", {I, I}, CompareIntegers<Rel>),
          MakeImplementation(name, "Logical|", {R, R}, CompareReals<Rel>),
          MakeImplementation(name, "Logical|", {S, S}, CompareStrings<Rel>),
          MakeImplementation(name, "Logical|", {B, B}, CompareBooleans<Rel>)};
}

// The operator implementations, created once and shared by every parser.
struct TImplementations {
  TFunctionClass int_to_double = MakeImplementation("IntToDouble", "", {I}, IntToDouble);
  TFunctionClass not_ = MakeImplementation("not", "Logical|", {B}, Not);
  // Both spellings of power run the same routine but have their own objects, so each keeps the
  // name it was written with.
  TFunctionClass power = MakeImplementation("^", "Math|", {R, R}, PowerOperator);
  TFunctionClass power_stars = MakeImplementation("**", "Math|", {R, R}, PowerOperator);
  TFunctionClass xor_ = MakeImplementation("xor", "Logical|", {B, B}, Xor);
  TFunctionClass integer_product = MakeImplementation("*", "Math|", {I, I}, IntegerProduct);
  TFunctionClass real_product = MakeImplementation("*", "Math|", {R, R}, RealProduct);
  TFunctionClass real_quotient = MakeImplementation("/", "Math|", {R, R}, RealQuotient);
  TFunctionClass integer_quotient = MakeImplementation("/", "Math|", {I, I}, IntegerQuotient);
  TFunctionClass div = MakeImplementation("div", "Math|", {I, I}, Div);
  TFunctionClass mod = MakeImplementation("mod", "Math|", {I, I}, Mod);
  TFunctionClass and_ = MakeImplementation("and", "Logical|", {B, B}, And);
  TFunctionClass or_ = MakeImplementation("or", "Logical|", {B, B}, Or);
  TFunctionClass integer_plus_sign = MakeImplementation("+", "Math|", {I}, IntegerPlusSign);
  TFunctionClass real_plus_sign = MakeImplementation("+", "Math|", {R}, RealPlusSign);
  TFunctionClass integer_minus_sign = MakeImplementation("-", "Math|", {I}, IntegerMinusSign);
  TFunctionClass real_minus_sign = MakeImplementation("-", "Math|", {R}, RealMinusSign);
  TFunctionClass integer_sum = MakeImplementation("+", "Math|", {I, I}, IntegerSum);
  TFunctionClass real_sum = MakeImplementation("+", "Math|", {R, R}, RealSum);
  TFunctionClass concatenation = MakeImplementation("+", "Text|", {S, S}, Concatenation);
  TFunctionClass integer_difference = MakeImplementation("-", "Math|", {I, I}, IntegerDifference);
  TFunctionClass real_difference = MakeImplementation("-", "Math|", {R, R}, RealDifference);
  TComparisonSet equal = MakeComparisons<Relation::kEqual>("=");
  TComparisonSet not_equal = MakeComparisons<Relation::kNotEqual>("<>");
  TComparisonSet less = MakeComparisons<Relation::kLess>("<");
  TComparisonSet greater = MakeComparisons<Relation::kGreater>(">");
  TComparisonSet less_or_equal = MakeComparisons<Relation::kLessOrEqual>("<=");
  TComparisonSet greater_or_equal = MakeComparisons<Relation::kGreaterOrEqual>(">=");
};

// The set is built on the first call and keeps its addresses until the program ends, which is what
// lets definitions store pointers to its members.
const TImplementations& Implementations() {
  static const TImplementations implementations;
  return implementations;
}

// Like MakeImplementation, but takes the complete prototype with its argument names and the
// optional-argument setting. The object is allocated on the heap, so its address survives growth
// of the list that owns it.
std::unique_ptr<TFunctionClass> MakeOverload(std::string_view name, std::string_view prototype,
                                             std::vector<TVellDataType> types, std::int32_t optional,
                                             TImplementation implementation) {
  TFunctionRecord record;
  record.Name = name;
  record.InputDataTypes = std::move(types);
  record.OptionalArguments = optional;
  record.Implementation = implementation;
  auto function = std::make_unique<TFunctionClass>(record);
  function->SetSecondPrototype(std::string(prototype));
  return function;
}

// Describes one accepted pair of operand types. It keeps the address of the function, not a copy,
// so pass only objects that outlive the definition, never a temporary.
TOperatorArgumentDefinition Combination(TVellDataType first, TVellDataType second, const TFunctionClass& function,
                                        TNodeClass node_class = TNodeClass::kOperator, std::uint8_t mode = 0) {
  return {first, second, node_class, &function, mode};
}

// Mixed Integer and Real pairs use the Real comparison: in 2 < 2.5 the Integer goes into a Real
// slot, where SetArgument wraps it in a conversion node. Text and Boolean pair only with their own
// type.
TArgumentList ComparisonCombinations(const TComparisonSet& set) {
  return {Combination(R, R, set.real), Combination(I, R, set.real), Combination(R, I, set.real),
          Combination(I, I, set.integer), Combination(S, S, set.text), Combination(B, B, set.boolean)};
}

// Only a pair of two Integers gets the integer version; one Real operand is enough to choose the
// other. The Real function comes first in the parameters, and the compiler cannot notice a swap.
TArgumentList RealOrIntegerCombinations(const TFunctionClass& real, const TFunctionClass& integer) {
  return {Combination(R, R, real), Combination(I, R, real), Combination(R, I, real), Combination(I, I, integer)};
}

// There is no integer version of power, so 2 ^ 3 is computed on Reals and gives a Real 8.
TArgumentList PowerCombinations(const TFunctionClass& power) {
  return {Combination(R, R, power), Combination(I, R, power), Combination(R, I, power), Combination(I, I, power)};
}

}  // namespace

const TFunctionClass& IntToDoubleFunction() { return Implementations().int_to_double; }
const TFunctionClass& AndImplementation() { return Implementations().and_; }
const TFunctionClass& OrImplementation() { return Implementations().or_; }
const TFunctionClass& XorImplementation() { return Implementations().xor_; }

// Built once by the lambda on first use and then returned by reference, so pointers to its entries
// stay valid. Entries with the same name are overloads that differ in their input types.
const std::vector<std::unique_ptr<TFunctionClass>>& OverloadedFunctions() {
  static const std::vector<std::unique_ptr<TFunctionClass>> functions = [] {
    using namespace library;
    std::vector<std::unique_ptr<TFunctionClass>> list;
    list.push_back(MakeOverload("Abs", "Math|Abs(Value)", {I}, 0, AbsI));
    list.push_back(MakeOverload("Abs", "Math|Abs(Value)", {R}, 0, AbsR));
    // Entries whose prototype contains "..." pass -1, the others 0. Slots added beyond the
    // declared ones take the last declared type, so the type list must end with the type of the
    // repeated arguments.
    list.push_back(MakeOverload("Max", "Math|Max(Value1, Value2, ...)", {I, I, I}, -1, MaxI));
    list.push_back(MakeOverload("Max", "Math|Max(Value1, Value2, ...)", {R, R, R}, -1, MaxR));
    list.push_back(MakeOverload("Min", "Math|Min(Value1, Value2, ...)", {I, I, I}, -1, MinI));
    list.push_back(MakeOverload("Min", "Math|Min(Value1, Value2, ...)", {R, R, R}, -1, MinR));
    list.push_back(MakeOverload("Sqr", "Math|Sqr(Value)", {I}, 0, SqrI));
    list.push_back(MakeOverload("Sqr", "Math|Sqr(Value)", {R}, 0, SqrR));
    const std::string_view case_prototype = "Logical|Case(Index, Result1, Result2, ...)";
    // The index is always an Integer, while the results share one type, hence one entry for each
    // result type.
    list.push_back(MakeOverload("Case", case_prototype, {I, B, B, B}, -1, CaseB));
    list.push_back(MakeOverload("Case", case_prototype, {I, I, I, I}, -1, CaseI));
    list.push_back(MakeOverload("Case", case_prototype, {I, R, R, R}, -1, CaseR));
    list.push_back(MakeOverload("Case", case_prototype, {I, S, S, S}, -1, CaseT));
    const std::string_view if_prototype = "Logical|If(Boolean_Value, If_True_Result, If_False_Result)";
    list.push_back(MakeOverload("If", if_prototype, {B, B, B}, 0, IfB));
    list.push_back(MakeOverload("If", if_prototype, {B, I, I}, 0, IfI));
    list.push_back(MakeOverload("If", if_prototype, {B, R, R}, 0, IfR));
    list.push_back(MakeOverload("If", if_prototype, {B, S, S}, 0, IfT));
    // Must remain the last entry, because IsMultiInterpolateFunction recognises it by that
    // position. Add new overloads above it.
    list.push_back(MakeOverload("MultiInterpolate",
                                "Math|MultiInterpolate(Position, Value1, Distance1, [Value2, Distance2,] ...)",
                                {R, R, R, R}, -1, MultiInterpolate));
    return list;
  }();
  return functions;
}

// Matches by name alone, whatever the argument types. The list also holds type-suffixed names such
// as IfB, which the overload list does not register. MultiInterpolate is not included and has its
// own test.
bool IsSelectFunction(const TFunctionClass& function) {
  static constexpr std::string_view kNames[] = {"If", "Case", "IfB", "IfI", "IfR", "IfT",
                                                "CaseB", "CaseI", "CaseR", "CaseT"};
  for (std::string_view name : kNames) {
    if (common::SameText(function.Name(), name)) return true;
  }
  return false;
}

// Compares addresses, so only the list's own object matches; a copy or another function of the
// same name does not.
bool IsMultiInterpolateFunction(const TFunctionClass& function) {
  return &function == OverloadedFunctions().back().get();
}

// Returns a new vector on each call, so a caller may change its table freely, while the functions
// pointed to remain shared. Levels group as in Pascal: AND stands with the products, OR and XOR
// with the sums, and comparisons have the highest number.
std::vector<TOperatorDefinition> CreateOperatorDefinitions() {
  const TImplementations& f = Implementations();
  std::vector<TOperatorDefinition> definitions;
  // Stores the name in upper case, so a lookup has to use upper case too. The sign flag comes
  // before the combinations here but after them in the definition.
  auto add = [&](std::string_view name, std::uint8_t precedence, std::uint8_t argument_count, bool sign,
                 TArgumentList combinations) {
    definitions.push_back({common::UpperCase(name), precedence, argument_count, std::move(combinations), sign});
  };
  // A prefix operator has a single operand, so its type is simply given twice in the pair; the
  // function itself declares one slot.
  add("NOT", 0, 0, false, {Combination(B, B, f.not_, TNodeClass::kOperator, 1)});
  add("^", 0, 1, false, PowerCombinations(f.power));
  add("**", 0, 1, false, PowerCombinations(f.power_stars));
  // "+" and "-" are each defined twice, here as a sign and below as an infix operator. The name
  // alone is therefore ambiguous, and the sign flag tells the two apart.
  add("+", 1, 0, true,
      {Combination(I, I, f.integer_plus_sign, TNodeClass::kSignOperator),
       Combination(R, R, f.real_plus_sign, TNodeClass::kSignOperator)});
  add("-", 1, 0, true,
      {Combination(I, I, f.integer_minus_sign, TNodeClass::kSignOperator),
       Combination(R, R, f.real_minus_sign, TNodeClass::kSignOperator)});
  add("*", 2, 1, false, RealOrIntegerCombinations(f.real_product, f.integer_product));
  add("/", 2, 1, false, RealOrIntegerCombinations(f.real_quotient, f.integer_quotient));
  // DIV and MOD offer only the Integer pair, with no fallback to Reals as "/" has.
  add("DIV", 2, 1, false, {Combination(I, I, f.div)});
  add("MOD", 2, 1, false, {Combination(I, I, f.mod)});
  add("AND", 2, 1, false, {Combination(B, B, f.and_, TNodeClass::kOperator, 1)});
  // Addition starts from the numeric pairs and then gains concatenation for two strings. No pair
  // mixes text with a number.
  TArgumentList sums = RealOrIntegerCombinations(f.real_sum, f.integer_sum);
  sums.push_back(Combination(S, S, f.concatenation));
  add("+", 3, 1, false, std::move(sums));
  add("-", 3, 1, false, RealOrIntegerCombinations(f.real_difference, f.integer_difference));
  add("OR", 3, 1, false, {Combination(B, B, f.or_, TNodeClass::kOperator, 1)});
  add("XOR", 3, 1, false, {Combination(B, B, f.xor_, TNodeClass::kOperator, 1)});
  add("=", 4, 1, false, ComparisonCombinations(f.equal));
  add("<>", 4, 1, false, ComparisonCombinations(f.not_equal));
  add("<", 4, 1, false, ComparisonCombinations(f.less));
  add(">", 4, 1, false, ComparisonCombinations(f.greater));
  add("<=", 4, 1, false, ComparisonCombinations(f.less_or_equal));
  add(">=", 4, 1, false, ComparisonCombinations(f.greater_or_equal));
  return definitions;
}

}  // namespace vellparser
