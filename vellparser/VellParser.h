#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vellparser/VellParserFunctions.h"
#include "vellparser/VellParserNodes.h"
#include "vellparser/VellParserOperators.h"
#include "vellparser/VellParserValues.h"

namespace vellparser {

class TTokenStringList;

/// The expression engine: compiles formula texts into folded expressions and keeps every
/// compiled expression under its canonical text.
class TVellParser {
 public:
  TVellParser();
  ~TVellParser();
  TVellParser(const TVellParser&) = delete;
  TVellParser& operator=(const TVellParser&) = delete;

  /// Compiles the formula, sets CurrentExpression and replaces the text by its canonical
  /// text; the index of the expression, or -1 when the formula holds no value at all.
  int Compile(std::string& formula);
  /// Compiles the formula into an expression of its own, stored nowhere; nullptr when the
  /// formula holds no value. Raises the same errors as Compile.
  std::unique_ptr<TExpression> CompileUnstored(std::string_view formula);
  /// Defines a named variable that formulas compiled later may use; its value is read each time
  /// an expression using it is evaluated. A name defined before keeps its variable.
  TCustomValue& DefineVariable(std::string_view name, TVellDataType type);
  /// The expression of the last Compile; nullptr when there is none.
  TExpression* CurrentExpression() const { return current_expression_; }
  /// The stored expression with this index.
  TExpression* Expression(int index) const;
  /// The number of stored expressions.
  int ExpressionCount() const { return static_cast<int>(expressions_.size()); }

  const std::vector<std::string>& OperatorSymbols() const { return operator_symbols_; }
  const std::vector<std::string>& WordOperators() const { return word_operators_; }
  const std::vector<TOperatorDefinition>& OperatorDefinitions() const { return operator_definitions_; }
  const TFunctionStringList& Functions() const { return functions_; }
  const TSpecialImplementorList& SpecialImplementors() const { return special_implementors_; }

 private:
  struct TStoredExpression {
    std::string text;
    std::unique_ptr<TExpression> expression;
  };
  struct TCaseInsensitiveLess {
    bool operator()(const std::string& a, const std::string& b) const;
  };

  int FindStored(std::string_view text) const;
  int UseStored(int index, std::string& formula);
  std::unique_ptr<TExpression> BuildTree(TTokenStringList& tokens) const;
  std::unique_ptr<TExpression> BuildExpression(std::string_view formula);

  std::vector<std::string> operator_symbols_;
  std::vector<std::string> word_operators_;
  TSpecialImplementorList special_implementors_;
  TExpression* current_expression_ = nullptr;
  // Stored expressions keep their index for the life of the parser; the map finds a text.
  std::vector<TStoredExpression> expressions_;
  // The stored texts by hash, in open addressing: (high half of the hash) << 32 | (index + 1),
  // 0 for an empty slot. One slot is read for a text not stored, which is the usual case.
  std::vector<std::uint64_t> expression_slots_;
  void IndexExpression(std::uint64_t hash, int index);
  TFunctionStringList functions_;
  // Named variables bind before functions; nothing in this system defines one.
  std::map<std::string, std::unique_ptr<TCustomValue>, TCaseInsensitiveLess> variables_;
  std::vector<TOperatorDefinition> operator_definitions_;
  // The operator definitions of each precedence level, in the order of operator_definitions_.
  std::vector<std::vector<const TOperatorDefinition*>> operators_by_level_;
  int last_compiled_index_ = 0;
  // The working list of a compilation, kept to reuse its storage.
  std::unique_ptr<TTokenStringList> tokens_;
  friend class TTreeBuilder;
};

}  // namespace vellparser
