#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vellparser/VellParserValues.h"

namespace vellparser {

class TFunctionClass;
class TSpecialImplementorList;

/// The node classes of an expression tree.
enum class TNodeClass : std::uint8_t {
  kExpression,
  kOperator,
  kSignOperator,
  kAndExpression,
  kOrExpression,
  kSelectExpression,
  kMultiInterpolateExpression,
  kIntToDoubleExpression,
};

/// A node that applies one function to the values in its argument slots.
class TExpression : public TCustomValue {
 public:
  /// The node class that suits the function, constructed for it.
  static std::unique_ptr<TExpression> New(const TFunctionClass& function, const TSpecialImplementorList& special);
  /// A node of the given class for the function.
  static std::unique_ptr<TExpression> Create(TNodeClass node_class, const TFunctionClass& function,
                                             const TSpecialImplementorList& special);
  /// A node without function holding a copy of a single literal, printed as that literal.
  static std::unique_ptr<TExpression> CreateDummy(const TConstant& value);

  TExpression(const TFunctionClass& function, const TSpecialImplementorList& special);

  TExpression* AsExpression() override { return this; }
  const TExpression* AsExpression() const override { return this; }

  /// Recomputes the value from the arguments; a folded node keeps its value.
  virtual void Evaluate();
  /// Calls the function on the values in the slots as they are, evaluating no argument node:
  /// what Evaluate does for a node of this class whose slots all hold plain values.
  void CallOnArguments() { CallFunction(); }
  /// The values the function is called on, one for each slot.
  std::span<const TConstant* const> ArgumentValues() const { return {argument_pointers_.data(), argument_pointers_.size()}; }

  /// Puts a value into a slot; an Integer for a Real slot is wrapped in a conversion node.
  void SetArgument(int index, std::unique_ptr<TConstant> value);
  /// Resizes the slots of a variable-count function; added slots take the last declared type.
  void SetArgumentCount(int count);
  TConstant* GetArgument(int index) const;
  /// Takes the value out of a slot, leaving the slot empty.
  std::unique_ptr<TConstant> ReleaseArgument(int index);
  int ArgumentCount() const { return static_cast<int>(data_.size()); }
  TVellDataType ArgumentType(int index) const;
  /// Fills the argument addresses from the slots, through every sub-node.
  void PrepareArguments();
  /// Folds the node when its arguments are constant: a new plain value, or nullptr.
  std::unique_ptr<TConstant> MakeConstant();
  /// Takes a folded value: the node keeps it, prints as it and no longer calls its function.
  void TakeFoldedValue(const TConstant& value);

  const TFunctionClass* Function() const { return function_; }
  bool HasFunction() const { return has_function_; }
  bool CanConvertToConstant() const { return can_convert_to_constant_; }
  std::int32_t OptionalArguments() const { return optional_arguments_; }
  /// The function's prototype without its category.
  const std::string& Prototype() const { return prototype_; }

  /// The names of the variables among the arguments, sorted, through every sub-node.
  std::vector<std::string> VariablesUsed() const;
  bool UsesVariable(const TCustomValue& variable) const;

  void Diagram(std::vector<std::string>& lines, int level) const override;
  void AppendFormulaText(std::string& out, bool top_level) const override;

 protected:
  TExpression(std::string_view name, TVellDataType type);
  /// Evaluates the argument of a slot when it is a node.
  void EvaluateArgument(int index);
  const TConstant& Argument(int index) const;
  /// Raises the empty-argument-list error when a declared slot was never filled.
  void RequireArguments() const;
  void AppendCallText(std::string& out) const;
  void SetCanConvertToConstant(bool value) { can_convert_to_constant_ = value; }

 private:
  friend class TIntToDoubleExpression;
  // Calls the function; a value outside its domain becomes an error naming this call.
  void CallFunction();
  void CallImplementation();
  void CollectVariables(std::vector<std::string>& names) const;

  struct TVariables {
    std::unique_ptr<TConstant> Datum;
    TVellDataType DataType;
  };
  const TFunctionClass* function_ = nullptr;
  const TSpecialImplementorList* special_implementors_ = nullptr;
  std::vector<TVariables> data_;
  std::vector<const TConstant*> argument_pointers_;
  std::string prototype_;
  std::int32_t optional_arguments_ = 0;
  bool can_convert_to_constant_ = true;
  bool has_function_ = false;
};

/// Infix (two slots) or prefix (one slot) printing of an operator.
class TOperator : public TExpression {
 public:
  using TExpression::TExpression;
  void AppendFormulaText(std::string& out, bool top_level) const override;
};

/// A prefix sign: the name written directly before the operand.
class TSignOperator : public TOperator {
 public:
  using TOperator::TOperator;
  void AppendFormulaText(std::string& out, bool top_level) const override;
};

/// An operator that may leave its second operand unevaluated.
class TPartialEvaluationOperator : public TOperator {
 public:
  using TOperator::TOperator;
};

/// AND: stops at the first false operand.
class TAndExpression : public TPartialEvaluationOperator {
 public:
  using TPartialEvaluationOperator::TPartialEvaluationOperator;
  void Evaluate() override;
};

/// OR: stops at the first true operand.
class TOrExpression : public TPartialEvaluationOperator {
 public:
  using TPartialEvaluationOperator::TPartialEvaluationOperator;
  void Evaluate() override;
};

/// The If and Case family: evaluates the selector and then only the selected result.
class TSelectExpression : public TExpression {
 public:
  using TExpression::TExpression;
  void Evaluate() override;
};

/// MultiInterpolate: evaluates only the pairs needed to reach the position.
class TMultiInterpolateExpression : public TSelectExpression {
 public:
  using TSelectExpression::TSelectExpression;
  void Evaluate() override;
};

/// The invisible conversion of an Integer argument for a Real slot.
class TIntToDoubleExpression : public TExpression {
 public:
  using TExpression::TExpression;
  void Diagram(std::vector<std::string>& lines, int level) const override;
  void AppendFormulaText(std::string& out, bool top_level) const override;
};

/// A node over a named variable; it is never folded.
class TVariableExpression : public TExpression {
 public:
  explicit TVariableExpression(const TCustomValue& variable);
  const TCustomValue& Variable() const { return variable_; }
  void Evaluate() override;
  void Diagram(std::vector<std::string>& lines, int level) const override;
  void AppendFormulaText(std::string& out, bool top_level) const override;

 private:
  const TCustomValue& variable_;
};

/// "1 argument", "2 arguments": a count of arguments in a message.
std::string ArgumentCount(int count);
/// "1 was", "2 were": a count of arguments supplied in a message.
std::string SuppliedCount(int count);
/// The error for a call of a function that declares arguments but was given none.
std::string EmptyArgumentListMessage(std::string_view name, int declared, std::int32_t optional);

/// The place of a sub-formula whose folding failed; folding its parent raises the error again.
class TFoldFailure : public TConstant {
 public:
  TFoldFailure(TVellDataType type, std::exception_ptr error) : TConstant(type), error_(std::move(error)) {}
  /// Raises the error of the folding again, of its own kind.
  [[noreturn]] void Raise() const { std::rethrow_exception(error_); }

 private:
  std::exception_ptr error_;
};

}  // namespace vellparser
