// The formula compiler on arbitrary text: every line is compiled by one engine (so that
// stored expressions are found again) and its value read as a real.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "vellparser/VellParser.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SilenceStandardOutput();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text = fuzz::AsText(data, size);
  vellparser::TVellParser parser;
  std::string formula;
  for (int line = 0; line < 16 && !text.empty(); ++line) {
    const std::size_t end = text.find('\n');
    formula.assign(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    fuzz::ExpectOwnErrors([&] {
      if (parser.Compile(formula) < 0) return;
      const vellparser::TExpression* expression = parser.CurrentExpression();
      if (expression == nullptr) return;
      static_cast<void>(expression->DoubleResult());
    });
  }
  return 0;
}
