#include "varnock/FormulaEvaluator.h"

#include "vellparser/VellParser.h"

namespace varnock {
namespace {

// One engine for the whole run, so a formula that appears again costs a lookup.
class EngineEvaluator : public FormulaEvaluator {
 public:
  std::optional<double> Evaluate(const std::string& formula) override {
    std::string text = formula;
    if (parser_.Compile(text) < 0) return std::nullopt;
    const vellparser::TExpression* expression = parser_.CurrentExpression();
    if (!expression) return std::nullopt;
    return expression->DoubleResult();
  }

 private:
  vellparser::TVellParser parser_;
};

}  // namespace

std::unique_ptr<FormulaEvaluator> CreateFormulaEvaluator() { return std::make_unique<EngineEvaluator>(); }

}  // namespace varnock
