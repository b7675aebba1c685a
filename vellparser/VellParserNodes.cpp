/*
 * Builds, folds, evaluates and prints the nodes of a formula tree. New picks the node class for a
 * function, the constructor makes one typed empty slot for each declared argument, and SetArgument
 * fills the slots and takes ownership of the values. Evaluate works from the leaves up: argument
 * nodes compute their own values first, then the function is called on argument_pointers_, a list
 * of raw addresses that has to match the slots at all times. MakeConstant replaces constant
 * sub-trees with plain values, after which has_function_ and the display text decide how a folded
 * node behaves. Selections, AND, OR and interpolation override Evaluate to skip arguments they do
 * not need.
 */
#include "vellparser/VellParserNodes.h"

#include <algorithm>

#include "common/Format.h"
#include "common/Text.h"
#include "vellparser/VellParserArithmetic.h"
#include "vellparser/VellParserFunctions.h"
#include "vellparser/VellParserMessages.h"
#include "vellparser/VellParserOperators.h"

namespace vellparser {
namespace {

// Marked noreturn so that functions with a result, such as Create and Argument, may end in this
// call.
[[noreturn]] void RaiseInternal(std::string_view what) {
  throw EVellParserError(common::Format(messages::kInternalError, what));
}

// Gives nodes without a function a list to point to, so special_implementors_ is not null when
// SetArgument dereferences it. The static object outlives the nodes made during the run.
const TSpecialImplementorList& NoSpecialImplementors() {
  static const TSpecialImplementorList empty;
  return empty;
}

// An argument's value as a message shows it.
std::string ValueText(const TConstant& value) {
  switch (value.ResultType()) {
    case vdtInteger: return common::Format("%d", value.IntegerResult());
    case vdtDouble: return common::Format("%g", value.DoubleResult());
    case vdtBoolean: return value.BooleanResult() ? "True" : "False";
    case vdtString: return "\"" + value.StringResult() + "\"";
  }
  // A type outside the four cases gives empty text, which is why CallText tests for emptiness
  // before it looks at the first character.
  return std::string();
}

// The call that failed with its values: "log10(-1)", "(-8)^0.5" for an operator.
std::string CallText(const TExpression& node, std::string_view name) {
  // These are the values the function was just called on, so the message shows numbers and not the
  // formula text of the arguments.
  const auto values = node.ArgumentValues();
  std::string text;
  // Only an operator with two slots is written infix; a prefix operator falls through to the call
  // form, such as "-(3)".
  if (dynamic_cast<const TOperator*>(&node) != nullptr && values.size() == 2) {
    for (std::size_t i = 0; i < 2; ++i) {
      const std::string value = ValueText(*values[i]);
      // Looks at the printed text, so one test serves Integer and Real alike; a string value
      // begins with a quote and does not match.
      const bool enclose = !value.empty() && value[0] == '-';
      text += enclose ? "(" + value + ")" : value;
      if (i == 0) text += name;
    }
    return text;
  }
  text = name;
  text += '(';
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += ", ";
    if (values[i] != nullptr) text += ValueText(*values[i]);
  }
  text += ')';
  return text;
}

// Keeps what follows the last bar: "A|B|f(x)" becomes "f(x)", and a prototype without a bar is
// returned unchanged.
std::string StripCategory(const std::string& prototype) {
  const std::size_t bar = prototype.rfind('|');
  return bar == std::string::npos ? prototype : prototype.substr(bar + 1);
}

// Accepts null so that callers can pass the content of an empty slot without a test of their own.
TExpression* AsNode(TConstant* value) { return value != nullptr ? value->AsExpression() : nullptr; }

// A negative level is raised to 0 first, because the cast to an unsigned size would turn it into a
// huge count.
void AppendTabs(std::string& line, int level) { line.append(static_cast<std::size_t>(std::max(level, 0)), '\t'); }

}  // namespace

std::string ArgumentCount(int count) { return common::CountOf(count, "argument", "arguments"); }

std::string SuppliedCount(int count) { return common::CountOf(count, "was", "were"); }

// An optional count of 0 means a fixed argument list, a positive one is the number that may be
// left out, and a negative one marks a variable count. With 3 declared and 1 optional the text
// says "between 2 and 3 arguments".
std::string EmptyArgumentListMessage(std::string_view name, int declared, std::int32_t optional) {
  if (optional == 0) return common::Format(messages::kNoArgumentsSupplied, name, ArgumentCount(declared));
  // A variable count needs at least all but the last declared argument.
  const int minimum = optional < 0 ? declared - 1 : declared - optional;
  return common::Format(messages::kNoArgumentsSuppliedBetween, name, minimum, declared);
}

