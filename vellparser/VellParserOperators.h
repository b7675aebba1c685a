#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vellparser/VellParserFunctions.h"
#include "vellparser/VellParserNodes.h"

namespace vellparser {

/// One accepted combination of operand types of an operator.
struct TOperatorArgumentDefinition {
  TVellDataType FirstArgumentType;
  TVellDataType SecondArgumentType;  ///< equal to the first for a prefix operator
  TNodeClass NodeClass;
  const TFunctionClass* FunctionClass;
  std::uint8_t CreationMode;  ///< 0: construct NodeClass; 1: let TExpression::New choose
};

using TArgumentList = std::vector<TOperatorArgumentDefinition>;

/// One operator symbol or word with its precedence and operand-type combinations.
struct TOperatorDefinition {
  std::string OperatorName;   ///< upper-cased
  std::uint8_t Precedence;    ///< 0 binds tightest
  std::uint8_t ArgumentCount; ///< 0 prefix (one operand), 1 infix (two operands)
  TArgumentList ArgumentDefinitions;
  bool SignOperator;
};

/// Pairs of a function and the node class to build for it; always empty in this system.
class TSpecialImplementorList {
 public:
  struct TEntry {
    const TFunctionClass* FunctionClass;
    TNodeClass NodeClass;
  };
  int Count() const { return static_cast<int>(entries_.size()); }
  const TEntry& operator[](int index) const { return entries_.at(static_cast<std::size_t>(index)); }

 private:
  std::vector<TEntry> entries_;
};

/// The conversion of an Integer to a Real.
const TFunctionClass& IntToDoubleFunction();
/// The implementations of AND, OR and XOR, whose nodes evaluate differently.
const TFunctionClass& AndImplementation();
const TFunctionClass& OrImplementation();
const TFunctionClass& XorImplementation();

/// The variants of the overloaded names Abs, Max, Min, Sqr, Case, If and MultiInterpolate.
const std::vector<std::unique_ptr<TFunctionClass>>& OverloadedFunctions();
/// Whether a function is one of the If or Case variants.
bool IsSelectFunction(const TFunctionClass& function);
/// Whether a function is the overloaded MultiInterpolate.
bool IsMultiInterpolateFunction(const TFunctionClass& function);

/// The 20 operator definitions in creation order.
std::vector<TOperatorDefinition> CreateOperatorDefinitions();

}  // namespace vellparser
