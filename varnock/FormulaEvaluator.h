#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace varnock {

/// Compiles a formula of a template to its real value.
class FormulaEvaluator {
 public:
  virtual ~FormulaEvaluator() = default;
  /// The formula's value; nullopt when it holds no value at all. Throws the engine's error.
  virtual std::optional<double> Evaluate(std::string_view formula) = 0;
};

/// The evaluator of the run, backed by the expression engine.
std::unique_ptr<FormulaEvaluator> CreateFormulaEvaluator();

}  // namespace varnock