// The order of the tests matters: the built-in functions are recognized before the special list is
// searched, so an entry there cannot replace their node class. The conversion is matched by name,
// while AND, OR, XOR and the special entries are matched by the address of the function object.
std::unique_ptr<TExpression> TExpression::New(const TFunctionClass& function, const TSpecialImplementorList& special) {
  if (common::SameText(function.Name(), IntToDoubleFunction().Name())) {
    return Create(TNodeClass::kIntToDoubleExpression, function, special);
  }
  if (&function == &AndImplementation()) return Create(TNodeClass::kAndExpression, function, special);
  if (&function == &OrImplementation()) return Create(TNodeClass::kOrExpression, function, special);
  // XOR always needs both operands, so it uses the ordinary evaluation and takes only the infix
  // printing from TOperator.
  if (&function == &XorImplementation()) return Create(TNodeClass::kOperator, function, special);
  if (IsSelectFunction(function)) return Create(TNodeClass::kSelectExpression, function, special);
  if (IsMultiInterpolateFunction(function)) return Create(TNodeClass::kMultiInterpolateExpression, function, special);
  // The first entry for the function wins.
  for (int i = 0; i < special.Count(); ++i) {
    if (special[i].FunctionClass == &function) return Create(special[i].NodeClass, function, special);
  }
  return Create(TNodeClass::kExpression, function, special);
}

std::unique_ptr<TExpression> TExpression::Create(TNodeClass node_class, const TFunctionClass& function,
                                                 const TSpecialImplementorList& special) {
  switch (node_class) {
    case TNodeClass::kExpression:
      return std::make_unique<TExpression>(function, special);
    case TNodeClass::kOperator:
      return std::make_unique<TOperator>(function, special);
    case TNodeClass::kSignOperator:
      return std::make_unique<TSignOperator>(function, special);
    case TNodeClass::kAndExpression:
      return std::make_unique<TAndExpression>(function, special);
    case TNodeClass::kOrExpression:
      return std::make_unique<TOrExpression>(function, special);
    case TNodeClass::kSelectExpression:
      return std::make_unique<TSelectExpression>(function, special);
    case TNodeClass::kMultiInterpolateExpression:
      return std::make_unique<TMultiInterpolateExpression>(function, special);
    case TNodeClass::kIntToDoubleExpression:
      return std::make_unique<TIntToDoubleExpression>(function, special);
  }
  // Reached only with a value outside the enumerators, since each case returns.
  RaiseInternal("unknown node class");
}

// The node has no function, so Evaluate leaves its value alone and printing uses the display text
// set here. It is built with plain new because the constructor used is protected and
// std::make_unique could not call it.
std::unique_ptr<TExpression> TExpression::CreateDummy(const TConstant& value) {
  std::unique_ptr<TExpression> node(new TExpression("Dummy", value.ResultType()));
  CopyValue(value, *node);
  node->SetDisplayText(value.FormulaText());
  return node;
}

// Only the addresses of the function and the list are kept, so both must outlive the node. The
// slots start empty with their declared types.
TExpression::TExpression(const TFunctionClass& function, const TSpecialImplementorList& special)
    : TCustomValue(function.Name(), function.ResultType()),
      function_(&function),
      special_implementors_(&special),
      optional_arguments_(function.OptionalArguments()),
      can_convert_to_constant_(function.CanConvertToConstant()),
      has_function_(function.HasImplementation()) {
  const std::string& prototype = function.Record().Prototype.empty() ? function.SecondPrototype()
                                                                      : function.Record().Prototype;
  prototype_ = StripCategory(prototype);
  const int count = function.InputDataTypeCount();
  data_.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) data_.push_back({nullptr, function.InputDataType(i)});
  argument_pointers_.assign(data_.size(), nullptr);
}

TExpression::TExpression(std::string_view name, TVellDataType type)
    : TCustomValue(name, type), special_implementors_(&NoSpecialImplementors()) {}

