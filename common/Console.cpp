#include "common/Console.h"

#include <cstdio>

namespace common {

void WriteConsoleLine(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  // Progress and errors must be visible at once when a calibration driver watches the output.
  std::fflush(stdout);
}

}  // namespace common
