#include "varnock/FormulaEvaluator.h"

#include "vellparser/VellParser.h"
#include "vellparser/VellParserPatterns.h"

namespace varnock {
namespace {

// One engine for the whole run. Formulas that differ only in their numbers (the parameter
// values put in) share a compiled pattern; a formula the patterns leave open, and every formula
// that fails, is compiled as it stands, which gives the engine's own messages.
class EngineEvaluator : public FormulaEvaluator {
 public:
  std::optional<double> Evaluate(std::string_view formula) override {
    if (const std::optional<double> value = patterns_.TryEvaluate(formula)) return value;
    // Kept by the engine, so that a formula the patterns leave open costs a lookup next time.
    std::string text(formula);
    if (parser_.Compile(text) < 0) return std::nullopt;
    const vellparser::TExpression* expression = parser_.CurrentExpression();
    if (!expression) return std::nullopt;
    return expression->DoubleResult();
  }

 private:
  vellparser::TFormulaPatterns patterns_;
  vellparser::TVellParser parser_;
};

}  // namespace

std::unique_ptr<FormulaEvaluator> CreateFormulaEvaluator() { return std::make_unique<EngineEvaluator>(); }

}  // namespace varnock