// Accepts a value of the slot's own type, an Integer for a Real slot, or null to empty the slot.
// The slot is written last, so a rejected value leaves the old argument in place.
void TExpression::SetArgument(int index, std::unique_ptr<TConstant> value) {
  if (index < 0 || index >= ArgumentCount()) {
    throw EVellParserError(common::Format(messages::kOutOfRange, index));
  }
  TVariables& slot = data_[static_cast<std::size_t>(index)];
  if (value && value->ResultType() != slot.DataType) {
    if (value->ResultType() != vdtInteger || slot.DataType != vdtDouble) {
      throw EVellParserError(
          common::Format(messages::kCannotAssign, DataTypeName(value->ResultType()), DataTypeName(slot.DataType)));
    }
    std::unique_ptr<TExpression> conversion = New(IntToDoubleFunction(), *special_implementors_);
    conversion->SetArgument(0, std::move(value));
    value = std::move(conversion);
  }
  slot.Datum = std::move(value);
  // The function reads its arguments through this address, and the assignment above has destroyed
  // the old value, so the two lines belong together.
  argument_pointers_[static_cast<std::size_t>(index)] = slot.Datum.get();
}

// Shrinking destroys the values in the removed slots; growing adds empty ones that must be filled
// before evaluation.
void TExpression::SetArgumentCount(int count) {
  if (function_ == nullptr || function_->InputDataTypeCount() == 0) RaiseInternal("no argument types");
  const TVellDataType last = function_->InputDataType(function_->InputDataTypeCount() - 1);
  data_.resize(static_cast<std::size_t>(std::max(count, 0)));
  // Starts after the declared arguments so that those keep their own types. With Integer and Real
  // declared and a count of 4, slots 2 and 3 become Real.
  for (std::size_t i = static_cast<std::size_t>(function_->InputDataTypeCount()); i < data_.size(); ++i) {
    if (!data_[i].Datum) data_[i].DataType = last;
  }
  argument_pointers_.resize(data_.size());
  for (std::size_t i = 0; i < data_.size(); ++i) argument_pointers_[i] = data_[i].Datum.get();
}

TConstant* TExpression::GetArgument(int index) const {
  if (index < 0 || index >= ArgumentCount()) return nullptr;
  return data_[static_cast<std::size_t>(index)].Datum.get();
}

// Ownership passes to the caller. The address is cleared as well, so the node keeps no pointer to
// a value it no longer owns.
std::unique_ptr<TConstant> TExpression::ReleaseArgument(int index) {
  if (index < 0 || index >= ArgumentCount()) return nullptr;
  argument_pointers_[static_cast<std::size_t>(index)] = nullptr;
  return std::move(data_[static_cast<std::size_t>(index)].Datum);
}

TVellDataType TExpression::ArgumentType(int index) const {
  if (index < 0 || index >= ArgumentCount()) {
    throw EVellParserError(common::Format(messages::kOutOfRange, index));
  }
  return data_[static_cast<std::size_t>(index)].DataType;
}

void TExpression::PrepareArguments() {
  argument_pointers_.resize(data_.size());
  for (std::size_t i = 0; i < data_.size(); ++i) {
    argument_pointers_[i] = data_[i].Datum.get();
    if (TExpression* node = AsNode(data_[i].Datum.get())) node->PrepareArguments();
  }
}

// Folds from the leaves up and returns a new value owned by the caller, or null when something
// below is not constant. Even then the arguments that did fold stay replaced: in x + 2 * 3 the
// product becomes 6 although the sum remains a node. A node that may not be folded returns at
// once, without visiting its arguments.
std::unique_ptr<TConstant> TExpression::MakeConstant() {
  if (!can_convert_to_constant_) return nullptr;
  bool constant = true;
  for (int i = 0; i < ArgumentCount(); ++i) {
    TConstant* datum = data_[static_cast<std::size_t>(i)].Datum.get();
    if (datum == nullptr) continue;
    // Has to come before the AsNode test: a failure is a plain TConstant and would otherwise pass
    // as a constant argument.
    if (const auto* failure = dynamic_cast<const TFoldFailure*>(datum)) failure->Raise();
    TExpression* node = AsNode(datum);
    if (node == nullptr) continue;
    std::unique_ptr<TConstant> folded = node->MakeConstant();
    if (folded) {
      // This destroys the sub-node that node points to, so node must not be used afterwards.
      SetArgument(i, std::move(folded));
    } else {
      constant = false;
    }
  }
  if (!constant) return nullptr;
  PrepareArguments();
  Evaluate();
  auto value = std::make_unique<TConstant>(ResultType());
  CopyValue(*this, *value);
  return value;
}

// The arguments stay in their slots, so VariablesUsed and Diagram still find them, but Evaluate
// now returns at once and the formula text is the literal.
void TExpression::TakeFoldedValue(const TConstant& value) {
  CopyValue(value, *this);
  has_function_ = false;
  SetDisplayText(value.FormulaText());
}

