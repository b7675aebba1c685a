#include "varnock/FormulaEvaluator.h"

#include <stdexcept>

namespace varnock {
namespace {

// Stands in until the expression engine is linked: a formula field is an error, never a value.
class UnavailableEvaluator : public FormulaEvaluator {
 public:
  std::optional<double> Evaluate(const std::string&) override {
    throw std::runtime_error("formula support is not built");
  }
};

}  // namespace

std::unique_ptr<FormulaEvaluator> CreateFormulaEvaluator() {
  return std::make_unique<UnavailableEvaluator>();
}

}  // namespace varnock
