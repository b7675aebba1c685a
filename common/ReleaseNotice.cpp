/*
 * Supplies the programs' version and the fixed notice built around it, and writes that notice to
 * the console framed by empty lines. The version macro must be a string literal, since it is
 * joined to "Release " at compile time.
 */
#include "common/ReleaseNotice.h"

#include "common/Console.h"

#ifndef AQUAVEX_VERSION
#error "AQUAVEX_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace common {

std::string_view ProgramVersion() { return AQUAVEX_VERSION; }

// The array is static, so the reference and its views stay valid for the whole run. A changed line
// count must be matched in the array's size here and in the header.
const std::array<std::string_view, 12>& ReleaseNotice() {
  static constexpr std::array<std::string_view, 12> kNotice = {
      "Varnock and Quillet, model utilities for the AQUAVEX groundwater-flow model",
      "Release " AQUAVEX_VERSION,
      "",
      "Varnock writes model input files from templates, parameter values,",
      "formulas and arrays; Quillet extracts simulated values at observation",
      "times from the model's output files.",
      "",
      "This software is provided \"as is\", without warranty of any kind,",
      "express or implied. In no event shall the authors be liable for any",
      "claim, damages or other liability arising from its use. Check every",
      "result before you rely on it.",
      "Please report problems together with the input files that show them.",
  };
  return kNotice;
}

void WriteReleaseNotice() {
  WriteConsoleLine("");
  for (std::string_view line : ReleaseNotice()) WriteConsoleLine(line);
  WriteConsoleLine("");
}

}  // namespace common