// Empty slots are passed over while the arguments are evaluated and reported only afterwards, so
// an error inside a filled argument is raised first.
void TExpression::Evaluate() {
  if (!has_function_) return;
  for (int i = 0; i < ArgumentCount(); ++i) EvaluateArgument(i);
  RequireArguments();
  CallFunction();
}

// The index is not checked here; callers must keep it below ArgumentCount. Plain values and empty
// slots need no work.
void TExpression::EvaluateArgument(int index) {
  if (TExpression* node = AsNode(data_[static_cast<std::size_t>(index)].Datum.get())) node->Evaluate();
}

const TConstant& TExpression::Argument(int index) const {
  const TConstant* datum = GetArgument(index);
  if (datum == nullptr) RaiseInternal("an empty argument slot");
  return *datum;
}

// Looks at each existing slot, optional ones included. A call that leaves out optional arguments
// must therefore have its slots cut with SetArgumentCount first.
void TExpression::RequireArguments() const {
  for (const TVariables& slot : data_) {
    if (!slot.Datum) {
      const int declared = function_ != nullptr ? function_->InputDataTypeCount() : ArgumentCount();
      throw EVellParserError(EmptyArgumentListMessage(Name(), declared, optional_arguments_));
    }
  }
}

// The implementation knows only which values it accepts, so the failed call and the function name
// are added here. Other errors pass through unchanged.
void TExpression::CallFunction() {
  try {
    CallImplementation();
  } catch (const EVellParserDomainError& error) {
    throw EVellParserFormulaError(
        common::Format(messages::kNotDefined, CallText(*this, Name()), Name(), error.Domain()));
  }
}

// The type of the stored function pointer decides how the result is kept: Real, Integer and
// Boolean results are returned and then set on the node.
void TExpression::CallImplementation() {
  const TArguments args(argument_pointers_.data(), argument_pointers_.size());
  std::visit(
      [&](auto function) {
        using TImplementationType = decltype(function);
        if (function == nullptr) RaiseInternal("a function without implementation");
        if constexpr (std::is_same_v<TImplementationType, TRealImplementation>) {
          SetReal(function(args));
        } else if constexpr (std::is_same_v<TImplementationType, TIntegerImplementation>) {
          SetInteger(function(args));
        } else if constexpr (std::is_same_v<TImplementationType, TBooleanImplementation>) {
          SetBoolean(function(args));
        } else {
          // A String function returns nothing and writes straight into the node's own storage.
          function(args, StringStorage());
        }
      },
      function_->Implementation());
}

// A variable node is itself a TExpression without slots, so it is tested first; the general branch
// would descend into it and find no name. Only slots are examined, so calling this on a variable
// node itself yields nothing.
void TExpression::CollectVariables(std::vector<std::string>& names) const {
  for (const TVariables& slot : data_) {
    if (const auto* variable = dynamic_cast<const TVariableExpression*>(slot.Datum.get())) {
      names.push_back(variable->Variable().Name());
    } else if (const auto* node = dynamic_cast<const TExpression*>(slot.Datum.get())) {
      node->CollectVariables(names);
    }
  }
}

std::vector<std::string> TExpression::VariablesUsed() const {
  std::vector<std::string> names;
  CollectVariables(names);
  // Sorting without regard to case puts "Rate" and "RATE" side by side, which std::unique needs
  // because it removes only neighbours. Which spelling survives is not fixed, as std::sort does
  // not keep the order of equal names.
  auto less = [](const std::string& a, const std::string& b) { return common::UpperCase(a) < common::UpperCase(b); };
  std::sort(names.begin(), names.end(), less);
  names.erase(std::unique(names.begin(), names.end(),
                          [](const std::string& a, const std::string& b) { return common::SameText(a, b); }),
              names.end());
  return names;
}

// Compares addresses, not names: another variable object with the same name does not count.
bool TExpression::UsesVariable(const TCustomValue& variable) const {
  for (const TVariables& slot : data_) {
    if (const auto* node = dynamic_cast<const TVariableExpression*>(slot.Datum.get())) {
      if (&node->Variable() == &variable) return true;
    } else if (const auto* sub_node = dynamic_cast<const TExpression*>(slot.Datum.get())) {
      if (sub_node->UsesVariable(variable)) return true;
    }
  }
  return false;
}

