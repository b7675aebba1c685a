// The formula compiler on arbitrary text: every line is compiled by one engine (so that
// stored expressions are found again) and its value read as a real. The patterns that varnock
// evaluates formulas with are checked against it: when they give a value, compiling the line
// on its own gives the same value, bit for bit.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "vellparser/VellParser.h"
#include "vellparser/VellParserPatterns.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SilenceStandardOutput();
  return 0;
}

namespace {

// The value of the formula compiled on its own, or nullopt when that raises an error.
std::optional<double> CompiledValue(vellparser::TVellParser& parser, const std::string& formula) {
  try {
    const std::unique_ptr<vellparser::TExpression> expression = parser.CompileUnstored(formula);
    if (!expression) return std::nullopt;
    return expression->DoubleResult();
  } catch (const vellparser::EVellParserError&) {
    return std::nullopt;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text = fuzz::AsText(data, size);
  vellparser::TVellParser parser;
  vellparser::TFormulaPatterns patterns;
  std::string formula;
  for (int line = 0; line < 16 && !text.empty(); ++line) {
    const std::size_t end = text.find('\n');
    formula.assign(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (const std::optional<double> evaluated = patterns.TryEvaluate(formula)) {
      const std::optional<double> compiled = CompiledValue(parser, formula);
      if (!compiled || std::bit_cast<std::uint64_t>(*compiled) != std::bit_cast<std::uint64_t>(*evaluated)) {
        __builtin_trap();
      }
    }
    fuzz::ExpectOwnErrors([&] {
      if (parser.Compile(formula) < 0) return;
      const vellparser::TExpression* expression = parser.CurrentExpression();
      if (expression == nullptr) return;
      static_cast<void>(expression->DoubleResult());
    });
  }
  return 0;
}