// Writes one line for this node and then its arguments one level deeper. Each line holds the
// display text and the formula text, separated by a tab.
void TExpression::Diagram(std::vector<std::string>& lines, int level) const {
  std::string suffix;
  if (ArgumentCount() > 0 && prototype_ != Name()) suffix = "  :: " + prototype_;
  std::string line;
  AppendTabs(line, level);
  line += DisplayText();
  line += suffix;
  line += '\t';
  line += FormulaText();
  line += suffix;
  lines.push_back(std::move(line));
  for (const TVariables& slot : data_) {
    if (slot.Datum) slot.Datum->Diagram(lines, level + 1);
  }
}

void TExpression::AppendFormulaText(std::string& out, bool /*top_level*/) const {
  if (ArgumentCount() > 0 && has_function_) {
    AppendCallText(out);
  } else {
    out += DisplayText();
  }
}

// A single argument that is a two-operand operator prints its own parentheses, so they are left
// out here: "f(a + b)" and not "f((a + b))". A folded operator prints a bare literal and still
// needs them, hence the HasFunction test.
void TExpression::AppendCallText(std::string& out) const {
  const std::size_t start = out.size();
  out += DisplayText();
  bool omit_parentheses = false;
  if (ArgumentCount() == 1) {
    const auto* sub_operator = dynamic_cast<const TOperator*>(data_[0].Datum.get());
    omit_parentheses = sub_operator != nullptr && sub_operator->ArgumentCount() == 2 && sub_operator->HasFunction();
  }
  bool first = true;
  for (const TVariables& slot : data_) {
    if (!slot.Datum) continue;
    if (first && !omit_parentheses) out += '(';
    if (!first) out += ", ";
    slot.Datum->AppendFormulaText(out, false);
    first = false;
  }
  // When all slots are empty, first is still true and neither parenthesis is written.
  if (!first && !omit_parentheses) out += ')';
  // Replaces NUL characters with blanks, only in the part added since start; text already in out
  // is left alone.
  std::replace(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), '\0', ' ');
}

// Only the outermost operator goes without parentheses, since operands are always printed as not
// top level: "a + (b * c)".
void TOperator::AppendFormulaText(std::string& out, bool top_level) const {
  if (!HasFunction()) {
    out += DisplayText();
    return;
  }
  if (ArgumentCount() == 1) {
    out += Name();
    out += ' ';
    if (const TConstant* operand = GetArgument(0)) operand->AppendFormulaText(out, false);
    return;
  }
  if (!top_level) out += '(';
  if (const TConstant* left = GetArgument(0)) left->AppendFormulaText(out, false);
  out += ' ';
  out += Name();
  out += ' ';
  if (const TConstant* right = GetArgument(1)) right->AppendFormulaText(out, false);
  if (!top_level) out += ')';
}

void TSignOperator::AppendFormulaText(std::string& out, bool /*top_level*/) const {
  if (!HasFunction()) {
    out += DisplayText();
    return;
  }
  out += Name();
  if (const TConstant* operand = GetArgument(0)) operand->AppendFormulaText(out, false);
}

// The result is the last operand evaluated. After a false first operand the second is neither
// evaluated nor read, so "x > 0 and 1 / x > 2" does not divide when x is 0.
void TAndExpression::Evaluate() {
  if (!HasFunction()) return;
  if (ArgumentCount() != 2 || ResultType() != vdtBoolean) RaiseInternal("an AND node without two operands");
  for (int i = 0; i < 2; ++i) {
    EvaluateArgument(i);
    const bool value = Argument(i).BooleanResult();
    SetBoolean(value);
    if (!value) return;
  }
}

// The mirror of AND: a true first operand settles the result and leaves the second untouched.
void TOrExpression::Evaluate() {
  if (!HasFunction()) return;
  if (ArgumentCount() != 2 || ResultType() != vdtBoolean) RaiseInternal("an OR node without two operands");
  for (int i = 0; i < 2; ++i) {
    EvaluateArgument(i);
    const bool value = Argument(i).BooleanResult();
    SetBoolean(value);
    if (value) return;
  }
}

void TSelectExpression::Evaluate() {
  if (!HasFunction()) return;
  // All slots must be filled, even those that will not be selected, although only the selector and
  // one result are evaluated.
  RequireArguments();
  if (ArgumentCount() < 3) RaiseInternal("a selection with fewer than three arguments");
  EvaluateArgument(0);
  const TConstant& selector = Argument(0);
  std::int64_t index = 0;
  if (selector.ResultType() == vdtInteger) {
    index = selector.IntegerResult();
  } else if (selector.ResultType() == vdtBoolean) {
    // Slot 0 holds the selector, so true picks slot 1 and false slot 2.
    index = selector.BooleanResult() ? 1 : 2;
  } else {
    RaiseInternal("a selector that is neither Integer nor Boolean");
  }
  if (index < 1) throw EVellParserError(common::Format(messages::kSelectorNotPositive, Name(), index));
  // With 4 arguments the highest valid selector is 3. The test is made on the 64-bit value, so the
  // narrowing to int further down cannot lose digits.
  if (index >= ArgumentCount()) {
    throw EVellParserError(
        common::Format(messages::kSelectorBeyondArguments, Name(), index, ArgumentCount(), index + 1));
  }
  const int chosen_index = static_cast<int>(index);
  EvaluateArgument(chosen_index);
  const TConstant& chosen = Argument(chosen_index);
  if (chosen.ResultType() != ResultType()) RaiseInternal("a selected result of another type");
  CopyValue(chosen, *this);
}

// Slot 0 is the position, followed by value and distance pairs that are expected in ascending
// order of distance. With position 5 and the pairs 10 at 0 and 20 at 10, the second pair is the
// first one beyond the position; the fraction is 5 / 10 and the result 10 + 10 * 0.5 = 15.
void TMultiInterpolateExpression::Evaluate() {
  if (!HasFunction()) return;
  RequireArguments();
  const int count = ArgumentCount();
  if (count < 3 || count % 2 == 0) {
    throw EVellParserError(common::Format(messages::kOddArgumentCount, Name(), count));
  }
  // Evaluates a slot at the moment it is read, so slots that are not needed are not computed.
  auto real = [this](int index) {
    EvaluateArgument(index);
    return Argument(index).DoubleResult();
  };
  // With a single pair the value holds everywhere, so neither position nor distance is evaluated.
  if (count == 3) {
    SetReal(real(1));
    return;
  }
  const double position = real(0);
  double previous_distance = 0.0;
  const int pairs = count / 2;
  for (int pair = 1; pair <= pairs; ++pair) {
    const int value_index = 2 * pair - 1;
    const double distance = real(value_index + 1);
    if (position < distance) {
      const double value = real(value_index);
      // A position before the first distance takes the first value; nothing is extrapolated.
      if (pair == 1 || previous_distance == distance) {
        SetReal(value);
        return;
      }
      const double previous_value = real(value_index - 2);
      const double fraction = arithmetic::Quotient(arithmetic::Difference(position, previous_distance),
                                                   arithmetic::Difference(distance, previous_distance));
      SetReal(arithmetic::Sum(previous_value,
                              arithmetic::Product(arithmetic::Difference(value, previous_value), fraction)));
      return;
    }
    // An exact hit takes that value, and a position past the last distance takes the last one. The
    // test for the last pair also ensures that the loop does not end without a result.
    if (position == distance || pair == pairs) {
      SetReal(real(value_index));
      return;
    }
    previous_distance = distance;
  }
}

// Passes its own level on, so the conversion adds neither a line nor an indentation.
void TIntToDoubleExpression::Diagram(std::vector<std::string>& lines, int level) const {
  if (const TConstant* argument = GetArgument(0)) argument->Diagram(lines, level);
}

void TIntToDoubleExpression::AppendFormulaText(std::string& out, bool top_level) const {
  const TConstant* argument = GetArgument(0);
  if (!HasFunction() || argument == nullptr) {
    out += DisplayText();
    return;
  }
  // Hands top_level through, so the operand gets the same parentheses as it would without the
  // conversion.
  argument->AppendFormulaText(out, top_level);
}

// Keeps a reference, so the variable must outlive the node. Folding is switched off because a
// parent would otherwise freeze the current value into a constant.
TVariableExpression::TVariableExpression(const TCustomValue& variable)
    : TExpression(variable.Name(), variable.ResultType()), variable_(variable) {
  SetCanConvertToConstant(false);
  CopyValue(variable, *this);
}

// Fetches the current value anew; a change to the variable does not reach the node until this
// runs. The base version would do nothing, as the node has no function.
void TVariableExpression::Evaluate() { CopyValue(variable_, *this); }

void TVariableExpression::Diagram(std::vector<std::string>& lines, int level) const {
  variable_.Diagram(lines, level);
}

void TVariableExpression::AppendFormulaText(std::string& out, bool /*top_level*/) const {
  out += variable_.DisplayText();
}

}  // namespace vellparser
